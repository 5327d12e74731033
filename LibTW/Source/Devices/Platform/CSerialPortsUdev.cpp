/*
 * Lists the serial ports that have hardware behind them by walking udev's "tty" subsystem.
 * Enumerate filters devices by name and parent, probes legacy UART ports with HasUART, and fills a
 * record with the node, a description and the stable links. If udev cannot be used the list is
 * empty.
 */
#include "CSerialPortsUdev.h"

#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
NString FromText(const char* text)
{
    // udev returns null for a property that is not set; that becomes an empty string.
    return text == nullptr ? NString() : NString(text, NIndex(strlen(text)), kNStringEncodingUTF8);
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// A legacy UART port (serial8250 and the like) exists for every possible
// port; only one whose UART type is known has hardware.
bool HasUART(const char* node)
{
    int fd = open(node, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A port that cannot be opened, for lack of permission for instance, counts as having no
    // hardware and is left out.
    if (fd < 0)
        return false;
    struct serial_struct info;
    memset(&info, 0, sizeof(info));
    bool present = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    close(fd);
    return present;
}
} // namespace

bool CSerialPortsUdev::IsSerialName(const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"})
    {
        size_t length = strlen(prefix);
        // A digit must follow the prefix: "ttyS0" passes, "ttyS" and "ttySAC0" do not.
        if (strncmp(name, prefix, length) == 0 && name[length] >= '0' && name[length] <= '9')
            return true;
    }
    return false;
}

SerialPortList CSerialPortsUdev::Enumerate()
{
    SerialPortList ports;
    struct udev* udev = udev_new();
    if (udev == nullptr)
        return ports;
    struct udev_enumerate* enumerate = udev_enumerate_new(udev);
    if (enumerate != nullptr && udev_enumerate_add_match_subsystem(enumerate, "tty") >= 0 &&
        udev_enumerate_scan_devices(enumerate) >= 0)
    {
        struct udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            struct udev_device* device = udev_device_new_from_syspath(udev, udev_list_entry_get_name(entry));
            // The device may have gone since the scan.
            if (device == nullptr)
                continue;
            const char* name = udev_device_get_sysname(device);
            const char* node = udev_device_get_devnode(device);
            // Virtual terminals and pseudo-terminals have no parent device.
            struct udev_device* parent = udev_device_get_parent(device);
            // The name is tested last, and IsSerialName refuses null, so the prefix test below has
            // a real string. The parent belongs to the device and must not be released separately.
            bool keep = node != nullptr && parent != nullptr && IsSerialName(name);
            // Only legacy ports are opened for a probe; USB serial units are listed without being
            // opened.
            if (keep && StartsWith(name, "ttyS"))
                keep = HasUART(node);
            if (keep)
            {
                SerialPortRecord port;
                port.name = FromText(node);
                const char* description = udev_device_get_property_value(device, "ID_MODEL_FROM_DATABASE");
                // Falls back from the hardware database name to the model the unit reports, then
                // to its serial string.
                if (description == nullptr)
                    description = udev_device_get_property_value(device, "ID_MODEL");
                if (description == nullptr)
                    description = udev_device_get_property_value(device, "ID_SERIAL");
                port.description = FromText(description);
                struct udev_list_entry* link;
                udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(device))
                {
                    const char* path = udev_list_entry_get_name(link);
                    // Keeps only links built from the unit's identity, which do not depend on the
                    // order of plugging in as ttyUSB numbers do.
                    if (path != nullptr && StartsWith(path, "/dev/serial/by-id/"))
                        port.links.push_back(FromText(path));
                }
                ports.push_back(port);
            }
            udev_device_unref(device);
        }
    }
    // Reached after a failed match or scan as well, so the handles are released on these paths
    // too.
    if (enumerate != nullptr)
        udev_enumerate_unref(enumerate);
    udev_unref(udev);
    return ports;
}
