/*
 * Checks the map renderer through fake scenes: the views it adds, its replacement and removal, the
 * place of the map layer, conversions and redraws. Zoom, centre and size are set on the map view,
 * and the results are read from the renderer's views. All tests but the last use MapViewOnScene;
 * the last builds a tile pack and runs the main loop until the tiles have been rendered. The
 * renderer comes and goes with the scene given to the map view, so a pointer to it must not be
 * kept across SetScene.
 */
#include "../Tiles/TileRendererTestSupport.h"
#include "PackRenderingEnvironment.h"
#include "CMapRendererView.h"
#include "CRLayerTiles.h"
#include "CTileServer.h"
#include "MapViewTestSupport.h"
#include "NMainLoop.h"

#include <gtest/gtest.h>

TEST(CMapRenderer, BuildsTheLayerStack)
{
    MapViewOnScene map;
    CMapRenderer* renderer = map.Renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMapView(), map.view.get());

    CSceneView* mapLayer = renderer->GetMapLayerView();
    // The map layer draws nothing itself; it only holds the tiles and the content.
    EXPECT_FALSE(mapLayer->IsSet(kCSViewHasContent));
    EXPECT_EQ(mapLayer->GetSubviews(),
              (std::vector<CSceneView*>{renderer->GetTilesLayer(), renderer->GetContentLayer()}));
    // The credits, scale, zoom and debug layers are siblings of the map layer, not children, so
    // they do not take part in its frame. These five views are the ones counted in the next test.
    EXPECT_EQ(map.scene.GetRootView()->GetSubviews(),
              (std::vector<CSceneView*>{mapLayer, renderer->GetLayer(kMapLayerCredits),
                                        renderer->GetLayer(kMapLayerScale), renderer->GetLayer(kMapLayerZoom),
                                        renderer->GetLayer(kMapLayerDebugBounds)}));
    // The layer count and -1 lie just outside the valid indexes, and both give null.
    EXPECT_EQ(renderer->GetLayer(kMapLayerCount), nullptr);
    EXPECT_EQ(renderer->GetLayer(-1), nullptr);
    EXPECT_EQ(renderer->GetTilesLayer()->GetRenderer(), renderer);

    // The tools layer answers for the tools.
    EXPECT_TRUE(map.view->IsToolEnabled(kMapToolMove));
    // Without a query the move tool is enabled. Once one is set, its answer decides, which turns
    // the route tool off.
    renderer->SetToolQuery([](int32_t tool) { return tool == kMapToolMove; });
    EXPECT_TRUE(map.view->IsToolEnabled(kMapToolMove));
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolRoute));
}

TEST(CMapRenderer, GoesAfterTellingItsListeners)
{
    MapViewOnScene map;
    struct Watcher : NListener
    {
        CScene* scene = nullptr;
        size_t subviewsAtRemoval = 0;
        int removals = 0;
        void DoMessage(NBroadcastMsg message, void*) override
        {
            if (message == kMsgRendererRemoved)
            {
                removals++;
                // Counted while the message is being delivered, which shows that listeners are
                // told while the renderer's five views are still in the scene.
                subviewsAtRemoval = scene->GetRootView()->GetSubviews().size();
            }
        }
    } watcher;
    // Needed before the renderer goes, because DoMessage follows this pointer.
    watcher.scene = &map.scene;
    map.Renderer()->AddListener(&watcher);

    // A new scene replaces the renderer, the old one going first.
    FakeScene other;
    map.view->SetScene(&other);
    EXPECT_EQ(watcher.removals, 1);
    EXPECT_EQ(watcher.subviewsAtRemoval, 5u);
    EXPECT_TRUE(map.scene.GetRootView()->GetSubviews().empty());
    EXPECT_EQ(other.GetRootView()->GetSubviews().size(), 5u);

    // Besides testing a null scene, this detaches the view from other, which is declared after map
    // and therefore destroyed before it.
    map.view->SetScene(nullptr);
    EXPECT_EQ(map.view->GetRenderer(), nullptr);
    EXPECT_TRUE(other.GetRootView()->GetSubviews().empty());
}

TEST(CMapRenderer, LayoutPlacesTheMapLayer)
{
    struct Case
    {
        float width, height;
        int32_t zoom;
        CCoordinate centre;
        NRectangle frame;
    };
    // The world is 256 * 2^zoom pixels wide. On an axis where it fits, the origin is half the
    // spare space: (800 - 256) / 2 = 272. Otherwise it is half the view less the centre's pixel:
    // 400 - 1024 = -624. In the wide case the axes differ: x is (3000 - 2048) / 2 = 476 and y is
    // 150 - 1024 = -874. For 801 pixels the half is 272.5, which becomes 272.
    const Case cases[] = {
        // The whole world is centred when the view is larger.
        {800, 600, 0, CCoordinate(), NRectangle(272, 172, 256, 256)},
        {800, 600, 0, CCoordinate(40, 40), NRectangle(272, 172, 256, 256)},
        // Otherwise the centre comes to the middle: at level 3 (2048 pixels)
        // the middle of the world is at 1024.
        {800, 600, 3, CCoordinate(), NRectangle(-624, -724, 2048, 2048)},
        // Wide but short: x centres the world, y follows the centre.
        {3000, 300, 3, CCoordinate(), NRectangle(476, -874, 2048, 2048)},
        // Odd sizes round down.
        {801, 601, 0, CCoordinate(), NRectangle(272, 172, 256, 256)},
        // A view of zero size gets a zero frame.
        {0, 0, 5, CCoordinate(10, 10), NRectangle()},
    };
    for (const Case& c : cases)
    {
        // Each case gets a map of its own, so no zoom or centre carries over from the one before.
        MapViewOnScene map(c.width, c.height);
        map.view->SetZoom(c.zoom);
        map.view->SetCentre(c.centre);
        EXPECT_EQ(map.Renderer()->GetMapLayerView()->GetFrame(), c.frame) << c.width << " " << c.zoom;
    }
}

TEST(CMapRenderer, ResolvesZoomAndConverts)
{
    MapViewOnScene map;
    map.view->ShowCoordinate(CCoordinate(51.5, -0.12), 10);
    CMapRenderer* renderer = map.Renderer();
    // Level -2 stands for the zoom of the view, here 10. Other values, -1 included, come back as
    // they are.
    EXPECT_EQ(renderer->ResolveZoom(-2), 10);
    EXPECT_EQ(renderer->ResolveZoom(-1), -1);
    EXPECT_EQ(renderer->ResolveZoom(4), 4);

    // Map layer pixels are world pixels; the root view sees them shifted by the frame.
    const CCoordinate c(51.6, -0.2);
    const NPoint world = GetTileServer()->CoordinateToPoint(c, 10);
    // Without a view the result is in the map layer's own pixels, so no frame offset is added.
    EXPECT_EQ(renderer->CoordinateToPoint(c, nullptr, -2), world);
    const NPoint inRoot = renderer->CoordinateToPoint(c, map.scene.GetRootView(), -2);
    const NPoint origin = renderer->GetMapLayerView()->GetFrame().origin;
    EXPECT_NEAR(inRoot.x, world.x + origin.x, 1e-3);
    EXPECT_NEAR(inRoot.y, world.y + origin.y, 1e-3);
    const CCoordinate back = renderer->PointToCoordinate(inRoot, map.scene.GetRootView(), -2);
    EXPECT_NEAR(back.GetLatitude(), 51.6, 1e-4);
    EXPECT_NEAR(back.GetLongitude(), -0.2, 1e-4);

    const CCoordinateRect rect(CCoordinate(52, -1), CCoordinate(51, 0));
    // Level 8 is not the level shown, which is 10. The rectangle has the size it has at level 8
    // and is only shifted by the current frame origin, not scaled to the view's zoom.
    const NRectangle pixels = renderer->CoordinateRectToViewRect(rect, map.scene.GetRootView(), 8);
    const NRectangle plain = GetTileServer()->GetTileRect(rect, 8);
    EXPECT_EQ(pixels.size, plain.size);
    EXPECT_NEAR(pixels.origin.x, plain.origin.x + origin.x, 1e-3);
    const CCoordinateRect again = renderer->ViewRectToCoordinateRect(pixels, map.scene.GetRootView(), 8);
    EXPECT_NEAR(again.GetTopLeft().GetLatitude(), 52, 1e-3);
    EXPECT_NEAR(again.GetBottomRight().GetLongitude(), 0, 1e-3);
}

TEST(CMapRenderer, RedrawsOnContentMessagesOnly)
{
    MapViewOnScene map;
    struct Case
    {
        NBroadcastMsg message;
        int updates;
    };
    for (const Case& c :
         {Case{kMsgMapViewAnnotations, 1}, Case{kMsgMapViewBeacons, 1}, Case{kMsgMapViewFeatures, 1},
          Case{kMsgMapViewSelection, 0}, Case{kMsgMapViewTool, 0}})
    {
        // The scene has already been updated while the map was set up and by earlier cases, so
        // only the difference counts.
        const int before = map.RootUpdates();
        // The message is sent without any real change to the view, so an update can only come from
        // the renderer's reaction to the message.
        map.view->BroadcastMessage(c.message, map.view.get());
        EXPECT_EQ(map.RootUpdates() - before, c.updates);
    }
}

namespace
{
class CMapRendererPackTest : public PackRenderingEnvironment
{
};

// Gives the first view in the tiles layer, or null when there is none or it is of another type.
CRLayerTiles* TilesOf(CMapRenderer* renderer)
{
    const std::vector<CSceneView*> held = renderer->GetTilesLayer()->GetSubviews();
    return held.empty() ? nullptr : dynamic_cast<CRLayerTiles*>(held.front());
}
} // namespace

TEST_F(CMapRendererPackTest, AMapViewRequestsTheTilesOfItsVisibleRangeFromItsPacks)
{
    using namespace TileRendererTest;
    // Zoom 2 (1024 px world) in a 300 px view about (0, 0): pixels 362 to
    // 662, the tiles 1 and 2 of each axis.
    LayerSpec layer{"base", "Raster", {}};
    // The pack holds all 16 tiles of the level while only 4 are visible, so a request for one too
    // many would show up.
    for (int32_t x = 0; x < 4; x++)
        for (int32_t y = 0; y < 4; y++)
            layer.tiles.push_back({CTileLocation(x, y, 2), SolidPNG(0x20A040FF)});
    TilePack pack;
    ASSERT_TRUE(pack.Build(folder, {layer}));

    // Declared outside the block, so that the scene and the pack outlive the view that points to
    // them.
    FakeScene scene;
    {
        CMapView view;
        view.SetScene(&scene);
        view.SetMaps({&pack.GetPack()});
        view.SetViewSize(NRectangle(0, 0, 300, 300));
        view.SetZoom(2);
        CRLayerTiles* tiles = TilesOf(view.GetRenderer());
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->GetZoom(), 2);
        const CTileRange range = tiles->GetVisibleRange();
        EXPECT_EQ((std::vector<int32_t>{range.minX, range.minY, range.maxX, range.maxY}),
                  (std::vector<int32_t>{1, 1, 2, 2}));

        // Every visible tile is asked for at once (a placeholder stands in)
        // and, once rendered, shows the pack's tile; nothing else is asked.
        CRTiledZoom* zoom = tiles->GetZoomView(2);
        // This has to run before the main loop does, while the placeholders still stand in for
        // tiles being rendered. All 16 positions are checked, so the 12 outside the range must
        // have none.
        for (int32_t x = 0; x < 4; x++)
            for (int32_t y = 0; y < 4; y++)
                EXPECT_EQ(zoom->GetPlaceholderLayer()->HasTileView(CTileLocation(x, y, 2)),
                          x >= 1 && x <= 2 && y >= 1 && y <= 2)
                    << x << "," << y;
        // Each round waits for the pool's work and then lets the main loop deal with the results.
        // The pack may have no tiled map yet, hence the null check before counting. After 10
        // seconds the test gives up.
        ASSERT_TRUE(NMainLoop::RunUntil(
            [&]
            {
                TileTest::WaitForPool();
                return zoom->GetTiledMap(&pack.GetPack()) != nullptr &&
                       zoom->GetTiledMap(&pack.GetPack())->GetTileViewCount() == 4;
            },
            10.0));
        // The views are nested: the tiled map holds tilesets, and those hold the tiles.
        for (CSceneView* tileset : zoom->GetTiledMap(&pack.GetPack())->GetSubviews())
            for (CSceneView* tile : tileset->GetSubviews())
                EXPECT_TRUE(tile->IsVisible());
        // The next level must stay empty, since only tiles of the current zoom are wanted.
        EXPECT_EQ(tiles->GetZoomView(3)->GetTileViewCount(), 0u);
    }
}
