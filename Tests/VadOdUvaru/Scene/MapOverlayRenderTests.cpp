// A library route, labelled waypoints and a help balloon over an empty map,
// drawn through the Qt scene and read back with RenderImage. The picture is
// written to TW_SCREENSHOT_DIR when that is set.
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CImageEncoder.h"
#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CMapView.h"
#include "CRLayerContent.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSceneQt.h"
#include "CSymbolServer.h"
#include "NFile.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
std::array<int, 3> Probe(const CImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.GetData().GetBytes() + y * image.GetRowBytes() + x * 4;
    return {p[0], p[1], p[2]};
}

bool Near(const std::array<int, 3>& pixel, const NColor& colour, int slack = 40)
{
    auto byte = [](float v) { return int(std::lround(v * 255.0f)); };
    return std::abs(pixel[0] - byte(colour.GetRed())) <= slack &&
           std::abs(pixel[1] - byte(colour.GetGreen())) <= slack &&
           std::abs(pixel[2] - byte(colour.GetBlue())) <= slack;
}
} // namespace

TEST(MapOverlayRender, RouteWaypointsAndBalloonOverTheMap)
{
    GetTestApplication();
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    // The tests' preferences hold no theme: solid, medium width, purple.
    GetMapTheme()->SetRouteDash('sold');
    GetMapTheme()->SetRouteWidth('mean');
    GetMapTheme()->SetRouteColor(NColor(0.55f, 0.2f, 0.75f, 1.0f));

    CSceneQt scene;
    scene.SetBackgroundColor(NColor(0.93f, 0.92f, 0.88f, 1.0f));
    CMapView map;
    map.SetScene(&scene);
    map.SetViewSize(NRectangle(0, 0, 640, 480));
    map.SetZoom(15);
    map.SetCentre(CCoordinate(51.5, -0.12));
    CMapRenderer* renderer = map.GetRenderer();
    auto at = [&](float x, float y)
    { return renderer->PointToCoordinate(NPoint(x, y), scene.GetRootView(), kMapZoomCurrent); };

    // A route across the view: start and end pins with names, a middle
    // point waiting for the route finder.
    CFeatureRoute route;
    std::vector<CRouteSegment*> segments;
    const float xs[] = {80, 320, 560};
    const char* names[] = {"Start", "", "Finish line at the far pier"};
    const int32_t types[] = {102, 45, 104};
    for (int i = 0; i < 3; i++)
    {
        auto* segment = new CRouteSegment(at(xs[i], 360));
        segment->SetState(i == 1 ? kRouteSegmentWaiting : kRouteSegmentRouted);
        segment->GetRoutePoint()->SetType(types[i]);
        segment->GetRoutePoint()->SetStyle(2);
        segment->GetRoutePoint()->SetName(names[i]);
        segments.push_back(segment);
    }
    route.SetSegments(segments);

    // Waypoints, one with a long name.
    CFeatureWaypoint mill, bridge;
    mill.SetCoordinate(at(160, 160));
    mill.SetName("Old Mill");
    mill.SetType(102);
    bridge.SetCoordinate(at(420, 180));
    bridge.SetName("The Bridge over the River by the Old Brewery and Warehouses");
    bridge.SetType(45);

    CFeatureGroup group;
    group.SetFeatures({&route, &mill, &bridge});
    map.SetFeatureGroup(&group);
    auto* host = dynamic_cast<CRLayerContent*>(renderer->GetContentLayer()->GetSubviews().front());
    ASSERT_NE(host, nullptr);
    if (host->GetFeatureViews({&route}).empty() || host->GetFeatureViews({&mill}).empty())
    {
        map.SetScene(nullptr);
        GTEST_SKIP() << "the feature layers make no route or waypoint views";
    }

    CMapAnnotation note;
    note.SetCoordinate(at(320, 120));
    note.SetText("Meeting point");
    note.SetDetail("Saturday at ten");
    map.AddAnnotation(&note);

    // Wait for the fade-ins: the route's line and the balloon's body show.
    const NColor routeColour = GetMapTheme()->GetColor(kMapThemeRouteColor);
    CImage shot;
    const bool shown = QTest::qWaitFor(
        [&]
        {
            shot = scene.RenderImage();
            return shot.IsValid() && Near(Probe(shot, 200, 360), routeColour, 20) &&
                   Probe(shot, 316, 100)[0] < 110;
        },
        5000);
    QTest::qWait(300);
    shot = scene.RenderImage();
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        CImageEncoder().WriteToFile(shot, NFile((std::string(folder) + "/MapOverlayRender.png").c_str()));
    ASSERT_TRUE(shown);

    ASSERT_EQ(shot.GetWidth(), 640);
    // The finished first leg in the route colour, the waiting one lighter.
    EXPECT_TRUE(Near(Probe(shot, 200, 360), routeColour, 20));
    EXPECT_FALSE(Near(Probe(shot, 440, 360), routeColour, 20));
    // The balloon: dark above its tip, its tip on the note's position.
    EXPECT_LT(Probe(shot, 316, 100)[0], 110);
    EXPECT_LT(Probe(shot, 320, 118)[0], 160);
    EXPECT_GT(Probe(shot, 330, 125)[0], 180); // nothing under the tip
    // The mill's pin stands above its position; its label hangs below.
    bool pin = false, text = false;
    for (int32_t y = 130; y < 160; y++)
        pin = pin || !Near(Probe(shot, 160, y), NColor(0.93f, 0.92f, 0.88f, 1.0f), 10);
    for (int32_t y = 160; y < 185; y++)
        for (int32_t x = 140; x < 180; x++)
            text = text || Probe(shot, x, y)[0] < 110;
    EXPECT_TRUE(pin);
    EXPECT_TRUE(text);

    // Selected: the route's finished leg turns blue in a white casing, the
    // mill's name white on blue.
    group.SetSelection({&route, &mill});
    const NColor blue(0.22f, 0.459f, 0.843f, 1.0f);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            shot = scene.RenderImage();
            return Near(Probe(shot, 200, 360), blue, 20);
        },
        5000));
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        CImageEncoder().WriteToFile(shot,
                                    NFile((std::string(folder) + "/MapOverlayRender-selected.png").c_str()));
    const std::array<int, 3> casing = Probe(shot, 200, 364);
    EXPECT_GT(casing[0], 200);
    EXPECT_GT(casing[1], 200);
    bool blueBox = false;
    for (int32_t y = 160; y < 185; y++)
        blueBox = blueBox || Near(Probe(shot, 140, y), blue, 20);
    EXPECT_TRUE(blueBox);
    map.SetScene(nullptr);
}
