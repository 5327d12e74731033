/*
 * Runs label placement over a fake scene and a manual clock. Tests put tiles with labels into a
 * list, start a pass by a zoom, a refresh or a map message, and then look up label views by a key
 * made of the tile's number, its location and the label's serial. Where labels compete, priority
 * decides, then key order; a label that loses has no view or a faded one. Zooms place at once but
 * pans wait for a timer, so the clock must be advanced before their result can be seen. The last
 * test takes its tiles from a real tiles layer instead of the list.
 */
#include "CRLabelsLayer.h"

#include "../../Graphics/FakeScene.h"
#include "CMapPack.h"
#include "CMapView.h"
#include "CRLayerTiles.h"
#include "CTile.h"
#include "CTileLabel.h"
#include "NMainLoop.h"

#include <gtest/gtest.h>

namespace
{
CTileLabel* MakeLabel(const NRectangle& frame, float priority)
{
    auto* label = new CTileLabel();
    label->SetFrame(frame);
    label->SetPriority(priority);
    // Four bytes per pixel: a 40 x 12 label has rows of 160 bytes and 1920 bytes in all.
    label->SetImage(CImage(int32_t(frame.size.width), int32_t(frame.size.height),
                           int32_t(frame.size.width) * 4, kCImageFormatRGBA32,
                           NData(NIndex(frame.size.width * frame.size.height * 4), nullptr)));
    return label;
}

// Complete tiles at zoom 3 holding labels, visited in order; the test's
// clock is manual, so the 1.5 s placement timer is pumped.
class CRLabelsLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock turns manual before the layer exists, so none of the layer's timers can start
        // on the real one.
        NMainLoop::SetManualClock(500.0);
        // The list is read when the layer calls, so tiles added after SetUp are seen. One call is
        // one placement pass, which is what `visits` counts.
        CRTileVisitor visitor = [this](const std::function<void(CTile*)>& function)
        {
            visits++;
            for (CTile* tile : tiles)
                function(tile);
        };
        layer = new CRLabelsLayer(&scene, visitor, [this] { return zoom; });
        scene.GetRootView()->AddSubview(layer);
    }
    void TearDown() override
    {
        // The layer goes before the tiles it visits are released, and the clock is handed back
        // last.
        scene.GetRootView()->RemoveSubview(layer, true);
        for (CTile* tile : tiles)
            tile->Release();
        NMainLoop::ClearManualClock();
    }

    // The 7 must match the first part of the key in ViewOf. Labels are set before the tile is
    // marked complete, and the fixture keeps the reference until TearDown.
    CTile* AddTile(int x, const CTileLabelList& labels)
    {
        auto* tile = new CTile(CTileLocation(x, 0, zoom), 7);
        tile->SetLabels(labels);
        tile->SetComplete();
        tiles.push_back(tile);
        return tile;
    }

    // Needs an earlier placement at the current zoom, because the zoom view is dereferenced. The
    // result is null for a label without a view.
    CSceneView* ViewOf(CTile* tile, CTileLabel* label) const
    {
        return layer->GetZoomView(zoom)->GetLabelView({7, tile->GetLocation(), label->GetSerial()});
    }

    void FinishAnimations()
    {
        // Brings running animations to their end, so opacity and scale can be compared with final
        // values.
        for (CSceneView* view : layer->GetZoomView(zoom)->GetSubviews())
            FakeScene::LayerOf(view)->FinishRunning();
    }

    FakeScene scene;
    CRLabelsLayer* layer = nullptr;
    std::vector<CTile*> tiles;
    int32_t zoom = 3;
    int visits = 0;
};
} // namespace

TEST_F(CRLabelsLayerTest, OnlyTheHigherPriorityOfTwoLabelsFivePixelsApartIsShown)
{
    // The first label ends at x = 50 and the second starts at 55: they do not overlap, so a margin
    // must be what keeps them apart. The weaker one is listed first, so list order cannot give the
    // right result by chance.
    CTileLabel* low = MakeLabel(NRectangle(10, 10, 40, 12), 1.0f);
    CTileLabel* high = MakeLabel(NRectangle(55, 10, 40, 12), 5.0f);
    CTileLabel* far = MakeLabel(NRectangle(300, 10, 40, 12), 0.5f);
    CTile* tile = AddTile(0, {low, high, far});
    layer->ZoomChanged();
    FinishAnimations();

    ASSERT_NE(ViewOf(tile, high), nullptr);
    EXPECT_EQ(ViewOf(tile, low), nullptr);
    // This label has the lowest priority of the three and is still shown, since nothing competes
    // for its place.
    ASSERT_NE(ViewOf(tile, far), nullptr);
    EXPECT_EQ(ViewOf(tile, high)->GetOpacity(), 1.0f);
    EXPECT_EQ(ViewOf(tile, high)->GetScale(), 1.0f);
    EXPECT_EQ(ViewOf(tile, high)->GetFrame(), high->GetFrame());
    EXPECT_TRUE(ViewOf(tile, high)->HasImage());
}

TEST_F(CRLabelsLayerTest, EqualPrioritiesArePlacedInKeyOrder)
{
    // Two overlapping labels of equal priority on two tiles: the tile that
    // comes first by location wins, whatever the visiting order.
    CTileLabel* right = MakeLabel(NRectangle(250, 10, 20, 10), 2.0f);
    CTileLabel* left = MakeLabel(NRectangle(255, 10, 20, 10), 2.0f);
    // The frames share x from 255 to 270 although their tiles differ, so labels are compared in
    // one common space. The tile with x = 1 is added first, so visiting order would pick the wrong
    // winner.
    CTile* second = AddTile(1, {right});
    CTile* first = AddTile(0, {left});
    layer->ZoomChanged();
    EXPECT_NE(ViewOf(first, left), nullptr);
    EXPECT_EQ(ViewOf(second, right), nullptr);
}

TEST_F(CRLabelsLayerTest, AZoomPlacesAtOnceAndPansPlaceOnce1_5SecondsAfterTheLast)
{
    CTile* tile = AddTile(0, {MakeLabel(NRectangle(10, 10, 20, 10), 1.0f)});
    (void)tile;
    layer->DoMessage(kMsgMapViewZoom, nullptr);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(layer->GetZoomView(3)->GetOpacity(), 1.0f);
    EXPECT_FALSE(FakeScene::LayerOf(layer->GetZoomView(3))->IsAnimating());

    // The pans come at 0.0 to 0.9 s and the loop ends at 1.0. Each restarts the wait, so placement
    // is due at 0.9 + 1.5 = 2.4: not yet at 2.3, done at 2.45. A wait counted from the first pan
    // would end at 1.5.
    for (int pan = 0; pan < 10; pan++)
    {
        layer->DoMessage(kMsgMapViewVisible, nullptr);
        NMainLoop::RunFor(0.1);
    }
    EXPECT_EQ(visits, 1);
    NMainLoop::RunFor(1.3);
    EXPECT_EQ(visits, 1);
    NMainLoop::RunFor(0.15);
    EXPECT_EQ(visits, 2);
    EXPECT_FALSE(layer->IsRefreshPending());
    // The timer fires once and does not repeat.
    NMainLoop::RunFor(5.0);
    EXPECT_EQ(visits, 2);

    // Another zoom: the old view goes transparent, the new one opaque.
    zoom = 4;
    // The layer asks for the zoom through its callback, so the variable has to change before this
    // call.
    layer->ZoomChanged();
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(layer->GetZoomView(3)->GetOpacity(), 0.0f);
    EXPECT_EQ(layer->GetZoomView(4)->GetOpacity(), 1.0f);
    EXPECT_EQ(layer->GetZoomView(-1), nullptr);
}

TEST_F(CRLabelsLayerTest, ALabelThatNoLongerFitsFadesAndOneThatIsGoneLosesItsView)
{
    CTileLabel* keep = MakeLabel(NRectangle(100, 100, 30, 10), 1.0f);
    CTile* tile = AddTile(0, {keep});
    layer->ZoomChanged();
    FinishAnimations();
    CSceneView* view = ViewOf(tile, keep);
    ASSERT_NE(view, nullptr);

    // A higher label now claims the place: the view fades to 0 at half size
    // and stays.
    CTile* other = AddTile(1, {MakeLabel(NRectangle(110, 102, 30, 10), 9.0f)});
    // The frames overlap in x from 110 to 130 and in y from 102 to 110, and 9 beats 1. Passing
    // true places now, without the timer.
    layer->Refresh(true);
    EXPECT_TRUE(FakeScene::LayerOf(view)->IsAnimating());
    FinishAnimations();
    EXPECT_EQ(ViewOf(tile, keep), view);
    EXPECT_EQ(view->GetOpacity(), 0.0f);
    EXPECT_EQ(view->GetScale(), 0.5f);

    // The tile is rebuilt with new labels (maybe at the freed addresses):
    // the old views go and the new labels get views of their own.
    uint32_t oldSerial = keep->GetSerial();
    // The old serial is read before the labels are replaced, as `keep` must not be used after
    // that. Emptying the other tile also frees the place for the new label.
    other->SetLabels({});
    tile->SetLabels({MakeLabel(NRectangle(100, 100, 30, 10), 1.0f)});
    layer->Refresh(true);
    CRLabelledZoom* zoomView = layer->GetZoomView(3);
    EXPECT_EQ(zoomView->GetLabelView({7, tile->GetLocation(), oldSerial}), nullptr);
    // One view is left of three: the faded one and that of the higher label are both gone, from
    // the lookup and from the subviews.
    EXPECT_EQ(zoomView->GetLabelViewCount(), 1u);
    EXPECT_EQ(zoomView->GetSubviews().size(), 1u);
    CSceneView* fresh = ViewOf(tile, tile->GetLabels().front());
    ASSERT_NE(fresh, nullptr);
    FinishAnimations();
    EXPECT_EQ(fresh->GetOpacity(), 1.0f);
}

TEST(CRLabelsLayer, ATileFinishingWithLabelsPlacesThemThroughTheTilesLayer)
{
    NMainLoop::SetManualClock(700.0);
    {
        FakeScene scene;
        CMapPack pack;
        CTile* tile = new CTile(CTileLocation(0, 0, 0), 3);
        CRLabelsLayer* labels = nullptr;
        CRTilesHost host;
        host.viewport = [] {
            return CRTilesViewport{0, NRectangle(10, 10, 256, 256), NRectangle(0, 0, 300, 300)};
        };
        host.maps = [&] { return std::vector<CMapPack*>{&pack}; };
        // Captures the variable and not its value: it is still null here and is set once the tiles
        // layer exists. The callback must not run before then.
        host.labelsChanged = [&] { labels->VisibleAreaChanged(); };
        host.source = [&](const CTileLocation&)
        {
            // Each call hands out the same tile with a further reference, so the test's own one
            // lasts until its Release at the end.
            tile->Retain();
            return std::vector<TileGroup>{{&pack, {tile}}};
        };
        auto* tiles = new CRLayerTiles(&scene, host);
        labels = new CRLabelsLayer(
            &scene, [&](const std::function<void(CTile*)>& function) { tiles->ForEachVisibleTile(function); },
            [] { return 0; });
        scene.GetRootView()->AddSubview(tiles);
        scene.GetRootView()->AddSubview(labels);
        tiles->MapsChanged();
        tiles->ZoomChanged();
        // The tile has no labels yet. This pass only makes the view for zoom 0, which the lookups
        // below dereference.
        labels->ZoomChanged();

        CTileLabel* label = MakeLabel(NRectangle(20, 20, 30, 10), 1.0f);
        tile->SetLabels({label});
        tile->SetImage(CImage(256, 256, 1024, kCImageFormatRGBA32, NData(256 * 256 * 4, nullptr)));
        // Completion comes last, with labels and image already in place, because it is what should
        // report the labels through the host.
        tile->SetComplete();
        CRLabelKey key{3, tile->GetLocation(), label->GetSerial()};
        // Completion alone places nothing: the report takes the delayed path, like a pan.
        EXPECT_EQ(labels->GetZoomView(0)->GetLabelView(key), nullptr);
        NMainLoop::RunFor(kCRLabelsRefreshDelay + 0.01);
        EXPECT_NE(labels->GetZoomView(0)->GetLabelView(key), nullptr);

        // The layers go while the tile, the pack and the manual clock are still there.
        scene.GetRootView()->RemoveAllSubviews();
        tile->Release();
    }
    NMainLoop::ClearManualClock();
}
