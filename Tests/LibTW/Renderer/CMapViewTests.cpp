/*
 * Drives a map view, mostly on a scene, through zooming, centring, fitting rectangles and
 * features, saving state, selection requests and changes of feature group. Where messages matter,
 * a recorder is attached after the set-up, so that the list holds just what the calls under test
 * sent, and the order of the list is part of the check. Outcomes are read back through the view's
 * getters and, for layout, from the renderer. Many expected levels follow from one rule: the world
 * is 256 pixels wide at level 0 and doubles with each level.
 */
#include "CFeatureLine.h"
#include "CFeatureWaypoint.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CTileServer.h"
#include "FeatureViewTestSupport.h"
#include "MapViewTestSupport.h"
#include "NNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Messages = std::vector<NBroadcastMsg>;

const CCoordinate kLondon(51.5, -0.12);

// The tolerance is in degrees; 1e-6 of latitude is about a tenth of a metre.
void ExpectNear(const CCoordinate& a, const CCoordinate& b, double tolerance = 1e-6)
{
    EXPECT_NEAR(a.GetLatitude(), b.GetLatitude(), tolerance);
    EXPECT_NEAR(a.GetLongitude(), b.GetLongitude(), tolerance);
}
} // namespace

TEST(CMapView, StartsWithItsDefaults)
{
    CMapView view;
    EXPECT_EQ(view.GetAttributes(), 0x77Fu);
    EXPECT_EQ(view.GetTool(), kMapToolMove);
    EXPECT_EQ(view.GetZoom(), 0);
    EXPECT_FALSE(view.GetCentre().IsSet());
    // Level 0 is the lowest level, so zooming in is the one direction left.
    EXPECT_EQ(view.GetFlags(), kMapViewCanZoomIn);
    EXPECT_NE(view.GetFeatureGroup(), nullptr);
    EXPECT_EQ(view.GetRenderer(), nullptr);
    // Without a scene the scene operations do nothing and the transforms answer zero.
    view.SetViewSize(NRectangle(0, 0, 100, 100));
    view.Redraw();
    EXPECT_TRUE(view.GetViewBounds().size.IsZero());
    EXPECT_EQ(view.CoordinateToPoint(kLondon), NPoint());
    EXPECT_FALSE(view.IsToolEnabled(kMapToolMove));
}

TEST(CMapView, MessageOrders)
{
    MapViewOnScene map;
    MessageRecorder recorder(map.view.get());

    map.view->SetViewSize(NRectangle(0, 0, 640, 480));
    // Listeners hear of the zoom and the visible area before the new bounds, so one that waits for
    // the bounds message finds the others already announced.
    EXPECT_EQ(recorder.Messages(), (Messages{kMsgMapViewZoom, kMsgMapViewVisible, kMsgMapViewBounds}));
    EXPECT_EQ(map.view->GetViewBounds(), NRectangle(0, 0, 640, 480));

    recorder.Clear();
    const int updates = map.RootUpdates();
    map.view->SetMaps({});
    EXPECT_EQ(recorder.Messages(), (Messages{kMsgMapViewMaps, kMsgMapViewVisible}));
    EXPECT_GT(map.RootUpdates(), updates);

    recorder.Clear();
    map.view->ShowCoordinate(kLondon, 12);
    // Showing a coordinate sets both level and centre, and the visible message arrives twice. A
    // listener must cope with the repeat.
    EXPECT_EQ(recorder.Messages(), (Messages{kMsgMapViewZoom, kMsgMapViewVisible, kMsgMapViewVisible}));

    recorder.Clear();
    map.view->SetCentre(CCoordinate(10, 10));
    // The first argument holds the bits to set and the second the bits to clear, so this call just
    // turns the scale off.
    map.view->SetAttributes(0, kMapViewShowScale);
    int marker = 0;
    // The second argument is handed on untouched as the message's parameter. The address of a
    // local int is enough to prove that.
    map.view->SetTool(kMapToolRuler, &marker);
    ASSERT_EQ(recorder.Messages(), (Messages{kMsgMapViewVisible, kMsgMapViewAttributes, kMsgMapViewTool}));
    EXPECT_EQ(recorder.entries[2].param, &marker);
    EXPECT_EQ(map.view->GetTool(), kMapToolRuler);
    EXPECT_EQ(map.view->GetAttributes(), 0x77Fu & ~kMapViewShowScale);

    // The theme's change redraws the scene.
    const int before = map.RootUpdates();
    // The view follows the shared theme that GetMapTheme returns; nobody passes it in. One load
    // must cost exactly one update of the root.
    GetMapTheme()->Load();
    EXPECT_EQ(map.RootUpdates(), before + 1);
}

TEST(CMapView, ZoomLevelsAreClamped)
{
    MapViewOnScene map;
    struct Case
    {
        int32_t given;
        int32_t shown;
    };
    // Negative levels are not simply clamped here: -2 asks for level 15, while -1 and INT32_MIN
    // give 0. Levels above 18 come down to 18.
    for (const Case& c : {Case{-2, 15}, Case{25, 18}, Case{-1, 0}, Case{7, 7}, Case{INT32_MIN, 0}})
    {
        map.view->ShowCoordinate(kLondon, c.given);
        EXPECT_EQ(map.view->GetZoom(), c.shown) << c.given;
    }
    // SetZoom keeps to the range 0 to 18, and INT32_MAX must end at 18 without overflowing on the
    // way.
    for (const Case& c : {Case{25, 18}, Case{-3, 0}, Case{INT32_MAX, 18}, Case{11, 11}})
    {
        map.view->SetZoom(c.given);
        EXPECT_EQ(map.view->GetZoom(), c.shown) << c.given;
    }

    // Zooming in at 18 stays there and still announces it.
    map.view->SetZoom(18);
    MessageRecorder recorder(map.view.get());
    map.view->ZoomIn();
    EXPECT_EQ(map.view->GetZoom(), 18);
    EXPECT_EQ(recorder.Messages(), (Messages{kMsgMapViewZoom, kMsgMapViewVisible, kMsgMapViewVisible}));
    const CCoordinate elsewhere(40.0, 3.0);
    // The optional coordinate becomes the new centre along with the level change.
    map.view->ZoomOut(&elsewhere);
    EXPECT_EQ(map.view->GetZoom(), 17);
    EXPECT_EQ(map.view->GetCentre(), elsewhere);
}

TEST(CMapView, CapabilityBitsFollowLevelAndOption)
{
    MapViewOnScene map;
    struct Case
    {
        int32_t level;
        uint32_t flags;
    };
    // Between the limits both bits are set, which makes 3. At 18 and at 0 the bit for the blocked
    // direction is missing.
    for (const Case& c : {Case{18, kMapViewCanZoomOut}, Case{0, kMapViewCanZoomIn}, Case{9, 3u}})
    {
        map.view->SetZoom(c.level);
        EXPECT_EQ(map.view->GetFlags(), c.flags) << c.level;
        EXPECT_EQ(map.view->HasFlag(kMapViewCanZoomIn), (c.flags & kMapViewCanZoomIn) != 0);
    }
    // Clearing the option takes away both directions at each level tried, the ones in the middle
    // included.
    map.view->SetAttributes(0, kMapViewCanZoom);
    for (int32_t level : {0, 9, 18})
    {
        map.view->SetZoom(level);
        EXPECT_EQ(map.view->GetFlags(), 0u) << level;
    }
    // The loop left the view at level 18, so zooming out is what comes back. The flags must be
    // worked out again here, without another SetZoom.
    map.view->SetAttributes(kMapViewCanZoom);
    EXPECT_EQ(map.view->GetFlags(), kMapViewCanZoomOut);
}

TEST(CMapView, ShowRectTakesTheDeepestFittingLevel)
{
    MapViewOnScene map(500, 500);
    struct Case
    {
        CCoordinateRect rect;
        int32_t level;
    };
    // The last rectangle is only about 2 pixels wide at level 15 (256 * 32768 / 360 * 0.0001) and
    // would fit much deeper. Its 15 is therefore the ceiling of the search, not the limit of what
    // fits.
    const Case cases[] = {
        // The whole world is 512 pixels at level 1: only level 0 fits.
        {CCoordinateRect(CCoordinate(85, -180), CCoordinate(-85, 180)), 0},
        // One degree of longitude is 364 pixels at 9 and 728 at 10.
        {CCoordinateRect(CCoordinate(10.1, 20.0), CCoordinate(10.0, 21.0)), 9},
        {CCoordinateRect(CCoordinate(10.0001, 20.0), CCoordinate(10.0, 20.0001)), 15},
    };
    for (const Case& c : cases)
    {
        map.view->ShowRect(c.rect);
        EXPECT_EQ(map.view->GetZoom(), c.level);
        ExpectNear(map.view->GetCentre(), c.rect.GetCenter());
    }

    // An empty rectangle changes nothing.
    MessageRecorder recorder(map.view.get());
    map.view->ShowRect(CCoordinateRect(kLondon, kLondon));
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(map.view->GetZoom(), 15);
}

TEST(CMapView, ShowFeatures)
{
    CFeatureWaypoint waypoint;
    waypoint.SetCoordinate(kLondon);
    {
        // A view smaller than the waypoint's symbol: level 15 on the waypoint.
        MapViewOnScene small(20, 20);
        small.view->ShowFeature(&waypoint);
        EXPECT_EQ(small.view->GetZoom(), 15);
        ExpectNear(small.view->GetCentre(), kLondon, 1e-5);

        // A line that fits at no level: level 0.
        CFeatureLine line;
        // Twenty degrees of longitude take 28 pixels at level 1, already more than the 20 pixel
        // view, so every level from 1 up is ruled out.
        line.SetPoints({CCoordinate(40, -10), CCoordinate(30, 10)});
        small.view->ShowFeatures({&line});
        EXPECT_EQ(small.view->GetZoom(), 0);
    }

    MapViewOnScene map(800, 600);
    map.view->ShowFeature(&waypoint);
    EXPECT_EQ(map.view->GetZoom(), 15);
    ExpectNear(map.view->GetCentre(), kLondon, 1e-5);

    // Two waypoints a degree of longitude apart: 1456 pixels at 11, 728 at 10.
    CFeatureWaypoint east;
    east.SetCoordinate(CCoordinate(51.5, 0.88));
    map.view->ShowFeatures({&waypoint, &east});
    EXPECT_EQ(map.view->GetZoom(), 10);
    // The middle of -0.12 and 0.88 is 0.38. At level 10 the tolerance of 0.01 degrees is about 7
    // pixels.
    EXPECT_NEAR(map.view->GetCentre().GetLongitude(), 0.38, 0.01);

    // Pairs at every spread land on the highest level that fits, as a scan
    // of every level finds it.
    for (const double spread : {0.001, 0.01, 0.05, 0.3, 2.0, 7.0, 30.0, 100.0, 170.0})
    {
        CFeatureWaypoint far;
        // The latitude falls by 0.3 of the spread, so even at 170 the far point (0.5, 169.88)
        // stays inside the world.
        far.SetCoordinate(CCoordinate(51.5 - spread * 0.3, -0.12 + spread));
        const std::vector<CFeature*> pair = {&waypoint, &far};
        // Zero doubles as "not found yet" and as the expected level when no level from 15 down to
        // 1 fits.
        int32_t expected = 0;
        const NSize view = map.view->GetViewBounds().size;
        for (int32_t level = 15; level >= 1 && expected == 0; level--)
        {
            // The frame is asked for afresh at each level instead of being scaled from another
            // one, so parts that do not grow with the map are measured correctly.
            const NSize frame = map.view->GetFeaturesFrame(pair, level).size;
            // The comparison is strict: a frame exactly as large as the view does not count as
            // fitting.
            if (frame.width < view.width && frame.height < view.height)
                expected = level;
        }
        map.view->ShowFeatures(pair);
        EXPECT_EQ(map.view->GetZoom(), expected) << spread;
    }

    // Nothing to show, or only features without bounds: no change.
    MessageRecorder recorder(map.view.get());
    // A waypoint that was never given a coordinate has no bounds to fit.
    CFeatureWaypoint unplaced;
    map.view->ShowFeatures({});
    map.view->ShowFeatures({&unplaced});
    EXPECT_TRUE(recorder.entries.empty());
}

TEST(CMapView, VisibleBoundsAndFeatures)
{
    MapViewOnScene map(1000, 800);
    // At level 0 the whole world is in view, cut to the world.
    map.view->SetZoom(0);
    // The view is 1000 pixels wide and the world 256 at this level, so uncut bounds would run far
    // past 180 degrees on both sides.
    CCoordinateRect bounds = map.view->GetVisibleBounds(0);
    EXPECT_NEAR(bounds.GetTopLeft().GetLongitude(), -180.0, 1e-9);
    EXPECT_NEAR(bounds.GetBottomRight().GetLongitude(), 180.0, 1e-9);
    EXPECT_LE(bounds.GetTopLeft().GetLatitude(), 90.0);

    map.view->ShowCoordinate(kLondon, 12);
    bounds = map.view->GetVisibleBounds(0);
    EXPECT_TRUE(bounds.ContainsCoordinate(kLondon));
    const double span = bounds.GetBottomRight().GetLongitude() - bounds.GetTopLeft().GetLongitude();
    // At level 12 the world is 256 * 4096 pixels wide, so 1000 pixels cover about 0.343 degrees.
    EXPECT_NEAR(span, 1000.0 * 360.0 / (256.0 * 4096.0), 1e-3);
    // The argument widens the area around the view; zero gives the view itself.
    const CCoordinateRect wider = map.view->GetVisibleBounds(100);
    EXPECT_TRUE(wider.Contains(bounds));

    CFeatureWaypoint inside, outside;
    inside.SetCoordinate(CCoordinate(51.5, -0.1));
    outside.SetCoordinate(CCoordinate(10, 10));
    CFeatureLine crossing;
    // Both ends lie about 5 degrees away while the view reaches only 0.17 degrees to each side.
    // The line must still count as visible because it passes through.
    crossing.SetPoints({CCoordinate(51.6, -5.0), CCoordinate(51.4, 5.0)});
    CFeatureGroup group;
    group.SetFeatures({&inside, &outside, &crossing});
    map.view->SetFeatureGroup(&group);
    std::vector<CFeature*> visible = map.view->GetVisibleFeatures(0);
    EXPECT_EQ(visible.size(), 2u);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), &outside), 0);
    // The group is declared after the map and is destroyed first, so it is taken out of the view
    // while both exist.
    map.view->SetFeatureGroup(nullptr);
}

TEST(CMapView, SavedStateIsCheckedBeforeUse)
{
    // NaN makes every ordered comparison false, so range checks that only look for values outside
    // the limits would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The two flags decide which keys are written at all, so a missing value differs from a bad
    // one. The expected result is true as soon as one of the two values could be used: a good zoom
    // beside a NaN centre restores the zoom and keeps the old centre.
    struct Case
    {
        const char* name;
        bool hasZoom;
        int32_t zoom;
        bool hasCentre;
        CCoordinate centre;
        bool restored;
        int32_t shownZoom;
        CCoordinate shownCentre;
    };
    const CCoordinate start(1, 2);
    const Case cases[] = {
        {"good", true, 9, true, kLondon, true, 9, kLondon},
        {"zoom 25", true, 25, true, kLondon, true, 18, kLondon},
        {"zoom -3", true, -3, false, {}, true, 0, start},
        {"NaN centre", true, 4, true, CCoordinate(nan, 3.0), true, 4, start},
        {"NaN centre only", false, 0, true, CCoordinate(10.0, nan), false, 6, start},
        {"nothing", false, 0, false, {}, false, 6, start},
        {"same zoom", true, 6, true, kLondon, true, 6, kLondon},
    };
    for (const Case& c : cases)
    {
        MapViewOnScene map;
        // Every row starts from the same place and level 6, before the recorder is attached.
        // Whatever the state fails to supply must still read as this.
        map.view->ShowCoordinate(start, 6);
        NDictionary state;
        if (c.hasZoom)
            state.SetValue(kMapViewStateZoom, NNumber(c.zoom));
        if (c.hasCentre)
            state.SetValue(kMapViewStateCentre, c.centre.ToDictionary());
        MessageRecorder recorder(map.view.get());
        EXPECT_EQ(map.view->RestoreState(state), c.restored) << c.name;
        EXPECT_EQ(map.view->GetZoom(), c.shownZoom) << c.name;
        ExpectNear(map.view->GetCentre(), c.shownCentre);
        // The views lay themselves out again only for a new zoom.
        const Messages expected =
            c.shownZoom != 6 ? Messages{kMsgMapViewZoom, kMsgMapViewVisible} : Messages{kMsgMapViewVisible};
        // The rows that restore nothing expect the visible message too, so its arrival does not
        // show that the state was accepted.
        EXPECT_EQ(recorder.Messages(), expected) << c.name;
        // The layout stays finite.
        const NRectangle frame = map.Renderer()->GetMapLayerView()->GetFrame();
        // A NaN centre that got through would spread by way of the projection into the layer's
        // origin, where the getters checked above might not show it.
        EXPECT_TRUE(std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y)) << c.name;
    }

    // A saved state comes back whole.
    MapViewOnScene map;
    map.view->ShowCoordinate(kLondon, 13);
    NDictionary saved;
    map.view->SaveState(saved);
    EXPECT_EQ(saved.GetInt32(kMapViewStateZoom), 13);
    // A second view that never saw the position proves that the dictionary alone carries it.
    MapViewOnScene other;
    EXPECT_TRUE(other.view->RestoreState(saved));
    EXPECT_EQ(other.view->GetZoom(), 13);
    ExpectNear(other.view->GetCentre(), kLondon);
}

TEST(CMapView, SelectionRequests)
{
    MapViewOnScene map;
    CFeatureWaypoint a, b;
    a.SetCoordinate(kLondon);
    b.SetCoordinate(CCoordinate(50, 1));
    CFeatureGroup group;
    group.SetFeatures({&a, &b});
    map.view->SetFeatureGroup(&group);
    MessageRecorder recorder(map.view.get());

    // Nothing selected: 0 and no message.
    EXPECT_EQ(map.view->RequestRemoveSelection(), kNoErr);
    EXPECT_EQ(map.view->RequestEditSelection(), kNoErr);
    EXPECT_TRUE(recorder.entries.empty());

    // Given in the opposite order to the group's features, so the check further down can tell that
    // a request keeps the order of selection.
    group.SetSelection({&b, &a});
    EXPECT_EQ(recorder.Messages(), Messages{kMsgMapViewSelection});
    // Copies each parameter while the message is being delivered, so the test does not rely on the
    // sender's data afterwards. The type behind the void pointer depends on the message: a vector
    // of features for the two requests, a MapContextInfo for the menu. Each cast must stay under
    // its own message check.
    struct Capture : NListener
    {
        std::vector<std::pair<NBroadcastMsg, std::vector<CFeature*>>> got;
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            if (message == kMsgMapViewRemoveRequest || message == kMsgMapViewEditRequest)
                got.push_back({message, *static_cast<std::vector<CFeature*>*>(param)});
            if (message == kMsgMapViewContextMenu)
                info = *static_cast<MapContextInfo*>(param);
        }
        MapContextInfo info;
    } capture;
    map.view->AddListener(&capture);
    EXPECT_EQ(map.view->RequestRemoveSelection(), kNoErr);
    EXPECT_EQ(map.view->RequestEditSelection(), kNoErr);
    ASSERT_EQ(capture.got.size(), 2u);
    EXPECT_EQ(capture.got[0].first, kMsgMapViewRemoveRequest);
    EXPECT_EQ(capture.got[0].second, (std::vector<CFeature*>{&b, &a}));
    EXPECT_EQ(capture.got[1].first, kMsgMapViewEditRequest);

    // The option bits forbid them.
    map.view->SetAttributes(0, kMapViewCanRemove | kMapViewCanEdit);
    // Two features are still selected, so the error comes from the missing option and not from an
    // empty selection, which answers kNoErr. No request may reach the listener either.
    EXPECT_EQ(map.view->RequestRemoveSelection(), kNErrPermission);
    EXPECT_EQ(map.view->RequestEditSelection(), kNErrPermission);
    EXPECT_EQ(capture.got.size(), 2u);

    // Context menus: the item only with exactly one selected feature.
    map.view->ShowCoordinate(kLondon, 10);
    // This point falls at the middle of the view, where the line above has put London, so the
    // coordinate reported must be close to it.
    map.view->RequestContextMenu(NPoint(400, 300), 7);
    EXPECT_EQ(capture.info.item, -1);
    EXPECT_EQ(capture.info.selection.size(), 2u);
    EXPECT_EQ(capture.info.point, NPoint(400, 300));
    ExpectNear(capture.info.coordinate, kLondon, 0.01);
    group.SetSelection({&a});
    map.view->RequestContextMenu(NPoint(0, 0), 7);
    EXPECT_EQ(capture.info.item, 7);
    // The top left corner lies west of the centre.
    EXPECT_LT(capture.info.coordinate.GetLongitude(), kLondon.GetLongitude());
    // The listener is declared after the map and is destroyed first, so it must be unhooked before
    // the end of the test.
    map.view->RemoveListener(&capture);
}

TEST(CMapView, FollowsItsFeatureGroup)
{
    MapViewOnScene map;
    CFeatureGroup* own = map.view->GetFeatureGroup();
    MessageRecorder recorder(map.view.get());
    CFeatureWaypoint a;
    a.SetCoordinate(kLondon);
    {
        // The inner scope ends the group's life while the view still uses it, which is the case
        // checked after the block.
        CFeatureGroup group;
        map.view->SetFeatureGroup(&group);
        EXPECT_EQ(map.view->GetFeatureGroup(), &group);
        group.SetFeatures({&a});
        group.SetSelection({&a});
        group.NotifyChanged(); // reveal: shows the selection
        EXPECT_EQ(map.view->GetZoom(), 15);
        EXPECT_EQ(recorder.Count(kMsgMapViewFeatures), 2u);
        EXPECT_EQ(recorder.Count(kMsgMapViewSelection), 1u);
        // Cleared as the last step of the scope, so what is recorded next comes from the group's
        // destruction alone.
        recorder.Clear();
    }
    // The group's destruction falls back to the view's own group.
    EXPECT_EQ(map.view->GetFeatureGroup(), own);
    EXPECT_EQ(recorder.Messages(), Messages{kMsgMapViewFeatures});
}

// Held, the map makes no views for its group; let go, it makes them once at
// the zoom set meanwhile, drawn where the feature lies.
TEST(CMapView, HeldFeatureViewsAreMadeWhenLetGo)
{
    // Starts two levels away from the one checked later. A view made too early would carry the
    // frame of the wrong level.
    FeatureMap map(kFeatureTestZoom - 2);
    map.view->SetFeatureViewsHeld(true);
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {{0.0f, 0.0f}, {40.0f, 30.0f}});
    map.Show({line.get()});
    map.view->SetZoom(kFeatureTestZoom);
    EXPECT_TRUE(map.view->AreFeatureViewsHeld());
    EXPECT_EQ(map.view->GetFeatureGroup(), &map.group);
    // The group is already attached, yet the line has no view while the hold lasts.
    EXPECT_EQ(map.ViewOf(line.get()), nullptr);

    MessageRecorder recorder(map.view.get());
    map.view->SetFeatureViewsHeld(false);
    // Letting go a second time must do nothing; a second features message would break the
    // comparison below.
    map.view->SetFeatureViewsHeld(false);
    EXPECT_EQ(recorder.Messages(), Messages{kMsgMapViewFeatures});
    CRFeatureView* view = map.ViewOf(line.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrame(), view->GetFrameAtZoom(kFeatureTestZoom));
    const CImage image = DrawView(view);
    // The point (20, 15) is the middle of the line and must be painted. At x = 30 the line is at y
    // = 22.5, so (30, 5) is well clear of it.
    EXPECT_GT(ProbeAt(image, view->GetFrame(), FeatureMap::Point(20.0f, 15.0f))[3], 0);
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), FeatureMap::Point(30.0f, 5.0f))[3], 0);
}

TEST(CMapView, BeaconsListedTwiceAreRemovedTwice)
{
    CMapView view;
    CLocationBeacon first, second;
    CLocationBeacon* a = &first;
    CLocationBeacon* b = &second;
    MessageRecorder recorder(&view);
    view.SetBeacons({a, b, a});
    EXPECT_EQ(view.GetBeacons().size(), 3u);
    // One call takes out both entries for the same beacon.
    view.RemoveBeacon(a);
    EXPECT_EQ(view.GetBeacons(), std::vector<CLocationBeacon*>{b});
    view.RemoveBeacon(nullptr);
    // One message each for the set, the removal and the null removal, which changes nothing and is
    // announced all the same.
    EXPECT_EQ(recorder.Messages(), (Messages{kMsgMapViewBeacons, kMsgMapViewBeacons, kMsgMapViewBeacons}));
}

TEST(CMapView, HitCodes)
{
    struct Case
    {
        int32_t code;
        int32_t index;
        int32_t flagged;
        int32_t value;
    };
    // A negative code is a miss, and all three functions turn it into -1, -2 included. Otherwise
    // the index is in the low bits and the value is the code unchanged. Bit 0x40000000 marks a
    // flagged hit; 0x01000000 in the last row is neither part of the index nor that mark, so the
    // flagged index stays -1.
    const Case cases[] = {
        {-1, -1, -1, -1},
        {-2, -1, -1, -1},
        {5, 5, -1, 5},
        {0x40000000 | 12, 12, 12, 0x40000000 | 12},
        {0x01000003, 3, -1, 0x01000003},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CMapView::GetHitIndex(c.code), c.index) << c.code;
        EXPECT_EQ(CMapView::GetHitFlaggedIndex(c.code), c.flagged) << c.code;
        EXPECT_EQ(CMapView::GetHitValue(c.code), c.value) << c.code;
    }
}
