/*
 * Merges two sources into one list of device events: a udev monitor for USB units and the mount
 * table for removable volumes. Open takes a snapshot of the removable mounts into mMounts. Scan
 * reports that snapshot after the USB units udev lists, while ReadEvents drains the monitor, reads
 * the table again, reports how it differs from the snapshot and then replaces the snapshot.
 * Scanned and announced USB units both go through GetUSBEvent, so their events are built the same
 * way. mMounts and the udev handles have no lock, so calls that use them must not overlap.
 */
#include "CDeviceEventsLinux.h"

#include "CDeviceMonitor.h"
#include "NDebug.h"
#include "NFileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

namespace
{
const char* kProcMountTable = "/proc/self/mountinfo";

// The whole text of an open file, read from its start.
bool ReadAll(int fd, std::string& text)
{
    text.clear();
    // The descriptor stays open between reads, so each read must go back to the start; otherwise a
    // second one would find only the end of the file.
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char buffer[8192];
    while (true)
    {
        ssize_t count = read(fd, buffer, sizeof(buffer));
        // A signal arrived before any data was read; nothing is lost, so try again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        text.append(buffer, size_t(count));
    }
}

bool ParseHex(const std::string& text, int32_t& value)
{
    unsigned int number = 0;
    char rest = 0;
    // The extra %c catches trailing text: "091e" converts one item and gives 2334, while "091ez"
    // converts two and is refused. On failure value is left untouched.
    if (text.empty() || sscanf(text.c_str(), "%x%c", &number, &rest) != 1)
        return false;
    value = int32_t(number);
    return true;
}

// The pointer leads into the map, so it holds only as long as the map does. Null means the key is
// absent, which differs from an empty value.
const std::string* FindProperty(const CDeviceEventsLinux::PropertyMap& properties, const char* key)
{
    auto found = properties.find(key);
    return found == properties.end() ? nullptr : &found->second;
}

// Copies the properties into a plain map, so that GetUSBEvent needs no udev device and can be
// called with made-up properties.
CDeviceEventsLinux::PropertyMap GetProperties(udev_device* device)
{
    CDeviceEventsLinux::PropertyMap properties;
    for (udev_list_entry* entry = udev_device_get_properties_list_entry(device); entry != nullptr;
         entry = udev_list_entry_get_next(entry))
    {
        const char* value = udev_list_entry_get_value(entry);
        // A std::string cannot be built from a null pointer, so a property without a value becomes
        // an empty one.
        properties[udev_list_entry_get_name(entry)] = value != nullptr ? value : "";
    }
    return properties;
}
} // namespace

CDeviceEventsLinux::CDeviceEventsLinux() : CDeviceEventsLinux(kProcMountTable, nullptr, true) {}

CDeviceEventsLinux::CDeviceEventsLinux(const NString& mountTablePath, RemovablePredicate isRemovable,
                                       bool watchUSB)
    : mMountTablePath(mountTablePath), mIsRemovable(isRemovable ? std::move(isRemovable) : IsRemovableMount),
      mWatchUSB(watchUSB)
{
}

CDeviceEventsLinux::~CDeviceEventsLinux() { Close(); }

bool CDeviceEventsLinux::Open()
{
    // Drops the handles and snapshot of an earlier Open, so opening twice leaks nothing.
    Close();
    mMountFD = open(mMountTablePath.GetUTF8(), O_RDONLY | O_CLOEXEC);
    if (mMountFD < 0)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device events: cannot read the mount table %s",
                                mMountTablePath.GetUTF8());
        return false;
    }
    // This is the baseline for ReadEvents: a volume mounted after this point appears as a
    // difference at the next read.
    mMounts = ReadRemovableMounts();

    if (!mWatchUSB)
        return true;
    mUdev = udev_new();
    // The "udev" source delivers notices after the udev daemon has processed them, so properties
    // that its rules add, such as ID_VENDOR_ID, can be present.
    if (mUdev != nullptr)
        mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
    // The filter is set before receiving starts, so notices of other subsystems do not queue up in
    // the socket.
    if (mMonitor != nullptr &&
        (udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "usb", "usb_device") < 0 ||
         udev_monitor_enable_receiving(mMonitor) < 0))
    {
        // Only the monitor is given up here. mUdev stays, so Scan can still list the USB units
        // already present.
        udev_monitor_unref(mMonitor);
        mMonitor = nullptr;
    }
    if (mMonitor == nullptr)
        NDebug::Get().LogFormat(__FILE__, __LINE__,
                                "Device events: no udev monitor, USB devices are not seen");
    return true;
}

void CDeviceEventsLinux::Close()
{
    // The monitor is released before the context it was made from. Resetting each handle lets
    // Close run again, as it does from Open and the destructor.
    if (mMonitor != nullptr)
        udev_monitor_unref(mMonitor);
    mMonitor = nullptr;
    if (mUdev != nullptr)
        udev_unref(mUdev);
    mUdev = nullptr;
    if (mMountFD >= 0)
        close(mMountFD);
    mMountFD = -1;
    mMounts.clear();
}

DeviceEventList CDeviceEventsLinux::Scan()
{
    DeviceEventList events;
    if (mUdev != nullptr)
    {
        udev_enumerate* enumerate = udev_enumerate_new(mUdev);
        char vendor[8];
        // The sysfs attribute is matched as text, four lower-case hex digits, so 0x091E has to
        // become "091e".
        snprintf(vendor, sizeof(vendor), "%04x", unsigned(kUSBVendorGarmin));
        if (enumerate != nullptr && udev_enumerate_add_match_subsystem(enumerate, "usb") >= 0 &&
            udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_device") >= 0 &&
            udev_enumerate_add_match_sysattr(enumerate, "idVendor", vendor) >= 0 &&
            udev_enumerate_scan_devices(enumerate) >= 0)
        {
            for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate); entry != nullptr;
                 entry = udev_list_entry_get_next(entry))
            {
                udev_device* device = udev_device_new_from_syspath(mUdev, udev_list_entry_get_name(entry));
                // The unit may have been unplugged since the scan listed it.
                if (device == nullptr)
                    continue;
                DeviceEvent event;
                // A unit already present is presented as an "add", which makes its event an
                // arrival.
                if (GetUSBEvent("add", GetProperties(device), event))
                    events.push_back(event);
                udev_device_unref(device);
            }
        }
        if (enumerate != nullptr)
            udev_enumerate_unref(enumerate);
    }
    // Uses the snapshot and does not read the table again. A volume mounted since Open is thus
    // left for ReadEvents and is not reported twice.
    for (const NString& mountPoint : mMounts)
    {
        // A default event is already the arrival of a disk with zero ids, so only the path is
        // filled in.
        DeviceEvent event;
        event.path = mountPoint;
        events.push_back(event);
    }
    return events;
}

std::vector<pollfd> CDeviceEventsLinux::GetDescriptors() const
{
    std::vector<pollfd> descriptors;
    // Waits for POLLPRI because the mount table can be read at any time: with POLLIN the wait
    // would end at once, changed or not.
    if (mMountFD >= 0)
        descriptors.push_back({mMountFD, POLLPRI, 0});
    if (mMonitor != nullptr)
        descriptors.push_back({udev_monitor_get_fd(mMonitor), POLLIN, 0});
    return descriptors;
}

// Checks both sources whichever descriptor woke the caller; a source without news adds nothing.
DeviceEventList CDeviceEventsLinux::ReadEvents()
{
    DeviceEventList events;
    if (mMonitor != nullptr)
    {
        // The monitor's socket does not block: receive until it is empty.
        while (udev_device* device = udev_monitor_receive_device(mMonitor))
        {
            const char* action = udev_device_get_action(device);
            DeviceEvent event;
            if (GetUSBEvent(action != nullptr ? action : "", GetProperties(device), event))
                events.push_back(event);
            udev_device_unref(device);
        }
    }
    if (mMountFD >= 0)
    {
        std::vector<NString> mounts = ReadRemovableMounts();
        DeviceEventList changes = DiffMounts(mMounts, mounts);
        events.insert(events.end(), changes.begin(), changes.end());
        // The new list becomes the baseline, so a change is reported once. A volume that came and
        // went between two reads is not seen.
        mMounts = std::move(mounts);
    }
    return events;
}

bool CDeviceEventsLinux::GetUSBEvent(const std::string& action, const PropertyMap& properties,
                                     DeviceEvent& event)
{
    // Other udev actions, such as "change" or "bind", do not alter which units are present.
    if (action != "add" && action != "remove")
        return false;
    const std::string* type = FindProperty(properties, "DEVTYPE");
    // A notice without DEVTYPE passes; one that names another type, such as "usb_interface", is
    // dropped, so a unit does not yield an event for each of its interfaces.
    if (type != nullptr && *type != "usb_device")
        return false;
    const std::string* path = FindProperty(properties, "DEVPATH");
    if (path == nullptr || path->empty())
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device events: ignoring a USB %s without a device path",
                                action.c_str());
        return false;
    }

    event = DeviceEvent();
    event.kind = DeviceEvent::kUSB;
    event.arrived = action == "add";
    event.path = CDeviceMonitor::GetInstancePath(NString(path->c_str()));

    const std::string* vendor = FindProperty(properties, "ID_VENDOR_ID");
    const std::string* model = FindProperty(properties, "ID_MODEL_ID");
    // Both ids must parse. If the vendor parses and the model does not, event.vendorID is already
    // set, and the code below overwrites or clears it.
    bool known = vendor != nullptr && model != nullptr && ParseHex(*vendor, event.vendorID) &&
                 ParseHex(*model, event.productID);
    const std::string* product = FindProperty(properties, "PRODUCT");
    if (!known && product != nullptr)
    {
        unsigned int vendorID = 0, productID = 0;
        // PRODUCT carries no leading zeros: "91e/3/100" gives vendor 0x91E and product 3. Both
        // numbers are needed, or both ids stay zero.
        known = sscanf(product->c_str(), "%x/%x/", &vendorID, &productID) == 2;
        event.vendorID = known ? int32_t(vendorID) : 0;
        event.productID = known ? int32_t(productID) : 0;
    }
    // The event is still reported with zero ids, since the path alone tells which unit came or
    // went.
    if (!known)
    {
        event.vendorID = 0;
        event.productID = 0;
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device events: USB %s of %s without vendor and product",
                                action.c_str(), path->c_str());
    }
    return true;
}

bool CDeviceEventsLinux::IsRemovableMount(const MountEntry& entry)
{
    // Major 0 marks file systems without a block device, such as proc or tmpfs, so they are
    // refused without a device lookup.
    return entry.deviceMajor != 0 && NFileUtilities::IsRemovableDevice(entry.deviceMajor, entry.deviceMinor);
}

// With before {A, B} and after {B, C} the result is the removal of A, then the arrival of C; B
// gives nothing.
DeviceEventList CDeviceEventsLinux::DiffMounts(const std::vector<NString>& before,
                                               const std::vector<NString>& after)
{
    DeviceEventList events;
    auto contains = [](const std::vector<NString>& list, const NString& path)
    { return std::find(list.begin(), list.end(), path) != list.end(); };
    for (const NString& path : before)
        if (!contains(after, path))
            events.push_back({DeviceEvent::kDisk, false, path, 0, 0});
    for (const NString& path : after)
        if (!contains(before, path))
            events.push_back({DeviceEvent::kDisk, true, path, 0, 0});
    return events;
}

std::vector<NString> CDeviceEventsLinux::ReadRemovableMounts()
{
    std::string text;
    if (!ReadAll(mMountFD, text))
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device events: cannot read the mount table: %s",
                                strerror(errno));
        // Returning the old list makes the difference empty, so a failed read does not report all
        // volumes as gone.
        return mMounts;
    }
    std::vector<NString> mounts;
    // Mounts can be stacked on one mount point, which then has several lines in the table. It is
    // kept once, at its first place.
    for (const MountEntry& entry : CMountTable::Parse(text))
        if (mIsRemovable(entry) && std::find(mounts.begin(), mounts.end(), entry.mountPoint) == mounts.end())
            mounts.push_back(entry.mountPoint);
    return mounts;
}
