// The sheet that asks before erasing the data stored on a GPS device.
#pragma once

#include "CSheetDevice.h"
#include "CSheetMessage.h"

class CSheetDeviceErase : public CSheetMessage, public CSheetDevice
{
    Q_OBJECT

public:
    explicit CSheetDeviceErase(QWidget* parent = nullptr);
    ~CSheetDeviceErase() override = default;

public slots:
    // Erases the device, closes and says what happened: a device that
    // cannot erase is reported as not erased.
    void accept() override;
};
