/*
 * Runs CFeatureCommands against a library opened on a file in a test folder, a map view and a
 * feature group whose selection is the input of most commands. A test fills the library and a
 * place, selects features, calls a command, then checks the library, the place, the new selection
 * and the map tool. The fixture refreshes the group when the library reports additions or
 * removals, so what a command creates can be selected and what it deletes leaves the selection.
 * Beeps, the Alt key and the route type come in through callbacks that read fixture fields, which
 * lets a test change them between two calls.
 */
#include "AppTestSupport.h"
#include "CFeatureCommands.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CMapView.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NGregorianDate.h"
#include "NListener.h"
#include "NUndoManager.h"
#include "NUndoSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
NDate Utc(int32_t year, int month, int day, int hour, int minute)
{
    NGregorianDate date;
    date.year = year;
    date.month = uint8_t(month);
    date.day = uint8_t(day);
    date.hour = uint8_t(hour);
    date.minute = uint8_t(minute);
    date.timeZone = "UTC";
    return NDate(date);
}

// The longitude is fixed, so samples differ in place by their latitude alone. The caller takes the
// new sample.
CTrackSample* Sample(const NDate& time, double latitude)
{
    auto* sample = new CTrackSample();
    sample->SetCoordinate(CCoordinate(latitude, 7.0));
    sample->SetTime(time);
    return sample;
}

// A track with one segment per list of times (one sample per time).
CFeatureTrack* MakeTrack(const char* name, const std::vector<std::vector<NDate>>& segments)
{
    auto* track = new CFeatureTrack();
    track->SetName(name);
    std::vector<CTrackSegment*> list;
    // Declared outside the loop so that the latitude keeps rising from one segment to the next and
    // no two samples of a track share a coordinate: {{a, b}, {c}} gives 46.001, 46.002 and 46.003.
    double latitude = 46.0;
    for (const std::vector<NDate>& times : segments)
    {
        auto* segment = new CTrackSegment();
        std::vector<CTrackSample*> samples;
        for (const NDate& time : times)
            samples.push_back(Sample(time, latitude += 0.001));
        // An empty list of times still yields a segment, one without samples; the split tests need
        // such a gap in the middle of a track.
        segment->SetSamples(samples);
        list.push_back(segment);
    }
    track->InsertSegments(list, kSegmentIndexEnd);
    return track;
}

std::vector<std::string> Names(const std::vector<CFeature*>& features)
{
    std::vector<std::string> names;
    for (const CFeature* feature : features)
        names.push_back(Text(feature->GetName()));
    return names;
}

// Reduces a track to its shape. A segment without samples counts as 0, so {3, 0, 3} is a track of
// six samples with an empty segment between two full ones.
std::vector<size_t> SegmentSizes(const CFeatureTrack* track)
{
    std::vector<size_t> sizes;
    for (const CTrackSegment* segment : track->GetSegments())
        sizes.push_back(segment->GetSamples().size());
    return sizes;
}

// Keeps a copy of the continuation that the map view sends along when its tool changes, so a test
// can read it after the broadcast is over.
struct ToolListener : NListener
{
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The parameter is an untyped pointer, so a null one must be left alone. The previous
        // continuation then stays, which is why the test fills in a wrong value beforehand.
        if (message == kMsgMapViewTool && param != nullptr && tool == kMapToolRoute)
            continuation = *static_cast<RouteToolContinuation*>(param);
    }
    int32_t tool = kMapToolRoute;
    RouteToolContinuation continuation;
};

// Calls its function on the library's additions and removals.
struct LibraryFollower : NListener
{
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message == kMsgLibraryFeaturesAdded || message == kMsgLibraryFeaturesRemoved)
            follow();
    }
    // Has to be set before the follower is added to a library, because calling an empty
    // std::function throws.
    std::function<void()> follow;
};

// A real library file with waypoints W1..W4, a place "Trip" that the
// commands work in, and the map's group showing the library's features as
// the panel's list does.
class FeatureCommandsTest : public ::testing::Test
{
protected:
    // Order matters here: the library is opened before features are added, the features are added
    // before the place refers to them, and the callback is set before the follower starts to
    // listen.
    FeatureCommandsTest()
    {
        // A constructor cannot use the fatal ASSERT macros, so a failed open is recorded as a
        // failure and the set-up goes on.
        EXPECT_EQ(library.Open(NFile((folder.Folder() / "Commands.db3").c_str())), kNoErr);
        for (int index = 1; index <= 4; ++index)
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(NString(("W" + std::to_string(index)).c_str()));
            waypoint->SetDescription("about it");
            waypoint->SetType(12);
            // W1 lies at latitude 46.01 and W4 at 46.04, all on longitude 7. Later tests count on
            // these values, for example when they insert a point at 46.015 between W1 and W2.
            waypoint->SetCoordinate(CCoordinate(46.0 + index * 0.01, 7.0));
            waypoints.push_back(waypoint);
        }
        // A vector of waypoint pointers does not convert to a vector of feature pointers, so a new
        // one is built from its range.
        library.AddFeatures(std::vector<CFeature*>(waypoints.begin(), waypoints.end()));
        place = new CQuerySimple();
        place->SetName("Trip");
        other = new CQuerySimple();
        other->SetName("Other");
        library.AddQueries({place, other});
        place->AddObjects(waypoints);
        view.SetFeatureGroup(&group);
        commands = std::make_unique<CFeatureCommands>(&view, place, &library);
        commands->SetBeep([this] { ++beeps; });
        // The callbacks capture the fixture and read its fields when they are called, so a test
        // may change alt or routeType after the commands exist.
        commands->SetAltFunction([this] { return alt; });
        commands->SetTypeResolver([this](const CCoordinate&, int32_t) { return routeType; });
        follower.follow = [this] { Show(); };
        library.AddListener(&follower);
        // The features above were added before the follower listened, so the group needs this
        // first fill by hand.
        Show();
    }
    ~FeatureCommandsTest() override
    {
        // The follower is declared after the library and is destroyed before it. Taking it off the
        // list here keeps a later broadcast from reaching a dead object.
        library.RemoveListener(&follower);
        view.SetFeatureGroup(nullptr);
    }

    // The group shows what the library holds now, keeping its selection (the
    // panel's model does it).
    void Show()
    {
        // Copied before SetFeatures replaces the list, then handed back. Features that have left
        // the library are expected to drop out of the selection in this step; the last test checks
        // that.
        const std::vector<CFeature*> selection = group.GetSelection();
        // A null query stands for the whole library, so the group also shows features that belong
        // to the other place or to none.
        group.SetFeatures(library.GetFeatures(library.GetQueryObjectIds(nullptr)));
        group.SetSelection(selection);
    }

    void Select(const std::vector<CFeature*>& features) { group.SetSelection(features); }

    // Builds a route with one segment per waypoint, in the order given. The route goes into the
    // library first and then into the place, which lists its members by id.
    CFeatureRoute* AddRoute(const char* name, const std::vector<CFeatureWaypoint*>& through,
                            CQuerySimple* into)
    {
        auto* route = new CFeatureRoute();
        route->SetName(name);
        std::vector<CRouteSegment*> segments;
        for (CFeatureWaypoint* waypoint : through)
            segments.push_back(new CRouteSegment(waypoint));
        route->InsertSegments(segments, kSegmentIndexEnd);
        library.AddFeatures({route});
        into->AddObjects(std::vector<CFeature*>{route});
        return route;
    }

    CFeatureTrack* AddTrack(CFeatureTrack* track)
    {
        library.AddFeatures({track});
        place->AddObjects(std::vector<CFeature*>{track});
        return track;
    }

    std::vector<CFeature*> LibraryOfClass(int32_t code)
    {
        return FilterObjectsByClass(library.GetFeatures(library.GetQueryObjectIds(nullptr)), code);
    }

    // Compares ids and reads the place's list afresh, so it reflects the command that has just
    // run.
    bool InPlace(const CFeature* feature) const
    {
        const std::vector<int64_t> ids = place->GetObjectIds();
        return std::find(ids.begin(), ids.end(), feature->GetId()) != ids.end();
    }

    // Members are destroyed in reverse order. The folder comes first so that it outlives the
    // library whose file lies in it, and the commands come after the view and the library they
    // point to.
    AppTestFolder folder;
    CFeatureLibrary library;
    std::vector<CFeatureWaypoint*> waypoints;
    CQuerySimple* place = nullptr;
    CQuerySimple* other = nullptr;
    CFeatureGroup group;
    CMapView view;
    LibraryFollower follower;
    std::unique_ptr<CFeatureCommands> commands;
    int beeps = 0;
    bool alt = false;
    // The answer of the type resolver, whatever coordinate it is asked about.
    uint32_t routeType = kRouteTypeVehicle;
};
} // namespace

TEST_F(FeatureCommandsTest, CreateWaypointLandsAtTheCentreAndTheToolFollowsAlt)
{
    const CCoordinate centre(46.5, 7.25);
    view.SetCentre(centre);
    for (bool held : {false, true})
    {
        alt = held;
        // Set again in both passes, since the pass without Alt ends with the move tool. With Alt
        // held the waypoint tool stays active for the next one.
        view.SetTool(kMapToolWaypoint);
        CFeatureWaypoint* waypoint = commands->CreateWaypoint();
        ASSERT_NE(waypoint, nullptr);
        EXPECT_NEAR(waypoint->GetCoordinate().GetLatitude(), centre.GetLatitude(), 1e-9);
        EXPECT_NEAR(waypoint->GetCoordinate().GetLongitude(), centre.GetLongitude(), 1e-9);
        EXPECT_NE(waypoint->GetId(), 0);
        EXPECT_FALSE(waypoint->GetName().IsEmpty()) << "the library names it";
        EXPECT_TRUE(InPlace(waypoint));
        EXPECT_EQ(view.GetTool(), held ? kMapToolWaypoint : kMapToolMove);
    }

    // From a click the map centres on the clicked point first.
    CFeatureWaypoint* clicked = commands->CreateWaypoint(CCoordinate(45.0, 6.0));
    ASSERT_NE(clicked, nullptr);
    EXPECT_NEAR(view.GetCentre().GetLatitude(), 45.0, 1e-9);
    EXPECT_NEAR(clicked->GetCoordinate().GetLongitude(), 6.0, 1e-9);
    // Still zero after three creations in a place, so the single beep counted below comes from the
    // query that is not a place.
    EXPECT_EQ(beeps, 0);

    // A query that is not a place keeps the feature in the library only.
    CQuerySmart smart;
    CFeatureCommands inSmart(&view, &smart, &library);
    inSmart.SetBeep([this] { ++beeps; });
    CFeatureWaypoint* loose = inSmart.CreateWaypoint();
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(library.Contains(loose->GetId()));
    // The beep tells the user that the new waypoint did not go into the query; the waypoint is
    // created and returned all the same.
    EXPECT_EQ(beeps, 1);
}

TEST_F(FeatureCommandsTest, EnablingFollowsTheSelectionAndTheMapBits)
{
    CFeatureRoute* route = AddRoute("R", {waypoints[0], waypoints[1]}, place);
    CFeatureTrack* track = AddTrack(MakeTrack("T", {{Utc(2026, 1, 5, 10, 0), Utc(2026, 1, 5, 11, 0)}}));
    CFeatureTrack* empty = AddTrack(new CFeatureTrack());
    // The flags are filled by position, so their order must match the rows. One waypoint is too
    // few for a route. W3 can be added to the route but W1 cannot, as the route already passes
    // through it. A track without samples cannot be duplicated, yet it counts as a second track
    // for joining.
    struct Case
    {
        std::vector<CFeature*> selection;
        bool createRoute, duplicateRoute, consolidate, addToRoute, joinRoutes, duplicateTrack, joinTracks;
    } cases[] = {
        {{waypoints[0], waypoints[2]}, true, false, false, false, false, false, false},
        {{waypoints[0]}, false, false, false, false, false, false, false},
        {{route}, false, true, true, false, false, false, false},
        {{route, waypoints[2]}, false, false, false, true, false, false, false},
        {{route, waypoints[0]}, false, false, false, false, false, false, false},
        {{route, track}, false, false, false, false, false, false, false},
        {{track}, false, false, false, false, false, true, false},
        {{empty}, false, false, false, false, false, false, false},
        {{track, empty}, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        Select(c.selection);
        const size_t shown = group.GetSelection().size();
        // Puts the number of selected features into the failure message, as a hint to the row that
        // failed.
        SCOPED_TRACE(shown);
        EXPECT_EQ(commands->CanCreateRouteWaypoints(), c.createRoute);
        EXPECT_EQ(commands->CanDuplicateRoute(), c.duplicateRoute);
        EXPECT_EQ(commands->CanConsolidateRoute(), c.consolidate);
        EXPECT_EQ(commands->CanAddToRoute(), c.addToRoute);
        EXPECT_EQ(commands->CanJoinRoutes(), c.joinRoutes);
        EXPECT_EQ(commands->CanDuplicateTrack(), c.duplicateTrack);
        EXPECT_EQ(commands->CanJoinTracks(), c.joinTracks);
    }

    // Without the create and edit bits nothing is offered.
    Select({route});
    // The route stays selected, and with that selection CanDuplicateRoute was true in the table,
    // so its refusal now comes from the map's bits.
    view.SetAttributes(0, kMapViewCanRoute | kMapViewCanRemove | kMapViewCanEdit);
    EXPECT_FALSE(commands->CanCreateFeatures());
    EXPECT_FALSE(commands->CanDuplicateRoute());
    EXPECT_FALSE(commands->CanContinueRoute());
    EXPECT_FALSE(commands->CanInsertRoutePoint(0));
}

TEST_F(FeatureCommandsTest, RouteFromWaypointsDuplicateAndAddToRoute)
{
    // Differs from the fixture's default, so the type check below shows that the new route got its
    // type from the resolver.
    routeType = kRouteTypeDirect;
    // Selected out of library order on purpose: the route must run W3, W1, W2, the order of
    // selection.
    Select({waypoints[2], waypoints[0], waypoints[1]});
    commands->CreateRouteWaypoints();
    ASSERT_EQ(group.GetSelection().size(), 1u);
    auto* route = static_cast<CFeatureRoute*>(group.GetSelection().front());
    ASSERT_TRUE(route->IsClass(kLibraryClassRoute));
    EXPECT_EQ(route->GetType(), kRouteTypeDirect);
    EXPECT_EQ(route->GetWaypoints(),
              (std::vector<CFeatureWaypoint*>{waypoints[2], waypoints[0], waypoints[1]}));
    EXPECT_TRUE(InPlace(route));

    Select({route});
    commands->DuplicateRoute();
    EXPECT_EQ(group.GetSelection(), std::vector<CFeature*>{route}) << "the selection stays";
    const std::vector<CFeature*> routes = LibraryOfClass(kLibraryClassRoute);
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_NE(routes[0]->GetName(), routes[1]->GetName());
    EXPECT_EQ(static_cast<CFeatureRoute*>(routes[1])->GetWaypoints(), route->GetWaypoints());

    // Only waypoints the route lacks are appended.
    Select({route, waypoints[3], waypoints[0], waypoints[3]});
    // W4 is selected twice and W1 is already on the route, so the three points grow to four, with
    // W4 appended once.
    commands->AddToRoute();
    EXPECT_EQ(route->GetWaypoints(),
              (std::vector<CFeatureWaypoint*>{waypoints[2], waypoints[0], waypoints[1], waypoints[3]}));
    EXPECT_EQ(group.GetSelection(), std::vector<CFeature*>{route});
}

TEST_F(FeatureCommandsTest, ConsolidateDeletesOnlyWaypointsNoOtherRouteOrPlaceUses)
{
    // W1 only this route; W2 also a route of another place (not shown);
    // W3 held by the other place explicitly.
    CFeatureRoute* route = AddRoute("Main", {waypoints[0], waypoints[1], waypoints[2]}, place);
    AddRoute("Elsewhere", {waypoints[1], waypoints[3]}, other);
    other->AddObjects(std::vector<CFeatureWaypoint*>{waypoints[2]});
    // The fixture put these waypoints into the place. With them taken out, W1 is held by this
    // route alone, W2 also by the route "Elsewhere" and W3 by the other place.
    place->RemoveObjects(std::vector<CFeatureWaypoint*>{waypoints[0], waypoints[1], waypoints[2]});
    // The ids are read now because the command deletes W1, after which its pointer must not be
    // used.
    const int64_t keptW2 = waypoints[1]->GetId(), keptW3 = waypoints[2]->GetId(),
                  goneW1 = waypoints[0]->GetId();

    Select({route});
    ASSERT_TRUE(commands->CanConsolidateRoute());
    commands->ConsolidateRoute();
    EXPECT_FALSE(library.Contains(goneW1));
    EXPECT_TRUE(library.Contains(keptW2));
    EXPECT_TRUE(library.Contains(keptW3));
    // The route keeps its three points, but they no longer refer to waypoints: the pointer is null
    // and the id 0, even for W2 and W3, which survive. Name, description and coordinate have been
    // copied into the points.
    ASSERT_EQ(route->GetCount(), 3);
    for (CRoutePoint* point : route->GetRoutePoints())
    {
        EXPECT_EQ(point->GetWaypoint(), nullptr);
        EXPECT_EQ(point->GetWaypointId(), 0);
        EXPECT_EQ(point->GetStyle(), 1);
        EXPECT_EQ(Text(point->GetDescription()), "about it");
    }
    EXPECT_EQ(Text(route->GetRoutePoint(0)->GetName()), "W1");
    // W1 was created at 46.0 + 1 * 0.01, and the point still has that position after W1 is gone.
    EXPECT_NEAR(route->GetRoutePoint(0)->GetCoordinate().GetLatitude(), 46.01, 1e-9);
    EXPECT_EQ(group.GetSelection(), std::vector<CFeature*>{route});
    // No point is backed by a waypoint any more, so there is nothing left to consolidate.
    EXPECT_FALSE(commands->CanConsolidateRoute());
}

TEST_F(FeatureCommandsTest, ContinueRouteGrowsAtTheNearerEnd)
{
    // Ends half a degree either side of 7.5 on one parallel.
    waypoints[0]->SetCoordinate(CCoordinate(46.0, 7.0));
    waypoints[2]->SetCoordinate(CCoordinate(46.0, 8.0));
    CFeatureRoute* route = AddRoute("R", {waypoints[0], waypoints[2]}, place);
    ToolListener listener;
    view.AddListener(&listener);
    // The route runs from longitude 7 to 8. A click at 7.25 is 0.25 from the start and 0.75 from
    // the end, so the route grows at its start. At 7.5 both are equally far and the end wins, as
    // it does for a default coordinate, which stands for no click.
    struct Case
    {
        CCoordinate click;
        bool atEnd;
    } cases[] = {{CCoordinate(), true},
                 {CCoordinate(46.0, 7.25), false},
                 {CCoordinate(46.0, 7.5), true},
                 {CCoordinate(46.1, 9.0), true}};
    for (const Case& c : cases)
    {
        Select({route});
        listener.continuation = RouteToolContinuation();
        // Preset to the opposite of the expected value, so the check fails if no continuation
        // arrives.
        listener.continuation.atEnd = !c.atEnd;
        commands->ContinueRoute(c.click);
        EXPECT_EQ(view.GetTool(), kMapToolRoute);
        EXPECT_EQ(listener.continuation.route, route);
        EXPECT_EQ(listener.continuation.atEnd, c.atEnd) << c.click.GetLongitude();
    }
}

TEST_F(FeatureCommandsTest, JoinRoutesKeepsTheFirstAndTakesOthersOutOfThePlace)
{
    CFeatureRoute* first = AddRoute("A", {waypoints[0], waypoints[1]}, place);
    CFeatureRoute* second = AddRoute("B", {waypoints[2], waypoints[3]}, place);
    Select({first, second});
    // The first selected route takes over the points of the second behind its own. The second
    // leaves the place but keeps its own entry in the library.
    commands->JoinRoutes();
    EXPECT_EQ(first->GetWaypoints(),
              (std::vector<CFeatureWaypoint*>{waypoints[0], waypoints[1], waypoints[2], waypoints[3]}));
    EXPECT_FALSE(InPlace(second));
    EXPECT_TRUE(library.Contains(second->GetId())) << "a place removes from itself only";
    EXPECT_EQ(group.GetSelection(), std::vector<CFeature*>{first});
}

TEST_F(FeatureCommandsTest, RoutePointsAreInsertedRemovedAndSplit)
{
    CFeatureRoute* route = AddRoute("R", {waypoints[0], waypoints[1], waypoints[2]}, place);
    Select({route});
    EXPECT_FALSE(commands->CanEditRoutePoint(0)) << "a waypoint's point is edited as the waypoint";
    // The new point goes in behind the point with the given index: 0 makes it point 1, between W1
    // and W2, and the route has four points.
    CRoutePoint* plain = commands->InsertRoutePoint(0, CCoordinate(46.015, 7.0), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetIndex(), 1);
    EXPECT_TRUE(commands->CanEditRoutePoint(1));
    // Index 3 is now W3, the last point, so this one is appended as the fifth. The last argument
    // asks for a point backed by a new waypoint, which also lands in the library and the place.
    CRoutePoint* backed = commands->InsertRoutePoint(3, CCoordinate(46.04, 7.0), true);
    ASSERT_NE(backed->GetWaypoint(), nullptr);
    EXPECT_TRUE(library.Contains(backed->GetWaypoint()->GetId()));
    EXPECT_TRUE(InPlace(backed->GetWaypoint()));
    EXPECT_EQ(route->GetCount(), 5);

    Select({route});
    ASSERT_TRUE(commands->CanRemoveRoutePoint(1));
    // Point 1 is the plain one inserted above, so the route is back to W1, W2, W3 and the new
    // waypoint.
    commands->RemoveRoutePoint(1);
    EXPECT_EQ(route->GetCount(), 4);
    commands->RemoveRoutePoint(9); // past the end: nothing
    EXPECT_EQ(route->GetCount(), 4);

    // Split at an inner waypoint: both parts share it.
    Select({waypoints[1]});
    ASSERT_TRUE(commands->CanSplitRoute(-1));
    // With -1 as the index the split point comes from the selected waypoint. W2 is the second of
    // four points, so the route keeps W1 and W2 and the new one gets W2, W3 and the added
    // waypoint, three points.
    commands->SplitRoute(-1, CCoordinate());
    EXPECT_EQ(route->GetWaypoints(), (std::vector<CFeatureWaypoint*>{waypoints[0], waypoints[1]}));
    std::vector<CFeature*> routes = LibraryOfClass(kLibraryClassRoute);
    ASSERT_EQ(routes.size(), 2u);
    // Either route may be listed first, so the new one is picked as the one that is not the
    // original.
    auto* rest = static_cast<CFeatureRoute*>(routes[0] == route ? routes[1] : routes[0]);
    EXPECT_EQ(rest->GetCount(), 3);
    EXPECT_EQ(rest->GetRoutePoint(0)->GetWaypoint(), waypoints[1]);
    Select({waypoints[0]});
    EXPECT_FALSE(commands->CanSplitRoute(-1)) << "an end point does not split";
}

TEST_F(FeatureCommandsTest, TrackFromRouteHasOneSegmentPerRouteSegmentOnlyForVehicles)
{
    for (uint32_t type : {kRouteTypeVehicle, kRouteTypeDirect})
    {
        // Four points make three legs.
        CFeatureRoute* route =
            AddRoute("Along", {waypoints[0], waypoints[1], waypoints[2], waypoints[3]}, place);
        route->SetType(type);
        route->SetDescription("the way");
        Select({route});
        commands->CreateTrackRoute();
        ASSERT_EQ(group.GetSelection().size(), 1u);
        auto* track = static_cast<CFeatureTrack*>(group.GetSelection().front());
        ASSERT_TRUE(track->IsClass(kLibraryClassTrack));
        // A vehicle route gives a track segment for each of its three legs, while a direct route
        // gives a single segment.
        EXPECT_EQ(size_t(track->GetCount()), type == kRouteTypeVehicle ? 3u : 1u);
        EXPECT_EQ(Text(track->GetDescription()), "the way");
        const std::vector<CTrackSample*> samples = track->GetSamples();
        ASSERT_FALSE(samples.empty());
        // The samples are compared across segment borders too, so the point where two legs meet
        // must not appear twice in a row. The two differences are added, so a step along one axis
        // is enough to pass.
        for (size_t index = 1; index < samples.size(); ++index)
            EXPECT_GT(std::fabs(samples[index]->GetCoordinate().GetLatitude() -
                                samples[index - 1]->GetCoordinate().GetLatitude()) +
                          std::fabs(samples[index]->GetCoordinate().GetLongitude() -
                                    samples[index - 1]->GetCoordinate().GetLongitude()),
                      1e-9)
                << "no repeated coordinate";
    }
}

TEST_F(FeatureCommandsTest, SplitTrackByDaysComparesWholeUtcDates)
{
    // The first row crosses midnight within 31 minutes and must still split. The second has the
    // same day of the month in two months, which a comparison of the day number alone would take
    // for one day. The third crosses the turn of the year.
    struct Case
    {
        std::vector<NDate> times;
        std::vector<size_t> parts;
    } cases[] = {
        {{Utc(2026, 3, 1, 23, 30), Utc(2026, 3, 1, 23, 59), Utc(2026, 3, 2, 0, 30)}, {2, 1}},
        {{Utc(2026, 1, 5, 10, 0), Utc(2026, 2, 5, 10, 0)}, {1, 1}},
        {{Utc(2025, 12, 31, 22, 0), Utc(2026, 1, 1, 1, 0), Utc(2026, 1, 1, 2, 0)}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        CFeatureTrack* track = AddTrack(MakeTrack("Walk", {c.times}));
        Select({track});
        ASSERT_TRUE(commands->CanSplitTrackDays());
        commands->SplitTrackDays();
        const std::vector<CFeature*> parts = group.GetSelection();
        ASSERT_EQ(parts.size(), c.parts.size());
        for (size_t index = 0; index < parts.size(); ++index)
        {
            auto* part = static_cast<CFeatureTrack*>(parts[index]);
            EXPECT_EQ(part->GetSamples().size(), c.parts[index]);
            // The expected name is built from the track's current name, not from "Walk", because
            // each pass adds another track with that name to the library. The parts are numbered
            // from 1 in time order.
            EXPECT_EQ(Text(part->GetName()),
                      Text(track->GetName()) + " (day " + std::to_string(index + 1) + ")");
        }
        EXPECT_TRUE(library.Contains(track->GetId())) << "the source stays";
    }
    CFeatureTrack* oneDay = AddTrack(MakeTrack("Day", {{Utc(2026, 1, 5, 1, 0), Utc(2026, 1, 5, 23, 0)}}));
    Select({oneDay});
    // 22 hours apart but on one UTC date, so there is nothing to split.
    EXPECT_FALSE(commands->CanSplitTrackDays());
}

TEST_F(FeatureCommandsTest, SplitTrackBySegmentsAndAtASample)
{
    const NDate t0 = Utc(2026, 6, 1, 8, 0);
    // Sample n of the tracks below is recorded n minutes after t0, so a sample's index gives its
    // time. The interval is passed in seconds.
    auto at = [&](int minutes)
    {
        NDate time = t0;
        time.AddTimeInterval(minutes * 60.0);
        return time;
    };
    CFeatureTrack* track = AddTrack(MakeTrack("Ride", {{at(0), at(1), at(2)}, {}, {at(3), at(4), at(5)}}));
    track->SetDescription("windy");
    other->AddObjects(std::vector<CFeature*>{track});

    Select({track});
    ASSERT_TRUE(commands->CanSplitTrackSegments());
    commands->SplitTrackSegments();
    // Three segments give three parts; the empty one in the middle counts as well.
    EXPECT_EQ(Names(group.GetSelection()),
              (std::vector<std::string>{"Ride (part 1)", "Ride (part 2)", "Ride (part 3)"}));

    // Samples 0..5 over the segments; the last of a segment (2), inside
    // one (4), and the first and last samples, which do not split.
    struct Case
    {
        // The index runs over the samples of the whole track. At 2, the end of a segment, the
        // parts simply divide between segments. At 4 the sample goes into both parts: 0 to 4 as
        // {3, 2}, then 4 and 5 as {2}. At 1 it is 0 and 1, then 1 and 2 followed by the last
        // segment. The empty segment appears in neither part.
        NIndex at;
        std::vector<size_t> first, second;
    } cases[] = {{2, {3}, {3}}, {4, {3, 2}, {2}}, {1, {2}, {2, 3}}};
    for (const Case& c : cases)
    {
        CFeatureTrack* source =
            AddTrack(MakeTrack("Ride", {{at(0), at(1), at(2)}, {}, {at(3), at(4), at(5)}}));
        source->SetDescription("windy");
        other->AddObjects(std::vector<CFeature*>{source});
        // Read before the split, which deletes the source and leaves its pointer unusable.
        const int64_t sourceId = source->GetId();
        // After the split just the first part is selected. The second is found as the track that
        // is neither the first part nor in this list.
        std::vector<CFeature*> before = LibraryOfClass(kLibraryClassTrack);
        Select({source});
        ASSERT_TRUE(commands->CanSplitTrack(c.at));
        commands->SplitTrack(c.at);
        EXPECT_FALSE(library.Contains(sourceId));
        ASSERT_EQ(group.GetSelection().size(), 1u);
        auto* first = static_cast<CFeatureTrack*>(group.GetSelection().front());
        EXPECT_EQ(SegmentSizes(first), c.first);
        EXPECT_EQ(Text(first->GetDescription()), "windy");
        const std::vector<int64_t> otherIds = other->GetObjectIds();
        EXPECT_NE(std::find(otherIds.begin(), otherIds.end(), first->GetId()), otherIds.end())
            << "the parts keep the places of the source";
        std::vector<CFeature*> seconds;
        for (CFeature* now : LibraryOfClass(kLibraryClassTrack))
            if (now != first && std::find(before.begin(), before.end(), now) == before.end())
                seconds.push_back(now);
        ASSERT_EQ(seconds.size(), 1u);
        EXPECT_EQ(SegmentSizes(static_cast<CFeatureTrack*>(seconds.front())), c.second);
        // Inside a segment the second part starts with the split sample itself, while after the
        // end of a segment it starts with the next one, hence 3 for index 2.
        EXPECT_EQ(
            static_cast<CFeatureTrack*>(seconds.front())->GetSamples().front()->GetTime().GetTimeInterval(),
            at(int(c.at == 2 ? 3 : c.at)).GetTimeInterval());
    }
    Select({track});
    for (NIndex edge : {NIndex(0), NIndex(5), NIndex(-1)})
    {
        EXPECT_FALSE(commands->CanSplitTrack(edge));
        // Called although the check above refuses, because the command itself must leave the track
        // unchanged for the first sample, the last one and an index of -1.
        commands->SplitTrack(edge);
        EXPECT_TRUE(library.Contains(track->GetId()));
        EXPECT_EQ(SegmentSizes(track), (std::vector<size_t>{3, 0, 3}));
    }
}

TEST_F(FeatureCommandsTest, JoinTracksKeepsTheEarliestAndAppendsInTimeOrder)
{
    CFeatureTrack* late = AddTrack(MakeTrack("Late", {{Utc(2026, 5, 3, 9, 0), Utc(2026, 5, 3, 10, 0)}}));
    CFeatureTrack* early = AddTrack(MakeTrack("Early", {{Utc(2026, 5, 1, 9, 0), Utc(2026, 5, 1, 10, 0)}}));
    CFeatureTrack* middle = AddTrack(MakeTrack("Middle", {{Utc(2026, 5, 2, 9, 0)}}));
    // Selected out of time order, so the kept track must be found by its times and not by its
    // position in the selection.
    Select({late, early, middle});
    commands->JoinTracks();
    EXPECT_EQ(group.GetSelection(), std::vector<CFeature*>{early});
    // The one in the middle is the single sample of "Middle". Sizes alone cannot tell "Early" from
    // "Late", so the end time below shows that the latest track was appended last.
    EXPECT_EQ(SegmentSizes(early), (std::vector<size_t>{2, 1, 2}));
    EXPECT_EQ(early->GetEndTime().GetTimeInterval(), Utc(2026, 5, 3, 10, 0).GetTimeInterval());
    EXPECT_FALSE(InPlace(late));
    EXPECT_FALSE(InPlace(middle));

    // Tracks without samples join without harm.
    CFeatureTrack* blank1 = AddTrack(new CFeatureTrack());
    CFeatureTrack* blank2 = AddTrack(new CFeatureTrack());
    Select({blank1, blank2});
    // Without samples there is no time to order by. The checks therefore ask that one track ends
    // up selected and both stay in the library, not which one is kept.
    commands->JoinTracks();
    EXPECT_TRUE(library.Contains(blank1->GetId()) && library.Contains(blank2->GetId()));
    EXPECT_EQ(group.GetSelection().size(), 1u);
}

TEST_F(FeatureCommandsTest, RemovalFromThePlaceOrTheLibraryClearsUndo)
{
    NUndoManager undo;
    NUndoSource source;
    source.SetUndoManager(&undo);
    // An empty action, recorded so that there is something to undo before the removal clears it.
    source.RecordUndo([] {}, "Edit", false);
    ASSERT_TRUE(undo.CanUndo());
    commands->SetUndoSource(&source);

    commands->RemoveFeatures({waypoints[0]}, false);
    EXPECT_FALSE(InPlace(waypoints[0]));
    EXPECT_TRUE(library.Contains(waypoints[0]->GetId()));
    EXPECT_FALSE(undo.CanUndo());

    const int64_t second = waypoints[1]->GetId();
    alt = true;
    commands->RemoveFeatures({waypoints[1]}, false);
    EXPECT_FALSE(library.Contains(second)) << "Alt removes from the library";
    alt = false;
    const int64_t third = waypoints[2]->GetId();
    // The second argument asks for removal from the library, even though a place is set and Alt is
    // up.
    commands->RemoveFeatures({waypoints[2]}, true);
    EXPECT_FALSE(library.Contains(third));

    // Without a place removal always deletes.
    CFeatureCommands everywhere(&view, nullptr, &library);
    const int64_t fourth = waypoints[3]->GetId();
    everywhere.RemoveFeatures({waypoints[3]}, false);
    EXPECT_FALSE(library.Contains(fourth));

    // A transient marker never goes; nothing left to remove beeps.
    CFeatureWaypoint marker;
    marker.SetAttributes(kLibraryObjectTransient);
    // The marker lives on the stack, so deleting it would be fatal. It is left out, which makes
    // this call end like the empty one below, with one beep each; the removals above were silent.
    commands->RemoveFeatures({&marker}, true);
    commands->RemoveFeatures({}, true);
    EXPECT_EQ(beeps, 2);
}

TEST_F(FeatureCommandsTest, CommandsOnFeaturesDeletedMeanwhileDoNothing)
{
    CFeatureRoute* route = AddRoute("R", {waypoints[0], waypoints[1]}, place);
    // The two samples lie on different days, so both the day split and the split at a sample would
    // have had work to do had the track stayed.
    CFeatureTrack* track = AddTrack(MakeTrack("T", {{Utc(2026, 1, 5, 10, 0), Utc(2026, 1, 6, 11, 0)}}));
    Select({route, track});
    // The library's broadcast runs the fixture's refresh, which empties the selection. From here
    // on the two pointers must not be used.
    library.RemoveFeatures({route, track});
    EXPECT_TRUE(group.GetSelection().empty());
    EXPECT_FALSE(commands->CanContinueRoute());
    EXPECT_FALSE(commands->CanSplitTrack(1));
    const size_t before = library.GetQueryObjectIds(nullptr).size();
    // The commands are called without asking their checks first, so each has to cope with an empty
    // selection by itself. The unchanged number of objects at the end shows that none created or
    // deleted anything.
    commands->ConsolidateRoute();
    commands->DuplicateRoute();
    commands->JoinRoutes();
    commands->CreateTrackRoute();
    commands->SplitTrackDays();
    commands->SplitTrackSegments();
    commands->SplitTrack(1);
    commands->JoinTracks();
    commands->AddToRoute();
    commands->RemoveRoutePoint(0);
    commands->SplitRoute(0, CCoordinate(46.0, 7.0));
    EXPECT_EQ(commands->InsertRoutePoint(0, CCoordinate(46.0, 7.0), true), nullptr);
    EXPECT_EQ(library.GetQueryObjectIds(nullptr).size(), before);
}
