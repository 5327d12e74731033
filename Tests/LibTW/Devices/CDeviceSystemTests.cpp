#include "CDeviceSystem.h"

#include "CLocationBeacon.h"
#include "DeviceTestSupport.h"
#include "LocationDeviceCreators.h"
#include "NMEATestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// A sensor whose reports the test sends through the receiver it was given.
class FakeSensor : public CLocationSensor
{
public:
    struct State
    {
        CLocationEvents* events = nullptr;
        bool refuse = false;
        int registered = 0;
        int unregistered = 0;
    };

    FakeSensor(State* state, bool available) : CLocationSensor(available), mState(state) {}
    ~FakeSensor() override { Stop(); }

protected:
    bool RegisterReports(CLocationEvents* events) override
    {
        if (mState->refuse)
            return false;
        mState->events = events;
        mState->registered++;
        return true;
    }
    void UnregisterReports() override
    {
        mState->events = nullptr;
        mState->unregistered++;
    }

private:
    State* mState;
};

NDictionary SystemDictionary()
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassSystem);
    return properties;
}

LocationSensorReport Report(uint32_t fields)
{
    LocationSensorReport report;
    report.fields = fields;
    report.latitude = 52.25;
    report.longitude = 21.0;
    report.altitude = 110.0;
    report.errorRadius = 7.5;
    report.altitudeError = 12.0;
    return report;
}

// A loopback port that nothing listens on (just closed).
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

class CDeviceSystemTest : public DeviceTest
{
protected:
    CDeviceSystemTest() { NMainLoop::SetManualClock(1000.0); }
    ~CDeviceSystemTest() override { NMainLoop::ClearManualClock(); }

    std::unique_ptr<CDeviceSystem> MakeDevice(bool available = true)
    {
        return std::make_unique<CDeviceSystem>(nullptr, SystemDictionary(),
                                               std::make_unique<FakeSensor>(&sensor, available));
    }

    FakeSensor::State sensor;
};
} // namespace

TEST_F(CDeviceSystemTest, IsTheOpenComputerDeviceWithAStartedSensor)
{
    auto device = MakeDevice();
    EXPECT_EQ(device->GetDeviceClass(), kDeviceClassSystem);
    EXPECT_EQ(device->GetDeviceType(), 1);
    EXPECT_EQ(device->GetUniqueID(), uint64_t(1) << 32);
    EXPECT_EQ(std::string(device->GetDeviceName().GetUTF8()), "This Computer");
    EXPECT_EQ(device->GetStatus(), kDeviceStatusOpen);
    EXPECT_TRUE(device->GetSensor()->IsStarted());
    EXPECT_NE(sensor.events, nullptr);
    device.reset();
    EXPECT_EQ(sensor.unregistered, 1);

    // Without a service, or refused, the device stays open with no reports.
    for (bool available : {false, true})
    {
        sensor = FakeSensor::State();
        sensor.refuse = true;
        auto quiet = MakeDevice(available);
        EXPECT_EQ(quiet->GetStatus(), kDeviceStatusOpen);
        EXPECT_FALSE(quiet->GetSensor()->IsStarted());
        EXPECT_EQ(sensor.registered, 0);
    }
    auto none = std::make_unique<CDeviceSystem>(nullptr, SystemDictionary(), nullptr);
    EXPECT_EQ(none->GetStatus(), kDeviceStatusOpen);
}

TEST_F(CDeviceSystemTest, ReportsReachTheBeaconAQuarterSecondLater)
{
    using R = LocationSensorReport;
    const uint32_t position = R::kLatitude | R::kLongitude;
    struct Case
    {
        uint32_t fields;
        int32_t flags;
        double altitude;
        float accuracy[2];
    };
    const Case cases[] = {
        {position | R::kAltitude | R::kErrorRadius | R::kAltitudeError,
         kLocationFixPosition | kLocationFixAccuracy,
         110.0,
         {7.5f, 12.0f}},
        // Without altitude: the default altitude.
        {position | R::kErrorRadius, kLocationFixPosition | kLocationFixAccuracy, 0.0, {7.5f, 0.0f}},
        // An altitude error alone is no accuracy.
        {position | R::kAltitudeError, kLocationFixPosition, 0.0, {0.0f, 0.0f}},
        // No position: the fix says so.
        {R::kLatitude | R::kErrorRadius, kLocationFixAccuracy, 0.0, {7.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        auto device = MakeDevice();
        CLocationBeacon* beacon = device->GetBeacon();
        LocationSensorReport report = Report(c.fields);
        // From the sensor's own thread.
        std::thread([&]
                    { EXPECT_EQ(sensor.events->OnLocationChanged(kLocationReportLatLong, &report), kNoErr); })
            .join();
        report = LocationSensorReport();
        NMainLoop::RunFor(kLocationReportDelay - 0.05);
        EXPECT_EQ(beacon->GetFixTime(), 0.0) << c.fields;
        ASSERT_TRUE(NMainLoop::RunUntil([&] { return beacon->GetFixTime() != 0.0; }, 1.0)) << c.fields;
        LocationFix fix = beacon->GetLocation();
        EXPECT_EQ(fix.flags & (kLocationFixPosition | kLocationFixAccuracy), c.flags) << c.fields;
        if ((c.flags & kLocationFixPosition) != 0)
        {
            EXPECT_DOUBLE_EQ(fix.position.GetLatitude(), 52.25);
            EXPECT_DOUBLE_EQ(fix.position.GetLongitude(), 21.0);
            EXPECT_DOUBLE_EQ(fix.position.GetAltitude(), c.altitude);
        }
        EXPECT_FLOAT_EQ(fix.accuracy[0], c.accuracy[0]) << c.fields;
        EXPECT_FLOAT_EQ(fix.accuracy[1], c.accuracy[1]) << c.fields;
    }
}

TEST_F(CDeviceSystemTest, IgnoredReports)
{
    auto device = MakeDevice();
    CLocationBeacon* beacon = device->GetBeacon();
    LocationSensorReport report = Report(LocationSensorReport::kLatitude | LocationSensorReport::kLongitude);

    // Another kind of report, and a missing one.
    EXPECT_EQ(sensor.events->OnLocationChanged(kLocationReportOther, &report), kNoErr);
    EXPECT_EQ(sensor.events->OnLocationChanged(kLocationReportLatLong, nullptr), kNErrParam);
    EXPECT_EQ(sensor.events->OnStatusChanged(kLocationReportLatLong, 4), kNoErr);
    NMainLoop::RunFor(1.0);
    EXPECT_EQ(beacon->GetFixTime(), 0.0);

    // While the beacon replays a track.
    ASSERT_EQ(beacon->StartSimulationFromFile(NFile(DevicesFixturePath("BeaconWalk.gpx").c_str()), 1.0f),
              kNoErr);
    report.latitude = -33.0;
    EXPECT_EQ(sensor.events->OnLocationChanged(kLocationReportLatLong, &report), kNoErr);
    NMainLoop::RunFor(1.0);
    EXPECT_TRUE(beacon->IsValid());
    EXPECT_GT(beacon->GetLocation().position.GetLatitude(), 0.0);
    beacon->StopSimulation();
}

TEST_F(CDeviceSystemTest, AReportForADeviceThatWentIsDropped)
{
    auto device = MakeDevice();
    LocationSensorReport report = Report(LocationSensorReport::kLatitude | LocationSensorReport::kLongitude);
    // The receiver goes with the sensor; the call scheduled before stays.
    CLocationEvents* events = sensor.events;
    EXPECT_EQ(events->OnLocationChanged(kLocationReportLatLong, &report), kNoErr);
    device.reset();
    NMainLoop::RunFor(1.0);
    SUCCEED();
}

TEST_F(CDeviceSystemTest, TheCreatorOfClassTwoMakesTheSystemDevice)
{
    std::vector<LocationDeviceCreator> creators = GetLocationDeviceCreators(kDeviceClassSystem);
    ASSERT_EQ(creators.size(), 1u);
    std::unique_ptr<CLocationDevice> device(creators[0](nullptr, SystemDictionary()));
    ASSERT_NE(dynamic_cast<CDeviceSystem*>(device.get()), nullptr);
    EXPECT_EQ(device->GetStatus(), kDeviceStatusOpen);
    NDictionary serial;
    serial.SetValue(kDeviceClassKey, kDeviceClassSerial);
    EXPECT_EQ(creators[0](nullptr, serial), nullptr);
}

TEST(CLocationSensor, WithoutGpsdTheSystemSensorIsNotAvailable)
{
    int port = FreePort();
    ASSERT_NE(port, 0);
    std::unique_ptr<CLocationSensor> sensor =
        CLocationSensor::CreateSystemSensor("127.0.0.1", std::to_string(port).c_str());
    EXPECT_FALSE(sensor->IsAvailable());
    EXPECT_FALSE(sensor->Start([](const LocationSensorReport&) {}));
    EXPECT_EQ(sensor->GetEvents(), nullptr);
}
