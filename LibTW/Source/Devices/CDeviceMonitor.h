// Tells the location services that a device arrived ('dvad') or went away
// ('dvrm'), with the device dictionary as value. Serial units are announced
// by the user interface through PostSerialDeviceEvent. Main thread.
//
// Between Start and Stop a device-event source (USB devices and removable
// mounts on this system) is watched on a thread of its own; its events are
// handed to the main thread and broadcast there.
#pragma once

#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NString.h"
#include "NTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDeviceEventSource;
struct DeviceEvent;

inline constexpr NBroadcastMsg kMsgDeviceArrived = 'dvad';
inline constexpr NBroadcastMsg kMsgDeviceRemoved = 'dvrm';

class CDeviceMonitor : public NBroadcaster
{
public:
    // Watches nothing: Start and Stop only change the state.
    CDeviceMonitor();
    // Watches the given source; GetDeviceMonitor's watches the system's.
    explicit CDeviceMonitor(std::unique_ptr<CDeviceEventSource> source);
    CDeviceMonitor(const CDeviceMonitor&) = delete;
    CDeviceMonitor& operator=(const CDeviceMonitor&) = delete;
    ~CDeviceMonitor() override;

    // Opens the event source, posts 'dvad' for what is already present (USB
    // units, removable mounts) and starts watching; events are broadcast on
    // the main thread as they come. A source that cannot be opened is logged
    // and nothing is watched. Stop ends the watch; events not yet delivered
    // are dropped.
    virtual void Start();
    virtual void Stop();
    bool IsStarted() const { return mStarted; }

    // Broadcasts { "DeviceClass": 4, "DevicePath": root }.
    void PostDiskDeviceEvent(NBroadcastMsg message, const NString& root);
    // Broadcasts { "DeviceClass": 5, "DevicePath", "USBVendorID", "USBProductID" }.
    void PostUSBDeviceEvent(NBroadcastMsg message, const NString& path, int32_t vendorID, int32_t productID);
    // Broadcasts a copy of the dictionary with "DeviceClass" 3.
    void PostSerialDeviceEvent(NBroadcastMsg message, const NDictionary& properties);

    // Ejects the volume that holds the folder (the framework's volume eject);
    // when that succeeds, posts 'dvrm' with the folder as the disk's
    // "DevicePath". A failed eject posts nothing and returns its status.
    NStatus EjectVolume(const NString& mountPoint);

    // Broadcasts one event of the source: disks as disk events, USB units as
    // USB events. Main thread.
    void PostDeviceEvent(const DeviceEvent& event);

    // Drive roots "%c:\" for the bits of a drive mask, lowest bit first, at
    // most 26 letters.
    static std::vector<NString> GetDriveRoots(uint32_t mask);
    // A device instance path: every "\" becomes "/" and every blank "_".
    static NString GetInstancePath(const NString& instanceID);
    // Vendor and product of a hardware id ("vid_%x", "pid_%x", any case); a
    // missing part gives 0.
    static void ParseHardwareID(const NString& hardwareID, int32_t& vendorID, int32_t& productID);

protected:
    // The framework's volume eject; tests replace it.
    virtual NStatus EjectFolder(const NString& mountPoint);

private:
    void StopWatching();

    std::unique_ptr<CDeviceEventSource> mSource;
    struct Watch;
    std::shared_ptr<Watch> mWatch;
    bool mStarted = false;
};

// The process's device monitor, built on first use.
CDeviceMonitor* GetDeviceMonitor();
