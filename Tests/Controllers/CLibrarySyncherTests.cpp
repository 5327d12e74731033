/*
 * Drives the syncher in two ways: static helpers for text conversion, text merging and sameness
 * are called directly with small literal cases, then whole lists go through Import. Import takes
 * the received objects and the library's features, merges each match into the library object, and
 * returns new objects for the rest. The returned objects have to be deleted by the test, while the
 * received and library ones stay with their own holders. The Import tests that expect exact names
 * set the text conversion preferences first, because these decide how a new name comes out.
 */
#include "AppTestSupport.h"
#include "CAppConstants.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrarySyncher.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NPreferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The altitude is 0 and the type defaults to 0, so a test names just the values it later checks.
std::unique_ptr<CFeatureWaypoint> Waypoint(const char* name, double lat, double lon, int32_t type = 0,
                                           const char* description = "")
{
    auto waypoint = std::make_unique<CFeatureWaypoint>();
    waypoint->SetName(name);
    waypoint->SetDescription(description);
    waypoint->SetCoordinate(CCoordinate(lat, lon, 0.0));
    waypoint->SetType(type);
    return waypoint;
}

// Builds three samples with times firstTime, firstTime + 1 and lastTime: Track("Walk", 1000, 2000)
// has 1000, 1001 and 2000. The positions are the same on each call, so two tracks from here can
// differ just by name and times.
std::unique_ptr<CFeatureTrack> Track(const char* name, double firstTime, double lastTime)
{
    auto track = std::make_unique<CFeatureTrack>();
    track->SetName(name);
    auto* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    for (int n = 0; n < 3; n++)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(50.0 + n * 0.001, 7.0, 100.0));
        sample->SetTime(NDate(n == 2 ? lastTime : firstTime + n));
        samples.push_back(sample);
    }
    segment->SetSamples(samples);
    track->InsertSegments({segment}, kSegmentIndexEnd);
    return track;
}

std::vector<CLibraryObject*> Objects(std::initializer_list<CLibraryObject*> list) { return list; }

// The new objects are the caller's.
struct Owned
{
    explicit Owned(std::vector<CLibraryObject*> list) : objects(std::move(list)) {}
    // Deleting in the destructor also covers a failed ASSERT, which leaves the test early.
    ~Owned()
    {
        for (CLibraryObject* object : objects)
            delete object;
    }
    std::vector<CLibraryObject*> objects;
};
} // namespace

TEST(CLibrarySyncher, ConvertsTextByStyleLoweringCapitalsFirst)
{
    struct Case
    {
        const char* text;
        uint32_t style;
        const char* expected;
    };
    // A full stop starts a new sentence even with no space after it, so 'caps' turns "lake
    // view.north" into "Lake view.North". Text in capitals is lowered before the first letters are
    // raised, which gives "Lake view" and not "LAKE VIEW". The style 'none' leaves mixed case as
    // it came.
    const Case cases[] = {
        {"lake view.north", 'capw', "Lake View.North"},
        {"lake view.north", 'caps', "Lake view.North"},
        {"lake view.north", 'uppr', "LAKE VIEW.NORTH"},
        {"Lake View.North", 'lowr', "lake view.north"},
        {"LAKE VIEW", 'caps', "Lake view"},
        {"LAKE VIEW", 'capw', "Lake View"},
        {"ONE! TWO? three", 'caps', "One! Two? Three"},
        {"MIXED Case", 'none', "MIXED Case"},
        {"", 'capw', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CLibrarySyncher::ConvertText(c.text, c.style)), c.expected) << c.text;

    // Without a style argument the preferences decide: the on/off value comes first, and the style
    // counts only when it is on.
    UseOwnPreferences();
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(false));
    EXPECT_EQ(Text(CLibrarySyncher::ConvertText("LAKE VIEW")), "LAKE VIEW");
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(true));
    NPreferences::Get()->SetValue(kPrefConvertTextStyle, NVariant(int32_t('capw')));
    EXPECT_EQ(Text(CLibrarySyncher::ConvertText("LAKE VIEW")), "Lake View");
}

TEST(CLibrarySyncher, MergedTextKeepsTheFullerLibraryText)
{
    struct Case
    {
        const char* library;
        const char* received;
        const char* expected;
    };
    // The received text is the first 30 characters of the library's, in capitals. It adds nothing,
    // so the longer mixed-case text has to survive. Both strings must outlive the cases, which
    // hold pointers into them.
    const std::string full = "A quiet lake with a view over the northern hills";
    std::string cut = full.substr(0, 30);
    for (char& c : cut)
        c = char(toupper(c));
    // Received text that differs just in case, or is empty, leaves the library text alone. Text
    // with other words, or with more of them, replaces it.
    const Case cases[] = {
        {full.c_str(), cut.c_str(), full.c_str()},
        {"Old text", "OLD TEXT", "Old text"},
        {"Old text", "New text", "New text"},
        {"Short", "Short and longer", "Short and longer"},
        {"Anything", "", "Anything"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CLibrarySyncher::MergeText(c.library, c.received)), c.expected) << c.received;
}

TEST(CLibrarySyncher, SamenessFollowsPositionsAndTimesOnly)
{
    // The tolerance lies between 5e-10 and 2e-9 degrees: the first shift, applied to both
    // coordinates, still matches, and the second, in latitude alone, does not. The names are set
    // the other way round, so a comparison by name would fail both checks.
    auto a = Waypoint("A", 51.0, -1.0);
    auto nearA = Waypoint("Other name", 51.0 + 5e-10, -1.0 - 5e-10);
    auto farA = Waypoint("A", 51.0 + 2e-9, -1.0);
    EXPECT_TRUE(CLibrarySyncher::IsSameWaypoint(a.get(), nearA.get()));
    EXPECT_FALSE(CLibrarySyncher::IsSameWaypoint(a.get(), farA.get()));

    auto walk = Track("Walk", 1000.0, 2000.0);
    auto again = Track("Again", 1000.0, 2000.0);
    // One second on the last sample is enough to make it another track, though its name and
    // positions agree with the first.
    auto later = Track("Walk", 1000.0, 2001.0);
    EXPECT_TRUE(CLibrarySyncher::IsSameTrack(walk.get(), again.get()));
    EXPECT_FALSE(CLibrarySyncher::IsSameTrack(walk.get(), later.get()));

    // The altitudes differ between the first two lines (0 and 50 against 9 and 0) and must not
    // count. A line that merely begins with the same point is not the same line.
    CFeatureLine line, sameLine, shorter;
    line.SetPoints({CCoordinate(1.0, 2.0, 0.0), CCoordinate(3.0, 4.0, 50.0)});
    sameLine.SetPoints({CCoordinate(1.0, 2.0, 9.0), CCoordinate(3.0, 4.0, 0.0)});
    shorter.SetPoints({CCoordinate(1.0, 2.0, 0.0)});
    EXPECT_TRUE(CLibrarySyncher::IsSameLine(&line, &sameLine));
    EXPECT_FALSE(CLibrarySyncher::IsSameLine(&line, &shorter));

    const std::vector<CCoordinate> ring = {CCoordinate(0, 0, 0), CCoordinate(0, 1, 0), CCoordinate(1, 1, 0),
                                           CCoordinate(1, 0, 0)};
    CFeaturePolygon one, two, loops;
    one.SetPoints(ring, {0});
    two.SetPoints(ring, {0});
    // The four points are the same, so just the second argument, {0, 2} against {0}, sets this
    // polygon apart.
    loops.SetPoints(ring, {0, 2});
    EXPECT_TRUE(CLibrarySyncher::IsSamePolygon(&one, &two));
    EXPECT_FALSE(CLibrarySyncher::IsSamePolygon(&one, &loops));
    // Objects of different classes are not the same, even though both have positions.
    EXPECT_FALSE(CLibrarySyncher::IsSameObject(a.get(), &line));

    // Routes whose points carry their own positions differ by them.
    CFeatureRoute north, south, northAgain;
    north.InsertSegments(
        {new CRouteSegment(CCoordinate(51.0, -1.0)), new CRouteSegment(CCoordinate(51.1, -1.1))},
        kSegmentIndexEnd);
    northAgain.InsertSegments(
        {new CRouteSegment(CCoordinate(51.0, -1.0)), new CRouteSegment(CCoordinate(51.1, -1.1))},
        kSegmentIndexEnd);
    south.InsertSegments(
        {new CRouteSegment(CCoordinate(41.0, -1.0)), new CRouteSegment(CCoordinate(41.1, -1.1))},
        kSegmentIndexEnd);
    EXPECT_TRUE(CLibrarySyncher::IsSameRoute(&north, &northAgain));
    EXPECT_FALSE(CLibrarySyncher::IsSameRoute(&north, &south));
}

TEST(CLibrarySyncher, MatchedWaypointMergesAndKeepsItsName)
{
    UseOwnPreferences();
    // Conversion is off so that the new object's name can be compared with the exact received text
    // "NEW".
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(false));
    // The matching waypoint is second in the library list below, so taking the first entry would
    // change the wrong one. Its description is a longer form of the received one, and its type 3
    // is to become 7.
    auto kept = Waypoint("My pub", 51.5, -0.1, 3, "Real ale and a garden by the river");
    auto other = Waypoint("Shop", 52.0, 0.5, 1);
    auto received = Waypoint("PUB", 51.5, -0.1, 7, "REAL ALE AND A GARDEN");
    auto fresh = Waypoint("NEW", 53.0, 1.0, 2);

    CLibrarySyncher syncher;
    Owned added(syncher.Import(Objects({received.get(), fresh.get()}), {other.get(), kept.get()}));
    ASSERT_EQ(added.objects.size(), 1u);
    EXPECT_EQ(Text(added.objects[0]->GetName()), "NEW");
    // The received list keeps its own objects, which the unique_ptrs delete. Returning the same
    // pointer would delete it twice.
    EXPECT_NE(added.objects[0], fresh.get()) << "a copy is returned";
    EXPECT_EQ(Text(kept->GetName()), "My pub");
    EXPECT_EQ(kept->GetType(), 7);
    EXPECT_EQ(Text(kept->GetDescription()), "Real ale and a garden by the river");
    // A library waypoint that nothing matched must stay as it was.
    EXPECT_EQ(other->GetType(), 1);
}

TEST(CLibrarySyncher, RoutesPointAtLibraryWaypointsAndNewCopies)
{
    UseOwnPreferences();
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(false));
    auto library = Waypoint("Start", 51.0, -1.0);
    auto start = Waypoint("START", 51.0, -1.0);
    auto end = Waypoint("END", 51.2, -1.3);
    CFeatureRoute route;
    route.SetName("Walk");
    // The segments refer to the received waypoints, which are not the objects the library will
    // hold. Import has to redirect them.
    route.InsertSegments({new CRouteSegment(start.get()), new CRouteSegment(end.get())}, kSegmentIndexEnd);

    CLibrarySyncher syncher;
    // The route comes before its waypoints here on purpose: its points can be resolved only when
    // both waypoints have been matched or copied. The result therefore has the waypoint first and
    // the route second.
    Owned added(syncher.Import(Objects({&route, start.get(), end.get()}), {library.get()}));
    ASSERT_EQ(added.objects.size(), 2u);
    ASSERT_EQ(added.objects[0]->GetClass(), kLibraryClassWaypoint);
    ASSERT_EQ(added.objects[1]->GetClass(), kLibraryClassRoute);
    const auto points = static_cast<CFeatureRoute*>(added.objects[1])->GetRoutePoints();
    ASSERT_EQ(points.size(), 2u);
    // START lies on the library's waypoint, so the route uses that one and no copy is made. END
    // has no match, so the route uses the copy that was returned with it.
    EXPECT_EQ(points[0]->GetWaypoint(), library.get());
    EXPECT_EQ(points[1]->GetWaypoint(), added.objects[0]);
    // Received again, the route matches the new copy and nothing is added.
    CLibrarySyncher second;
    // This stands for the library after the first import. It borrows the objects held by added,
    // which must live until the second import is done.
    std::vector<CFeature*> now = {library.get(), static_cast<CFeature*>(added.objects[0]),
                                  static_cast<CFeature*>(added.objects[1])};
    auto start2 = Waypoint("START", 51.0, -1.0);
    auto end2 = Waypoint("END", 51.2, -1.3);
    CFeatureRoute route2;
    // This route has no name, yet it must match "Walk", since sameness goes by the points.
    route2.InsertSegments({new CRouteSegment(start2.get()), new CRouteSegment(end2.get())}, kSegmentIndexEnd);
    Owned none(second.Import(Objects({start2.get(), end2.get(), &route2}), now));
    EXPECT_TRUE(none.objects.empty());
}

TEST(CLibrarySyncher, RepeatsInsideOneListAreMerged)
{
    UseOwnPreferences();
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(false));
    auto walk = Track("Walk", 1000.0, 2000.0);
    auto again = Track("Walk", 1000.0, 2000.0);
    auto later = Track("Walk", 1000.0, 2001.0);
    CLibrarySyncher syncher;
    // The library is empty, so the second track can match only the first one in the received list.
    // The result keeps the order received: walk, then later.
    Owned added(syncher.Import(Objects({walk.get(), again.get(), later.get()}), {}));
    ASSERT_EQ(added.objects.size(), 2u);
    EXPECT_TRUE(CLibrarySyncher::IsSameTrack(static_cast<CFeatureTrack*>(added.objects[0]), walk.get()));
    EXPECT_TRUE(CLibrarySyncher::IsSameTrack(static_cast<CFeatureTrack*>(added.objects[1]), later.get()));

    CLibrarySyncher empty;
    EXPECT_TRUE(empty.Import({}, {}).empty());
}

TEST(CLibrarySyncher, AHundredThousandWaypointsOfOneNameAgainstALargeLibraryStayLinear)
{
    UseOwnPreferences();
    NPreferences::Get()->SetValue(kPrefConvertText, NVariant(true));
    NPreferences::Get()->SetValue(kPrefConvertTextStyle, NVariant(int32_t('caps')));
    // Comparing each received waypoint with each library one would take up to 2,000,000,000
    // checks, so a search by pairs would show as a very long run.
    constexpr int kLibrary = 20000;
    constexpr int kReceived = 100000;
    std::vector<std::unique_ptr<CFeatureWaypoint>> library;
    std::vector<CFeature*> features;
    for (int n = 0; n < kLibrary; n++)
    {
        library.push_back(Waypoint("Kept", 40.0 + n * 1e-4, 5.0));
        // The plain pointer stays valid while the vector grows, since growth moves the unique_ptr
        // and not the waypoint.
        features.push_back(library.back().get());
    }
    std::vector<std::unique_ptr<CFeatureWaypoint>> received;
    std::vector<CLibraryObject*> objects;
    for (int n = 0; n < kReceived; n++)
    {
        // Every other one lies on a library waypoint; all share one name.
        const double lat = n % 2 == 0 ? 40.0 + (n / 2 % kLibrary) * 1e-4 : -30.0 - n * 1e-4;
        received.push_back(Waypoint("WPT", lat, 5.0, 9));
        objects.push_back(received.back().get());
    }
    CLibrarySyncher syncher;
    Owned added(syncher.Import(objects, features));
    EXPECT_EQ(added.objects.size(), size_t(kReceived / 2));
    // The first new object comes from n = 1. Its name "WPT" is converted by the 'caps' style set
    // above.
    EXPECT_EQ(Text(added.objects.front()->GetName()), "Wpt");
    // Type 9 arrived through n = 14, which shows that matches are merged and not just skipped.
    EXPECT_EQ(library[7]->GetType(), 9);
}
