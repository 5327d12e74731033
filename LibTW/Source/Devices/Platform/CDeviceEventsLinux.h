// The device events of this system: USB devices from a udev monitor on the
// "usb" subsystem (whole devices, DEVTYPE "usb_device") and removable volumes
// from the mount table, which the kernel flags with priority data when it
// changes. A volume's "DevicePath" is its mount point, a USB device's its
// udev device path.
#pragma once

#include "CDeviceEventSource.h"
#include "CMountTable.h"

#include <functional>
#include <map>
#include <string>

struct udev;
struct udev_monitor;

// The Garmin vendor id; the start-up scan takes only its USB devices.
inline constexpr int32_t kUSBVendorGarmin = 0x091E;

class CDeviceEventsLinux : public CDeviceEventSource
{
public:
    using RemovablePredicate = std::function<bool(const MountEntry&)>;
    using PropertyMap = std::map<std::string, std::string>;

    // The process's mount table and USB devices.
    CDeviceEventsLinux();
    // Another mount table file, whose mounts the predicate calls removable
    // (null: IsRemovableMount); with watchUSB false no USB device is seen.
    CDeviceEventsLinux(const NString& mountTablePath, RemovablePredicate isRemovable, bool watchUSB);
    CDeviceEventsLinux(const CDeviceEventsLinux&) = delete;
    CDeviceEventsLinux& operator=(const CDeviceEventsLinux&) = delete;
    ~CDeviceEventsLinux() override;

    // False when the mount table cannot be read; a udev that cannot be used
    // is logged and leaves only the volumes.
    bool Open() override;
    void Close() override;
    // Garmin USB devices, then the removable mounts.
    DeviceEventList Scan() override;
    std::vector<pollfd> GetDescriptors() const override;
    // The USB events received, then the volumes that went away and those
    // that came since the last read of the mount table.
    DeviceEventList ReadEvents() override;

    // The event of one udev notice (its action and properties): "add" and
    // "remove" of a "usb_device"; vendor and product from ID_VENDOR_ID and
    // ID_MODEL_ID, else from PRODUCT ("vendor/product/release", hex). False
    // for other notices, and, with a log line, for one without DEVPATH.
    static bool GetUSBEvent(const std::string& action, const PropertyMap& properties, DeviceEvent& event);

    // Volumes on a removable or optical block device.
    static bool IsRemovableMount(const MountEntry& entry);

    // Removals of the mount points gone, then arrivals of the new ones, each
    // in the order of its list.
    static DeviceEventList DiffMounts(const std::vector<NString>& before, const std::vector<NString>& after);

private:
    std::vector<NString> ReadRemovableMounts();

    NString mMountTablePath;
    RemovablePredicate mIsRemovable;
    bool mWatchUSB;
    int mMountFD = -1;
    std::vector<NString> mMounts;
    udev* mUdev = nullptr;
    udev_monitor* mMonitor = nullptr;
};
