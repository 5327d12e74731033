// A library line, polygon and track over an empty map, drawn through the Qt
// scene and read back with RenderImage, plain and selected. The pictures are
// written to TW_SCREENSHOT_DIR when that is set.
#include "CFeatureGroup.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureTrack.h"
#include "CImageEncoder.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CMapView.h"
#include "CSceneQt.h"
#include "CTrackSample.h"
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
