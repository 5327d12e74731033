// The device types to choose from: one sorted column without a header,
// single selection; showing the browser brings the selected type into view.
#pragma once

#include "CDataBrowser.h"

#include <QPointer>

#include <cstdint>

class CModelDeviceTypes;

class CBrowserDeviceTypes : public CDataBrowser
{
    Q_OBJECT

public:
    explicit CBrowserDeviceTypes(QWidget* parent = nullptr);

    void SetModel(CModelDeviceTypes* model);

    // The type of the selected row; 0 when none is selected.
    int32_t GetSelectedDeviceType() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<CModelDeviceTypes> mModel;
};
