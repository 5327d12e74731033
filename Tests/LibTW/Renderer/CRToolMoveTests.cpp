/*
 * Drives the map's hand tool with made-up mouse and key events and checks what happens to the
 * view, the selected features and the undo history. Points are given in scene pixels; a press on
 * empty map starts panning, and one that grabs a selected feature starts moving the selection. A
 * pan takes its glide speed from the times and places of the last few events, so the fixture puts
 * the main loop on a manual clock and the tests advance it by hand. Feature tests own their
 * features and take them off the map before these are destroyed.
 */
#include "CRToolMove.h"

#include "../FeatureTestSupport.h"
#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "NMainLoop.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The hand tool on a manual clock, so drags carry the times the test gives.
class CRToolMoveTest : public ::testing::Test
{
protected:
    void SetUp() override { NMainLoop::SetManualClock(1000.0); }
    void TearDown() override
    {
        // The map goes while the clock is still manual. Left to the fixture's destructor, a tool
        // still gliding would outlive the manual clock.
        map.reset();
        NMainLoop::ClearManualClock();
    }

    // Looked up on each call rather than kept, since a change of scene replaces the tools.
    CRToolMove* Tool() const { return dynamic_cast<CRToolMove*>(map->Tool(kMapToolMove)); }

    // Press at the first point, then one drag step per further point, each
    // the step time later; no release.
    void DragThrough(const std::vector<NPoint>& points, double step)
    {
        map->Mouse(Tool(), kCSEventMouseDown, points.front());
        for (size_t i = 1; i < points.size(); i++)
        {
            // The clock moves before the event, so drag i is stamped i steps after the press.
            NMainLoop::AdvanceClock(step);
            map->Mouse(Tool(), kCSEventMouseDragged, points[i]);
        }
    }

    std::unique_ptr<CFeatureWaypoint> MakeWaypoint(const NPoint& scene, const char* name)
    {
        auto waypoint = std::make_unique<CFeatureWaypoint>();
        waypoint->SetCoordinate(map->SceneCoordinate(scene));
        waypoint->SetName(name);
        waypoint->SetType(102);
        return waypoint;
    }

    std::unique_ptr<ToolMap> map = std::make_unique<ToolMap>(kMapToolMove);
};

// Compares in degrees; the default 1e-7 is about a centimetre of latitude. Longitudes are plain
// numbers here, so 180 and -180 count as 360 apart.
void ExpectNear(const CCoordinate& a, const CCoordinate& b, double tolerance = 1e-7)
{
    EXPECT_NEAR(a.GetLatitude(), b.GetLatitude(), tolerance);
    EXPECT_NEAR(a.GetLongitude(), b.GetLongitude(), tolerance);
}
} // namespace

TEST_F(CRToolMoveTest, APressAndReleaseInPlaceNeitherPansNorGlides)
{
    const CCoordinate centre = map->view->GetCentre();
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(400, 300));
    EXPECT_EQ(Tool()->GetMoveMode(), kCRToolMovePanning);
    EXPECT_EQ(Tool()->GetCursor(), kCSCursorClosedHand);
    NMainLoop::AdvanceClock(0.2);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(400, 300));
    EXPECT_EQ(Tool()->GetMoveMode(), kCRToolMoveNone);
    EXPECT_FALSE(Tool()->IsGliding());
    EXPECT_EQ(map->view->GetCentre(), centre);
    // IsEnabled is checked too, so that the missing step cannot be put down to an undo manager
    // that records nothing.
    EXPECT_TRUE(map->undo.IsEnabled() && !map->undo.CanUndo());
}

TEST_F(CRToolMoveTest, TheMapFollowsThePointerAndGlidesOnWithDecay)
{
    const CCoordinate grabbed = map->SceneCoordinate(NPoint(400, 300));
    DragThrough({{400, 300}, {410, 300}, {420, 302}, {430, 304}, {440, 306}}, 0.01);
    // The coordinate pressed on stays under the pointer.
    ExpectNear(map->SceneCoordinate(NPoint(440, 306)), grabbed, 1e-6);

    // The pause before the release counts: from 410 at 0.01 s to the release at 0.05 s is 0.04 s,
    // not 0.03.
    NMainLoop::AdvanceClock(0.01);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(440, 306));
    ASSERT_TRUE(Tool()->IsGliding());
    // 30 px in 0.04 s from the oldest of the last four positions, times
    // 0.03: 22.5 px a tick (y: 4 px, 3 px a tick).
    const NPoint v = Tool()->GetVelocity();
    EXPECT_NEAR(v.x, (440.0f - 410.0f) / 0.04f * 0.03f, 1e-3f);
    // Here 306 - 300 is 6 px in 0.04 s, so 150 px/s and 4.5 px a tick.
    EXPECT_NEAR(v.y, (306.0f - 300.0f) / 0.04f * 0.03f, 1e-3f);

    // Every tick decays the step by 0.87 and moves the map on by it.
    const NPoint before = map->view->CoordinateToPoint(map->view->GetCentre());
    Tool()->FlickTick();
    const NPoint after = map->view->CoordinateToPoint(map->view->GetCentre());
    EXPECT_NEAR(Tool()->GetVelocity().x, v.x * 0.87f, 1e-4f);
    // The map was thrown to the right, so its centre moves left and before - after is positive:
    // 22.5 * 0.87 is about 19.6 px.
    EXPECT_NEAR(before.x - after.x, v.x * 0.87f, 1.0f);

    // The timer ticks at 1/60 s until the step falls below 0.1 px.
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return !Tool()->IsGliding(); }, 5.0));
    // From about 23 px a tick, some 40 decays get below 0.1 px, roughly 0.7 s, so the 5 s limit is
    // ample. The end sets the step to exactly zero and drops the positions.
    EXPECT_EQ(Tool()->GetVelocity(), NPoint());
    EXPECT_EQ(Tool()->GetHistorySize(), 0u);
}

TEST_F(CRToolMoveTest, AFastFlickIsLimitedAndOnlyTheLastFourPositionsCount)
{
    // Slow at first, then 100 px per 0.01 s: far above the limit in x.
    DragThrough({{100, 300}, {101, 300}, {102, 300}, {202, 300}, {302, 300}, {402, 300}}, 0.01);
    EXPECT_EQ(Tool()->GetHistorySize(), kCRToolMoveHistorySize);
    // No time passes before this release: 102 to 402 is 300 px in 0.03 s, which would be 300 px a
    // tick without the limit.
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(402, 300));
    EXPECT_FLOAT_EQ(Tool()->GetVelocity().x, kCRToolMoveVelocityLimit);
    EXPECT_FLOAT_EQ(Tool()->GetVelocity().y, 0.0f);
    // A new press stops the glide.
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(400, 300));
    EXPECT_FALSE(Tool()->IsGliding());
    // Released where it was pressed, so it starts no glide of its own before the next drag.
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(400, 300));

    // Slow at the end: the speed comes from the last four positions only.
    DragThrough({{100, 300}, {300, 300}, {500, 300}, {501, 300}, {502, 300}, {503, 300}}, 0.01);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(503, 300));
    // From 500 to 503 in 0.03 s gives 3 px a tick. Had all six positions counted, 403 px in 0.05 s
    // would give about 242.
    EXPECT_NEAR(Tool()->GetVelocity().x, (503.0f - 500.0f) / 0.03f * 0.03f, 1e-3f);
}

TEST_F(CRToolMoveTest, ADoubleClickOnEmptyMapZoomsInThere)
{
    const CCoordinate target = map->SceneCoordinate(NPoint(600, 100));
    const int32_t zoom = map->view->GetZoom();
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(600, 100), 2);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(600, 100), 2);
    EXPECT_EQ(map->view->GetZoom(), zoom + 1);
    ExpectNear(map->view->GetCentre(), target);
    EXPECT_FALSE(Tool()->IsGliding());
}

TEST_F(CRToolMoveTest, SelectedWaypointsMoveTogetherAsOneStepThatUndoesAndRedoes)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    auto b = MakeWaypoint(NPoint(500, 200), "Weir");
    auto c = MakeWaypoint(NPoint(600, 400), "Ford");
    map->Show({a.get(), b.get(), c.get()});
    // The third waypoint is shown but not selected, to prove that the drag moves the selection and
    // not whatever is on the map.
    map->Select({a.get(), b.get()});
    const CCoordinate a0 = a->GetCoordinate(), b0 = b->GetCoordinate(), c0 = c->GetCoordinate();

    const NPoint grab = map->GrabPoint(a.get());
    map->scene.location = grab;
    Tool()->UpdateHover();
    EXPECT_EQ(Tool()->GetCursor(), kCSCursorArrow);
    // Only the way from first to last point should count: (60, -40) in all, with (20, 10) merely
    // passed through.
    map->Drag(Tool(), {grab, grab + NPoint(20, 10), grab + NPoint(60, -40)});
    const double dLat = a->GetCoordinate().GetLatitude() - a0.GetLatitude();
    const double dLon = a->GetCoordinate().GetLongitude() - a0.GetLongitude();
    // The change of the coordinate under the pointer, for both.
    const CCoordinate from = map->SceneCoordinate(grab), to = map->SceneCoordinate(grab + NPoint(60, -40));
    EXPECT_NEAR(dLat, to.GetLatitude() - from.GetLatitude(), 1e-9);
    EXPECT_NEAR(dLon, to.GetLongitude() - from.GetLongitude(), 1e-9);
    // Scene y grows downwards, so 40 px up means further north. This also rules out that the
    // comparisons above agree on zero.
    EXPECT_GT(dLat, 0.0);
    EXPECT_NEAR(b->GetCoordinate().GetLatitude() - b0.GetLatitude(), dLat, 1e-9);
    EXPECT_NEAR(b->GetCoordinate().GetLongitude() - b0.GetLongitude(), dLon, 1e-9);
    EXPECT_EQ(c->GetCoordinate(), c0);
    const CCoordinate a1 = a->GetCoordinate(), b1 = b->GetCoordinate();

    ASSERT_TRUE(map->undo.CanUndo());
    EXPECT_EQ(map->undo.GetUndoName(), "Move");
    map->undo.Undo();
    // One undo takes back both drag steps for both waypoints. The comparison is exact, so the old
    // coordinates must return without rounding errors.
    EXPECT_EQ(a->GetCoordinate(), a0);
    EXPECT_EQ(b->GetCoordinate(), b0);
    ASSERT_TRUE(map->undo.CanRedo());
    EXPECT_EQ(map->undo.GetRedoName(), "Move");
    map->undo.Redo();
    EXPECT_EQ(a->GetCoordinate(), a1);
    EXPECT_EQ(b->GetCoordinate(), b1);
    map->undo.Undo();
    EXPECT_EQ(a->GetCoordinate(), a0);
    // The waypoints are locals and die before the fixture's map, so the map has to let go of them
    // here.
    map->Show({});
}

TEST_F(CRToolMoveTest, AClickThatMovesNothingRecordsNoStepAndADoubleClickAsksForTheEditor)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    map->Show({a.get()});
    map->Select({a.get()});
    MessageRecorder recorder(map->view.get());
    const NPoint grab = map->GrabPoint(a.get());
    map->Drag(Tool(), {grab});
    EXPECT_FALSE(map->undo.CanUndo());
    map->Drag(Tool(), {grab}, 2);
    EXPECT_FALSE(map->undo.CanUndo());
    // One request for both clicks together: the single click must not send one.
    EXPECT_EQ(recorder.Count(kMsgMapViewEditRequest), 1u);
    map->Show({});
}

TEST_F(CRToolMoveTest, EscapeDuringAFeatureDragPutsEverythingBack)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    CFeatureLine line;
    line.SetPoints({map->SceneCoordinate(NPoint(350, 450)), map->SceneCoordinate(NPoint(550, 450))});
    map->Show({a.get(), &line});
    map->Select({a.get(), &line});
    const CCoordinate a0 = a->GetCoordinate();
    const std::vector<CCoordinate> line0 = line.GetPoints();

    const NPoint grab = map->GrabPoint(a.get());
    map->Mouse(Tool(), kCSEventMouseDown, grab);
    EXPECT_EQ(Tool()->GetMoveMode(), kCRToolMoveFeatures);
    map->Mouse(Tool(), kCSEventMouseDragged, grab + NPoint(80, 30));
    // Both features must have moved, or the checks after Escape would pass with nothing to
    // restore.
    EXPECT_NE(a->GetCoordinate(), a0);
    EXPECT_NE(line.GetPoints(), line0);
    EXPECT_EQ(map->Key(Tool(), kCSKeyEscape), kNoErr);
    EXPECT_EQ(a->GetCoordinate(), a0);
    EXPECT_EQ(line.GetPoints(), line0);
    EXPECT_EQ(Tool()->GetMoveMode(), kCRToolMoveNone);
    // The button is still down when Escape ends the drag, so its release arrives afterwards. It
    // must not record a step for the cancelled drag.
    map->Mouse(Tool(), kCSEventMouseUp, grab + NPoint(80, 30));
    EXPECT_FALSE(map->undo.CanUndo());
    map->Show({});
}

TEST_F(CRToolMoveTest, ARouteMovesOnlyAtItsGrabbedPoint)
{
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(map->SceneCoordinate(NPoint(200, 400))),
                       new CRouteSegment(map->SceneCoordinate(NPoint(350, 400))),
                       new CRouteSegment(map->SceneCoordinate(NPoint(500, 400)))});
    map->Show({&route});
    map->Select({&route});
    std::vector<CCoordinate> before;
    for (CRoutePoint* point : route.GetRoutePoints())
        before.push_back(point->GetCoordinate());

    // A press on a leg grabs nothing: nothing moves and no step is made.
    map->Drag(Tool(), {NPoint(275, 400), NPoint(275, 350)});
    // The press at x = 275 was midway between the route points at 200 and 350.
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(route.GetRoutePoint(NIndex(i))->GetCoordinate(), before[i]);
    EXPECT_FALSE(map->undo.CanUndo());

    map->Drag(Tool(), {NPoint(350, 400), NPoint(350, 350), NPoint(360, 300)});
    ExpectNear(route.GetRoutePoint(1)->GetCoordinate(), map->SceneCoordinate(NPoint(360, 300)), 1e-6);
    EXPECT_EQ(route.GetRoutePoint(0)->GetCoordinate(), before[0]);
    EXPECT_EQ(route.GetRoutePoint(2)->GetCoordinate(), before[2]);
    const CCoordinate moved = route.GetRoutePoint(1)->GetCoordinate();

    map->undo.Undo();
    EXPECT_EQ(route.GetRoutePoint(1)->GetCoordinate(), before[1]);
    map->undo.Redo();
    EXPECT_EQ(route.GetRoutePoint(1)->GetCoordinate(), moved);
    map->Show({});
}

TEST_F(CRToolMoveTest, ADragPastTheAntimeridianKeepsLongitudesInRange)
{
    // Puts the centre 0.001 degrees short of 180, so that a short drag is enough to cross. The
    // line's points are read off the scene and so have to be made after this.
    map->view->ShowCoordinate(CCoordinate(10.0, 179.999), 15);
    CFeatureLine line;
    line.SetPoints({map->SceneCoordinate(NPoint(380, 300)), map->SceneCoordinate(NPoint(420, 300))});
    map->Show({&line});
    map->Select({&line});
    const NPoint grab = map->GrabPoint(&line);
    // 600 px east at zoom 15 is about 0.026 degrees: past 180.
    map->Drag(Tool(), {grab, grab + NPoint(300, 0), grab + NPoint(600, 0)});
    const std::vector<CCoordinate> points = line.GetPoints();
    ASSERT_EQ(points.size(), 2u);
    for (const CCoordinate& point : points)
    {
        EXPECT_GE(point.GetLongitude(), -180.0);
        EXPECT_LE(point.GetLongitude(), 180.0);
        EXPECT_NEAR(point.GetLatitude(), 10.0, 0.01);
    }
    // The range checks would also hold for a line that never moved. This one needs the crossing:
    // about 180.025 has to be stored as -179.975.
    EXPECT_LT(points.front().GetLongitude(), -179.9); // wrapped past 180
    map->Show({});
}

TEST_F(CRToolMoveTest, StepsOfADeletedFeatureAreSkipped)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    auto b = MakeWaypoint(NPoint(500, 300), "Weir");
    map->Show({a.get(), b.get()});
    map->Select({a.get(), b.get()});
    const CCoordinate b0 = b->GetCoordinate();
    const NPoint grab = map->GrabPoint(a.get());
    map->Drag(Tool(), {grab, grab + NPoint(40, 40)});
    ASSERT_TRUE(map->undo.CanUndo());

    // The library deletes one of them; undo and redo leave it alone.
    map->Show({b.get()});
    // The waypoint is off the map by now. It is marked deleted and then freed, while the recorded
    // step still covers both.
    a->MarkDeleted();
    a.reset();
    map->undo.Undo();
    EXPECT_EQ(b->GetCoordinate(), b0);
    map->undo.Redo();
    EXPECT_NE(b->GetCoordinate(), b0);
    map->undo.Undo();
    EXPECT_EQ(b->GetCoordinate(), b0);
    map->Show({});
}

TEST_F(CRToolMoveTest, EventsAfterTheDraggedFeatureWentDoNoHarm)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    map->Show({a.get()});
    map->Select({a.get()});
    const NPoint grab = map->GrabPoint(a.get());
    map->Mouse(Tool(), kCSEventMouseDown, grab);
    map->Mouse(Tool(), kCSEventMouseDragged, grab + NPoint(10, 10));
    map->Show({});
    a.reset(); // destroyed without a word to the tool
    // From here on, getting through the calls is the main point: none may touch the freed
    // waypoint.
    map->Mouse(Tool(), kCSEventMouseDragged, grab + NPoint(30, 10));
    map->Mouse(Tool(), kCSEventMouseUp, grab + NPoint(30, 10));
    map->undo.Undo();
    map->undo.Redo();
    EXPECT_EQ(Tool()->GetMoveMode(), kCRToolMoveNone);
}

TEST_F(CRToolMoveTest, AToolThatGoesWithItsRendererTakesItsStepsAlong)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    map->Show({a.get()});
    map->Select({a.get()});
    int user = 0;
    map->undo.RecordUndo([&] { user--; });
    const NPoint grab = map->GrabPoint(a.get());
    map->Drag(Tool(), {grab, grab + NPoint(40, 40)});
    EXPECT_EQ(map->undo.GetUndoName(), "Move");

    // A new scene makes a new renderer with new tools: the old tool's steps
    // go with it, the user's stay.
    PointerScene other;
    map->view->SetScene(&other);
    map->undo.Undo();
    // One undo gets straight to the user's step and takes 0 to -1. A leftover "Move" step would
    // have been undone instead, leaving 0.
    EXPECT_EQ(user, -1);
    EXPECT_FALSE(map->undo.CanUndo());
    map->Show({});
    // The other scene is a local and is destroyed before the map, so the view must not be left
    // pointing at it.
    map->view->SetScene(&map->scene);
}
