#include "CFeatureEncoder.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CTrackSample.h"
#include "NFile.h"
#include "NavigationTestSupport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <gtest/gtest.h>

namespace
{
// A GPX track from a to b to c ... with a point every step metres, a second apart.
std::string MakeGPX(const std::vector<CCoordinate>& corners, double step)
{
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Drive</name><trkseg>\n";
    int second = 0;
    auto add = [&](const CCoordinate& c)
    {
        char line[200];
        snprintf(line, sizeof line,
                 "<trkpt lat=\"%.7f\" lon=\"%.7f\"><time>2026-06-01T10:%02d:%02dZ</time></trkpt>\n",
                 c.GetLatitude(), c.GetLongitude(), second / 60, second % 60);
        gpx += line;
        ++second;
    };
    for (size_t i = 0; i + 1 < corners.size(); ++i)
    {
        const int pieces = std::max(1, int(GetCoordinateDistance(corners[i], corners[i + 1]) / step));
        for (int k = 0; k < pieces; ++k)
            add(Between(corners[i], corners[i + 1], double(k) / pieces));
    }
    add(corners.back());
    return gpx + "</trkseg></trk></gpx>\n";
}

std::vector<CCoordinate> ReadTrack(const std::string& path)
{
    std::vector<CCoordinate> points;
    std::vector<CFeature*> features = DecodeFeaturesFromFile(NFile(path.c_str()));
    for (CFeature* feature : features)
        if (feature->GetClass() == kLibraryClassTrack)
            for (const CTrackSample* sample : static_cast<CFeatureTrack*>(feature)->GetSamples())
                points.push_back(sample->GetCoordinate());
    DeleteObjects(features);
    return points;
}
} // namespace

TEST(CRouteNavigator, GuidesAlongAReplayedTrackToArrival)
{
    NavigationFixture f(ThreeLinks());
    TempFolder folder;
    std::ofstream(folder / "drive.gpx") << MakeGPX({kA, kB, kC, kD}, 40.0);
    const std::vector<CCoordinate> track = ReadTrack(folder / "drive.gpx");
    ASSERT_GT(track.size(), 40u);

    f.navigator.Start();
    EXPECT_EQ(f.log.messages, (std::vector<std::string>{"nupd", "nsta"}));
    EXPECT_EQ(f.navigator.GetStatus().state, kNavigationCalculating);

    // The first tick only records the position.
    f.MoveTo(track.front());
    EXPECT_EQ(f.navigator.GetStatus().state, kNavigationCalculating);
    EXPECT_TRUE(f.spoken.empty());

    std::vector<int32_t> kinds;
    for (size_t i = 1; i < track.size() && f.navigator.IsNavigating(); ++i)
    {
        f.MoveTo(track[i]);
        const CNavigationStatus status = f.navigator.GetStatus();
        ASSERT_EQ(status.state, kNavigationInstruction) << i;
        if (kinds.empty() || kinds.back() != status.kind)
            kinds.push_back(status.kind);
        EXPECT_LE(status.distanceToNext, status.distanceLeft + 1e-6);
        if (f.log.Has("nmst"))
            break;
    }
    // Head east, turn left onto Oak Ave, continue, turn right onto Pine Rd,
    // continue, arrive.
    EXPECT_EQ(kinds, (std::vector<int32_t>{kRouteInstructionEast, kRouteInstructionTurnLeft,
                                           kRouteInstructionContinue, kRouteInstructionTurnRight,
                                           kRouteInstructionContinue, kRouteInstructionDestination}));
    EXPECT_TRUE(f.log.Has("nmst"));
    const CNavigationStatus arrived = f.navigator.GetStatus();
    EXPECT_LE(arrived.distanceLeft, kNavigationArrivalDistance);
    EXPECT_NEAR(arrived.distanceDone, PathLength({kA, kB, kC, kD}) - arrived.distanceLeft, 60.0);
    EXPECT_GT(arrived.timeDone, 30.0);

    // Each instruction is spoken once, abbreviations said in full.
    ASSERT_EQ(f.spoken.size(), kinds.size());
    EXPECT_EQ(f.spoken.front(), " Head east on Main Street");
    EXPECT_NE(std::find(f.spoken.begin(), f.spoken.end(), " Turn left into Oak Avenue"), f.spoken.end());
    EXPECT_NE(std::find(f.spoken.begin(), f.spoken.end(), " Turn right into Pine Road"), f.spoken.end());

    // Stopping says so before the idle status.
    f.log.messages.clear();
    f.navigator.Stop();
    EXPECT_EQ(f.log.messages, (std::vector<std::string>{"nsto", "nupd"}));
    EXPECT_EQ(f.navigator.GetStatus().state, kNavigationIdle);
}

TEST(CRouteNavigator, ChoosesTheInstructionByLinkAndDistance)
{
    struct Case
    {
        const char* what;
        bool oneLink;
        CCoordinate position;
        int32_t kind;
    };
    const Case cases[] = {
        {"first link far from the turn: heading", false, Between(kA, kB, 0.1), kRouteInstructionEast},
        {"first link near the turn: the turn", false, Between(kA, kB, 0.8), kRouteInstructionTurnLeft},
        {"middle link far from the turn: continue", false, Between(kB, kC, 0.1), kRouteInstructionContinue},
        {"middle link near the turn: the turn", false, Between(kB, kC, 0.5), kRouteInstructionTurnRight},
        {"last link far from the end: continue", false, Between(kC, kD, 0.1), kRouteInstructionContinue},
        {"last link within 30 m: destination", false, Between(kC, kD, 0.95), kRouteInstructionDestination},
        {"one link within 30 m: destination", true, Between(kA, kB, 0.98), kRouteInstructionDestination},
    };
    for (const Case& c : cases)
    {
        NavigationFixture f(c.oneLink ? std::vector<LinkPlan>{{"Main St", {kA, kB}}} : ThreeLinks());
        f.navigator.Start();
        f.MoveTo(c.position);
        f.MoveTo(c.position);
        EXPECT_EQ(f.navigator.GetStatus().state, kNavigationInstruction) << c.what;
        EXPECT_EQ(f.navigator.GetStatus().kind, c.kind) << c.what;
        EXPECT_EQ(f.log.Has("nmst"), c.kind == kRouteInstructionDestination) << c.what;
    }
}

TEST(CRouteNavigator, BuildsADetourOffTheRouteAndDropsItBackOnIt)
{
    NavigationFixture f(ThreeLinks());
    const CCoordinate onRoute = Between(kA, kB, 0.3);
    f.navigator.Start();
    f.MoveTo(North(onRoute, 120.0));
    f.MoveTo(North(onRoute, 120.0));
    EXPECT_EQ(f.navigator.GetCurrentLink(), 0);
    EXPECT_EQ(f.navigator.GetDetourRoute(), nullptr);

    f.MoveTo(North(onRoute, 170.0));
    f.MoveTo(North(onRoute, 170.0));
    CFeatureRoute* detour = f.navigator.GetDetourRoute();
    ASSERT_NE(detour, nullptr);
    EXPECT_TRUE(detour->IsSet(kLibraryObjectTransient));
    // The map shows the route (its points are no library waypoints) and the
    // detour: its route, a green pin here and a white dot on the route.
    const std::vector<CFeature*> members = f.navigator.GetFeatureGroup()->GetFeatures(false);
    ASSERT_EQ(members.size(), 4u);
    std::map<int32_t, CFeatureWaypoint*> pins;
    for (CFeature* member : members)
        if (member->IsClass(kLibraryClassWaypoint))
            pins[static_cast<CFeatureWaypoint*>(member)->GetType()] = static_cast<CFeatureWaypoint*>(member);
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_TRUE(pins[102]->IsSet(kLibraryObjectTransient));
    EXPECT_TRUE(pins[45]->IsSet(kLibraryObjectTransient));
    EXPECT_LT(GetCoordinateDistance(pins[45]->GetCoordinate(), onRoute), 1.0);
    EXPECT_LT(GetCoordinateDistance(pins[102]->GetCoordinate(), North(onRoute, 170.0)), 1.0);
    EXPECT_EQ(f.navigator.GetFeatureGroup()->GetSelection(), (std::vector<CFeature*>{f.route.get(), detour}));

    // The detour's straight piece is not routed yet: calculating.
    f.MoveTo(North(onRoute, 160.0));
    EXPECT_EQ(f.navigator.GetStatus().state, kNavigationCalculating);
    EXPECT_EQ(f.navigator.GetLinks().front()->IsSet(kNavigationLinkDetour), true);

    // A track that jumps 100 km starts a new detour, and back on the route
    // the detour goes.
    f.MoveTo(North(onRoute, 100000.0));
    EXPECT_NE(f.navigator.GetDetourRoute(), nullptr);
    f.MoveTo(onRoute);
    f.MoveTo(Between(kA, kB, 0.31));
    EXPECT_EQ(f.navigator.GetDetourRoute(), nullptr);
    EXPECT_EQ(f.navigator.GetStatus().state, kNavigationInstruction);
    EXPECT_EQ(f.navigator.GetFeatureGroup()->GetFeatures(false).size(), 1u);
}

TEST(CRouteNavigator, MeasuresOnTheGround)
{
    // Progress counts the pieces by length: 10 m then 990 m.
    const CCoordinate start(50.0, 8.0);
    CRouteLink uneven;
    uneven.SetPoints(
        {start, CCoordinate(50.0, 8.0 + 10.0 / 71474.0), CCoordinate(50.0, 8.0 + 1000.0 / 71474.0)});
    EXPECT_NEAR(CRouteNavigator::GetLinkProgress(uneven, CCoordinate(50.0, 8.0 + 505.0 / 71474.0)), 0.505,
                0.002);
    EXPECT_NEAR(CRouteNavigator::GetLinkProgress(uneven, CCoordinate(50.0, 8.0 + 10.0 / 71474.0)), 0.01,
                0.002);
    CRouteLink point;
    point.SetPoints({start, start});
    EXPECT_EQ(CRouteNavigator::GetLinkProgress(point, start), 0.0);

    // At 70 N a link 76 m east is nearer than one 100 m north, though its
    // longitude differs more than the other's latitude.
    const CCoordinate p(70.0, 15.0);
    NavigationFixture f({{"North Rd", {CCoordinate(70.0009, 14.999), CCoordinate(70.0009, 15.001)}},
                         {"East Rd", {CCoordinate(70.0009, 15.002), CCoordinate(69.999, 15.002)}}});
    f.navigator.Start();
    f.MoveTo(p);
    f.MoveTo(p);
    EXPECT_EQ(f.navigator.GetCurrentLink(), 1);
}

TEST(CRouteNavigator, OrientsLinksDrawnAgainstTheRoute)
{
    // Oak Ave is drawn from its end to its start.
    NavigationFixture f({{"Main St", {kA, kB}}, {"Oak Ave", {kC, kB}}, {"Pine Rd", {kC, kD}}});
    f.navigator.Start();
    const auto& links = f.navigator.GetLinks();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_LT(GetCoordinateDistance(links[1]->GetPoints().front(), kB), 0.01);
    EXPECT_LT(GetCoordinateDistance(links[2]->GetPoints().front(), kC), 0.01);
}

TEST(CRouteNavigator, CarriesOnThroughBadInput)
{
    // A beacon without fixes: no detour from 0, 0, status stays calculating.
    {
        NavigationFixture f(ThreeLinks());
        f.navigator.Start();
        for (int i = 0; i < 3; ++i)
        {
            f.now += 1.0;
            f.navigator.Tick();
        }
        EXPECT_EQ(f.navigator.GetDetourRoute(), nullptr);
        EXPECT_EQ(f.navigator.GetStatus().state, kNavigationCalculating);
        // No device at all keeps the previous position.
        f.navigator.SetDevice(nullptr);
        f.navigator.Tick();
        EXPECT_EQ(f.navigator.GetStatus().state, kNavigationCalculating);
    }
    // A route of two points at one place arrives at once.
    {
        NavigationFixture f({{"Main St", {kA, kA}}});
        f.navigator.Start();
        f.MoveTo(kA);
        f.MoveTo(kA);
        EXPECT_EQ(f.navigator.GetStatus().kind, kRouteInstructionDestination);
        EXPECT_TRUE(f.log.Has("nmst"));
    }
    // An empty route: nothing to match, nothing built.
    {
        NavigationFixture f(ThreeLinks());
        CFeatureRoute empty;
        f.navigator.SetRoute(&empty);
        f.navigator.Start();
        f.MoveTo(kA);
        f.MoveTo(kB);
        EXPECT_EQ(f.navigator.GetDetourRoute(), nullptr);
        f.navigator.Stop();
        f.navigator.SetRoute(nullptr);
    }
}

TEST(CRouteNavigator, SpeaksOnlyChangesAndFollowsTheSpeechSetting)
{
    NavigationFixture f(ThreeLinks());
    f.navigator.Start();
    f.MoveTo(Between(kA, kB, 0.1));
    f.MoveTo(Between(kA, kB, 0.15));
    f.MoveTo(Between(kA, kB, 0.2));
    EXPECT_EQ(f.spoken, (std::vector<std::string>{" Head east on Main Street"}));

    // Off: the change is not spoken; on again: it is spoken at once.
    NPreferences::Get()->SetValue(kNavigatorSpeechPreference, NVariant(false));
    f.MoveTo(Between(kA, kB, 0.8));
    EXPECT_EQ(f.spoken.size(), 1u);
    NPreferences::Get()->SetValue(kNavigatorSpeechPreference, NVariant(true));
    EXPECT_EQ(f.spoken.back(), " Turn left into Oak Avenue");

    // A new route while navigating asks the shelf to stop.
    f.log.messages.clear();
    f.navigator.SetRoute(nullptr);
    EXPECT_TRUE(f.log.Has("nmst"));
}
