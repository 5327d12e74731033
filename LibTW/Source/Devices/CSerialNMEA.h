// An NMEA receiver on a serial port: no transfers, live tracking into the
// device's beacon through GPSBabel's real-time mode. Tracking starts with the device when its port is
// present, restarts when the port settings change, stops when the port goes
// and starts again when it comes back (checked with the status every 5 s).
// While tracking the status follows the tracking state, else it is 0.
#pragma once

#include "CDeviceBabel.h"
#include "CDeviceSerial.h"

#include <memory>

class CThreadBeaconBabel;

class CSerialNMEA : public CDeviceSerial, public CDeviceBabel
{
public:
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);
    static bool IsNMEAType(int32_t type);

    CSerialNMEA(CLocationService* service, const NDictionary& properties);
    // Stops the tracking thread and waits for it.
    ~CSerialNMEA() override;

    void SettingsChanged() override;
    void UpdateStatus() override;

    // "nmea,baud=%ld" with the serial speed.
    NString GetBabelFormat() const override;
    NString GetBabelPort() const override;
    bool IsBabelPortAllowed() const override;

    bool IsTracking() const override;
    void StopTracking() override;
    // A new tracking thread for the current port and speed, when the port is
    // present.
    void StartTracking() override;

    CThreadBeaconBabel* GetTrackingThread() const { return mThread.get(); }

private:
    std::unique_ptr<CThreadBeaconBabel> mThread;
};
