/*
 * Exercises routes as ordered chains of segments, where each segment leads from its own point to
 * the point of the next one. The tests edit the chain by inserting, moving, reversing and
 * removing, then check order, indexes, neighbour links, totals and broadcasts. Others cover
 * loading on demand through FakeLibrary, points that follow a shared waypoint, and the links and
 * directions inside a segment. NamedSegment makes invalidation visible by writing to a log that a
 * test clears after setup and compares after the edit.
 */
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A route segment that records its invalidations by name.
class NamedSegment : public CRouteSegment
{
public:
    // The latitude varies while the longitude stays at 1.0, so the segments of a route lie on one
    // meridian.
    NamedSegment(const char* name, std::vector<std::string>* log, double latitude)
        : CRouteSegment(CCoordinate(latitude, 1.0)), mName(name), mLog(log)
    {
    }
    // Logs first, then forwards to the base class, so the route still behaves as it does with
    // ordinary segments.
    void Invalidate() override
    {
        mLog->push_back(mName);
        CRouteSegment::Invalidate();
    }
    std::string mName;

private:
    // Not owned. Tests declare the log before the route, so it is destroyed after the segments
    // that write to it.
    std::vector<std::string>* mLog;
};

// Joins the segment names in route order, such as "axyb". The cast is unchecked: call this only
// for routes built entirely from NamedSegment.
std::string Order(const CFeatureRoute& route)
{
    std::string order;
    for (CRouteSegment* segment : route.GetSegments())
        order += static_cast<NamedSegment*>(segment)->mName;
    return order;
}
} // namespace

TEST(CSegmentedFeature, InsertionPlacesAndInvalidates)
{
    // One insertion of x and y into a route of the first existing names, with the expected order
    // and the old segments expected in the log.
    struct Case
    {
        NIndex existing;
        NIndex index;
        const char* order;
        std::vector<std::string> invalidated;
    };
    // A plain index names the segment to insert behind: 0 puts x and y after a, giving "axyb". The
    // segment in front of the gap gets a new follower, so its path is out of date and it alone is
    // invalidated. At the front, or in an empty route, there is no such segment and the log stays
    // empty.
    const Case cases[] = {
        {0, kSegmentIndexEnd, "xy", {}},
        {2, 0, "axyb", {"a"}},
        {2, kSegmentIndexFront, "xyab", {}},
        {2, kSegmentIndexEnd, "abxy", {"b"}},
        {2, 1, "abxy", {"b"}},
        // Indexes out of range append.
        {2, 9, "abxy", {"b"}},
        {2, -7, "abxy", {"b"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> log;
        CFeatureRoute route;
        std::vector<CRouteSegment*> old;
        const char* names[] = {"a", "b"};
        for (NIndex i = 0; i < c.existing; ++i)
            old.push_back(new NamedSegment(names[i], &log, 50.0 + i));
        route.SetSegments(old);
        // Drops whatever building the route logged, leaving only the effects of the insertion.
        log.clear();
        route.InsertSegments({new NamedSegment("x", &log, 55.0), new NamedSegment("y", &log, 56.0)}, c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Order(route), c.order);
        EXPECT_EQ(log, c.invalidated);
        // Segments and their points carry the same index, and those behind the gap must be
        // renumbered: in "axyb", b goes from 1 to 3.
        for (NIndex i = 0; i < route.GetCount(); ++i)
        {
            EXPECT_EQ(route.GetSegment(i)->GetIndex(), i);
            EXPECT_EQ(route.GetRoutePoint(i)->GetIndex(), i);
        }
    }
}

TEST(CSegmentedFeature, MoveAndReverse)
{
    std::vector<std::string> log;
    CFeatureRoute route;
    route.SetSegments({new NamedSegment("a", &log, 50.0), new NamedSegment("b", &log, 51.0),
                       new NamedSegment("c", &log, 52.0)});
    MessageRecorder recorder(&route);
    // Segment a goes from the front to behind c. The next call takes it from index 2, and -1 puts
    // it back before all the others.
    route.MoveSegment(0, 2);
    EXPECT_EQ(Order(route), "bca");
    route.MoveSegment(2, -1);
    EXPECT_EQ(Order(route), "abc");
    route.ReverseSegments();
    EXPECT_EQ(Order(route), "cba");
    // Neighbour links must follow the new order, not only the list.
    EXPECT_EQ(route.GetSegment(0)->GetNextSegment(), route.GetSegment(1));
    // Two moves and one reversal, with one message each.
    EXPECT_EQ(recorder.Count(kMsgFeatureMoved), 3u);
}

TEST(CSegmentedFeature, NestedBatchesBroadcastOnce)
{
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))});
    MessageRecorder recorder(&route);
    route.BeginUpdate();
    route.BeginUpdate();
    route.InsertSegment(new CRouteSegment(CCoordinate(52.0, 1.0)), kSegmentIndexEnd);
    route.GetRoutePoint(0)->SetName("Renamed");
    // Closes only the inner level. The changes stay pending until the outermost EndUpdate, so
    // calls must be balanced or the route stays silent.
    route.EndUpdate();
    EXPECT_TRUE(recorder.entries.empty());
    route.EndUpdate();
    EXPECT_EQ(recorder.Count(kMsgFeatureMoved), 1u);
    // At least one, since the insertion and the renaming may each report a modification; the move
    // above must be reported exactly once.
    EXPECT_GE(recorder.Count(kMsgLibraryObjectModified), 1u);
    EXPECT_TRUE(route.IsSet(kLibraryObjectModified));
    // The points lie at 50, 51 and 52 degrees on one meridian. A degree of latitude is about 111
    // km, so the total is near 222 km, which shows that the batch also brought the distance up to
    // date.
    EXPECT_NEAR(route.GetDistance(), 2.0 * 111000.0, 2000.0);
}

TEST(CFeatureRoute, TypeChangeInvalidatesOnlyOnChange)
{
    std::vector<std::string> log;
    CFeatureRoute route;
    route.SetSegments({new NamedSegment("a", &log, 50.0), new NamedSegment("b", &log, 51.0)});
    log.clear();
    // A new route already has this type, so setting it again must not discard any segment's path.
    route.SetType(kRouteTypeDirect);
    EXPECT_TRUE(log.empty());
    route.SetType(kRouteTypeVehicle);
    // A real change affects how each segment is routed, so both are invalidated, once each and in
    // route order.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(route.GetType(), kRouteTypeVehicle);
}

TEST(CFeatureRoute, RemovingTheOnlySegmentZeroesTotals)
{
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))});
    EXPECT_GT(route.GetDistance(), 0.0);
    // Done before the recorder is attached, so the count below covers only the removal of the last
    // segment.
    route.RemoveSegment(route.GetSegment(1));
    MessageRecorder recorder(&route);
    route.RemoveSegment(route.GetSegment(0));
    EXPECT_TRUE(route.IsEmpty());
    // Compared exactly: the totals must be zero, not a rounding remainder left by subtracting.
    EXPECT_EQ(route.GetDistance(), 0.0);
    EXPECT_EQ(route.GetDuration(), 0.0);
    EXPECT_EQ(recorder.Count(kMsgFeatureUndoInvalid), 1u);

    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0)),
                       new CRouteSegment(CCoordinate(52.0, 1.0))});
    // The range starts at 1 and runs far past the end. It is cut to the segments that exist, so 1
    // and 2 go and 0 stays.
    route.RemoveSegmentsInRange(NRange(1, 50));
    EXPECT_EQ(route.GetCount(), 1);
}

TEST(CFeatureRoute, DeletedWaypointRemovesItsSegment)
{
    // Allocated by hand so that the test can delete it while the route still refers to it.
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetCoordinate(CCoordinate(50.5, 1.0));
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(waypoint),
                       new CRouteSegment(CCoordinate(51.0, 1.0))});
    EXPECT_EQ(route.GetWaypoints(), std::vector<CFeatureWaypoint*>{waypoint});
    MessageRecorder recorder(&route);

    // The removal starts inside the waypoint's destructor, three broadcasts
    // deep; the sanitizer build catches any use of the freed segment.
    delete waypoint;
    EXPECT_EQ(route.GetCount(), 2);
    // The former third segment moves from index 2 to 1, and the first one must now link to it.
    EXPECT_EQ(route.GetRoutePoint(1)->GetIndex(), 1);
    EXPECT_EQ(route.GetSegment(0)->GetNextSegment(), route.GetSegment(1));
    EXPECT_EQ(recorder.Count(kMsgFeatureUndoInvalid), 1u);
    // The route must remain usable after a removal that was started from outside.
    route.InsertSegment(new CRouteSegment(CCoordinate(52.0, 1.0)), kSegmentIndexEnd);
    EXPECT_EQ(route.GetCount(), 3);
}

TEST(CFeatureRoute, RemoveAllSegmentsLoadsFirst)
{
    FakeLibrary library;
    CFeatureRoute route;
    route.SetDatabase(&library);
    // Answers only the geometry request. The cast holds because the route is the only object using
    // this library.
    library.loader = [](CLibraryObject* object, uint32_t mask)
    {
        if (mask == kLibraryPartGeometry)
            static_cast<CFeatureRoute*>(object)->SetSegments(
                {new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))});
    };
    // Nothing is loaded yet. Removal has to fetch the stored segments first; otherwise the IsEmpty
    // call below would load them and the route would fill up again.
    route.RemoveAllSegments();
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(library.loads.size(), 1u);
    EXPECT_EQ(library.loads[0].mask, kLibraryPartGeometry);
    // The loaded segments went too, and nothing comes back at the next look.
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_EQ(library.loads.size(), 1u);
}

TEST(CFeatureRoute, LoadingThroughInsertionDoesNotRecurse)
{
    FakeLibrary library;
    CFeatureRoute route;
    route.SetDatabase(&library);
    // InsertSegments edits the existing chain and would normally need it loaded. Called from the
    // loader, it must notice that loading is under way instead of asking for the geometry again.
    library.loader = [](CLibraryObject* object, uint32_t mask)
    {
        if (mask == kLibraryPartGeometry)
            static_cast<CFeatureRoute*>(object)->InsertSegments(
                {new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))},
                kSegmentIndexEnd);
    };
    // The count triggers the load. A single recorded request shows that the insertion inside the
    // loader made no second one.
    EXPECT_EQ(route.GetCount(), 2);
    EXPECT_EQ(library.loads.size(), 1u);
}

TEST(CFeatureRoute, CopyAndResolve)
{
    CFeatureWaypoint waypoint;
    waypoint.SetId(12);
    waypoint.SetCoordinate(CCoordinate(50.5, 1.0));
    CFeatureRoute route;
    route.SetName("Trip");
    route.SetType(kRouteTypeVehicle);
    // Two segments know their waypoints by id only. The casts select the id constructor
    // explicitly.
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(int64_t(12)),
                       new CRouteSegment(int64_t(99))});
    EXPECT_TRUE(route.HasReferences());

    std::vector<CFeature*> objects = {&waypoint};
    // Id 12 is in the map and becomes a pointer. Id 99 is not, so that point has no waypoint but
    // keeps its id, and the reference is not lost.
    route.ResolveReferences(MapObjectsById(objects));
    EXPECT_EQ(route.GetRoutePoint(1)->GetWaypoint(), &waypoint);
    EXPECT_EQ(route.GetRoutePoint(1)->GetIndex(), 1);
    EXPECT_EQ(route.GetRoutePoint(2)->GetWaypoint(), nullptr);
    EXPECT_EQ(route.GetRoutePoint(2)->GetWaypointId(), 99);

    // Clone returns a base class pointer that the caller owns.
    const std::unique_ptr<CFeatureRoute> copy(static_cast<CFeatureRoute*>(route.Clone()));
    EXPECT_EQ(copy->GetName(), NString("Trip"));
    EXPECT_EQ(copy->GetType(), kRouteTypeVehicle);
    EXPECT_EQ(copy->GetCount(), 3);
    EXPECT_EQ(copy->GetRoutePoint(1)->GetWaypoint(), &waypoint);
    EXPECT_NEAR(copy->GetDistance(), route.GetDistance(), 1e-9);
    // A loading flag left on the copy would suppress its messages, as the waypoint tests show for
    // moves.
    EXPECT_FALSE(copy->IsSet(kLibraryObjectLoading));

    // Both routes follow the waypoint: its deletion reaches the copy too.
    waypoint.MarkDeleted();
    // Only the segment tied to the waypoint goes, from three to two in each route; the one with
    // the unresolved id 99 stays.
    EXPECT_EQ(route.GetCount(), 2);
    EXPECT_EQ(copy->GetCount(), 2);
}

TEST(CRoutePoint, WaypointReference)
{
    CFeatureWaypoint waypoint;
    waypoint.SetName("Inn");
    waypoint.SetType(58);
    waypoint.SetCoordinate(CCoordinate(50.0, 2.0));
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(49.0, 2.0)), new CRouteSegment(CCoordinate(49.5, 2.0)),
                       new CRouteSegment(CCoordinate(49.8, 2.0))});

    CRoutePoint* point = route.GetRoutePoint(2);
    point->SetName("");
    // With true, an empty name is replaced by the one-based position in three digits: index 2
    // gives "003". With false, the name comes back as stored.
    EXPECT_EQ(point->GetDisplayName(true), NString("003"));
    EXPECT_EQ(point->GetDisplayName(false), NString(""));

    // Attaching keeps the point's place in the route.
    point->SetWaypoint(&waypoint);
    EXPECT_EQ(point->GetIndex(), 2);
    EXPECT_EQ(point->GetDisplayName(true), NString("Inn"));
    EXPECT_EQ(point->GetType(), 58);
    // While attached, the point passes type changes on to the waypoint, so other users of that
    // waypoint see them too.
    point->SetType(104);
    EXPECT_EQ(waypoint.GetType(), 104);

    // A waypoint move reaches the route, and so does a move made through
    // the point.
    MessageRecorder recorder(&route);
    waypoint.SetCoordinate(CCoordinate(50.1, 2.0));
    EXPECT_GE(recorder.Count(kMsgFeatureMoved), 1u);
    // All points share one longitude, so only the ends count: 1.1 degrees at about 111.2 km each
    // is some 122 km.
    EXPECT_NEAR(route.GetDistance(), (50.1 - 49.0) * 111200.0, 1000.0);
    point->SetCoordinate(CCoordinate(50.2, 2.0));
    // The point writes through to the waypoint rather than keeping a coordinate of its own.
    EXPECT_EQ(waypoint.GetCoordinate().GetLatitude(), 50.2);
    EXPECT_NEAR(route.GetDistance(), (50.2 - 49.0) * 111200.0, 1000.0);
    // Leaves the waypoint at a position other than its initial 50.0, so the check after detaching
    // shows that the current data was taken over.
    point->SetCoordinate(CCoordinate(50.1, 2.0));

    // Detached, the point holds the data and no longer follows the waypoint.
    point->DetachFromWaypoint();
    EXPECT_EQ(point->GetWaypoint(), nullptr);
    EXPECT_EQ(point->GetName(), NString("Inn"));
    EXPECT_EQ(point->GetCoordinate().Compare(CCoordinate(50.1, 2.0)), kNCompareEqualTo);
    EXPECT_FALSE(point->IsListeningTo(&waypoint));
    // Deleting an attached waypoint would remove the segment. The detached point no longer
    // listens, so all three remain.
    waypoint.MarkDeleted();
    EXPECT_EQ(route.GetCount(), 3);
}

TEST(CRouteSegment, StraightLinksAndPaths)
{
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))});
    CRouteSegment* first = route.GetSegment(0);
    CRouteSegment* last = route.GetSegment(1);

    // With no links supplied, the segment provides one straight link from its point to the next.
    // ASSERT guards the indexing below.
    ASSERT_EQ(first->GetLinks().size(), 1u);
    EXPECT_TRUE(first->GetLinks()[0]->IsSet(kRouteLinkStraight));
    EXPECT_EQ(first->GetLinks()[0]->GetPoints().size(), 2u);
    EXPECT_EQ(first->GetPath().size(), 2u);
    // The last segment has no follower, hence no links, a path of just its own point and no
    // distance.
    EXPECT_TRUE(last->GetLinks().empty());
    EXPECT_EQ(last->GetPath().size(), 1u);
    EXPECT_EQ(last->GetDistance(), 0.0);

    // The clone stands outside any route, yet it keeps the link and its straight flag.
    const std::unique_ptr<CRouteSegment> clone(first->Clone());
    EXPECT_EQ(clone->GetLinks().size(), 1u);
    EXPECT_TRUE(clone->GetLinks()[0]->IsSet(kRouteLinkStraight));

    // Moving the second point invalidates the first segment too.
    EXPECT_NEAR(first->GetDistance(), 111000.0, 1000.0);
    // The first segment's path ends at this point, so it must be recomputed as well: one degree of
    // latitude becomes two, about 111 km becomes 222 km.
    last->GetRoutePoint()->SetCoordinate(CCoordinate(52.0, 1.0));
    EXPECT_TRUE(first->GetLinks().size() == 1u);
    EXPECT_NEAR(first->GetDistance(), 222000.0, 2000.0);
    EXPECT_NEAR(route.GetDistance(), 222000.0, 2000.0);
}

TEST(CRouteSegment, DirectionsGroupByRoad)
{
    // Distance and duration are given by hand, not derived from the points, which keeps the
    // expected sums simple.
    auto link = [](const char* road, std::vector<CCoordinate> points, double distance, double duration)
    {
        CRouteLink* l = new CRouteLink();
        l->SetRoadName(road);
        l->SetPoints(points);
        l->SetDistance(distance);
        l->SetDuration(duration);
        return l;
    };
    CFeatureRoute route;
    route.SetSegments(
        {new CRouteSegment(CCoordinate(0.0, 0.0, 1.0)), new CRouteSegment(CCoordinate(0.02, 0.01))});
    CRouteSegment* segment = route.GetSegment(0);
    // The path runs north along the meridian in two links of the same road, then turns east into
    // another.
    segment->SetLinks({link("High St", {{0.0, 0.0}, {0.01, 0.0}}, 100.0, 10.0),
                       link("High St", {{0.01, 0.0}, {0.02, 0.0}}, 50.0, 5.0),
                       link("Mill Rd", {{0.02, 0.0}, {0.02, 0.01}}, 70.0, 7.0)});
    const std::vector<RouteDirection> steps = segment->GetDirections();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, NString("Head north on High St"));
    // The two High St links merge into one step: 100 + 50 for the distance, 10 + 5 for the
    // duration.
    EXPECT_EQ(steps[0].distance, 150.0);
    EXPECT_EQ(steps[0].duration, 15.0);
    // From north to east is a right turn. The step's coordinate is the corner where the new road
    // begins.
    EXPECT_EQ(steps[1].text, NString("Turn right into Mill Rd"));
    EXPECT_EQ(steps[1].distance, 70.0);
    EXPECT_EQ(steps[1].coordinate.Compare(CCoordinate(0.02, 0.0)), kNCompareEqualTo);
    // The segment's own total covers all three links: 10 + 5 + 7.
    EXPECT_EQ(segment->GetDuration(), 22.0);
}
