/*
 * Checks the behaviour that waypoints, lines and routes share as library objects: announcing
 * changes, loading missing parts on demand, cloning, list helpers and tidying imported routes. A
 * MessageRecorder is attached after an object has been prepared, so its counts cover just the
 * calls under test. FakeLibrary stands in for a store: it notes each load request and passes it to
 * a loader that the test can replace. Attributes such as deleted or loading decide whether a
 * setter speaks up, which is why several tests set them before calling setters.
 */
#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "FeatureTestSupport.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CLibraryObject, NewObject)
{
    // The clock is read on both sides of the construction, so the creation time can be checked
    // without knowing it exactly.
    const NTime before = NTimeUtilities::GetTime();
    CFeatureLine line;
    const NTime after = NTimeUtilities::GetTime();
    EXPECT_EQ(line.GetId(), 0);
    EXPECT_EQ(line.GetDatabase(), nullptr);
    EXPECT_EQ(line.GetLoadedParts(), 0u);
    EXPECT_EQ(line.GetDateCreated().Compare(line.GetDateModified()), kNCompareEqualTo);
    EXPECT_GE(line.GetDateCreated().GetTimeInterval(), before);
    EXPECT_LE(line.GetDateCreated().GetTimeInterval(), after);
    EXPECT_TRUE(line.IsClass(kLibraryClassLine));
}

TEST(CLibraryObject, ModificationsAreSuppressedWhileQuiet)
{
    struct Case
    {
        NBitfield attribute;
        bool sends;
    };
    // Deleted, loading and recomputing objects keep quiet about changes. Locked and adding objects
    // announce them like an object with no attribute.
    for (const Case& c : {Case{0, true}, Case{kLibraryObjectDeleted, false},
                          Case{kLibraryObjectLoading, false}, Case{kLibraryObjectRecomputing, false},
                          Case{kLibraryObjectLocked, true}, Case{kLibraryObjectAdding, true}})
    {
        CFeatureWaypoint waypoint;
        // A known old date shows whether a setter has stamped the object. It is set before the
        // recorder is attached, so it cannot add to the count.
        waypoint.SetDateModified(NDate(1000.0));
        waypoint.SetAttributes(c.attribute);
        MessageRecorder recorder(&waypoint);
        // The count of 5 expected below is the number of these setters; keep the two in step.
        const std::function<void()> setters[] = {
            [&] { waypoint.SetName("Name"); }, [&] { waypoint.SetDescription("Text"); },
            [&] { waypoint.SetUrl("http://x"); }, [&] { waypoint.SetDateCreated(NDate(5.0)); },
            [&] { waypoint.SetType(58); }};
        for (const auto& setter : setters)
            setter();
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), c.sends ? 5u : 0u);
        EXPECT_EQ(waypoint.IsSet(kLibraryObjectModified), c.sends);
        EXPECT_EQ(waypoint.GetDateModified().GetTimeInterval() != 1000.0, c.sends);
        // The values and their parts arrive either way.
        EXPECT_EQ(waypoint.GetName(), NString("Name"));
        // The mask limits the check to certain part bits, so other bits may be set without failing
        // the test.
        EXPECT_EQ(waypoint.GetLoadedParts() & 0x9F, 0x9Fu);
    }
}

TEST(CLibraryObject, DeletedOnceThenSilent)
{
    CFeatureWaypoint waypoint;
    MessageRecorder recorder(&waypoint);
    waypoint.MarkDeleted();
    // The second call must add no message, and neither must the new name, because a deleted object
    // no longer announces modifications.
    waypoint.MarkDeleted();
    waypoint.SetName("Gone");
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgLibraryObjectRemoved});
    // The message carries the object's address as a CLibraryObject, so the waypoint is cast before
    // the comparison.
    EXPECT_EQ(recorder.entries[0].param, static_cast<CLibraryObject*>(&waypoint));
}

// Description and url are kept apart from the object until one is set: each
// still holds its own value through any order of setting and clearing, and an
// empty text set is a change like any other.
TEST(CLibraryObject, DescriptionAndUrlKeepTheirOwnValues)
{
    struct Step
    {
        bool url;
        const char* text;
        const char* description;
        const char* address;
    };
    // The flag picks the setter and the last two columns give both values afterwards. The fourth
    // step, for example, clears the url while "Text" has to survive.
    const std::vector<Step> steps = {
        {false, "", "", ""},
        {true, "http://a", "", "http://a"},
        {false, "Text", "Text", "http://a"},
        {true, "", "Text", ""},
        {false, "", "", ""},
        {false, "More", "More", ""},
        {true, "http://b", "More", "http://b"},
    };
    CFeatureWaypoint waypoint;
    MessageRecorder recorder(&waypoint);
    for (size_t i = 0; i < steps.size(); i++)
    {
        const Step& step = steps[i];
        if (step.url)
            waypoint.SetUrl(step.text);
        else
            waypoint.SetDescription(step.text);
        SCOPED_TRACE(i);
        EXPECT_EQ(waypoint.GetDescription(), NString(step.description));
        EXPECT_EQ(waypoint.GetUrl(), NString(step.address));
        // Each step sends one message. That includes the first, which sets an empty description on
        // a new waypoint, so the count is already 1 at index 0.
        EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), i + 1);
    }
    std::unique_ptr<CLibraryObject> copy(waypoint.Clone());
    EXPECT_EQ(copy->GetDescription(), NString("More"));
    EXPECT_EQ(copy->GetUrl(), NString("http://b"));
}

TEST(CLibraryObject, DestructionAnnouncesRemoval)
{
    // The recorder is declared outside the block so that it outlives the line and can receive the
    // message sent by its destructor.
    MessageRecorder recorder;
    {
        CFeatureLine line;
        recorder.Listen(&line);
    }
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectRemoved), 1u);
}

TEST(CLibraryObject, CloneIsFree)
{
    // Declared before the waypoint, so it is destroyed after the object that points to it.
    FakeLibrary library;
    CFeatureWaypoint waypoint;
    waypoint.SetName("Home");
    waypoint.SetDescription("Door");
    waypoint.SetUrl("http://home");
    waypoint.SetDateCreated(NDate(100.0));
    waypoint.SetType(102);
    waypoint.SetCoordinate(CCoordinate(51.5, -0.1, 10.0));
    // This has to follow the setters above, since each announced change would overwrite the date.
    waypoint.SetDateModified(NDate(200.0));
    waypoint.SetId(77);
    waypoint.SetDatabase(&library);

    const std::unique_ptr<CLibraryObject> clone(waypoint.Clone());
    CFeatureWaypoint* copy = static_cast<CFeatureWaypoint*>(clone.get());
    // The copy takes over content and dates but not identity: it starts without an id or a
    // library, as a new object does.
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->GetDatabase(), nullptr);
    EXPECT_EQ(copy->GetName(), NString("Home"));
    EXPECT_EQ(copy->GetDescription(), NString("Door"));
    EXPECT_EQ(copy->GetUrl(), NString("http://home"));
    EXPECT_EQ(copy->GetDateCreated().GetTimeInterval(), 100.0);
    EXPECT_EQ(copy->GetDateModified().GetTimeInterval(), 200.0);
    EXPECT_EQ(copy->GetType(), 102);
    EXPECT_EQ(copy->GetCoordinate().Compare(CCoordinate(51.5, -0.1, 10.0)), kNCompareEqualTo);
    EXPECT_FALSE(copy->IsSet(kLibraryObjectModified | kLibraryObjectLoading));
}

TEST(CLibraryObject, LoadsMissingPartsFromItsLibrary)
{
    FakeLibrary library;
    CFeatureWaypoint waypoint;
    waypoint.SetDatabase(&library);

    // A store that has a name but no description: the description is asked
    // for again at the next access.
    library.loader = [](CLibraryObject* object, uint32_t mask)
    {
        // Requests for other parts are left unanswered, so those parts stay missing after the
        // load.
        if (mask == kLibraryPartName)
            object->SetName("Stored");
    };
    // Two reads cost one load, because the name counts as present once the loader has set it. The
    // description below is never supplied, so its two reads cost two loads, which makes three in
    // all.
    EXPECT_EQ(waypoint.GetName(), NString("Stored"));
    EXPECT_EQ(waypoint.GetName(), NString("Stored"));
    waypoint.GetDescription();
    waypoint.GetDescription();
    // An assertion rather than an expectation: the lines below index into the list and must not
    // run if it is shorter.
    ASSERT_EQ(library.loads.size(), 3u);
    EXPECT_EQ(library.loads[0].mask, kLibraryPartName);
    EXPECT_EQ(library.loads[1].mask, kLibraryPartDescription);
    EXPECT_EQ(library.loads[2].mask, kLibraryPartDescription);
    // The loader used the ordinary SetName, yet the object is not marked as modified: values
    // arriving from the store are not edits.
    EXPECT_FALSE(waypoint.IsSet(kLibraryObjectModified));

    // While being added nothing is loaded and every part counts as present.
    waypoint.SetAttributes(kLibraryObjectAdding);
    waypoint.GetUrl();
    waypoint.GetCoordinate();
    EXPECT_EQ(library.loads.size(), 3u);
    EXPECT_TRUE(waypoint.GetLoadedParts() & kLibraryPartGeometry);
    // Parts that counted as present while adding stay present afterwards, so the next read of the
    // url still asks for nothing.
    waypoint.ClearAttributes(kLibraryObjectAdding);
    waypoint.GetUrl();
    EXPECT_EQ(library.loads.size(), 3u);
}

TEST(CLibraryObject, ListHelpers)
{
    CFeatureLine line;
    CFeatureWaypoint w1, w2;
    line.SetId(3);
    w1.SetId(1);
    w2.SetId(3);
    // The line and the second waypoint share id 3 on purpose, to show what the helpers do with
    // duplicates.
    const std::vector<CFeature*> list = {&w1, &line, &w2};

    EXPECT_TRUE(FilterObjectsByClass(std::vector<CFeature*>(), kLibraryClassLine).empty());
    EXPECT_EQ(FilterObjectsByClass(list, kLibraryClassWaypoint), (std::vector<CFeature*>{&w1, &w2}));
    const auto groups = GroupObjectsByClass(list);
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(kLibraryClassWaypoint), (std::vector<CFeature*>{&w1, &w2}));
    // Ids come out in list order and duplicates are kept.
    EXPECT_EQ(GetObjectIds(list), (std::vector<int64_t>{1, 3, 3}));
    const auto byId = MapObjectsById(list);
    EXPECT_EQ(byId.size(), 2u);
    // On a shared id the later object wins: w2 replaces the line, so three objects give two
    // entries.
    EXPECT_EQ(byId.at(3), static_cast<CLibraryObject*>(&w2));
    // Order does not matter to the comparison, but equal length is not enough: the next list also
    // has three entries, with w1 twice and the line absent.
    EXPECT_TRUE(ObjectListsEqual(list, std::vector<CFeature*>{&w2, &w1, &line}));
    EXPECT_FALSE(ObjectListsEqual(list, std::vector<CFeature*>{&w2, &w1, &w1}));

    std::vector<int64_t> ids = {5, 3, 5, 1, 3, 9};
    // With true the first occurrence of each id keeps its place; with false the result is sorted.
    RemoveDuplicateIds(ids, true);
    EXPECT_EQ(ids, (std::vector<int64_t>{5, 3, 1, 9}));
    ids = {5, 3, 5, 1, 3, 9};
    RemoveDuplicateIds(ids, false);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 5, 9}));

    // DeleteObjects frees the objects and empties the list, so it gets heap objects of its own;
    // the ones above live on the stack.
    std::vector<CFeature*> owned = {new CFeatureLine(), new CFeatureWaypoint()};
    DeleteObjects(owned);
    EXPECT_TRUE(owned.empty());
}

namespace
{
struct RoutePointData
{
    const char* name;
    int32_t type;
};

// Builds one segment per point, each 0.01 degrees north of the one before, and leaves the route to
// the caller to delete.
CFeatureRoute* MakeRoute(const std::vector<RoutePointData>& pointData)
{
    CFeatureRoute* route = new CFeatureRoute();
    std::vector<CRouteSegment*> segments;
    double latitude = 50.0;
    for (const RoutePointData& data : pointData)
    {
        CRouteSegment* segment = new CRouteSegment(CCoordinate(latitude, 1.0));
        segment->GetRoutePoint()->SetName(data.name);
        segment->GetRoutePoint()->SetType(data.type);
        segments.push_back(segment);
        latitude += 0.01;
    }
    route->SetSegments(segments);
    return route;
}
} // namespace

TEST(CLibraryObject, NormaliseImportedRoute)
{
    struct Case
    {
        std::vector<RoutePointData> points;
        std::vector<int32_t> types;
        std::vector<const char*> names;
    };
    // Types and names are listed in the order of the points. The last two cases show that device
    // names are dropped as a group: "RP 1" would go in a route of device names, but stays beside
    // real ones.
    const Case cases[] = {
        // One shared type: the conventional markers.
        {{{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}, {102, 45, 45, 104}, {"a", "b", "c", "d"}},
        // One point: it is first and last, so it ends with 104.
        {{{"a", 7}}, {104}, {"a"}},
        // Markers already in place with inner type 0.
        {{{"a", 102}, {"b", 0}, {"c", 104}}, {102, 45, 104}, {"a", "b", "c"}},
        // Mixed types keep them.
        {{{"a", 3}, {"b", 58}, {"c", 104}}, {3, 58, 104}, {"a", "b", "c"}},
        // Device names go; a bare "End" counts.
        {{{"Start", 3}, {"RP 1", 58}, {"End", 104}}, {3, 58, 104}, {"", "", ""}},
        {{{"Start 1", 3}, {"Middle 2", 58}, {"RP3", 1}, {"End 4 ", 104}}, {3, 58, 1, 104}, {"", "", "", ""}},
        // Real names that merely begin like device names stay.
        {{{"Starting point", 3}, {"RP 1", 58}, {"End of the road", 104}},
         {3, 58, 104},
         {"Starting point", "RP 1", "End of the road"}},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<CFeatureRoute> route(MakeRoute(c.points));
        NormaliseImportedRoute(route.get());
        const std::vector<CRoutePoint*> points = route->GetRoutePoints();
        // Guards the indexing into the expected types and names below.
        ASSERT_EQ(points.size(), c.types.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            SCOPED_TRACE(c.points[i].name);
            EXPECT_EQ(points[i]->GetType(), c.types[i]);
            EXPECT_EQ(points[i]->GetName(), NString(c.names[i]));
        }
    }
}

TEST(CLibraryObject, NormaliseLeavesWaypointPointsAlone)
{
    CFeatureWaypoint waypoint;
    waypoint.SetType(58);
    waypoint.SetName("Cache");
    waypoint.SetCoordinate(CCoordinate(50.5, 1.0));
    // The waypoint is declared first so that it outlives the route that refers to it.
    const std::unique_ptr<CFeatureRoute> route(MakeRoute({{"a", 0}, {"b", 0}}));
    // The expected types put the waypoint's point second, between "a" and "b", so 0 is the index
    // of the segment it goes behind.
    route->InsertSegment(new CRouteSegment(&waypoint), 0);

    MessageRecorder recorder(route.get());
    NormaliseImportedRoute(route.get());
    const std::vector<CRoutePoint*> points = route->GetRoutePoints();
    // "a" and "b" share type 0 and get the end markers, even though the waypoint between them has
    // a different type. Its own 58 is left as it is.
    EXPECT_EQ(points[0]->GetType(), 102);
    EXPECT_EQ(points[1]->GetType(), 58);
    EXPECT_EQ(points[2]->GetType(), 104);
    EXPECT_EQ(waypoint.GetName(), NString("Cache"));
    // One batch: one modification.
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);
}
