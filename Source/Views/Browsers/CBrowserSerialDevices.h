// The configured serial devices: sorted by name, single selection, a narrow
// first column for the enabled check box.
#pragma once

#include "CDataBrowser.h"
#include "NString.h"

#include <QPointer>

class CModelSerialDevices;

class CBrowserSerialDevices : public CDataBrowser
{
    Q_OBJECT

public:
    explicit CBrowserSerialDevices(QWidget* parent = nullptr);

    void SetModel(CModelSerialDevices* model);

    // The name of the device of the selected row; empty when none is.
    NString GetSelectedDeviceName() const;
    // The id of the device of the (first) selected row; empty when none is.
    NString GetSelectedDeviceID() const;

private:
    QPointer<CModelSerialDevices> mModel;
};
