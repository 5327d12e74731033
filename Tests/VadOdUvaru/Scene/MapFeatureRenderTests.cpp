// A library line, polygon and track over an empty map, drawn through the Qt
// scene and read back with RenderImage, plain and selected; and waypoints
// over a hundred long routes and tracks. The pictures are
// written to TW_SCREENSHOT_DIR when that is set.
#include "CFeatureGroup.h"
#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CFeaturePolygon.h"
#include "CFeatureTrack.h"
#include "CImageEncoder.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CMapView.h"
#include "CRFeatureLayer.h"
#include "CRLayerContent.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSceneQt.h"
#include "CSymbolServer.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NFile.h"
#include "FrameFeatures.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const NColor kPaper(0.93f, 0.92f, 0.88f, 1.0f);
const NColor kSelected(0.22f, 0.459f, 0.843f, 1.0f);

std::array<int, 3> Probe(const CImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.GetData().GetBytes() + y * image.GetRowBytes() + x * 4;
    return {p[0], p[1], p[2]};
}

bool Near(const std::array<int, 3>& pixel, const NColor& colour, int slack = 20)
{
    auto byte = [](float v) { return int(std::lround(v * 255.0f)); };
    return std::abs(pixel[0] - byte(colour.GetRed())) <= slack &&
           std::abs(pixel[1] - byte(colour.GetGreen())) <= slack &&
           std::abs(pixel[2] - byte(colour.GetBlue())) <= slack;
}

void Save(const CImage& shot, const char* name)
{
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        CImageEncoder().WriteToFile(shot, NFile((std::string(folder) + "/" + name).c_str()));
}
} // namespace

TEST(MapFeatureRender, LinePolygonAndTrackPlainAndSelected)
{
    GetTestApplication();
    // The tests' preferences hold no theme: medium track width.
    GetMapTheme()->SetTrackWidth('mean');
    const NColor trackColour = GetMapTheme()->GetColor(kMapThemeTrackColor);

    CSceneQt scene;
    scene.SetBackgroundColor(kPaper);
    CMapView map;
    map.SetScene(&scene);
    map.SetViewSize(NRectangle(0, 0, 640, 480));
    map.SetZoom(14);
    map.SetCentre(CCoordinate(51.5, -0.12));
    CMapRenderer* renderer = map.GetRenderer();
    auto at = [&](float x, float y)
    { return renderer->PointToCoordinate(NPoint(x, y), scene.GetRootView(), kMapZoomCurrent); };

    // A dashed red line along y = 60.
    CFeatureLine line;
    line.SetPoints({at(40, 60), at(600, 60)});
    CFeatureStyle lineStyle;
    lineStyle.SetStrokeColour(NColor(0.9f, 0.1f, 0.1f, 1.0f));
    lineStyle.SetStrokeWidth(4.0f);
    lineStyle.SetStrokeDash({20.0f, 20.0f});
    line.SetStyle(lineStyle);

    // A filled polygon of two rings (no outline), left and right.
    CFeaturePolygon polygon;
    polygon.SetPoints({at(60, 120), at(260, 120), at(260, 260), at(60, 260), at(380, 120), at(580, 120),
                       at(580, 260), at(380, 260)},
                      {0, 4});
    CFeatureStyle fill;
    fill.SetFillColour(NColor(0.2f, 0.7f, 0.3f, 1.0f));
    fill.SetStrokeColour(NColor(0, 0, 0, 1));
    fill.SetPathMode(0);
    polygon.SetStyle(fill);

    // A track along y = 380.
    CFeatureTrack track;
    for (float x = 40.0f; x <= 600.0f; x += 40.0f)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(at(x, 380));
        track.AddSample(sample);
    }

    CFeatureGroup group;
    group.SetFeatures({&line, &polygon, &track});
    map.SetFeatureGroup(&group);

    const NColor green(0.2f, 0.7f, 0.3f, 1.0f);
    CImage shot;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            shot = scene.RenderImage();
            return shot.IsValid() && Near(Probe(shot, 160, 190), green) &&
                   Near(Probe(shot, 70, 380), trackColour);
        },
        5000));
    QTest::qWait(100);
    shot = scene.RenderImage();
    Save(shot, "MapFeatureRender.png");

    // The line's dash and gap; both rings filled, nothing between them (no
    // connector from one ring to the next); no outline in fill mode.
    EXPECT_TRUE(Near(Probe(shot, 50, 60), NColor(0.9f, 0.1f, 0.1f, 1.0f)));
    EXPECT_TRUE(Near(Probe(shot, 70, 60), kPaper));
    EXPECT_TRUE(Near(Probe(shot, 160, 190), green));
    EXPECT_TRUE(Near(Probe(shot, 480, 190), green));
    EXPECT_TRUE(Near(Probe(shot, 320, 190), kPaper));
    EXPECT_TRUE(Near(Probe(shot, 160, 121), green));
    EXPECT_TRUE(Near(Probe(shot, 70, 380), trackColour));

    // Selected: the line's gaps turn white, the track blue in a white casing.
    group.SetSelection({&line, &track});
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            shot = scene.RenderImage();
            return Near(Probe(shot, 70, 380), kSelected);
        },
        5000));
    Save(shot, "MapFeatureRender-selected.png");
    EXPECT_TRUE(Near(Probe(shot, 70, 60), NColor(1, 1, 1, 1), 10));
    EXPECT_TRUE(Near(Probe(shot, 50, 60), NColor(0.9f, 0.1f, 0.1f, 1.0f)));
    const std::array<int, 3> casing = Probe(shot, 70, 376);
    EXPECT_GT(casing[0], 220);
    EXPECT_GT(casing[2], 220);
    map.SetScene(nullptr);
    GetMapTheme()->Load();
}

TEST(MapFeatureRender, WaypointsShowOverManyRoutesAndTracks)
{
    GetTestApplication();
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    GetMapTheme()->SetRouteWidth('mean');
    GetMapTheme()->SetTrackWidth('mean');
    constexpr float kWidth = 640.0f, kHeight = 480.0f;

    CSceneQt scene;
    scene.SetBackgroundColor(kPaper);
    CMapView map;
    map.SetScene(&scene);
    map.SetViewSize(NRectangle(0, 0, kWidth, kHeight));
    map.SetZoom(15);
    map.SetCentre(CCoordinate(51.5, -0.12));
    CMapRenderer* renderer = map.GetRenderer();
    auto at = [&](float x, float y)
    { return renderer->PointToCoordinate(NPoint(x, y), scene.GetRootView(), kMapZoomCurrent); };
    // Ten waypoints, then a hundred routes of ten legs (with symbols and
    // labels at their points) and a hundred looping tracks of a thousand
    // samples across the whole view.
    FrameFeatureLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.waypoints = 10;
    layout.waypointMargin = 20.0f;
    layout.routes = 100;
    layout.routeLegs = 10;
    layout.tracks = 100;
    layout.trackSamples = 1000;
    layout.trackRadius = 150.0f;
    const std::vector<std::unique_ptr<CFeature>> features = MakeFrameFeatures(layout, at);
    std::vector<CFeature*> members;
    for (const std::unique_ptr<CFeature>& feature : features)
        members.push_back(feature.get());
    CFeatureGroup group;
    group.SetFeatures(members);
    map.SetFeatureGroup(&group);

    auto* host = dynamic_cast<CRLayerContent*>(renderer->GetContentLayer()->GetSubviews().front());
    ASSERT_NE(host, nullptr);
    const std::vector<CSceneView*> waypoints = host->GetLayer(kCRLayerWaypoints)->GetSubviews();
    ASSERT_EQ(waypoints.size(), 10u);
    // The waypoints whose pins show: each pin's middle, near the top middle
    // of its frame, differs from the same frame drawn without waypoints.
    CImage bare;
    auto pinsShown = [&](const CImage& shot)
    {
        int shown = 0;
        for (const CSceneView* view : waypoints)
        {
            const NRectangle frame = view->GetFrame();
            const NPoint origin = CSceneView::ConvertPoint(frame.origin, view->GetParent(), nullptr);
            const int cx = int(origin.x + frame.size.width / 2.0f), cy = int(origin.y + 12.0f);
            int differing = 0;
            for (int x = std::max(cx - 3, 0); x <= std::min(cx + 3, int(kWidth) - 1); x++)
                for (int y = std::max(cy - 3, 0); y <= std::min(cy + 3, int(kHeight) - 1); y++)
                    differing += Probe(shot, x, y) != Probe(bare, x, y) ? 1 : 0;
            shown += differing >= 10 ? 1 : 0;
        }
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            for (const CSceneView* view : waypoints)
                if (view->GetOpacity() < 1.0f)
                    return false;
            return true;
        },
        5000));

    // The first paint, a repaint from the layers' images, Qt's own render and
    // the layers drawing their views directly all show every pin.
    host->GetLayer(kCRLayerWaypoints)->SetVisible(false);
    bare = scene.RenderImage();
    EXPECT_EQ(pinsShown(bare), 0);
    host->GetLayer(kCRLayerWaypoints)->SetVisible(true);
    const CImage first = scene.RenderImage();
    Save(first, "MapFeatureRender-waypoints.png");
    EXPECT_EQ(pinsShown(first), 10);
    EXPECT_EQ(pinsShown(scene.RenderImage()), 10);
    EXPECT_EQ(pinsShown(scene.RenderImageListingItems()), 10);
    for (int32_t type : {kCRLayerTracks, kCRLayerRoutes, kCRLayerWaypoints})
        host->GetLayer(type)->SetCachesSubviews(false);
    EXPECT_EQ(pinsShown(scene.RenderImage()), 10);
    map.SetFeatureGroup(nullptr);
    map.SetScene(nullptr);
    GetMapTheme()->Load();
}
