// The base of the units reached through a serial port: the port settings of
// the device dictionary, a status check of the port every 5 s, and the
// device report. Main thread.
#pragma once

#include "CLocationDevice.h"
#include "NTimer.h"

class CDeviceSerial : public CLocationDevice
{
public:
    // The status timer starts (5.0 s, then every 5.0 s); the kinds then call
    // ApplyProperties.
    CDeviceSerial(CLocationService* service, const NDictionary& properties);
    ~CDeviceSerial() override;

    // "Port Path=[%@]\nPort Name=[%@]\nPort Speed=[%ld]\n" in UTF-8.
    NData GetReport() override;

    // Called after the port path or speed changed; nothing here.
    virtual void SettingsChanged();
    // Status 4 while the port is present, else 0.
    virtual void UpdateStatus();

    // Identity from "SerialAppID" and "DeviceType" (class 3), then the
    // dictionary's type and name, quietly; the dictionary's name wins.
    void ApplyProperties();

    NString GetDevicePath() const;
    void SetDevicePath(const NString& path);
    int32_t GetSerialSpeed() const;
    void SetSerialSpeed(int32_t speed);

    // True when the port list has the device's port.
    bool IsPortPresent() const;

    static constexpr double kStatusInterval = 5.0;

protected:
    // For the kinds' destructors: the transfer and the status timer go
    // while the kind is still whole.
    void StopDevice();

private:
    NTimer mTimer;
};
