#include "CFeatureTrack.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CPseudoTerminal.h"
#include "CThreadBeaconBabel.h"
#include "CTrackSample.h"
#include "NMEATestSupport.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr double kAwait = 10.0;

// The fixture log of a four-point walk in groups of one fix each.
std::vector<std::string> WalkGroups()
{
    std::ifstream in(DevicesFixturePath("BeaconWalk.nmea"), std::ios::binary);
    std::vector<std::string> groups;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("$GPRMC", 0) == 0)
            groups.emplace_back();
        if (!groups.empty())
            groups.back() += line + "\n";
    }
    return groups;
}

bool Near(const CCoordinate& a, double latitude, double longitude)
{
    return std::fabs(a.GetLatitude() - latitude) < 1e-7 && std::fabs(a.GetLongitude() - longitude) < 1e-7;
}

std::atomic<double> sClock{100.0};
double TestClock() { return sClock.load(); }

// The up-time clock of the test, restored when the test ends.
struct ClockScope
{
    ClockScope()
    {
        sClock = 100.0;
        NTimeUtilities::SetUpTimeClock(TestClock);
    }
    ~ClockScope() { NTimeUtilities::SetUpTimeClock(nullptr); }
};
} // namespace

TEST(CThreadBeaconBabel, StatesCommandLineAndDeviceStatus)
{
    EXPECT_EQ(CThreadBeaconBabel::GetDeviceStatus(kBeaconThreadNotStarted), 2);
    EXPECT_EQ(CThreadBeaconBabel::GetDeviceStatus(kBeaconThreadRunning), 3);
    EXPECT_EQ(CThreadBeaconBabel::GetDeviceStatus(kBeaconThreadFailed), 1);
    EXPECT_EQ(CThreadBeaconBabel::GetDeviceStatus(kBeaconThreadReceiving), 4);
    const std::vector<NString> expected = {"-T", "-i", "nmea,baud=4800", "-f", "/dev/ttyUSB0", "-o", "nmea",
                                           "-F", "-"};
    EXPECT_EQ(CThreadBeaconBabel::BuildArguments("nmea,baud=4800", "/dev/ttyUSB0"), expected);
}

// Live positions written into a pseudo-terminal move the beacon, in order,
// and are recorded into its track; speed, course and the HDOP accuracy come
// along.
TEST(CThreadBeaconBabel, LivePositionsMoveBeaconAndRecordTrack)
{
    CPseudoTerminal terminal;
    ASSERT_EQ(terminal.Open(), kNoErr);
    CLocationBeacon beacon;
    CFeatureTrack track;
    beacon.SetRecordingTrack(&track);
    std::vector<int32_t> states;
    CThreadBeaconBabel thread(&beacon, terminal.GetPortPath(), 4800);
    thread.SetStateCallback([&states](int32_t state) { states.push_back(state); });
    thread.StartTracking();
    EXPECT_TRUE(thread.IsTracking());

    const std::vector<std::string> groups = WalkGroups();
    ASSERT_EQ(groups.size(), 4u);
    const double latitudes[] = {51.5, 51.5001, 51.5002, 51.5003};
    const double longitudes[] = {-0.12, -0.12, -0.1199, -0.1198};
    for (size_t i = 0; i < groups.size(); i++)
    {
        ASSERT_EQ(terminal.Write(groups[i].data(), groups[i].size()), kNoErr);
        ASSERT_TRUE(NMainLoop::RunUntil(
            [&]
            { return beacon.IsValid() && Near(beacon.GetLocation().position, latitudes[i], longitudes[i]); },
            kAwait))
            << i;
    }
    const LocationFix fix = beacon.GetLocation();
    EXPECT_EQ(fix.flags,
              kLocationFixPosition | kLocationFixVelocity | kLocationFixAccuracy | kLocationFixHeading);
    EXPECT_DOUBLE_EQ(fix.heading, 45.0);
    EXPECT_NEAR(fix.velocity.GetSpeed(), 2.5, 0.01);
    EXPECT_FLOAT_EQ(fix.accuracy[0], 6.3f);
    EXPECT_NEAR(fix.position.GetAltitude(), 11.5, 1e-9);

    // Every fix once in the track (a group split over two reads may give two
    // samples of one position).
    std::vector<CCoordinate> distinct;
    for (const CTrackSample* sample : track.GetSamples())
        if (distinct.empty() || distinct.back() != sample->GetCoordinate())
            distinct.push_back(sample->GetCoordinate());
    ASSERT_EQ(distinct.size(), 4u);
    for (size_t i = 0; i < 4; i++)
        EXPECT_TRUE(Near(distinct[i], latitudes[i], longitudes[i])) << i;

    EXPECT_EQ(thread.GetState(), kBeaconThreadReceiving);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), kBeaconThreadRunning);
    EXPECT_EQ(states.back(), kBeaconThreadReceiving);
    thread.StopTracking();
    EXPECT_FALSE(thread.IsTracking());
}

// Without a position a report with an empty kind word goes out 10 s after
// the last report, and again 10 s later; a port that goes away sets the
// failed state without stopping the thread.
TEST(CThreadBeaconBabel, LossReportsAndVanishingPort)
{
    ClockScope clock;
    CPseudoTerminal terminal;
    ASSERT_EQ(terminal.Open(), kNoErr);
    CLocationBeacon beacon;
    int32_t reports = 0;
    struct Counter : public NListener
    {
        int32_t* count;
        explicit Counter(int32_t* target) : count(target) {}
        void DoMessage(NBroadcastMsg message, void*) override
        {
            *count += message == kMsgLocationBeaconModified;
        }
    } counter(&reports);
    beacon.AddListener(&counter);

    CThreadBeaconBabel thread(&beacon, terminal.GetPortPath(), 9600);
    thread.StartTracking();
    const std::string gga = Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,");
    ASSERT_EQ(terminal.Write(gga.data(), gga.size()), kNoErr);
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return beacon.IsValid(); }, kAwait));
    EXPECT_EQ(reports, 1);

    // Past 10 s the values have been reset (every 5 s) and the loss is
    // reported.
    sClock = 110.5;
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return !beacon.IsValid(); }, kAwait));
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(beacon.GetLocation().flags, 0);
    sClock = 120.6;
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return reports == 3; }, kAwait));

    terminal.Close();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return thread.GetState() == kBeaconThreadFailed; }, kAwait));
    EXPECT_TRUE(thread.IsTracking());
    thread.StopTracking();
}

// A beacon or a device that goes while its thread runs: the thread's later
// calls check that it is still alive and reach nothing.
TEST(CThreadBeaconBabel, BeaconGoneWhileTracking)
{
    CPseudoTerminal terminal;
    ASSERT_EQ(terminal.Open(), kNoErr);
    auto* beacon = new CLocationBeacon;
    CThreadBeaconBabel thread(beacon, terminal.GetPortPath(), 4800);
    int32_t calls = 0;
    thread.SetStateCallback([&calls](int32_t) { calls++; });
    thread.StartTracking();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return thread.GetState() == kBeaconThreadRunning; }, kAwait));
    NMainLoop::RunUntil([&] { return calls == 1; }, kAwait);
    delete beacon;
    const std::string gga = Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,");
    ASSERT_EQ(terminal.Write(gga.data(), gga.size()), kNoErr);
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return thread.GetState() == kBeaconThreadReceiving; }, kAwait));
    thread.StopTracking();
    EXPECT_EQ(calls, 1);

    // The same for a device that is deleted while its thread runs.
    CPseudoTerminal second;
    ASSERT_EQ(second.Open(), kNoErr);
    auto* device = new CLocationDevice(nullptr, NDictionary());
    CThreadBeaconBabel tracking(device, second.GetPortPath(), 4800);
    tracking.StartTracking();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return tracking.GetState() == kBeaconThreadRunning; }, kAwait));
    ASSERT_EQ(second.Write(gga.data(), gga.size()), kNoErr);
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return device->GetBeacon()->IsValid(); }, kAwait));
    delete device;
    ASSERT_EQ(second.Write(gga.data(), gga.size()), kNoErr);
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return tracking.GetReportCount() == 2; }, kAwait));
    tracking.StopTracking();

    // A port that does not exist: the failed state, and the thread stops
    // at once when asked.
    CLocationBeacon other;
    CThreadBeaconBabel missing(&other, "/nonexistent/tty", 4800);
    missing.StartTracking();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return missing.GetState() == kBeaconThreadFailed; }, kAwait));
    missing.StopTracking();
    EXPECT_FALSE(missing.IsTracking());
}

// The receiver read through gpsbabel's real-time mode: NMEA written into a
// pseudo-terminal reaches the beacon through gpsbabel's own NMEA output.
TEST(CThreadBeaconBabel, ThroughGpsbabelRealTimeMode)
{
    if (system("command -v gpsbabel >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpsbabel is not installed";
    CPseudoTerminal terminal;
    ASSERT_EQ(terminal.Open(), kNoErr);
    CLocationBeacon beacon;
    CFeatureTrack track;
    beacon.SetRecordingTrack(&track);
    CThreadBeaconBabel thread(&beacon, terminal.GetPortPath(), 4800);
    thread.SetBabelInput("gpsbabel", "nmea");
    thread.StartTracking();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return thread.GetState() == kBeaconThreadRunning; }, kAwait));

    const std::vector<std::string> groups = WalkGroups();
    const double latitudes[] = {51.5, 51.5001, 51.5002, 51.5003};
    const double longitudes[] = {-0.12, -0.12, -0.1199, -0.1198};
    // A receiver sending the walk over and over, a fix every 50 ms (gpsbabel
    // drops what came before it opened the port, and passes a fix on once
    // the next one begins), until the track holds every point of the walk.
    auto seen = [&]
    {
        size_t count = 0;
        for (size_t i = 0; i < 4; i++)
            for (const CTrackSample* sample : track.GetSamples())
                if (Near(sample->GetCoordinate(), latitudes[i], longitudes[i]))
                {
                    count++;
                    break;
                }
        return count;
    };
    size_t next = 0;
    auto lastWrite = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(NMainLoop::RunUntil(
        [&]
        {
            if (std::chrono::steady_clock::now() - lastWrite >= std::chrono::milliseconds(50))
            {
                const std::string& group = groups[next++ % groups.size()];
                terminal.Write(group.data(), group.size());
                lastWrite = std::chrono::steady_clock::now();
            }
            return seen() == 4;
        },
        kAwait));
    EXPECT_EQ(thread.GetState(), kBeaconThreadReceiving);
    thread.StopTracking();
}
