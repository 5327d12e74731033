/*
 * Tests what the map tools have in common: how the tools layer creates and switches them, and how
 * the base tool handles scrolling, keys, drags, hover broadcasts, status text, undo steps and
 * preview views. Most tests build a ToolMap, send events straight to a tool, and read the effect
 * from the map view, its broadcasts or the undo stacks. Option bits are switched through
 * SetAttributes, whose first argument sets bits and whose second clears them. Declaration order
 * matters throughout: what the map refers to must outlive it or be taken off it first.
 */
#include "CRTool.h"

#include "../FeatureTestSupport.h"
#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CMapAnnotation.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CRToolMove.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The last 'mhov' coordinate heard.
struct HoverRecorder : NListener
{
    // Counts broadcasts as well as keeping the last, because a test must tell "sent again" from
    // "not sent".
    int count = 0;
    CCoordinate last;
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgMapViewHover)
        {
            count++;
            // Copied out, so that the test can look at it after the broadcast has returned.
            last = *static_cast<CCoordinate*>(param);
        }
    }
};

// The caller owns the result; the tests here put it in a unique_ptr.
CFeatureWaypoint* MakeWaypoint(const CCoordinate& coordinate, const char* name = "Mill")
{
    auto* waypoint = new CFeatureWaypoint;
    waypoint->SetCoordinate(coordinate);
    waypoint->SetName(name);
    waypoint->SetType(102);
    return waypoint;
}
} // namespace

// Follows one layer through a series of tool changes: another tool, the same tool again, and a
// type the layer has no tool for. Exactly the tool of the current type is to be active, or none.
TEST(CRToolsLayer, MakesTheToolsAndFollowsTheMapViewsTool)
{
    ToolMap map(kMapToolMove);
    CRToolsLayer* tools = map.Tools();
    ASSERT_NE(tools, nullptr);
    std::vector<int32_t> types;
    for (CRTool* tool : tools->GetTools())
    {
        types.push_back(tool->GetToolType());
        EXPECT_EQ(tool->IsVisible(), tool->IsType(kMapToolMove));
        EXPECT_TRUE(tool->IsSet(kCRToolDragTracking | kCSViewKeyboard | kCSViewMouse));
    }
    // The order is part of the check. Type 0 is missing here although the factory can make it,
    // which is why choosing it later leaves no tool active.
    EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_NE(map.Active(), nullptr);
    EXPECT_TRUE(map.Active()->IsType(kMapToolMove));
    EXPECT_TRUE(map.Active()->IsActive());
    // The tool fills the map layer, the tool layer's size.
    EXPECT_EQ(map.Active()->GetFrame().size, tools->GetBounds().size);

    map.view->SetTool(kMapToolSelect);
    EXPECT_TRUE(map.Active()->IsType(kMapToolSelect));
    EXPECT_FALSE(map.Tool(kMapToolMove)->IsActive());
    EXPECT_FALSE(map.Tool(kMapToolMove)->IsVisible());

    // The same type again goes through deactivation: its status text goes.
    map.Active()->SetStatusText("Lambeth Bridge");
    ASSERT_EQ(map.view->GetAnnotations().size(), 1u);
    // Cleared so that a "SetFocus" found afterwards must come from the second SetTool and not from
    // the earlier switches.
    map.scene.log.clear();
    map.view->SetTool(kMapToolSelect);
    EXPECT_TRUE(map.Active()->IsActive());
    EXPECT_TRUE(map.view->GetAnnotations().empty());
    EXPECT_NE(std::find(map.scene.log.begin(), map.scene.log.end(), "SetFocus"), map.scene.log.end());

    // Type 0 has no tool: none is active.
    map.view->SetTool(kMapToolPlain);
    EXPECT_EQ(map.Active(), nullptr);
    for (CRTool* tool : tools->GetTools())
        EXPECT_FALSE(tool->IsActive());

    // The renderer's tool query is the layer's answer, by the option bits.
    EXPECT_TRUE(map.view->IsToolEnabled(kMapToolSelect));
    // Clears one bit only; the tool stays the current one, but the query now answers no. The move
    // tool below is checked with both its pan and drag bits cleared.
    map.view->SetAttributes(0, kMapViewCanSelect);
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolSelect));
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolPlain));
    map.view->SetAttributes(0, kMapViewCanPan | kMapViewCanDrag);
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolMove));
}

// Runs one step past each end of the range: -1 and 7 must give null, 0 to 6 a tool.
TEST(CRTool, FactoryMakesTheSevenTypesOnly)
{
    ToolMap map;
    for (int32_t type = -1; type <= 7; type++)
    {
        CRTool* tool = CreateTool(map.view->GetRenderer(), type);
        EXPECT_EQ(tool != nullptr, type >= 0 && type <= 6) << type;
        if (tool != nullptr)
        {
            EXPECT_TRUE(tool->IsType(type));
            // A new tool starts hidden; it is the layer that shows the tool in use.
            EXPECT_FALSE(tool->IsVisible());
        }
        // The tool was never put into a layer, so the test has to delete it. For the types out of
        // range this deletes null, which does nothing.
        delete tool;
    }
}

// Table test: each row clears some option bits, sends one event and states the result and the
// change in zoom. A cleared bit must give kNErrNotHandled and leave the map as it was.
TEST(CRTool, ScrollAndWheelFollowTheOptionBits)
{
    ToolMap map;
    CRTool* tool = map.Active();
    struct Case
    {
        // Option bits taken away for the row; 0 leaves the defaults.
        NBitfield clear;
        CSceneEventKind kind;
        float y;
        NStatus result;
        // Levels relative to the zoom before the event, since earlier rows have already moved it.
        // The wheel counts by its sign: -2.0 still goes one level, and 0.0 is handled without
        // zooming.
        int32_t zoomChange;
    };
    const Case cases[] = {
        {kMapViewCanPan, kCSEventMouseScroll, 10.0f, kNErrNotHandled, 0},
        {kMapViewCanZoom, kCSEventMouseWheel, 1.0f, kNErrNotHandled, 0},
        {0, kCSEventMouseWheel, 1.0f, kNoErr, 1},
        {0, kCSEventMouseWheel, -2.0f, kNoErr, -1},
        {0, kCSEventMouseWheel, 0.0f, kNoErr, 0},
    };
    for (const Case& c : cases)
    {
        // Puts back the bits that the previous row cleared, before this row clears its own.
        map.view->SetAttributes(kMapViewDefaultOptions);
        map.view->SetAttributes(0, c.clear);
        const int32_t zoom = map.view->GetZoom();
        const CCoordinate before = map.view->GetCentre();
        CSceneEvent event(kCSEventMouse, c.kind);
        // Both deltas get the row's value, so one field serves wheel and scroll rows alike.
        event.SetWheelDelta(NPoint(0.0f, c.y));
        event.SetScrollDelta(NPoint(0.0f, c.y));
        EXPECT_EQ(tool->HandleEvent(event), c.result) << c.kind << " " << c.y;
        EXPECT_EQ(map.view->GetZoom(), zoom + c.zoomChange);
        // The centre is compared only for refused events, which must not move the map.
        if (c.result != kNoErr)
        {
            EXPECT_EQ(map.view->GetCentre(), before);
        }
    }
}

// Compares the centre's point before and after. This works because CoordinateToPoint gives
// positions that do not shift with the centre; the centre moves by the delta itself, 40 and -30,
// to within a pixel.
TEST(CRTool, ScrollPansByTheDelta)
{
    ToolMap map;
    CRTool* tool = map.Active();
    const NPoint before = map.view->CoordinateToPoint(map.view->GetCentre());
    CSceneEvent scroll(kCSEventMouse, kCSEventMouseScroll);
    scroll.SetScrollDelta(NPoint(40.0f, -30.0f));
    EXPECT_EQ(tool->HandleEvent(scroll), kNoErr);
    const NPoint after = map.view->CoordinateToPoint(map.view->GetCentre());
    EXPECT_NEAR(after.x - before.x, 40.0f, 1.0f);
    EXPECT_NEAR(after.y - before.y, -30.0f, 1.0f);
}

// Sends Escape before, during and after a drag. Only the one during the drag is taken; the others
// come back as kNErrNotHandled.
TEST(CRTool, EscapeEndsOnlyARunningDrag)
{
    ToolMap map(kMapToolZoom);
    CRTool* tool = map.Active();
    EXPECT_EQ(map.Key(tool, kCSKeyEscape), kNErrNotHandled);

    const int32_t zoom = map.view->GetZoom();
    map.Mouse(tool, kCSEventMouseDown, NPoint(100, 100));
    map.Mouse(tool, kCSEventMouseDragged, NPoint(200, 180));
    ASSERT_TRUE(tool->IsDragging());
    // The drag goes from x = 100 to 200, so the rectangle is 100 wide. After Escape it must be
    // back to an empty one.
    EXPECT_NEAR(tool->GetDragRect().size.width, 100.0f, 0.01f);
    EXPECT_EQ(map.Key(tool, kCSKeyEscape), kNoErr);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_EQ(tool->GetDragRect(), NRectangle());
    // The release after the cancel zooms to no box: one level in at most.
    EXPECT_EQ(map.view->GetZoom(), zoom);
    EXPECT_EQ(map.Key(tool, kCSKeyEscape), kNErrNotHandled);
}

// The keys only broadcast requests. Nobody acts on them here, so the waypoint stays selected and
// the edit keys still have something to ask for after the remove keys.
TEST(CRTool, KeysAskToRemoveOrEditTheSelection)
{
    std::unique_ptr<CFeatureWaypoint> waypoint(MakeWaypoint(CCoordinate(51.5, -0.12)));
    ToolMap map;
    map.Show({waypoint.get()});
    map.Select({waypoint.get()});
    MessageRecorder recorder(map.view.get());
    CRTool* tool = map.Active();
    EXPECT_EQ(map.Key(tool, kCSKeyBackspace), kNoErr);
    EXPECT_EQ(map.Key(tool, kCSKeyDelete), kNoErr);
    EXPECT_EQ(map.Key(tool, kCSKeyReturn), kNoErr);
    EXPECT_EQ(map.Key(tool, kCSKeyEnter), kNoErr);
    EXPECT_EQ(map.Key(tool, kCSKeyOther), kNErrNotHandled);
    // Backspace and Delete make the two remove requests, Return and Enter the two edit requests.
    EXPECT_EQ(recorder.Count(kMsgMapViewRemoveRequest), 2u);
    EXPECT_EQ(recorder.Count(kMsgMapViewEditRequest), 2u);

    map.view->SetAttributes(0, kMapViewCanRemove | kMapViewCanEdit);
    // With the option bits cleared the key is answered with kNErrPermission, which differs from
    // the kNErrNotHandled of a key the tool does not know.
    EXPECT_EQ(map.Key(tool, kCSKeyDelete), kNErrPermission);
    EXPECT_EQ(map.Key(tool, kCSKeyReturn), kNErrPermission);
    map.Show({});
}

// A move sends the coordinate under the pointer, and leaving sends one more broadcast with an
// unset coordinate, so listeners must test IsSet before using it.
TEST(CRTool, PointerCoordinateIsBroadcastAndUnsetOnLeaving)
{
    ToolMap map;
    HoverRecorder hover;
    map.view->AddListener(&hover);
    CRTool* tool = map.Active();
    const NPoint point(300, 200);
    map.Mouse(tool, kCSEventMouseMoved, point);
    ASSERT_EQ(hover.count, 1);
    const CCoordinate expected = map.SceneCoordinate(point);
    EXPECT_NEAR(hover.last.GetLatitude(), expected.GetLatitude(), 1e-9);
    EXPECT_NEAR(hover.last.GetLongitude(), expected.GetLongitude(), 1e-9);

    map.Mouse(tool, kCSEventMouseExited, point);
    EXPECT_EQ(hover.count, 2);
    EXPECT_FALSE(hover.last.IsSet());

    map.view->SetAttributes(0, kMapViewSendHover);
    // With the hover bit cleared neither the move nor the exit is sent, so the count stays at 2.
    map.Mouse(tool, kCSEventMouseMoved, point);
    map.Mouse(tool, kCSEventMouseExited, point);
    EXPECT_EQ(hover.count, 2);
    // The recorder is declared after the map and so destroyed before it. It has to be unregistered
    // while it still exists.
    map.view->RemoveListener(&hover);
}

// The text is placed where the scene reports the pointer, not at the place of an event, so the
// test sets the scene's location before each call.
TEST(CRTool, StatusTextIsAnAnnotationAtThePointer)
{
    ToolMap map;
    CRTool* tool = map.Active();
    map.scene.location = NPoint(250, 150);
    tool->SetStatusText("1.2 km");
    ASSERT_EQ(map.view->GetAnnotations().size(), 1u);
    CMapAnnotation* annotation = map.view->GetAnnotations().front();
    EXPECT_EQ(annotation, tool->GetStatusAnnotation());
    EXPECT_EQ(annotation->GetText(), "1.2 km");
    const CCoordinate expected = map.SceneCoordinate(NPoint(250, 150));
    EXPECT_NEAR(annotation->GetCoordinate().GetLatitude(), expected.GetLatitude(), 1e-9);

    map.scene.location = NPoint(260, 150);
    tool->SetStatusText("1.3 km");
    // A second text takes the place of the first; annotations do not pile up.
    EXPECT_EQ(map.view->GetAnnotations().size(), 1u);
    EXPECT_EQ(tool->GetStatusAnnotation()->GetText(), "1.3 km");

    // An empty text takes the annotation off the map, and the tool then reports null.
    tool->SetStatusText("");
    EXPECT_EQ(tool->GetStatusAnnotation(), nullptr);
    EXPECT_TRUE(map.view->GetAnnotations().empty());
}

// Mixes a user's undo step with steps of the tool on one stack. EndUndo must remove the tool's
// from both undo and redo and leave the user's alone.
TEST(CRTool, EndingUndoTakesOutOnlyTheToolsOwnSteps)
{
    ToolMap map;
    CRTool* tool = map.Tool(kMapToolSelect);
    int user = 0, toolValue = 0;
    // Recorded directly, not through the tool, so it is the step that has to survive.
    map.undo.RecordUndo([&] { user--; });
    // Undoing a step records its opposite, and recording during an undo goes to the redo stack.
    // The closures refer to the test's locals and to step itself, so they must not run after the
    // test has ended.
    std::function<void()> step = [&]
    {
        toolValue--;
        tool->AddUndo(
            [&]
            {
                toolValue++;
                step();
            },
            "UndoRoute");
    };
    tool->AddUndo(step, "UndoRoute");
    tool->AddUndo(step, "UndoRoute");
    EXPECT_TRUE(tool->HasRecordedUndo());
    // The undo stack was user, tool, tool. This leaves user, tool there and one tool step to redo,
    // so both stacks hold something for EndUndo to remove.
    map.undo.Undo(); // one tool step to the redo stack
    EXPECT_TRUE(map.undo.CanRedo());

    tool->EndUndo();
    EXPECT_FALSE(tool->HasRecordedUndo());
    EXPECT_FALSE(map.undo.CanRedo());
    ASSERT_TRUE(map.undo.CanUndo());
    // The next undo reaches the user's step at once, which takes user from 0 to -1 and empties the
    // stack.
    map.undo.Undo();
    EXPECT_EQ(user, -1);
    EXPECT_FALSE(map.undo.CanUndo());
}

// Asks the tool about each kind of feature directly. A waypoint or a line is movable as a whole, a
// locked waypoint, a track or null is not, and a route depends on the point.
TEST(CRTool, WhatIsMovable)
{
    std::unique_ptr<CFeatureWaypoint> waypoint(MakeWaypoint(CCoordinate(51.5, -0.12)));
    std::unique_ptr<CFeatureWaypoint> locked(MakeWaypoint(CCoordinate(51.5, -0.11)));
    locked->SetAttributes(kLibraryObjectLocked);
    CFeatureLine line;
    line.SetPoints({CCoordinate(51.501, -0.125), CCoordinate(51.502, -0.115)});
    CFeatureTrack track;
    ToolMap map;
    auto route = std::make_unique<CFeatureRoute>();
    // The points are chosen in scene pixels, 150 apart at y = 400, so the map must exist before
    // the route is made.
    route->SetSegments({new CRouteSegment(map.SceneCoordinate(NPoint(200, 400))),
                        new CRouteSegment(map.SceneCoordinate(NPoint(350, 400))),
                        new CRouteSegment(map.SceneCoordinate(NPoint(500, 400)))});
    map.Show({waypoint.get(), locked.get(), &line, route.get()});
    CRTool* tool = map.Active();
    // HitTestMovable takes tool coordinates while the positions here are scene ones.
    auto inTool = [&](const NPoint& scene) { return CSceneView::ConvertPoint(scene, nullptr, tool); };

    // The point (0, 0) is nowhere near the waypoint or the line, which shows that it does not
    // matter for these kinds.
    EXPECT_EQ(tool->HitTestMovable(waypoint.get(), NPoint()), kCSHitView);
    EXPECT_EQ(tool->HitTestMovable(&line, NPoint()), kCSHitView);
    EXPECT_EQ(tool->HitTestMovable(locked.get(), NPoint()), kCSHitNone);
    EXPECT_EQ(tool->HitTestMovable(&track, NPoint()), kCSHitNone);
    EXPECT_EQ(tool->HitTestMovable(nullptr, NPoint()), kCSHitNone);
    // A route only at one of its points.
    const int32_t atPoint = tool->HitTestMovable(route.get(), inTool(NPoint(350, 400)));
    // The answer for a route carries the index of the point hit: (350, 400) is the second, so 1.
    // At x = 275, halfway between two points, the route's line alone does not count.
    EXPECT_EQ(CMapView::GetHitFlaggedIndex(atPoint), 1);
    EXPECT_EQ(tool->HitTestMovable(route.get(), inTool(NPoint(275, 400))), kCSHitNone);
    EXPECT_EQ(tool->HitTestMovable(route.get(), inTool(NPoint(350, 100))), kCSHitNone);

    // Without the drag option even the waypoint that was movable above is refused.
    map.view->SetAttributes(0, kMapViewCanDrag);
    EXPECT_EQ(tool->HitTestMovable(waypoint.get(), NPoint()), kCSHitNone);
    // The route was made after the map and is destroyed before it, so the map has to drop it
    // first.
    map.Show({});
}

// Makes a preview for a line that is not otherwise shown on the map. It starts hidden, and hit
// testing, context menu and selection marks are off, so it cannot get in the way of the real
// features.
TEST(CRTool, PreviewViewsAreHiddenHalfOpaqueAndInert)
{
    CFeatureLine line;
    line.SetPoints({CCoordinate(51.501, -0.125), CCoordinate(51.502, -0.115)});
    ToolMap map;
    CRTool* tool = map.Active();
    const std::vector<CRFeatureView*> views = tool->MakeContentViews({&line});
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.front()->GetFeature(), &line);
    EXPECT_FALSE(views.front()->IsVisible());
    EXPECT_FLOAT_EQ(views.front()->GetOpacity(), 0.5f);
    EXPECT_FALSE(views.front()->IsSet(kCSViewContextMenu));
    EXPECT_FALSE(views.front()->IsSet(kCSViewHitTest));
    EXPECT_FALSE(views.front()->IsSet(kCRFeatureViewShowsSelection));
    // Removal goes by feature, not by view; afterwards the map has no view for the line.
    tool->RemoveContentFeatures({&line});
    EXPECT_EQ(map.ViewOf(&line), nullptr);
}
