/*
 * Tests how the tiles layer picks, requests, shows and drops map tiles. The two free functions are
 * checked with plain numbers. The fixture then gives the layer a host whose callbacks read the
 * fixture's viewport, pack and tile store, so a test changes those members and calls Refresh,
 * MapsChanged or ZoomChanged to make the layer look again. Finished tiles are re-examined after a
 * short delay, which passes only when a test advances the manual clock. Most tests call Start
 * first to get past the first zoom and its fades.
 */
#include "CRLayerTiles.h"

#include "../../Graphics/FakeScene.h"
#include "CMapPack.h"
#include "CTile.h"
#include "NMainLoop.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
std::vector<CTileLocation> Locations(const std::vector<std::pair<int, int>>& cells, int32_t zoom)
{
    std::vector<CTileLocation> out;
    for (auto [x, y] : cells)
        out.emplace_back(x, y, zoom);
    return out;
}

CImage OpaqueImage() { return CImage(256, 256, 256 * 4, kCImageFormatRGBA32, NData(256 * 256 * 4, nullptr)); }
} // namespace

TEST(CRLayerTiles, ListsRingsOutwardThenReversesSoTheCentreComesLast)
{
    // Before the reversal the list starts at the centre (1, 1), goes on to (0, 2) and runs round
    // the ring to (0, 1). Reversed, it begins with (0, 1) and ends with the centre.
    EXPECT_EQ(ListTilesCentreFirst({0, 0, 2, 2}, 4),
              Locations({{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {1, 1}}, 4));
    EXPECT_EQ(ListTilesCentreFirst({5, 7, 5, 7}, 3), Locations({{5, 7}}, 3));
    EXPECT_TRUE(ListTilesCentreFirst(CTileRange(), 3).empty());

    // A wide range: every location once, the centre last.
    std::vector<CTileLocation> wide = ListTilesCentreFirst({0, 0, 5, 1}, 6);
    // The set removes duplicates, so 12 in both counts means that each of the 6 x 2 cells is
    // listed once. Rings reaching past the two rows must be cut to the range. The centre is
    // rounded down: (0 + 5) / 2 is 2 and (0 + 1) / 2 is 0.
    std::set<CTileLocation> unique(wide.begin(), wide.end());
    EXPECT_EQ(wide.size(), 12u);
    EXPECT_EQ(unique.size(), 12u);
    EXPECT_EQ(wide.back(), CTileLocation(2, 0, 6));
}

TEST(CRLayerTiles, VisibleRangeCutsOnlyTheAxesWhoseOriginIsNotPositive)
{
    struct
    {
        NRectangle frame;
        // Given in the coordinates of the world frame, in tiles of 256 pixels. In the second case,
        // y from 300 to 800 covers rows 1 to 3. In the third, x from 1000 to 6000 starts in column
        // 3 and would end in column 23, so it is capped at 7.
        NRectangle visible;
        CTileRange expected;
    } cases[] = {
        // Both origins positive: the whole world (zoom 3: 0 to 7).
        {{10, 20, 2048, 2048}, {0, 0, 300, 300}, {0, 0, 7, 7}},
        // Only x positive: every column, rows cut.
        {{10, -300, 2048, 2048}, {0, 300, 800, 500}, {0, 1, 7, 3}},
        // Neither: both cut, the far edge capped at the last tile.
        {{-100, -100, 2048, 2048}, {1000, 100, 5000, 10}, {3, 0, 7, 0}},
    };
    for (const auto& one : cases)
    {
        CTileRange range = GetVisibleTileRange({3, one.frame, one.visible});
        EXPECT_EQ(range.minX, one.expected.minX);
        EXPECT_EQ(range.minY, one.expected.minY);
        EXPECT_EQ(range.maxX, one.expected.maxX);
        EXPECT_EQ(range.maxY, one.expected.maxY);
    }
    // An invalid zoom gives an empty range, recognised by a maximum below its minimum.
    CTileRange none = GetVisibleTileRange({-1, {}, {}});
    EXPECT_LT(none.maxX, none.minX);
}

namespace
{
// A tile stack stand-in: per location a bottom tile (tileset 1) and a top
// tile (tileset 2) of one pack, made on first request and kept.
class CRLayerTilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the manual clock time moves only in RunFor, which makes the flush and zoom delays
        // repeatable.
        NMainLoop::SetManualClock(1000.0);
        // At zoom 2 the world is 4 x 4 tiles, 1024 pixels a side. The origin is negative on both
        // axes, so both are cut: 767 / 256 rounds down to 2, giving columns and rows 0 to 2, nine
        // tiles.
        viewport = {2, NRectangle(-10, -10, 1024, 1024), NRectangle(0, 0, 767, 767)};
        CRTilesHost host;
        // The callbacks read the fixture's members at the time of the call, so a test can change
        // the viewport and needs no new layer.
        host.viewport = [this] { return viewport; };
        host.maps = [this] { return std::vector<CMapPack*>{&pack}; };
        host.labelsChanged = [this] { labelRefreshes++; };
        host.source = [this](const CTileLocation& location)
        {
            // Every location the layer asks for is logged, including repeated ones; the tests
            // compare this log with the expected requests.
            requests.push_back(location);
            TileGroup group;
            group.pack = &pack;
            for (int32_t tileset : {1, 2})
            {
                // A reference into the map: a first request adds a null entry, and assigning the
                // new tile fills it in place.
                CTile*& tile = tiles[{location, tileset}];
                if (tile == nullptr)
                {
                    tile = new CTile(location, tileset);
                    if (completeAtOnce)
                        Complete(tile, tileset == 2 && opaqueTop);
                }
                // The reference from new belongs to the map and is released in TearDown. This
                // extra one goes out with the group, so the tile outlives whichever holder lets go
                // first.
                tile->Retain();
                group.tiles.push_back(tile);
            }
            return std::vector<TileGroup>{group};
        };
        layer = new CRLayerTiles(&scene, host);
        scene.GetRootView()->AddSubview(layer);
    }

    void TearDown() override
    {
        // The layer is taken out of the scene before the map gives up its tile references, and the
        // clock is restored last.
        scene.GetRootView()->RemoveSubview(layer, true);
        for (auto& [key, tile] : tiles)
            tile->Release();
        NMainLoop::ClearManualClock();
    }

    // The opaque flag is cleared after the image is set and before completion is announced, so the
    // layer sees the final flag when it reacts to SetComplete.
    static void Complete(CTile* tile, bool opaque)
    {
        tile->SetImage(OpaqueImage());
        if (!opaque)
            tile->SetAttributes(0, kTileOpaque);
        tile->SetComplete();
    }

    CTile* TileAt(int x, int y, int32_t tileset)
    {
        // Ask only for locations the layer has already requested. For others operator[] adds a
        // null entry, and TearDown calls Release on each entry.
        return tiles[{CTileLocation(x, y, viewport.zoom), tileset}];
    }

    // Brings the layer to its first zoom with the pack's fade finished. The request log is cleared
    // at the end, so a test sees only the requests it causes itself.
    void Start()
    {
        layer->MapsChanged();
        layer->DoMessage('Mczo', nullptr);
        FakeScene::LayerOf(layer->GetZoomView(viewport.zoom)->GetTiledMap(&pack))->FinishRunning();
        // The placeholders finished at once: their re-examination passes.
        NMainLoop::RunFor(0.5);
        requests.clear();
    }

    FakeScene scene;
    CMapPack pack;
    CRTilesViewport viewport;
    CRLayerTiles* layer = nullptr;
    std::map<std::pair<CTileLocation, int32_t>, CTile*> tiles;
    std::vector<CTileLocation> requests;
    bool completeAtOnce = false;
    bool opaqueTop = false;
    int labelRefreshes = 0;
};
} // namespace

TEST_F(CRLayerTilesTest, NothingShowsBeforeTheFirstZoom)
{
    // Zoom views exist for levels 0 to 18; a level outside that range gives null.
    EXPECT_EQ(layer->GetZoomView(-1), nullptr);
    EXPECT_EQ(layer->GetZoomView(19), nullptr);
    for (int32_t zoom = 0; zoom <= 18; zoom++)
        EXPECT_EQ(layer->GetZoomView(zoom)->GetOpacity(), 0.0f) << zoom;
    // Each level's view has the size of its whole world: 16 tiles of 256 pixels make 4096 at zoom
    // 4.
    EXPECT_EQ(layer->GetZoomView(4)->GetFrame(), NRectangle(0, 0, 4096, 4096));
}

TEST_F(CRLayerTilesTest, RequestsTheVisibleTilesCentreLastWithPlaceholdersBelow)
{
    Start();
    EXPECT_EQ(layer->GetZoomView(2)->GetOpacity(), 1.0f);
    layer->Refresh();
    EXPECT_EQ(requests, ListTilesCentreFirst({0, 0, 2, 2}, 2));
    EXPECT_EQ(requests.back(), CTileLocation(1, 1, 2));

    CRTiledZoom* zoom = layer->GetZoomView(2);
    // The first subview is the one drawn lowest, so map tiles cover the placeholders.
    EXPECT_EQ(zoom->GetSubviews().front(), zoom->GetPlaceholderLayer());
    EXPECT_EQ(zoom->GetPlaceholderLayer()->GetTileViewCount(), 9u);
    CRTileView* placeholder = zoom->GetPlaceholderLayer()->GetTileView(CTileLocation(1, 1, 2));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsFinished());
    EXPECT_TRUE(placeholder->IsVisible());

    // The top tile renders still: it has a hidden view and the one below
    // gets none yet.
    CRTiledMap* map = zoom->GetTiledMap(&pack);
    CRTileView* top = map->GetTiledLayer(2)->GetTileView(CTileLocation(1, 1, 2));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetCoverage(), kCRCoverageUnfinished);
    EXPECT_FALSE(top->IsVisible());
    EXPECT_EQ(top->GetScale(), 0.5f);
    // The layer of a tileset is created only when one of its tiles needs a view.
    EXPECT_EQ(map->GetTiledLayer(1), nullptr);

    // A tile of another zoom finishing late is not looked at.
    requests.clear();
    // The first location has another zoom. The second has the right zoom but lies outside the
    // visible range, and is ignored as well.
    layer->RequestTiles({CTileLocation(1, 1, 5), CTileLocation(9, 9, 2)});
    EXPECT_TRUE(requests.empty());
}

TEST_F(CRLayerTilesTest, TilesFinishedWithinTheFlushDelayAreReexaminedOnce)
{
    Start();
    // The first completion starts the delay. The two that follow 0.1 seconds later join the same
    // flush, which must have run by 0.35 seconds.
    Complete(TileAt(0, 0, 2), false);
    NMainLoop::RunFor(0.1);
    Complete(TileAt(1, 0, 2), false);
    Complete(TileAt(2, 2, 2), false);
    EXPECT_TRUE(layer->IsFlushPending());
    EXPECT_TRUE(requests.empty());
    NMainLoop::RunFor(0.25);
    EXPECT_EQ(requests, Locations({{0, 0}, {1, 0}, {2, 2}}, 2));
    EXPECT_FALSE(layer->IsFlushPending());

    // The see-through top tile let the tile below get its view, which is
    // now rendering.
    CRTiledLayer* below = layer->GetZoomView(2)->GetTiledMap(&pack)->GetTiledLayer(1);
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(below->HasTileView(CTileLocation(0, 0, 2)));
    // The top tile at (1, 1) is still unfinished, so nothing below it gets a view.
    EXPECT_FALSE(below->HasTileView(CTileLocation(1, 1, 2)));
    NMainLoop::RunFor(1.0);
    // The count stays at 3: re-examining unfinished tiles does not schedule another flush by
    // itself.
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(CRLayerTilesTest, AnOpaqueTopTileKeepsTheTilesBelowWithoutViews)
{
    completeAtOnce = true;
    opaqueTop = true;
    Start();
    CRTiledMap* map = layer->GetZoomView(2)->GetTiledMap(&pack);
    EXPECT_EQ(map->GetTiledLayer(2)->GetTileViewCount(), 9u);
    EXPECT_EQ(map->GetTiledLayer(1), nullptr);
    CRTileView* top = map->GetTiledLayer(2)->GetTileView(CTileLocation(2, 2, 2));
    EXPECT_EQ(top->GetCoverage(), kCRCoverageOpaque);
    EXPECT_TRUE(top->HasImage());
    EXPECT_EQ(top->GetCacheMode(), kCSCacheItem);
    // A finished tile also fades and grows in, so its opacity and scale are read after that
    // animation ends.
    FakeScene::LayerOf(top)->FinishRunning();
    EXPECT_EQ(top->GetOpacity(), 1.0f);
    EXPECT_EQ(top->GetScale(), 1.0f);
    // Equal keys share one scene image: all placeholders have one.
    CRTiledLayer* placeholders = layer->GetZoomView(2)->GetPlaceholderLayer();
    EXPECT_EQ(placeholders->GetTileView(CTileLocation(0, 0, 2))->GetImage(),
              placeholders->GetTileView(CTileLocation(2, 1, 2))->GetImage());
}

TEST_F(CRLayerTilesTest, APackSwitchedOffFadesOutKeepingItsViewsAndFadesBackIn)
{
    completeAtOnce = true;
    Start();
    CRTiledMap* map = layer->GetZoomView(2)->GetTiledMap(&pack);
    size_t views = map->GetTileViewCount();
    // Nine locations in two tilesets: the top tiles are see-through here, so the tiles below get
    // views too.
    EXPECT_EQ(views, 18u);

    // The first argument sets flags and the second clears them.
    pack.SetFlags(kMapPackFlagHidden, 0);
    layer->DoMessage(kMsgMapPackModified, nullptr);
    EXPECT_TRUE(FakeScene::LayerOf(map)->IsAnimating());
    FakeScene::LayerOf(map)->FinishRunning();
    EXPECT_EQ(map->GetOpacity(), 0.0f);
    // The views are kept while the pack is hidden, so showing it again needs only a fade.
    EXPECT_EQ(map->GetTileViewCount(), views);

    pack.SetFlags(0, kMapPackFlagHidden);
    layer->MapsChanged();
    // The tolerance is tight enough to tell this small starting opacity from zero.
    EXPECT_NEAR(map->GetOpacity(), 0.00001f, 1e-9); // from where it stood
    FakeScene::LayerOf(map)->FinishRunning();
    EXPECT_EQ(map->GetOpacity(), 1.0f);
}

TEST_F(CRLayerTilesTest, ViewCountStaysBoundedWhilePanningAndOtherZoomsAreDropped)
{
    completeAtOnce = true;
    // The world at zoom 10 is 1024 x 256 = 262144 pixels a side, which leaves room for a long pan
    // without meeting an edge.
    viewport = {10, NRectangle(-100000, -100000, 262144, 262144), NRectangle(100000, 100000, 1024, 768)};
    Start();
    size_t first = layer->GetTileViewCount();
    ASSERT_GT(first, 0u);
    for (int pan = 0; pan < 300; pan++)
    {
        // 300 steps of 97 pixels cross more than 110 columns, while y moves down for ten steps and
        // back up for ten. Views that were never dropped would soon exceed the limit of twice the
        // first count.
        viewport.visible.origin.x += 97.0f;
        viewport.visible.origin.y += (pan % 20 < 10) ? 61.0f : -61.0f;
        layer->Refresh();
        NMainLoop::RunFor(0.35);
        ASSERT_LE(layer->GetTileViewCount(), 2 * first) << "pan " << pan;
    }

    // After a zoom change the old zoom's views stay through the fade, then
    // go on a later refresh.
    viewport.zoom = 11;
    viewport.visible = NRectangle(200000, 200000, 1024, 768);
    layer->ZoomChanged();
    EXPECT_GT(layer->GetZoomView(10)->GetTileViewCount(), 0u);
    // Passing the delay alone removes nothing; the old views are dropped by the Refresh that comes
    // after it.
    NMainLoop::RunFor(kCRTilesOtherZoomDelay + 0.1);
    layer->Refresh();
    EXPECT_EQ(layer->GetZoomView(10)->GetTileViewCount(), 0u);
    EXPECT_GT(layer->GetZoomView(11)->GetTileViewCount(), 0u);
}

TEST_F(CRLayerTilesTest, VisitsCompleteVisibleTilesRowByRowAndReportsLabels)
{
    completeAtOnce = true;
    Start();
    std::vector<CTileLocation> visited;
    // Both tilesets are visited, so the callback keeps only the top one to see each location once.
    // The order is by rows, unlike the centre-last order of the requests.
    layer->ForEachVisibleTile(
        [&](CTile* tile)
        {
            if (tile->GetTileset() == 2)
                visited.push_back(tile->GetLocation());
        });
    EXPECT_EQ(visited,
              Locations({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 2));

    // A late tile with labels asks for a label placement.
    completeAtOnce = false;
    // Widening the visible area to 1023 pixels brings in column 3, whose tiles are created
    // unfinished.
    viewport.visible = NRectangle(0, 0, 1023, 767);
    layer->Refresh();
    CTile* late = TileAt(3, 0, 2);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(labelRefreshes, 0);
    // The labels are set before completion, because the layer asks for a placement when the tile
    // completes. The earlier tiles had no labels, so the count was still 0.
    late->SetLabels({new CTileLabel()});
    Complete(late, true);
    EXPECT_EQ(labelRefreshes, 1);
}
