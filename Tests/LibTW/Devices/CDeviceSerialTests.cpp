#include "../FeatureTestSupport.h"
#include "../SerialTestSupport.h"
#include "CLocationServer.h"
#include "CSerialGarmin.h"
#include "CSerialGlobalSat.h"
#include "CSerialNMEA.h"
#include "CServiceSerial.h"
#include "NMainLoop.h"

#include <gtest/gtest.h>

namespace
{
// Counts the settings changes of a Garmin unit.
class CountingGarmin : public CSerialGarmin
{
public:
    using CSerialGarmin::CSerialGarmin;
    void SettingsChanged() override { changes++; }
    int changes = 0;
};

std::string Report(CLocationDevice& device)
{
    NData data = device.GetReport();
    return std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
}
} // namespace

TEST(CDeviceSerial, TheSerialServiceMakesTheKindOfTheType)
{
    ScopedIdentityStore identities;
    ScopedSerialPorts ports;
    CLocationServer server(nullptr, false);
    CServiceSerial service(&server);
    struct Case
    {
        int32_t type;
        const char* kind; // empty: no device
    } cases[] = {
        {80004, "GlobalSat"}, {80005, "GlobalSat"},
        {80010, "GlobalSat"}, {80002, "NMEA"},
        {10001, "NMEA"},      {100004, "NMEA"},
        {130001, "NMEA"},     {20005, "Garmin"},
        {20029, "Garmin"},    {20090, "Garmin"},
        {20091, ""},          {20008, ""},
        {80011, ""},          {0, ""},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CLocationDevice> device(
            service.CreateDevice(SerialDictionary(c.type, "/dev/ttyUSB0")));
        std::string kind = dynamic_cast<CSerialGlobalSat*>(device.get()) != nullptr ? "GlobalSat"
                           : dynamic_cast<CSerialNMEA*>(device.get()) != nullptr    ? "NMEA"
                           : dynamic_cast<CSerialGarmin*>(device.get()) != nullptr  ? "Garmin"
                                                                                    : "";
        EXPECT_EQ(kind, c.kind) << c.type;
    }
    NDictionary other = SerialDictionary(80002, "/dev/ttyUSB0");
    other.SetValue(kDeviceClassKey, kDeviceClassDisk);
    EXPECT_EQ(std::unique_ptr<CLocationDevice>(service.CreateDevice(other)), nullptr);

    // Formats and transfers of each kind.
    CSerialNMEA nmea(nullptr, SerialDictionary(80002, "/dev/ttyUSB0", 4800));
    EXPECT_EQ(Text(nmea.GetBabelFormat()), "nmea,baud=4800");
    EXPECT_EQ(nmea.Transfer(nullptr), nullptr);
    CSerialGarmin garmin(nullptr, SerialDictionary(20005, "/dev/ttyUSB1"));
    EXPECT_EQ(Text(garmin.GetBabelFormat()), "garmin");
    EXPECT_EQ(Text(garmin.GetBabelPort()), "/dev/ttyUSB1");
    CSerialGlobalSat logger(nullptr, SerialDictionary(80004, "/dev/ttyUSB2"));
    EXPECT_EQ(Text(logger.GetBabelFormat()), "dg-100");
}

TEST(CDeviceSerial, StatusFollowsThePortOnItsPoll)
{
    ScopedIdentityStore identities;
    ScopedSerialPorts ports({"/dev/ttyUSB3"});
    NMainLoop::SetManualClock(1000.0);
    {
        CSerialGarmin device(nullptr, SerialDictionary(20005, "/dev/ttyUSB3"));
        EXPECT_TRUE(device.IsPortPresent());
        EXPECT_EQ(device.GetStatus(), kDeviceStatusOpen);

        // Unplugged: status 0 at the next poll, 4 again once it is back.
        ports.Set({});
        NMainLoop::RunFor(CDeviceSerial::kStatusInterval + 0.01);
        EXPECT_EQ(device.GetStatus(), kDeviceStatusNoPath);
        ports.Set({"/dev/ttyS1", "/dev/ttyUSB3"});
        NMainLoop::RunFor(CDeviceSerial::kStatusInterval);
        EXPECT_EQ(device.GetStatus(), kDeviceStatusOpen);
        EXPECT_EQ(Report(device), "Port Path=[/dev/ttyUSB3]\nPort Name=[/dev/ttyUSB3]\nPort Speed=[4800]\n");
        device.SetDevicePath("/dev/ttyUSB4");
        EXPECT_EQ(Report(device), "Port Path=[/dev/ttyUSB4]\nPort Name=[]\nPort Speed=[4800]\n");
    }
    NMainLoop::ClearManualClock();
}

TEST(CDeviceSerial, SettingsAndIdentities)
{
    ScopedIdentityStore identities;
    ScopedSerialPorts ports;
    CountingGarmin device(nullptr, SerialDictionary(20005, "/dev/ttyUSB0", 4800, 42, "Bike"));
    EXPECT_EQ(device.GetUniqueID(), (uint64_t(20005) << 32) | 42u);
    EXPECT_EQ(Text(device.GetDeviceName()), "Bike");
    MessageRecorder recorder(&device);
    device.SetSerialSpeed(9600);
    EXPECT_EQ(device.changes, 1);
    EXPECT_EQ(recorder.Count(kMsgLocationDeviceModified), 1u);
    EXPECT_EQ(device.GetSerialSpeed(), 9600);
    device.SetDevicePath("/dev/ttyACM0");
    EXPECT_EQ(device.changes, 2);
    EXPECT_EQ(Text(device.GetDevicePath()), "/dev/ttyACM0");

    // Same id and type: the same stored identity, so the name given later is
    // the other unit's too.
    device.SetDeviceName("Bike computer");
    CSerialGarmin twin(nullptr, SerialDictionary(20005, "/dev/ttyUSB1", 4800, 42));
    EXPECT_EQ(twin.GetUniqueID(), device.GetUniqueID());
    EXPECT_EQ(Text(twin.GetDeviceName()), "Bike computer");
    CSerialGarmin other(nullptr, SerialDictionary(20006, "/dev/ttyUSB1", 4800, 42));
    EXPECT_NE(other.GetUniqueID(), device.GetUniqueID());
}
