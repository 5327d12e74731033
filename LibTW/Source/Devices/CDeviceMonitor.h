// Tells the location services that a device arrived ('dvad') or went away
// ('dvrm'), with the device dictionary as value. Serial units are announced
// by the user interface through PostSerialDeviceEvent. Main thread.
#pragma once

#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NString.h"

#include <cstdint>

inline constexpr NBroadcastMsg kMsgDeviceArrived = 'dvad';
inline constexpr NBroadcastMsg kMsgDeviceRemoved = 'dvrm';

class CDeviceMonitor : public NBroadcaster
{
public:
    CDeviceMonitor() = default;
    CDeviceMonitor(const CDeviceMonitor&) = delete;
    CDeviceMonitor& operator=(const CDeviceMonitor&) = delete;
    ~CDeviceMonitor() override = default;

    // Watching the system starts and stops here; nothing is watched yet.
    virtual void Start() { mStarted = true; }
    virtual void Stop() { mStarted = false; }
    bool IsStarted() const { return mStarted; }

    // Broadcasts { "DeviceClass": 4, "DevicePath": root }.
    void PostDiskDeviceEvent(NBroadcastMsg message, const NString& root);
    // Broadcasts { "DeviceClass": 5, "DevicePath", "USBVendorID", "USBProductID" }.
    void PostUSBDeviceEvent(NBroadcastMsg message, const NString& path, int32_t vendorID, int32_t productID);
    // Broadcasts a copy of the dictionary with "DeviceClass" 3.
    void PostSerialDeviceEvent(NBroadcastMsg message, const NDictionary& properties);

private:
    bool mStarted = false;
};

// The process's device monitor, built on first use.
CDeviceMonitor* GetDeviceMonitor();
