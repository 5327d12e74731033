// A map view over a raster map pack built by MakeMapPack, shown through the
// Qt scene in a real window under an X server and grabbed from the screen at
// two zoom levels. Runs only when started by the Xvfb test.
#include "../../LibTW/Tiles/TileRendererTestSupport.h"
#include "../../LibTW/Renderer/PackRenderingEnvironment.h"
#include "CFeatureGroup.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CMapPack.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CMapView.h"
#include "CProjection.h"
#include "CRFeatureLayer.h"
#include "CRLayerContent.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSceneLayerQt.h"
#include "CSceneQt.h"
#include "CSceneTreeCacheQt.h"
#include "CSymbolServer.h"
#include "CTile.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CVectorTileStyleSheet.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "QtTestApplication.h"
#include "SceneWindowSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace
{
// Zoom 1: four tiles of their own colours; zoom 2: sixteen tiles whose red
// grows with the column and green with the row.
uint32_t Zoom1Colour(int32_t x, int32_t y)
{
    const uint32_t colours[2][2] = {{0xD04040FF, 0x4040D0FF}, {0x40C040FF, 0xD0C040FF}};
    return colours[x][y];
}
uint32_t Zoom2Colour(int32_t x, int32_t y)
{
    return (uint32_t(40 + 60 * x) << 24) | (uint32_t(40 + 60 * y) << 16) | 0xA0FF;
}

bool Near(QRgb pixel, uint32_t rgba)
{
    return std::abs(qRed(pixel) - int(rgba >> 24)) <= 8 &&
           std::abs(qGreen(pixel) - int((rgba >> 16) & 0xFF)) <= 8 &&
           std::abs(qBlue(pixel) - int((rgba >> 8) & 0xFF)) <= 8;
}

class MapScreenshot : public PackRenderingEnvironment
{
protected:
    // Serves the render pool's hand-overs, the layers' timers and Qt's
    // painting until the window's pixels at the corners and at the middle
    // of each shown tile have its tile's colour (at most 10 s): the tiles
    // fade and grow in.
    static void Settle(QGraphicsView& window, const std::function<uint32_t(int32_t, int32_t)>& colour)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000)
        {
            TileTest::WaitForPool();
            NMainLoop::RunFor(0.02);
            QTest::qWait(20);
            QImage shot = window.screen()->grabWindow(window.winId()).toImage();
            bool done = true;
            for (int32_t x = 0; x < 2; x++)
                for (int32_t y = 0; y < 2; y++)
                    for (int32_t d : {0, 128, 255})
                        done = done && Near(shot.pixel(x * 256 + d, y * 256 + d), colour(x, y));
            if (done)
                return;
        }
    }

    // Serves the pipeline as Settle does until the probes hold and two grabs
    // 100 ms apart are the same (at most 15 s): the tiles are drawn and
    // their fades are over.
    static void SettleUntilStill(QGraphicsView& window, const std::function<bool(const QImage&)>& complete)
    {
        ::SettleUntilStill(window, complete);
    }

    static QImage Grab(QGraphicsView& window, const char* name)
    {
        QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
            shot.save(QString::fromUtf8(folder) + "/" + name);
        return shot;
    }
};
} // namespace

TEST_F(MapScreenshot, APackAtTwoZoomsInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    using namespace TileRendererTest;
    LayerSpec layer{"base", "Raster", {}};
    for (int32_t x = 0; x < 2; x++)
        for (int32_t y = 0; y < 2; y++)
            layer.tiles.push_back({CTileLocation(x, y, 1), SolidPNG(Zoom1Colour(x, y))});
    for (int32_t x = 0; x < 4; x++)
        for (int32_t y = 0; y < 4; y++)
            layer.tiles.push_back({CTileLocation(x, y, 2), SolidPNG(Zoom2Colour(x, y))});
    TilePack pack;
    ASSERT_TRUE(pack.Build(folder, {layer}));

    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    CMapView map;
    map.SetScene(&scene);
    map.SetMaps({&pack.GetPack()});
    map.SetViewSize(NRectangle(0, 0, 512, 512));
    map.SetZoom(1);

    QGraphicsView window(&scene);
    ASSERT_TRUE(ShowSceneWindow(window, 512, 512));

    // Zoom 1: the 512 px world fills the window, one tile per quadrant.
    Settle(window, Zoom1Colour);
    QImage shot = Grab(window, "MapScreenshot-zoom1.png");
    ASSERT_EQ(shot.size(), QSize(512, 512));
    for (int32_t x = 0; x < 2; x++)
        for (int32_t y = 0; y < 2; y++)
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{128, 128}, std::pair{255, 255}})
                EXPECT_TRUE(Near(shot.pixel(x * 256 + dx, y * 256 + dy), Zoom1Colour(x, y)))
                    << "zoom 1 tile " << x << "," << y << " at +" << dx << "," << dy << ": " << std::hex
                    << shot.pixel(x * 256 + dx, y * 256 + dy);

    // Zoom 2 about (0, 0): the four middle tiles of the 1024 px world.
    map.SetZoom(2);
    Settle(window, [](int32_t x, int32_t y) { return Zoom2Colour(x + 1, y + 1); });
    shot = Grab(window, "MapScreenshot-zoom2.png");
    for (int32_t x = 1; x < 3; x++)
        for (int32_t y = 1; y < 3; y++)
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{128, 128}, std::pair{255, 255}})
                EXPECT_TRUE(Near(shot.pixel((x - 1) * 256 + dx, (y - 1) * 256 + dy), Zoom2Colour(x, y)))
                    << "zoom 2 tile " << x << "," << y << " at +" << dx << "," << dy << ": " << std::hex
                    << shot.pixel((x - 1) * 256 + dx, (y - 1) * 256 + dy);
    map.SetScene(nullptr);
    // The pack goes with the test: no render may still read it.
    TileTest::WaitForPool();
}

namespace
{
uint32_t ToRGBA(const NColor& c)
{
    auto byte = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
    return (byte(c.GetRed()) << 24) | (byte(c.GetGreen()) << 16) | (byte(c.GetBlue()) << 8) | 0xFF;
}

// The window pixel of a coordinate, the view's centre at the window's middle.
QPoint WindowPixel(const CCoordinate& centre, int32_t zoom, double latitude, double longitude, int32_t size)
{
    const float world = 256.0f * std::ldexp(1.0f, zoom);
    const CProjection projection(kProjectionMercator, NSize(world, world));
    const NPoint middle = projection.Project(centre);
    const NPoint p = projection.Project(CCoordinate(latitude, longitude, 0.0));
    return QPoint(int(std::floor(p.x - middle.x)) + size / 2, int(std::floor(p.y - middle.y)) + size / 2);
}

// Whether a pixel within two of a point has the colour.
bool NearAround(const QImage& shot, QPoint at, uint32_t rgba)
{
    for (int dx = -2; dx <= 2; dx++)
        for (int dy = -2; dy <= 2; dy++)
            if (shot.rect().contains(at + QPoint(dx, dy)) && Near(shot.pixel(at + QPoint(dx, dy)), rgba))
                return true;
    return false;
}
} // namespace

TEST_F(MapScreenshot, TheVectorFixturePackAtTwoZoomsInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);

    // A lake of the water layer to the north and Horseferry Road (a
    // motorway) to the south; the view's centre lies between them.
    const double lakeLatitude = 51.5004, lakeLongitude = -0.1260;
    const double roadLatitude = 51.4923, roadLongitude = -0.1291;
    const CCoordinate centre((lakeLatitude + roadLatitude) / 2, (lakeLongitude + roadLongitude) / 2, 0.0);
    const CVectorTileStyleSheet styles;
    const uint32_t water = ToRGBA(styles.GetColour(kVectorColourWater));
    const uint32_t motorway = ToRGBA(styles.GetTransportStyle(0).GetFillColour());
    const int32_t size = 768;

    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    CMapView map;
    map.SetScene(&scene);
    map.SetMaps({&pack});
    map.SetViewSize(NRectangle(0, 0, float(size), float(size)));
    map.SetZoom(15);
    map.SetCentre(centre);

    QGraphicsView window(&scene);
    ASSERT_TRUE(ShowSceneWindow(window, size, size));

    for (int32_t zoom : {15, 16})
    {
        map.SetZoom(zoom);
        map.SetCentre(centre);
        ASSERT_EQ(map.GetZoom(), zoom);
        const QPoint lake = WindowPixel(centre, zoom, lakeLatitude, lakeLongitude, size);
        const QPoint road = WindowPixel(centre, zoom, roadLatitude, roadLongitude, size);
        ASSERT_TRUE(QRect(0, 0, size, size).contains(lake) && QRect(0, 0, size, size).contains(road));
        SettleUntilStill(window, [&](const QImage& shot)
                         { return NearAround(shot, lake, water) && NearAround(shot, road, motorway); });
        const std::string name = "MapScreenshot-vector-zoom" + std::to_string(zoom) + ".png";
        QImage shot = Grab(window, name.c_str());
        ASSERT_EQ(shot.size(), QSize(size, size));
        EXPECT_TRUE(NearAround(shot, lake, water))
            << "zoom " << zoom << " lake: " << std::hex << shot.pixel(lake);
        EXPECT_TRUE(NearAround(shot, road, motorway))
            << "zoom " << zoom << " road: " << std::hex << shot.pixel(road);
        // At the probes the tiles are drawn, not the loading placeholder's
        // grey. Away from the features the window still shows the
        // placeholder's grid: the region's raster layer has no tile at
        // these zooms, and the placeholder is not replaced.
        const CImage& loading = CTile::GetLoadingImage();
        ASSERT_GE(loading.GetWidth(), 256);
        ASSERT_GE(loading.GetHeight(), 256);
        for (const QPoint& at : {lake, road})
            EXPECT_FALSE(Near(shot.pixel(at), TileRendererTest::PixelAt(loading, at.x() % 256, at.y() % 256)))
                << "zoom " << zoom;
    }
    map.SetScene(nullptr);
    // The pack goes with the test: no render may still read it.
    TileTest::WaitForPool();
}

// A library drawn over the vector fixture pack in a real window: named
// waypoints, a routed route, a track and a translucent polygon, plain and
// with the track and polygon selected.
TEST_F(MapScreenshot, ALibraryOverTheVectorFixturePackInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    // The tests' preferences hold no theme: solid, medium widths, purple
    // routes and the default track colour.
    GetMapTheme()->SetRouteDash('sold');
    GetMapTheme()->SetRouteWidth('mean');
    GetMapTheme()->SetRouteColor(NColor(0.55f, 0.2f, 0.75f, 1.0f));
    GetMapTheme()->SetTrackWidth('mean');

    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
    const double lakeLatitude = 51.5004, lakeLongitude = -0.1260;
    const double roadLatitude = 51.4923, roadLongitude = -0.1291;
    const CCoordinate centre((lakeLatitude + roadLatitude) / 2, (lakeLongitude + roadLongitude) / 2, 0.0);
    const CVectorTileStyleSheet styles;
    const uint32_t water = ToRGBA(styles.GetColour(kVectorColourWater));
    const int32_t size = 768, zoom = 15;

    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    CMapView map;
    map.SetScene(&scene);
    map.SetMaps({&pack});
    map.SetViewSize(NRectangle(0, 0, float(size), float(size)));
    map.SetZoom(zoom);
    map.SetCentre(centre);
    CMapRenderer* renderer = map.GetRenderer();
    auto at = [&](float x, float y)
    { return renderer->PointToCoordinate(NPoint(x, y), scene.GetRootView(), kMapZoomCurrent); };

    // Waypoints in the upper left, a route along the bottom, a track
    // meandering through the middle and a polygon in the upper right.
    CFeatureWaypoint mill, bridge, church;
    for (auto [waypoint, x, y, name, type] :
         {std::tuple{&mill, 90.0f, 110.0f, "Old Mill", 102},
          std::tuple{&bridge, 230.0f, 170.0f, "Lambeth Bridge", 45},
          std::tuple{&church, 120.0f, 260.0f, "St John's Church at the Square", 104}})
    {
        waypoint->SetCoordinate(at(x, y));
        waypoint->SetName(name);
        waypoint->SetType(type);
    }
    CFeatureRoute route;
    std::vector<CRouteSegment*> segments;
    const NPoint stops[] = {NPoint(80, 660), NPoint(380, 600), NPoint(680, 680)};
    const char* stopNames[] = {"Start", "Halfway", "Finish"};
    for (int i = 0; i < 3; i++)
    {
        auto* segment = new CRouteSegment(at(stops[i].x, stops[i].y));
        segment->SetState(kRouteSegmentRouted);
        segment->GetRoutePoint()->SetType(102);
        segment->GetRoutePoint()->SetStyle(2);
        segment->GetRoutePoint()->SetName(stopNames[i]);
        segments.push_back(segment);
    }
    route.SetSegments(segments);
    CFeatureTrack track;
    auto* trackSegment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    for (int n = 0; n <= 200; n++)
    {
        auto* sample = new CTrackSample();
        const float x = 60.0f + 3.2f * float(n);
        sample->SetCoordinate(at(x, 420.0f + 50.0f * std::sin(float(n) * 0.08f)));
        samples.push_back(sample);
    }
    trackSegment->SetSamples(samples);
    track.InsertSegments({trackSegment}, kSegmentIndexEnd);
    CFeaturePolygon park;
    park.SetPoints({at(470, 80), at(700, 100), at(680, 280), at(500, 250)}, {0});
    CFeatureStyle parkStyle;
    parkStyle.SetFillColour(NColor(0.2f, 0.65f, 0.3f, 0.45f));
    parkStyle.SetStrokeColour(NColor(0.1f, 0.45f, 0.2f, 1.0f));
    parkStyle.SetStrokeWidth(2.0f);
    parkStyle.SetPathMode(kFeaturePathFillStroke);
    park.SetStyle(parkStyle);
    CFeatureGroup group;
    group.SetFeatures({&park, &track, &route, &mill, &bridge, &church});
    map.SetFeatureGroup(&group);

    QGraphicsView window(&scene);
    ASSERT_TRUE(ShowSceneWindow(window, size, size));

    const QPoint lake = WindowPixel(centre, zoom, lakeLatitude, lakeLongitude, size);
    const uint32_t trackColour = ToRGBA(GetMapTheme()->GetColor(kMapThemeTrackColor));
    const uint32_t routeColour = ToRGBA(GetMapTheme()->GetColor(kMapThemeRouteColor));
    // The track's first sample and the first leg's middle.
    const QPoint trackAt(60, 420), routeAt(230, 630);
    SettleUntilStill(window,
                     [&](const QImage& shot)
                     {
                         return NearAround(shot, lake, water) && NearAround(shot, trackAt, trackColour) &&
                                NearAround(shot, routeAt, routeColour);
                     });
    QImage shot = Grab(window, "MapScreenshot-library.png");
    EXPECT_TRUE(NearAround(shot, trackAt, trackColour)) << std::hex << shot.pixel(trackAt);
    EXPECT_TRUE(NearAround(shot, routeAt, routeColour)) << std::hex << shot.pixel(routeAt);
    // The park's fill lets the map show through: neither white nor opaque green.
    const QRgb inPark = shot.pixel(590, 180);
    EXPECT_GT(qGreen(inPark), qRed(inPark) + 20) << std::hex << inPark;
    // The mill's pin stands above its position.
    bool pin = false;
    for (int y = 85; y < 110; y++)
        pin = pin || !Near(shot.pixel(90, y), 0xFFFFFFFF);
    EXPECT_TRUE(pin);
    // Once still, the window repaints each feature layer from its image.
    auto* host = dynamic_cast<CRLayerContent*>(map.GetRenderer()->GetContentLayer()->GetSubviews().front());
    ASSERT_NE(host, nullptr);
    for (int32_t type : {kCRLayerPolygons, kCRLayerTracks, kCRLayerRoutes, kCRLayerWaypoints})
    {
        const auto* layer = static_cast<CSceneLayerQt*>(host->GetLayer(type)->GetLayer());
        ASSERT_NE(layer->GetSubviewCache(), nullptr) << type;
        EXPECT_TRUE(layer->GetSubviewCache()->HasImage()) << type;
    }

    group.SetSelection({&track, &park});
    SettleUntilStill(window, [&](const QImage& image) { return NearAround(image, trackAt, 0x3875D7FF); });
    shot = Grab(window, "MapScreenshot-library-selected.png");
    EXPECT_TRUE(NearAround(shot, trackAt, 0x3875D7FF)) << std::hex << shot.pixel(trackAt);
    map.SetFeatureGroup(nullptr);
    map.SetScene(nullptr);
    TileTest::WaitForPool();
    GetMapTheme()->Load();
}
