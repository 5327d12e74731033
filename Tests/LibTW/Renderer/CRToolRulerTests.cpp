#include "../Tiles/TileRendererTestSupport.h"
#include "CCanvasSk.h"
#include "CImage.h"
#include "CMapAnnotation.h"
#include "CRToolRuler.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "NPreferences.h"
#include "Platform/NRegistryStore.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The ruler on a map at zoom 12 (about 24 m a pixel here), with the unit
// preference in a store of the test's own.
struct RulerMap : ToolMap
{
    explicit RulerMap(NOSType units) : ToolMap(kMapToolRuler)
    {
        EXPECT_NE(mkdtemp(folder), nullptr);
        NRegistryStore::Get().SetFile(NFile(NString(folder)).GetChild("Registry.sq3"));
        NPreferences::Get()->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(units));
        tool = dynamic_cast<CRToolRuler*>(Active());
    }
    ~RulerMap()
    {
        NPreferences::Get()->RemoveValue(kUnitConverterMeasurementUnitsKey);
        NRegistryStore::Get().SetFile(NFile());
        std::filesystem::remove_all(folder);
    }

    void Click(const NPoint& at, int32_t clicks = 1)
    {
        Mouse(tool, kCSEventMouseDown, at, clicks);
        Mouse(tool, kCSEventMouseUp, at, clicks);
    }
    void MoveTo(const NPoint& at) { Mouse(tool, kCSEventMouseMoved, at); }
    double Distance(const NPoint& a, const NPoint& b) const
    {
        return GetCoordinateDistance(SceneCoordinate(a), SceneCoordinate(b));
    }
    // The status text at the pointer; empty when none is shown.
    std::string Status() const
    {
        CMapAnnotation* annotation = tool->GetStatusAnnotation();
        return annotation != nullptr ? annotation->GetText().GetUTF8() : std::string();
    }

    char folder[32] = "/tmp/libtw-ruler-XXXXXX";
    CRToolRuler* tool = nullptr;
};

std::string Format(double metres, NOSType units)
{
    return CUnitConverter::GetShared()->FormatDistance(metres, units).GetUTF8();
}
} // namespace

TEST(CRToolRuler, MeasuresInTheUsersUnits)
{
    for (NOSType units : {kUnitsMetric, kUnitsImperial})
    {
        SCOPED_TRACE(units == kUnitsMetric ? "metric" : "imperial");
        RulerMap map(units);
        ASSERT_NE(map.tool, nullptr);
        EXPECT_EQ(FakeScene::LayerOf(map.tool)->cursor, kCSCursorCrosshair);
        const NPoint a(300, 300), b(400, 300), c(420, 300);

        // One click: a fixed start and a moving end on it, nothing shown.
        map.Click(a);
        ASSERT_EQ(map.tool->GetPoints().size(), 2u);
        EXPECT_EQ(map.tool->GetTotalDistance(), 0.0);
        EXPECT_EQ(map.Status(), "");
        // Less than 100 m is not shown.
        map.MoveTo(NPoint(303, 300));
        EXPECT_GT(map.tool->GetTotalDistance(), 0.0);
        EXPECT_LT(map.tool->GetTotalDistance(), 100.0);
        EXPECT_EQ(map.Status(), "");

        // The moving end follows the pointer; the total shows at it.
        map.MoveTo(b);
        const double first = map.Distance(a, b);
        EXPECT_NEAR(map.tool->GetTotalDistance(), first, 1e-6);
        EXPECT_EQ(map.Status(), Format(first, units));
        EXPECT_NE(map.Status().find(units == kUnitsMetric ? " km" : " mile"), std::string::npos)
            << map.Status();

        // A click fixes the leg; the next leg counts in the total.
        map.Click(b);
        map.MoveTo(c);
        ASSERT_EQ(map.tool->GetPoints().size(), 3u);
        EXPECT_NEAR(map.tool->GetPoints()[1].legDistance, first, 1e-6);
        EXPECT_NEAR(map.tool->GetPoints()[2].legDistance, map.Distance(b, c), 1e-6);
        EXPECT_EQ(map.Status(), Format(first + map.Distance(b, c), units));
        EXPECT_EQ(map.view->GetAnnotations().size(), 1u);

        // The user switches units: the total follows at once.
        const NOSType other = units == kUnitsMetric ? kUnitsImperial : kUnitsMetric;
        NPreferences::Get()->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(other));
        EXPECT_EQ(map.Status(), Format(first + map.Distance(b, c), other));
        NPreferences::Get()->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(units));

        // A double click clears the ruler and its text.
        map.Click(c, 2);
        EXPECT_TRUE(map.tool->GetPoints().empty());
        EXPECT_EQ(map.tool->GetStatusAnnotation(), nullptr);
        EXPECT_TRUE(map.view->GetAnnotations().empty());
    }
}

TEST(CRToolRuler, LabelsLongLegsOnlyAndClearsOnLeaving)
{
    RulerMap map(kUnitsMetric);
    const NPoint a(200, 300), b(400, 300), c(430, 300);
    map.Click(a);
    map.MoveTo(b);
    map.Click(b);
    map.MoveTo(c);

    // Drawn into an image of the scene: the tool's points in scene pixels.
    CImage image(800, 600, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SetDefaultState();
    const NPoint origin = CSceneView::ConvertPoint(NPoint(), map.tool, nullptr);
    canvas.Translate(origin.x, origin.y);
    map.tool->Draw(canvas);
    auto pixel = [&](int x, int y)
    {
        const uint32_t p = TileRendererTest::PixelAt(image, x, y);
        return std::array<int, 4>{int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    auto isGreen = [&](int x, int y)
    {
        const auto p = pixel(x, y);
        return p[3] > 200 && p[1] > 150 && p[0] < 80 && p[2] < 80;
    };
    auto isWhite = [&](int x, int y)
    {
        const auto p = pixel(x, y);
        return p[3] > 200 && p[0] > 230 && p[1] > 230 && p[2] > 230;
    };
    // The line, the start mark and the long leg's end mark.
    EXPECT_TRUE(isGreen(250, 300));
    EXPECT_TRUE(isGreen(200, 304));
    EXPECT_TRUE(isGreen(400, 304));
    // The long leg's label box sits at its middle, off the line's centre.
    bool boxFound = false;
    for (int y = 290; y <= 310 && !boxFound; y++)
        for (int x = 280; x <= 320 && !boxFound; x++)
            boxFound = isWhite(x, y);
    EXPECT_TRUE(boxFound);
    // The short leg (30 px): no box, no end mark, but the line.
    EXPECT_TRUE(isGreen(415, 300));
    for (int y = 290; y <= 310; y++)
        EXPECT_FALSE(isWhite(415, y)) << y;
    EXPECT_FALSE(isGreen(430, 304));

    // Switching to another tool clears the ruler.
    map.view->SetTool(kMapToolMove);
    EXPECT_TRUE(map.tool->GetPoints().empty());
    EXPECT_TRUE(map.view->GetAnnotations().empty());
}
