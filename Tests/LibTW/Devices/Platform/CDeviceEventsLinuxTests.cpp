/*
 * Drives the Linux device event source from two sides: mount tables written to a temporary file,
 * and property maps passed straight to the USB parser. Scan sets the baseline of present mounts,
 * and each later ReadEvents is expected to report just the differences since the previous read, so
 * the order of writes and reads matters. Events are compared as text, which makes their order part
 * of the expectation. The last test opens the source with its defaults on the running machine.
 */
#include "CDeviceEventsLinux.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Joins the events in list order, each ended by a semicolon. Vendor and product are printed in
// decimal, so the hexadecimal 091e of a notice appears as 2334.
std::string Describe(const DeviceEventList& events)
{
    std::string text;
    for (const DeviceEvent& e : events)
        text += std::string(e.arrived ? "+" : "-") + (e.kind == DeviceEvent::kUSB ? "usb " : "disk ") +
                e.path.GetUTF8() +
                (e.kind == DeviceEvent::kUSB
                     ? " " + std::to_string(e.vendorID) + ":" + std::to_string(e.productID)
                     : "") +
                ";";
    return text;
}

// One line in the layout of mountinfo, with a single optional field before the dash. The mount
// point is inserted as given, so a caller must write a blank as the octal escape \040.
std::string Mount(int id, const std::string& device, const std::string& point, const std::string& type)
{
    return std::to_string(id) + " 29 " + device + " / " + point + " rw,nosuid shared:1 - " + type +
           " /dev/x rw\n";
}

// Mounts of type vfat count as removable.
bool IsVFAT(const MountEntry& entry) { return entry.fileSystem == "vfat"; }
} // namespace

TEST(CDeviceEventsLinux, RemovableMountsArePresentAtScanAndTheirChangesAreEvents)
{
    TempFolder folder;
    const std::string root = Mount(1, "8:1", "/", "ext4");
    folder.Write("mountinfo", root + Mount(2, "8:17", "/media/u/GARMIN", "vfat") +
                                  Mount(3, "8:33", "/media/u/OLD", "vfat"));
    CDeviceEventsLinux source((folder / "mountinfo").c_str(), IsVFAT, false);
    ASSERT_TRUE(source.Open());
    EXPECT_EQ(Describe(source.Scan()), "+disk /media/u/GARMIN;+disk /media/u/OLD;");
    EXPECT_EQ(source.GetDescriptors().size(), 1u);
    EXPECT_EQ(source.GetDescriptors()[0].events, POLLPRI);
    // The table has not changed since the scan, so mounts already reported there must not arrive
    // again.
    EXPECT_EQ(Describe(source.ReadEvents()), "");

    // One pulled without ejecting, one arriving with a blank in its name, a
    // fixed disk arriving, and a line that cannot be read.
    folder.Write("mountinfo", root + Mount(2, "8:17", "/media/u/GARMIN", "vfat") +
                                  Mount(4, "8:49", "/media/u/TOM\\040TOM", "vfat") +
                                  Mount(5, "8:65", "/srv", "ext4") + "broken line\n");
    LogCapture capture;
    // OLD is missing from the new table and TOM TOM is new, with departures listed before
    // arrivals. GARMIN is in both tables, /srv is rejected by the ext4 type, and the broken line
    // costs a log line but not the rest of the table.
    EXPECT_EQ(Describe(source.ReadEvents()), "-disk /media/u/OLD;+disk /media/u/TOM TOM;");
    EXPECT_EQ(capture.Find("malformed").size(), 1u);
    EXPECT_EQ(Describe(source.ReadEvents()), "");

    // The same volume mounted twice is one device per mount point.
    folder.Write("mountinfo",
                 root + Mount(2, "8:17", "/media/u/GARMIN", "vfat") + Mount(6, "8:17", "/mnt/again", "vfat"));
    // Both mounts have device number 8:17, yet /mnt/again arrives while GARMIN stays silent:
    // mounts are told apart by mount point, not by device number alone.
    EXPECT_EQ(Describe(source.ReadEvents()), "-disk /media/u/TOM TOM;+disk /mnt/again;");
    source.Close();
    EXPECT_TRUE(source.GetDescriptors().empty());
}

TEST(CDeviceEventsLinux, AMissingMountTableCannotOpen)
{
    TempFolder folder;
    LogCapture capture;
    CDeviceEventsLinux source((folder / "none").c_str(), IsVFAT, false);
    EXPECT_FALSE(source.Open());
    EXPECT_EQ(capture.Find("cannot read the mount table").size(), 1u);
}

TEST(CDeviceEventsLinux, USBNotices)
{
    using Map = CDeviceEventsLinux::PropertyMap;
    const Map full = {{"DEVPATH", "/devices/pci0000:00/usb1/1-2"},
                      {"DEVTYPE", "usb_device"},
                      {"ID_VENDOR_ID", "091e"},
                      {"ID_MODEL_ID", "0003"},
                      {"PRODUCT", "91e/3/100"}};
    // A null logged text means that no "Device events" line may appear at all; otherwise exactly
    // one must, containing that text.
    struct Case
    {
        const char* action;
        Map properties;
        const char* event; // empty: none
        const char* logged;
    };
    // Identifiers are hexadecimal: PRODUCT 91e/3/100 alone still gives 2334:3. An unreadable
    // vendor zeroes the product too (zz and 1 give 0:0), but the event is kept. A blank in the
    // path becomes an underscore. Without a path there is no event, while other actions and
    // interfaces are passed over without logging.
    const std::vector<Case> cases = {
        {"add", full, "+usb /devices/pci0000:00/usb1/1-2 2334:3;", nullptr},
        {"remove",
         {{"DEVPATH", "/devices/usb1/1-2"}, {"PRODUCT", "91e/3/100"}},
         "-usb /devices/usb1/1-2 2334:3;",
         nullptr},
        {"remove",
         {{"DEVPATH", "/devices/usb1/1-3"}, {"ID_VENDOR_ID", "zz"}, {"ID_MODEL_ID", "1"}},
         "-usb /devices/usb1/1-3 0:0;",
         "without vendor and product"},
        {"add",
         {{"DEVPATH", "/devices/usb 1/1-4"}},
         "+usb /devices/usb_1/1-4 0:0;",
         "without vendor and product"},
        {"add", {{"DEVTYPE", "usb_device"}, {"ID_VENDOR_ID", "091e"}}, "", "without a device path"},
        {"remove", {{"DEVPATH", ""}}, "", "without a device path"},
        {"bind", full, "", nullptr},
        {"", full, "", nullptr},
        {"add", {{"DEVPATH", "/devices/usb1/1-2/1-2:1.0"}, {"DEVTYPE", "usb_interface"}}, "", nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        DeviceEvent event;
        bool made = CDeviceEventsLinux::GetUSBEvent(c.action, c.properties, event);
        EXPECT_EQ(made ? Describe({event}) : "", c.event) << c.action;
        EXPECT_EQ(capture.Find("Device events").size(), c.logged != nullptr ? 1u : 0u) << c.action << c.event;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(capture.Find(c.logged).size(), 1u) << c.logged;
        }
    }
}

TEST(CDeviceEventsLinux, TheProcessMountTableOpens)
{
    // The real table of this machine, with udev when it can be used: what it
    // holds depends on the machine, but it opens and scans.
    CDeviceEventsLinux source;
    ASSERT_TRUE(source.Open());
    DeviceEventList present = source.Scan();
    for (const DeviceEvent& event : present)
        EXPECT_TRUE(event.arrived);
    EXPECT_FALSE(source.GetDescriptors().empty());
    source.Close();
}
