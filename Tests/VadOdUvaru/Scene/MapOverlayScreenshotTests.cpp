// The vector fixture pack with the overlays a user sees over it: the credits,
// the scale bar, the zoom control and a location beacon with its accuracy
// disc, drawn through the Qt scene into an image (no window needed). With
// TW_SCREENSHOT_DIR set the image is saved there.
#include "../../LibTW/Renderer/PackRenderingEnvironment.h"
#include "../../LibTW/Tiles/TileRendererTestSupport.h"
#include "CLocationBeacon.h"
#include "CMapPack.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CImageEncoder.h"
#include "CSceneQt.h"
#include "MapPackSupport.h"
#include "NMainLoop.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTest>

#include <cstdlib>
#include <fstream>

namespace
{
class MapOverlayScreenshot : public PackRenderingEnvironment
{
};

int Red(uint32_t rgba) { return int(rgba >> 24); }
int Green(uint32_t rgba) { return int((rgba >> 16) & 0xFF); }
int Blue(uint32_t rgba) { return int((rgba >> 8) & 0xFF); }
int Brightness(uint32_t rgba) { return (Red(rgba) + Green(rgba) + Blue(rgba)) / 3; }

// The darkest pixel of a rectangle.
int Darkest(const CImage& image, int x0, int y0, int x1, int y1)
{
    int darkest = 255;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            darkest = std::min(darkest, Brightness(TileRendererTest::PixelAt(image, x, y)));
    return darkest;
}
} // namespace

TEST_F(MapOverlayScreenshot, CreditsScaleBarZoomControlAndBeaconOverTheMap)
{
    GetTestApplication();
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
    CMapCredit credit;
    credit.SetText("Map data: Tarnwick fixture");
    CMapCreditArea area;
    area.area = CCoordinateRect(CCoordinate(85.0, -180.0, 0.0), CCoordinate(-85.0, 180.0, 0.0));
    credit.SetAreas({area});
    pack.SetCredits({credit});

    const int32_t width = 768, height = 512;
    const CCoordinate centre(51.4963, -0.1275, 0.0);
    CSceneQt scene;
    scene.SetBackgroundColor(NColor(1, 1, 1, 1));
    CMapView map;
    map.SetScene(&scene);
    map.SetViewSize(NRectangle(0, 0, float(width), float(height)));
    map.SetMaps({&pack});
    map.SetZoom(15);
    map.SetCentre(centre);

    // A beacon at the centre, 150 m accurate, heading north-east.
    CLocationBeacon beacon;
    LocationFix fix;
    fix.flags = kLocationFixPosition | kLocationFixAccuracy | kLocationFixHeading;
    fix.position = centre;
    fix.accuracy[0] = 150.0f;
    fix.heading = 45.0;
    beacon.SetLocation(fix);
    map.SetBeacons({&beacon});

    // Until the tiles are drawn and the fades are over: two images 100 ms
    // apart alike, at least a second in (at most 15 s).
    QElapsedTimer clock;
    clock.start();
    CImage shot, previous;
    while (clock.elapsed() < 15000)
    {
        TileTest::WaitForPool();
        NMainLoop::RunFor(0.05);
        QTest::qWait(50);
        shot = scene.RenderImage();
        if (clock.elapsed() > 1000 && previous.IsValid() && shot.GetData() == previous.GetData())
            break;
        previous = shot;
    }
    ASSERT_EQ(shot.GetWidth(), width);
    if (const char* saveTo = getenv("TW_SCREENSHOT_DIR"))
    {
        const NData png = CImageEncoder().EncodePNG(shot);
        std::ofstream(std::string(saveTo) + "/MapOverlays.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.GetBytes()), std::streamsize(png.GetSize()));
    }

    // The zoom-in button's white face and its dark plus, at 20, 20.
    EXPECT_GT(Brightness(TileRendererTest::PixelAt(shot, 20 + 5, 20 + 5)), 240);
    EXPECT_LT(Darkest(shot, 20 + 10, 20 + 10, 20 + 16, 20 + 16), 90);
    // The blue thumb at level 15: button 26, cap 4, three steps of 10.
    const uint32_t thumb = TileRendererTest::PixelAt(shot, 20 + 13, 20 + 26 + 4 + 3 * 10 + 5);
    EXPECT_GT(Blue(thumb), Red(thumb) + 60);
    // The scale bar's dark line, 8 pixels in and 8 up, and its label under it.
    EXPECT_LT(Darkest(shot, 8, height - 8 - 16, 8 + 60, height - 8 - 16 + 4), 60);
    EXPECT_LT(Darkest(shot, 8 + 20, height - 8 - 12, 8 + 80, height - 4), 90);
    // The credit line in the bottom-right corner.
    EXPECT_LT(Darkest(shot, width - 8 - 120, height - 8 - 16, width - 8, height - 8), 110);
    // The marker's blue dot on the position, in the middle of the view.
    const uint32_t marker = TileRendererTest::PixelAt(shot, width / 2, height / 2);
    EXPECT_GT(Blue(marker), 180);
    EXPECT_LT(Red(marker), 80);

    map.SetScene(nullptr);
}

// Clicks reach the zoom control through Qt's item events, above the map.
TEST(MapOverlayInput, TheZoomControlTakesClicksThroughTheQtScene)
{
    GetTestApplication();
    CSceneQt scene;
    CMapView map;
    map.SetScene(&scene);
    map.SetViewSize(NRectangle(0, 0, 400, 400));
    map.SetZoom(10);

    QGraphicsView window(&scene);
    window.setFrameShape(QFrame::NoFrame);
    window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setFixedSize(400, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The control fades in.
    CSceneView* zoom = map.GetRenderer()->GetLayer(kMapLayerZoom);
    ASSERT_TRUE(QTest::qWaitFor([zoom] { return zoom->GetOpacity() >= 1.0f; }, 5000));

    // The zoom-in button at 20, 20 (26 square).
    QTest::mouseClick(window.viewport(), Qt::LeftButton, {}, QPoint(20 + 13, 20 + 13));
    EXPECT_EQ(map.GetZoom(), 11);
    // The track's level 5 step: button 26, cap 4, 13 steps of 10 below level 18.
    QTest::mouseClick(window.viewport(), Qt::LeftButton, {}, QPoint(20 + 13, 20 + 26 + 4 + 13 * 10 + 5));
    EXPECT_EQ(map.GetZoom(), 5);
    // The zoom-out button under the track.
    QTest::mouseClick(window.viewport(), Qt::LeftButton, {}, QPoint(20 + 13, 20 + 26 + 198 + 13));
    EXPECT_EQ(map.GetZoom(), 4);
    map.SetScene(nullptr);
}
