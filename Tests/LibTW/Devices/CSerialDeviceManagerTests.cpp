/*
 * Checks which tty names count as serial ports, then how the shared device manager adds ports from
 * a caller's enumerator to the system's own. The system's ports are counted first, because that
 * number depends on the machine.
 */
#include "../SerialTestSupport.h"
#include "CSerialDeviceManager.h"
#include "CSerialPortsUdev.h"

#include <gtest/gtest.h>

TEST(CSerialDeviceManager, SystemPortsAndExtraPorts)
{
    // Whatever this machine has: only serial tty names, each a device path.
    for (const SerialPortRecord& port : CSerialPortsUdev::Enumerate())
    {
        std::string name = port.name.GetUTF8();
        EXPECT_EQ(name.rfind("/dev/", 0), 0u) << name;
        // Dropping the five characters of "/dev/" leaves the bare name, so "/dev/ttyUSB0" is
        // tested as "ttyUSB0".
        EXPECT_TRUE(CSerialPortsUdev::IsSerialName(name.substr(5).c_str())) << name;
    }
    struct Name
    {
        const char* name;
        bool serial;
    } names[] = {{"ttyUSB0", true}, {"ttyACM12", true}, {"ttyS3", true},    {"tty0", false},
                 {"ttyS", false},   {"pts/3", false},   {"ttyUSBx", false}, {"console", false}};
    for (const Name& n : names)
        EXPECT_EQ(CSerialPortsUdev::IsSerialName(n.name), n.serial) << n.name;

    // A pseudo-terminal added for a test is found by its path and its link.
    TestPort pty;
    ASSERT_FALSE(pty.Path().empty());
    CSerialDeviceManager& manager = CSerialDeviceManager::Get();
    const size_t system = manager.EnumeratePorts().size();
    manager.SetExtraEnumerator(
        [&] {
            return SerialPortList{{pty.Path().c_str(), "Receiver", {"/dev/serial/by-id/usb-Test-if00"}}};
        });
    SerialPortList ports = manager.EnumeratePorts();
    ASSERT_EQ(ports.size(), system + 1);
    // Extra ports come after the system's, so the added one is last.
    EXPECT_EQ(Text(ports.back().name), pty.Path());
    SerialPortRecord found;
    EXPECT_TRUE(manager.FindPort("/dev/serial/by-id/usb-Test-if00", &found));
    EXPECT_EQ(Text(found.name), pty.Path());
    EXPECT_TRUE(manager.FindPort(pty.Path().c_str()));
    EXPECT_FALSE(manager.FindPort("/dev/ttyUSB77"));
    EXPECT_FALSE(manager.FindPort(""));
    // The enumerator refers to the local pty, so it must be cleared before pty goes out of scope.
    manager.SetExtraEnumerator({});
    EXPECT_EQ(manager.EnumeratePorts().size(), system);
}
