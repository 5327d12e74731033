/*
 * Plays the gestures of someone drawing a route and checks the drawing, the undo history and the
 * finished route. RouteMap sets up the view, the shown group and the route tool, and turns clicks
 * at scene points into mouse events; placed points go into the tool's own route, whose last point
 * is a marker that follows the pointer. A double click finishes: a new route is announced by the
 * view and caught by CreatedFeatures, which then owns it, while a route being extended gets the
 * points itself. Waypoints clicked on are marked as editing while they are part of the drawing,
 * and the mark has to go when they leave it.
 */
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRToolRoute.h"
#include "CRoutePoint.h"
#include "CSymbolServer.h"
#include "CRouteSegment.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Takes the features the tools announce with 'mfcr', as the application
// does when it adds them to the library.
class CreatedFeatures : public NListener
{
public:
    explicit CreatedFeatures(CMapView* view) { view->AddListener(this); }
    ~CreatedFeatures() override
    {
        for (CFeature* feature : features)
            delete feature;
    }
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The parameter is read as a vector of features for this message only, so the cast has to
        // come after the test.
        if (message == kMsgMapViewFeaturesCreated)
            for (CFeature* feature : *static_cast<std::vector<CFeature*>*>(param))
                features.push_back(feature);
    }
    CFeatureRoute* Route(size_t index) const
    {
        // Null for an index past the end as well as for a feature that is not a route, so a test
        // can assert on the result instead of crashing.
        return index < features.size() ? dynamic_cast<CFeatureRoute*>(features[index]) : nullptr;
    }
    std::vector<CFeature*> features;
};

// The route tool on a map at zoom 12 with a shown group, and the user's
// gestures in scene points.
struct RouteMap : ToolMap
{
    RouteMap() : ToolMap(kMapToolRoute), created(view.get())
    {
        // The waypoints' symbols give their views a size to click on.
        if (GetSymbolServer()->GetSymbol(kWaypointTypePinGreen) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        view->SetFeatureGroup(&group);
        tool = dynamic_cast<CRToolRoute*>(Active());
    }
    // The group is a member here while the view belongs to the base and lives longer, so the view
    // has to let go of it before the members are destroyed.
    ~RouteMap() { view->SetFeatureGroup(nullptr); }

    void Click(const NPoint& at)
    {
        Mouse(tool, kCSEventMouseDown, at, 1);
        Mouse(tool, kCSEventMouseUp, at, 1);
    }
    // The two presses and releases of a double click.
    void DoubleClick(const NPoint& at)
    {
        // The first press places the point; the second, with click count 2, finishes without
        // placing another. Two placed points and a double click thus give a route of three.
        Click(at);
        Mouse(tool, kCSEventMouseDown, at, 2);
        Mouse(tool, kCSEventMouseUp, at, 2);
    }
    // A waypoint at the scene point, shown in the group.
    CFeatureWaypoint* AddWaypoint(const NPoint& at)
    {
        auto waypoint = std::make_unique<CFeatureWaypoint>();
        waypoint->SetCoordinate(SceneCoordinate(at));
        waypoint->SetType(7);
        waypoints.push_back(std::move(waypoint));
        ShowGroup();
        // The vector keeps ownership. The pointer stays good when more waypoints are added,
        // because only the unique_ptrs move, and ends when the vector is cleared.
        return waypoints.back().get();
    }
    void ShowGroup()
    {
        std::vector<CFeature*> members;
        for (const auto& waypoint : waypoints)
            members.push_back(waypoint.get());
        for (CFeature* feature : extra)
            members.push_back(feature);
        group.SetFeatures(members);
    }

    std::vector<CCoordinate> PlacedCoordinates() const
    {
        std::vector<CCoordinate> result;
        const std::vector<CRouteSegment*> segments = tool->GetDrawnRoute().GetSegments();
        // The last segment belongs to the end marker, not to a placed point, and is left out.
        // Writing i + 1 < size also copes with an empty route, where size - 1 would wrap round to
        // a huge number.
        for (size_t i = 0; i + 1 < segments.size(); i++)
            result.push_back(segments[i]->GetRoutePoint()->GetCoordinate());
        return result;
    }

    CFeatureGroup group;
    std::vector<std::unique_ptr<CFeatureWaypoint>> waypoints;
    std::vector<CFeature*> extra;
    // Declared after the waypoints and so destroyed before them, since finished routes can still
    // refer to these. The base is built first, so its view exists when the listener is added.
    CreatedFeatures created;
    CRToolRoute* tool = nullptr;
};

// A free route through the coordinates, typed start, intermediate, end.
std::unique_ptr<CFeatureRoute> MakeRoute(const std::vector<CCoordinate>& coordinates)
{
    auto route = std::make_unique<CFeatureRoute>();
    std::vector<CRouteSegment*> segments;
    for (size_t i = 0; i < coordinates.size(); i++)
    {
        auto* segment = new CRouteSegment(coordinates[i]);
        // The start is tested first, so a single coordinate gets the green pin; three give green,
        // white, red.
        segment->GetRoutePoint()->SetType(i == 0                        ? kWaypointTypePinGreen
                                          : i + 1 == coordinates.size() ? kWaypointTypePinRed
                                                                        : kWaypointTypeDotWhite);
        segments.push_back(segment);
    }
    route->SetSegments(segments);
    return route;
}

bool Near(const CCoordinate& a, const CCoordinate& b)
{
    // Less than a millionth of a degree either way, about 11 cm of latitude.
    return std::fabs(a.GetLatitude() - b.GetLatitude()) < 1e-6 &&
           std::fabs(a.GetLongitude() - b.GetLongitude()) < 1e-6;
}

std::vector<int32_t> Types(const CFeatureRoute& route)
{
    std::vector<int32_t> types;
    for (CRoutePoint* point : route.GetRoutePoints())
        types.push_back(point->GetType());
    return types;
}
} // namespace

TEST(CRToolRoute, DrawsARoutePointByPointSnappingToWaypoints)
{
    RouteMap map;
    ASSERT_NE(map.tool, nullptr);
    EXPECT_TRUE(map.tool->IsActive());
    EXPECT_EQ(FakeScene::LayerOf(map.tool)->cursor, kCSCursorCrosshair);
    CFeatureWaypoint* waypoint = map.AddWaypoint(NPoint(500, 300));
    // An unrelated step of the user's history, which the drawing must keep.
    bool unrelatedUndone = false;
    // Recorded before the first click, so it ends up beneath the drawing's own steps.
    map.view->RecordUndo([&] { unrelatedUndone = true; }, "Unrelated", false);

    // First click: a green start pin; the preview ends in the marker.
    map.Click(NPoint(300, 300));
    // A reference to the tool's own route, so the checks further down see it grow and, after the
    // finish, empty.
    const CFeatureRoute& drawn = map.tool->GetDrawnRoute();
    ASSERT_EQ(map.tool->GetPlacedPointCount(), 1);
    EXPECT_EQ(drawn.GetCount(), 2);
    EXPECT_EQ(drawn.GetRoutePoint(0)->GetType(), kWaypointTypePinGreen);
    EXPECT_EQ(drawn.GetRoutePoint(1)->GetWaypoint(), &map.tool->GetEndMarker());
    EXPECT_TRUE(drawn.IsSet(kLibraryObjectEditing));
    EXPECT_TRUE(map.tool->GetEndMarker().IsSet(kLibraryObjectEditing));

    // A click on the waypoint refers to it and keeps it out of clusters.
    map.Click(map.ScenePoint(waypoint->GetCoordinate()));
    ASSERT_EQ(map.tool->GetPlacedPointCount(), 2);
    // The route point refers to the waypoint itself, which is why its type reads as 7 in the
    // finished route: that is the type AddWaypoint gave it.
    EXPECT_EQ(drawn.GetRoutePoint(1)->GetWaypoint(), waypoint);
    EXPECT_TRUE(waypoint->IsSet(kLibraryObjectEditing));

    // Later clicks are white dots; the marker follows the pointer.
    map.Click(NPoint(500, 400));
    EXPECT_EQ(drawn.GetRoutePoint(2)->GetType(), kWaypointTypeDotWhite);
    map.Mouse(map.tool, kCSEventMouseMoved, NPoint(620, 420));
    EXPECT_TRUE(Near(map.tool->GetEndMarker().GetCoordinate(), map.SceneCoordinate(NPoint(620, 420))));

    // The double click adds its point and finishes: a new route goes out
    // with 'mfcr', its end a red pin.
    map.DoubleClick(NPoint(600, 450));
    ASSERT_EQ(map.created.features.size(), 1u);
    CFeatureRoute* route = map.created.Route(0);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->GetCount(), 4);
    EXPECT_EQ(Types(*route),
              (std::vector<int32_t>{kWaypointTypePinGreen, 7, kWaypointTypeDotWhite, kWaypointTypePinRed}));
    EXPECT_EQ(route->GetRoutePoint(1)->GetWaypoint(), waypoint);
    EXPECT_TRUE(Near(route->GetRoutePoint(0)->GetCoordinate(), map.SceneCoordinate(NPoint(300, 300))));
    EXPECT_TRUE(Near(route->GetRoutePoint(3)->GetCoordinate(), map.SceneCoordinate(NPoint(600, 450))));
    EXPECT_EQ(route->GetType(), kRouteTypeDirect); // no roads on this map
    EXPECT_FALSE(route->IsSet(kLibraryObjectEditing));
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectEditing));
    EXPECT_TRUE(drawn.IsEmpty());
    EXPECT_FALSE(map.tool->IsPreviewVisible());

    // Finishing took the route's steps out of the history, and only those.
    ASSERT_TRUE(map.undo.CanUndo());
    EXPECT_EQ(map.undo.GetUndoName(), NString("Unrelated"));
    // A single undo has to reach the unrelated step, although the drawing's steps had been
    // recorded on top of it.
    map.undo.Undo();
    EXPECT_TRUE(unrelatedUndone);
    EXPECT_FALSE(map.undo.CanUndo());
}

TEST(CRToolRoute, UndoRemovesTheThirdPointAndRedoBringsItBack)
{
    RouteMap map;
    map.Click(NPoint(300, 300));
    map.Click(NPoint(400, 300));
    map.Click(NPoint(450, 380));
    const std::vector<CCoordinate> three = map.PlacedCoordinates();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(map.undo.GetUndoName(), NString("Add Route Point"));

    map.undo.Undo();
    EXPECT_EQ(map.tool->GetPlacedPointCount(), 2);
    std::vector<CCoordinate> two = map.PlacedCoordinates();
    EXPECT_TRUE(Near(two[0], three[0]) && Near(two[1], three[1]));
    // The marker moves up from index 3 to index 2, into the place of the point that went.
    EXPECT_EQ(map.tool->GetDrawnRoute().GetRoutePoint(2)->GetWaypoint(), &map.tool->GetEndMarker());
    ASSERT_TRUE(map.undo.CanRedo());

    map.undo.Redo();
    ASSERT_EQ(map.tool->GetPlacedPointCount(), 3);
    EXPECT_TRUE(Near(map.PlacedCoordinates()[2], three[2]));
    EXPECT_EQ(map.tool->GetDrawnRoute().GetRoutePoint(2)->GetType(), kWaypointTypeDotWhite);

    // Undoing every point empties the drawing; a further undo finds nothing
    // of the tool's.
    map.undo.Undo();
    map.undo.Undo();
    map.undo.Undo();
    EXPECT_TRUE(map.tool->GetDrawnRoute().IsEmpty());
    EXPECT_FALSE(map.undo.CanUndo());
    map.undo.Redo();
    // Only the first of the three points is back, and it has to be the start again, with the green
    // pin and not a white dot.
    EXPECT_EQ(map.tool->GetDrawnRoute().GetRoutePoint(0)->GetType(), kWaypointTypePinGreen);

    // Finishing ends the steps: nothing is left to undo or redo.
    map.DoubleClick(NPoint(500, 500));
    // Two more points could have been redone before the double click. Finishing leaves neither
    // those nor the steps just made.
    EXPECT_FALSE(map.undo.CanUndo());
    EXPECT_FALSE(map.undo.CanRedo());
}

TEST(CRToolRoute, ReleasesSnappedWaypointsWheneverTheyLeaveTheDrawing)
{
    const std::vector<std::string> exits = {"finish", "escape", "drag cancel", "undo of its point",
                                            "deletion of the edited route"};
    for (const std::string& exit : exits)
    {
        SCOPED_TRACE(exit);
        RouteMap map;
        std::unique_ptr<CFeatureRoute> edited;
        RouteEditRequest request;
        if (exit == "deletion of the edited route")
        {
            edited =
                MakeRoute({map.SceneCoordinate(NPoint(200, 200)), map.SceneCoordinate(NPoint(250, 250))});
            request.route = edited.get();
            map.view->SetTool(kMapToolRoute, &request);
            ASSERT_TRUE(map.tool->IsEditing());
        }
        else
            map.Click(NPoint(300, 300));
        CFeatureWaypoint* waypoint = map.AddWaypoint(NPoint(500, 300));
        map.Click(NPoint(500, 300));
        // The mark has to be there first, or its absence after the exit would prove nothing.
        ASSERT_TRUE(waypoint->IsSet(kLibraryObjectEditing));

        if (exit == "finish")
            map.DoubleClick(NPoint(600, 300));
        else if (exit == "escape")
            EXPECT_EQ(map.Key(map.tool, kCSKeyEscape), kNoErr);
        else if (exit == "drag cancel")
            map.Mouse(map.tool, kCSEventMouseDragCancel, NPoint(500, 300));
        else if (exit == "undo of its point")
            map.undo.Undo();
        else
            edited.reset();
        EXPECT_FALSE(waypoint->IsSet(kLibraryObjectEditing));
        // Only finishing announces a route; the other exits must not hand out a half-drawn one.
        EXPECT_EQ(map.created.features.size(), exit == "finish" ? 1u : 0u);
    }
}

TEST(CRToolRoute, ExtendsARouteAtEitherEnd)
{
    for (bool appendAtEnd : {true, false})
    {
        SCOPED_TRACE(appendAtEnd ? "at the end" : "before the start");
        RouteMap map;
        const CCoordinate a = map.SceneCoordinate(NPoint(300, 300)),
                          b = map.SceneCoordinate(NPoint(350, 300)),
                          c = map.SceneCoordinate(NPoint(400, 300));
        std::unique_ptr<CFeatureRoute> route = MakeRoute({a, b, c});
        RouteEditRequest request{route.get(), appendAtEnd};
        map.view->SetTool(kMapToolRoute, &request);
        ASSERT_TRUE(map.tool->IsEditing());
        EXPECT_EQ(map.tool->GetEditedRoute(), route.get());
        // The preview starts at the end being extended, with nothing to undo.
        ASSERT_EQ(map.tool->GetPlacedPointCount(), 1);
        EXPECT_TRUE(Near(map.PlacedCoordinates()[0], appendAtEnd ? c : a));
        EXPECT_FALSE(map.undo.CanUndo());

        const CCoordinate d = map.SceneCoordinate(NPoint(300, 400)),
                          e = map.SceneCoordinate(NPoint(300, 450));
        map.Click(NPoint(300, 400));
        map.DoubleClick(NPoint(300, 450));

        EXPECT_TRUE(map.created.features.empty());
        EXPECT_FALSE(map.tool->IsEditing());
        // Three old points and two new ones: the point the preview started from is the route's own
        // end and is not added twice.
        ASSERT_EQ(route->GetCount(), 5);
        // Before the start the drawn order is turned round: drawing on from a to d and e gives e,
        // d, a, b, c, so the last point clicked becomes the new start.
        std::vector<CCoordinate> expected =
            appendAtEnd ? std::vector<CCoordinate>{a, b, c, d, e} : std::vector<CCoordinate>{e, d, a, b, c};
        const std::vector<CRoutePoint*> points = route->GetRoutePoints();
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_TRUE(Near(points[i]->GetCoordinate(), expected[i])) << "point " << i;
        // The old end becomes a white dot, the new one the pin of its end.
        EXPECT_EQ(Types(*route), (std::vector<int32_t>{102, 45, 45, 45, 104}));
    }
}

TEST(CRToolRoute, AZoomMovesTheMarkerToThePointer)
{
    RouteMap map;
    map.Click(NPoint(300, 300));
    map.Mouse(map.tool, kCSEventMouseMoved, NPoint(600, 200));
    const CCoordinate before = map.tool->GetEndMarker().GetCoordinate();
    // No mouse event comes with the zoom. The pointer stays at (600, 200) in the scene, but
    // another coordinate lies there now, so the marker has to be worked out again.
    map.view->SetZoom(13);
    const CCoordinate after = map.tool->GetEndMarker().GetCoordinate();
    // Without this, the next check could pass with a marker that never had to move.
    EXPECT_FALSE(Near(before, after));
    EXPECT_TRUE(Near(after, map.SceneCoordinate(NPoint(600, 200))));
}

TEST(CRToolRoute, EventsAfterTheEditedRouteWentAway)
{
    // Destroyed outright, or deleted from the library while still in memory.
    for (bool destroyed : {true, false})
    {
        SCOPED_TRACE(destroyed ? "destroyed" : "marked deleted");
        RouteMap map;
        std::unique_ptr<CFeatureRoute> route =
            MakeRoute({map.SceneCoordinate(NPoint(300, 300)), map.SceneCoordinate(NPoint(350, 300))});
        RouteEditRequest request{route.get(), true};
        map.view->SetTool(kMapToolRoute, &request);
        map.Click(NPoint(400, 350));
        ASSERT_EQ(map.tool->GetPlacedPointCount(), 2);

        if (destroyed)
            route.reset();
        else
            route->MarkDeleted();
        // Either way the tool drops the edit and its drawn points at once, without waiting for
        // another event.
        EXPECT_FALSE(map.tool->IsEditing());
        EXPECT_EQ(map.tool->GetEditedRoute(), nullptr);
        EXPECT_TRUE(map.tool->GetDrawnRoute().IsEmpty());

        // Whatever comes next never reaches the old route.
        map.undo.Undo();
        // Undo and redo come before any new drawing, as steps left over from the lost edit would
        // act on it here.
        map.undo.Redo();
        map.Mouse(map.tool, kCSEventMouseMoved, NPoint(420, 360));
        // With no edit left, this click starts a new drawing and the double click adds its second
        // point, hence the count of 2 below.
        map.Click(NPoint(450, 360));
        map.view->SetZoom(13);
        map.DoubleClick(NPoint(500, 360));
        ASSERT_EQ(map.created.features.size(), 1u);
        EXPECT_EQ(map.created.Route(0)->GetCount(), 2);
        if (!destroyed)
        {
            // Readable only if the route was not destroyed. It still has its two original points,
            // so the one drawn at (400, 350) never got in.
            EXPECT_EQ(route->GetCount(), 2);
        }
        EXPECT_EQ(map.Key(map.tool, kCSKeyEscape), kNoErr);
    }
}

TEST(CRToolRoute, ASnappedWaypointDeletedWhileDrawing)
{
    RouteMap map;
    CFeatureWaypoint* waypoint = map.AddWaypoint(NPoint(400, 300));
    map.Click(NPoint(300, 300));
    map.Click(NPoint(400, 300));
    ASSERT_EQ(map.tool->GetDrawnRoute().GetRoutePoint(1)->GetWaypoint(), waypoint);

    map.waypoints.clear(); // the group and the drawing let go of it
    // Deleting the waypoint takes its point out of the drawing instead of leaving a free point
    // behind; only the start remains.
    EXPECT_EQ(map.tool->GetPlacedPointCount(), 1);
    map.undo.Undo();
    // The step that added the point must not bring back a pointer to the freed waypoint.
    map.undo.Redo();
    map.DoubleClick(NPoint(500, 300));
    ASSERT_EQ(map.created.features.size(), 1u);
    for (CRoutePoint* point : map.created.Route(0)->GetRoutePoints())
        EXPECT_EQ(point->GetWaypoint(), nullptr);
}

TEST(CRToolRoute, OptionsAndTheRendererGoing)
{
    RouteMap map;
    EXPECT_TRUE(map.view->IsToolEnabled(kMapToolRoute));
    // The first argument sets options and the second clears them: routing goes off here, and the
    // call after the check turns it on again.
    map.view->SetAttributes(0, kMapViewCanRoute);
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolRoute));
    map.view->SetAttributes(kMapViewCanRoute);

    // A drawing under way when the renderer goes leaves nothing behind to
    // undo into.
    CFeatureWaypoint* waypoint = map.AddWaypoint(NPoint(400, 300));
    map.Click(NPoint(300, 300));
    map.Click(NPoint(400, 300));
    // Taking the scene away takes the renderer and its tools along, so map.tool must not be used
    // below this line.
    map.view->SetScene(nullptr);
    // The waypoint outlives the tool, so its mark has to be cleared as the tool goes.
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectEditing));
    map.undo.Undo();
    map.undo.Redo();
    EXPECT_TRUE(map.created.features.empty());
}

TEST(CRToolRoute, LeavingTheToolKeepsTheDrawingWithoutItsSteps)
{
    RouteMap map;
    CFeatureWaypoint* waypoint = map.AddWaypoint(NPoint(400, 300));
    map.Click(NPoint(300, 300));
    map.Click(NPoint(400, 300));
    EXPECT_TRUE(map.tool->IsPreviewVisible());
    ASSERT_NE(map.tool->GetRouteView(), nullptr);
    EXPECT_FLOAT_EQ(map.tool->GetRouteView()->GetOpacity(), 0.5f);

    map.view->SetTool(kMapToolMove);
    EXPECT_FALSE(map.tool->IsActive());
    EXPECT_FALSE(map.tool->IsPreviewVisible());
    // The route's view is hidden, not destroyed, so the same drawing can be shown again later.
    EXPECT_FALSE(map.tool->GetRouteView()->IsVisible());
    // With steps left here, an undo under another tool would change a drawing that is out of
    // sight.
    EXPECT_FALSE(map.undo.CanUndo());
    // The waypoint is still part of the drawing.
    EXPECT_TRUE(waypoint->IsSet(kLibraryObjectEditing));
    EXPECT_EQ(map.tool->GetPlacedPointCount(), 2);

    // Chosen without a request, the tool takes up the old drawing where it stopped.
    map.view->SetTool(kMapToolRoute);
    EXPECT_TRUE(map.tool->IsPreviewVisible());
    EXPECT_TRUE(map.tool->GetRouteView()->IsVisible());
    map.DoubleClick(NPoint(500, 350));
    ASSERT_EQ(map.created.features.size(), 1u);
    // Start and waypoint date from before the switch of tools; only the last point is new.
    EXPECT_EQ(Types(*map.created.Route(0)),
              (std::vector<int32_t>{kWaypointTypePinGreen, 7, kWaypointTypePinRed}));
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectEditing));
}
