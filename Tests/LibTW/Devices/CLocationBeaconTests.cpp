/*
 * Feeds CLocationBeacon with hand-made fixes and a replayed walk and checks what it derives,
 * records and broadcasts. A fix passed to SetLocation is completed from the one before it and the
 * time between them, added to the recording track if it has a position, and then announced to
 * listeners. Time comes from a clock the test sets, or from the main loop's manual clock for the
 * replay. While a replay runs, fixes passed to UpdateLocation are ignored.
 */
#include "../FeatureTestSupport.h"
#include "../../Common/TempFolder.h"
#include "CFeatureTrack.h"
#include "CLocationBeacon.h"
#include "CTrackSample.h"
#include "NMEATestSupport.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

TEST(CLocationBeacon, ReportsItsChangesAndItsEnd)
{
    // On the heap because the test deletes it midway to see the removal message; afterwards only
    // its address is compared.
    auto* beacon = new CLocationBeacon;
    MessageRecorder recorder(beacon);
    EXPECT_FALSE(beacon->IsValid());
    EXPECT_EQ(beacon->GetLocation().flags, 0);
    EXPECT_EQ(beacon->GetFixTime(), 0.0);

    LocationFix fix;
    fix.flags = kLocationFixPosition | kLocationFixAccuracy;
    fix.position = CCoordinate(51.5, -0.12, 10.0);
    fix.accuracy[0] = 12.5f;
    beacon->SetLocation(fix);
    EXPECT_TRUE(beacon->IsValid());
    EXPECT_EQ(beacon->GetLocation().position, fix.position);
    EXPECT_EQ(beacon->GetLocation().accuracy[0], 12.5f);
    EXPECT_GT(beacon->GetFixTime(), 0.0);
    // A fix without flags means the position is lost, and it is announced like other changes: the
    // count of 3 below is made up of SetLocation, UpdateLocation and SetName.
    beacon->UpdateLocation(LocationFix());
    EXPECT_FALSE(beacon->IsValid());
    beacon->SetName("Unit");
    EXPECT_EQ(beacon->GetName(), NString("Unit"));
    EXPECT_EQ(recorder.Count(kMsgLocationBeaconModified), 3u);

    delete beacon;
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries.back().message, kMsgLocationBeaconRemoved);
    EXPECT_EQ(recorder.entries.back().param, beacon);
}

TEST(CLocationBeacon, MarkerImageAndItsSharingKey)
{
    // The default marker is the bundle's "ABeacon.png", drawn 22 pixels square.
    CLocationBeacon a, b;
    EXPECT_EQ(a.GetImage().GetSize(), NSize(22.0f, 22.0f));
    // Equal byte pointers show that both markers share one copy of the pixels, while each beacon
    // still has its own cache key.
    EXPECT_EQ(a.GetImage().GetData().GetBytes(), b.GetImage().GetData().GetBytes());
    EXPECT_NE(a.GetImageCacheKey(), b.GetImageCacheKey());
    const NCacheKey before = a.GetImageCacheKey();
    EXPECT_EQ(a.GetImageCacheKey(), before);

    MessageRecorder recorder(&a);
    // A new image brings a new key, so anything cached under the old one is no longer found.
    a.SetImage(CImage(8, 8, 0, kCImageFormatRGBA32));
    EXPECT_EQ(recorder.Count(kMsgLocationBeaconModified), 1u);
    EXPECT_EQ(a.GetImage().GetWidth(), 8);
    EXPECT_NE(a.GetImageCacheKey(), before);
}

namespace
{
// A position the given metres north and east of another (a local flat
// approximation, well within the tolerance of the tests).
CCoordinate Offset(const CCoordinate& from, double north, double east)
{
    const double metresPerDegree = 111257.0;
    // A degree of longitude shrinks with the cosine of the latitude: at 51.5 it is about 69,260 m,
    // so 100 m east is about 0.00144 degrees and 100 m north about 0.00090. Near the poles the
    // divisor goes to zero.
    return CCoordinate(from.GetLatitude() + north / metresPerDegree,
                       from.GetLongitude() +
                           east / (metresPerDegree * std::cos(from.GetLatitude() * M_PI / 180.0)),
                       from.GetAltitude());
}

LocationFix PositionFix(const CCoordinate& position)
{
    LocationFix fix;
    // Only the position is flagged, which leaves velocity and heading for the beacon to derive.
    fix.flags = kLocationFixPosition;
    fix.position = position;
    return fix;
}

} // namespace

// Two reports 10 s apart, 100 m apart: about 10 m/s in the direction of the
// move, and a heading in the NMEA sense (degrees clockwise from north).
TEST(CLocationBeacon, SpeedAndHeadingFromTwoReports)
{
    // 70.7107 m each way is 100 m along the diagonal, so the last case also gives 10 m/s. West is
    // 270, not -90, as headings run clockwise from 0.
    const struct
    {
        double north, east, heading;
    } cases[] = {{100.0, 0.0, 0.0},
                 {0.0, 100.0, 90.0},
                 {-100.0, 0.0, 180.0},
                 {0.0, -100.0, 270.0},
                 {70.7107, 70.7107, 45.0}};
    for (const auto& c : cases)
    {
        double now = 1000.0;
        CLocationBeacon beacon;
        beacon.SetClock([&now] { return now; });
        const CCoordinate start(51.5, -0.12, 0.0);
        beacon.SetLocation(PositionFix(start));
        // The first report has nothing to be compared with, so nothing is derived.
        EXPECT_EQ(beacon.GetLocation().flags, kLocationFixPosition);
        now += 10.0;
        beacon.SetLocation(PositionFix(Offset(start, c.north, c.east)));
        const LocationFix fix = beacon.GetLocation();
        ASSERT_EQ(fix.flags, kLocationFixPosition | kLocationFixVelocity | kLocationFixHeading) << c.heading;
        EXPECT_NEAR(fix.velocity.GetSpeed(), 10.0, 0.1) << c.heading;
        EXPECT_NEAR(fix.velocity.GetNorth(), c.north / 10.0, 0.1) << c.heading;
        EXPECT_NEAR(fix.velocity.GetEast(), c.east / 10.0, 0.1) << c.heading;
        EXPECT_NEAR(fix.heading, c.heading, 0.5) << c.heading;
        EXPECT_DOUBLE_EQ(beacon.GetFixTime(), now);
    }
}

// Below 0.2 m/s no heading is derived; a report's own velocity and heading
// are kept as given.
TEST(CLocationBeacon, SlowMovesAndGivenValues)
{
    double now = 1000.0;
    CLocationBeacon beacon;
    beacon.SetClock([&now] { return now; });
    const CCoordinate start(51.5, -0.12, 0.0);
    beacon.SetLocation(PositionFix(start));
    now += 10.0;
    beacon.SetLocation(PositionFix(Offset(start, 1.5, 0.0)));
    // 1.5 m in 10 s is 0.15 m/s: enough for a velocity, too slow for a heading.
    EXPECT_EQ(beacon.GetLocation().flags, kLocationFixPosition | kLocationFixVelocity);
    EXPECT_NEAR(beacon.GetLocation().velocity.GetSpeed(), 0.15, 0.01);

    // The move is northward while the given velocity points east and the given heading is 123, so
    // a recomputed value would show.
    LocationFix given = PositionFix(Offset(start, 100.0, 0.0));
    given.flags |= kLocationFixVelocity | kLocationFixHeading;
    given.velocity = CVelocity(0.0f, 3.0f, 0.0f);
    given.heading = 123.0;
    now += 10.0;
    beacon.SetLocation(given);
    EXPECT_EQ(beacon.GetLocation().velocity, given.velocity);
    EXPECT_DOUBLE_EQ(beacon.GetLocation().heading, 123.0);
    // A given velocity without a heading gives the heading of that velocity.
    given.flags &= ~kLocationFixHeading;
    // Same place and same time as before, so the heading can only come from the given velocity,
    // which points due east.
    beacon.SetLocation(given);
    EXPECT_NEAR(beacon.GetLocation().heading, 90.0, 1e-6);
}

// Every report with a position becomes a sample of the recording track, with
// the report's time, velocity and accuracy; destroying the track clears the
// beacon's reference.
TEST(CLocationBeacon, RecordsIntoTrack)
{
    double now = 5000.0;
    CLocationBeacon beacon;
    beacon.SetClock([&now] { return now; });
    auto* track = new CFeatureTrack;
    beacon.SetRecordingTrack(track);
    EXPECT_EQ(beacon.GetRecordingTrack(), track);

    const CCoordinate start(51.5, -0.12, 5.0);
    LocationFix fix = PositionFix(start);
    fix.flags |= kLocationFixAccuracy;
    fix.accuracy[0] = 8.0f;
    fix.accuracy[1] = 12.0f;
    beacon.SetLocation(fix);
    now += 2.0;
    beacon.SetLocation(PositionFix(Offset(start, 20.0, 0.0)));
    beacon.SetLocation(LocationFix()); // no position: not recorded
    const std::vector<CTrackSample*> samples = track->GetSamples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0]->GetCoordinate(), start);
    EXPECT_DOUBLE_EQ(samples[0]->GetTime().GetTimeInterval(), 5000.0);
    EXPECT_FLOAT_EQ(samples[0]->GetHorizontalAccuracy(), 8.0f);
    EXPECT_FLOAT_EQ(samples[0]->GetVerticalAccuracy(), 12.0f);
    EXPECT_DOUBLE_EQ(samples[1]->GetTime().GetTimeInterval(), 5002.0);
    // 20 m in 2 s; the sample holds the derived velocity, not just what was reported.
    EXPECT_NEAR(samples[1]->GetVelocity().GetNorth(), 10.0, 0.1);

    delete track;
    EXPECT_EQ(beacon.GetRecordingTrack(), nullptr);
    // Would write to a deleted track if the reference had not been cleared.
    beacon.SetLocation(fix);
    EXPECT_TRUE(beacon.IsValid());
}

// Replay of the walk (samples at 0, 1, 2 and 4 s) at a factor of 2: reports
// at 0, 0.5, 1.0 and 2.0 s, then the loop starts again at once with the same
// pace; the recording track, cleared at the start, records every report.
// Live reports change nothing meanwhile.
TEST(CLocationBeacon, ReplayAtTwiceTheSpeedLoops)
{
    // Set before the beacon is made and cleared after the block has destroyed it, so the whole
    // replay runs on one clock.
    NMainLoop::SetManualClock(1000.0);
    {
        CLocationBeacon beacon;
        CFeatureTrack recording;
        // A leftover sample: the first report must find the count at 1, not 2, which shows that
        // starting clears the track.
        recording.AddSample(new CTrackSample);
        beacon.SetRecordingTrack(&recording);
        struct Reports : public NListener
        {
            CFeatureTrack* recording = nullptr;
            std::vector<double> times;
            std::vector<size_t> recorded;
            void DoMessage(NBroadcastMsg message, void*) override
            {
                if (message != kMsgLocationBeaconModified)
                    return;
                times.push_back(NTimeUtilities::GetUpTime());
                // Counted inside the message, which shows that the sample is added before
                // listeners hear of the report.
                recorded.push_back(recording->GetSamples().size());
            }
        } reports;
        reports.recording = &recording;
        beacon.AddListener(&reports);

        ASSERT_EQ(beacon.StartSimulationFromFile(NFile(DevicesFixturePath("BeaconWalk.gpx").c_str()), 2.0f),
                  kNoErr);
        EXPECT_TRUE(beacon.IsSimulating());
        ASSERT_TRUE(NMainLoop::RunUntil([&] { return reports.times.size() >= 9; }, 10.0));

        // Sample times halved: 0, 1, 2, 4 become 0, 0.5, 1, 2. The second round starts at 2.0
        // together with the end of the first, the third at 4.0.
        const double expected[] = {0.0, 0.5, 1.0, 2.0, 2.0, 2.5, 3.0, 4.0, 4.0};
        for (size_t i = 0; i < 9; i++)
            EXPECT_NEAR(reports.times[i] - reports.times[0], expected[i], 0.025) << i;
        // The count runs on through the loops, so the track is cleared at the start only.
        const size_t recorded[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (size_t i = 0; i < 9; i++)
            EXPECT_EQ(reports.recorded[i], recorded[i]) << i;
        EXPECT_NEAR(beacon.GetLocation().position.GetLatitude(), 51.5, 1e-9);
        EXPECT_FLOAT_EQ(beacon.GetLocation().accuracy[0], 42.0f);

        const size_t before = reports.times.size();
        beacon.UpdateLocation(PositionFix(CCoordinate(10.0, 10.0, 0.0)));
        EXPECT_EQ(reports.times.size(), before);
        EXPECT_NEAR(beacon.GetLocation().position.GetLatitude(), 51.5, 1e-9);

        // Stopping drops the replayed position and sets the factor back to 1; live reports are
        // taken again.
        beacon.StopSimulation();
        EXPECT_FALSE(beacon.IsSimulating());
        EXPECT_FALSE(beacon.IsValid());
        EXPECT_FLOAT_EQ(beacon.GetSpeedFactor(), 1.0f);
        beacon.UpdateLocation(PositionFix(CCoordinate(10.0, 10.0, 0.0)));
        EXPECT_TRUE(beacon.IsValid());
    }
    NMainLoop::ClearManualClock();
}

// A track of one sample starts nothing (-7); a file without a track is -13.
TEST(CLocationBeacon, SimulationRefusals)
{
    CLocationBeacon beacon;
    CFeatureTrack one;
    auto* sample = new CTrackSample;
    sample->SetCoordinate(CCoordinate(1.0, 2.0, 0.0));
    one.AddSample(sample);
    EXPECT_EQ(beacon.StartSimulation(&one, 1.0f), kNErrExhaustedSrc);
    EXPECT_FALSE(beacon.IsSimulating());

    TempFolder folder;
    const std::string path = folder / "Waypoint.gpx";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. It holds a waypoint but no track.
    std::ofstream(path)
        << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"
           "</gpx>";
    EXPECT_EQ(beacon.StartSimulationFromFile(NFile(path.c_str()), 1.0f), kNErrNotFound);
    // A missing file gives the same status as one without a track.
    EXPECT_EQ(beacon.StartSimulationFromFile(NFile((folder / "Missing.gpx").c_str()), 1.0f), kNErrNotFound);
    EXPECT_FALSE(beacon.IsSimulating());
}
