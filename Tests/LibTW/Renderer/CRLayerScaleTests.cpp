/*
 * Checks the scale bar at two levels: the static functions that choose a length and a label from
 * plain numbers, and the layer as a map view lays it out. The layout tests recompute the expected
 * bar with ChooseBar from the ground distance across the view, then compare it with the layer's
 * length, text and part frames. The unit system comes from the preferences, so UnitSystem puts
 * these in a temporary store and must exist before the map view is made. The last test covers
 * image sharing and the debug bounds layer.
 */
#include "CRLayerDebugBounds.h"
#include "CRLayerScale.h"
#include "CSceneImage.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "MapViewTestSupport.h"
#include "NPreferences.h"
#include "NRegistryStore.h"
#include "TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
CRLayerScale* ScaleOf(const MapViewOnScene& map)
{
    return dynamic_cast<CRLayerScale*>(map.Renderer()->GetLayer(kMapLayerScale));
}

// The preferences in a store of the test's own, with the unit system set.
class UnitSystem
{
public:
    // The store is pointed at the temporary file before the value is written, so the user's own
    // preferences are not touched.
    explicit UnitSystem(NOSType units)
    {
        NRegistryStore::Get().SetFile(NFile(NString(mFolder.Path().c_str())).GetChild("Registry.sq3"));
        NPreferences::Get()->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(units));
    }
    // Undoes the constructor in reverse: the value is removed while the temporary store is still
    // set. The folder goes after this body, when the store no longer points into it.
    ~UnitSystem()
    {
        NPreferences::Get()->RemoveValue(kUnitConverterMeasurementUnitsKey);
        NRegistryStore::Get().SetFile(NFile());
    }

private:
    TempFolder mFolder;
};
} // namespace

TEST(CRLayerScale, ChoosesTheFirstStepOfAtLeastEightyPixels)
{
    // The checked entries fit a 1, 2, 5 series with three steps to each power of ten. Index 5 is
    // 50, and index 23 is the third step after seven full powers, 5 x 10^7.
    const std::array<double, 24> steps = CRLayerScale::GetSteps();
    EXPECT_EQ(steps[0], 1.0);
    EXPECT_EQ(steps[5], 50.0);
    EXPECT_EQ(steps[23], 50000000.0);

    struct
    {
        // Both numbers describe the same stretch, so their ratio is the ground covered by one
        // pixel: 10000 m over 1000 px is 10 m a pixel.
        double metres, pixels;
        bool metric;
        // The value is in metres for both unit systems. In the second case the mile goes 700, 350,
        // 175, 87.5 px: 175 is still at least 160 and is halved once more, 87.5 is not. Stopping
        // below 160 keeps the result from falling under 80. With no ground, the 50 m step gives 50
        // px, so the 100 m step is taken.
        double value, length;
    } cases[] = {
        // 1 km is 100 px: the 500 m step gives only 50 px.
        {10000.0, 1000.0, true, 1000.0, 100.0},
        // One mile is 700 px: halved while at least 160 px, an eighth of a mile.
        {1609.344, 700.0, false, 1609.344 / 8.0, 87.5},
        // One mile is 100 px: the whole mile.
        {1609.344, 100.0, false, 1609.344, 100.0},
        // One mile is 50 px: the 2-mile step.
        {1609.344, 50.0, false, 2.0 / kCRScaleMilesPerMetre, 100.0},
        // No ground: one metre a pixel.
        {0.0, 500.0, true, 100.0, 100.0},
    };
    for (const auto& one : cases)
    {
        double value = 0.0, length = 0.0;
        CRLayerScale::ChooseBar(one.metres, one.pixels, one.metric, value, length);
        EXPECT_NEAR(value, one.value, 1e-6) << one.metres << " " << one.pixels;
        EXPECT_NEAR(length, one.length, 1e-6) << one.metres << " " << one.pixels;
    }
}

TEST(CRLayerScale, LabelsInTheConvertersUnitsAndMileFractions)
{
    // Whole units are compared with the converter's own output, so its wording can change without
    // breaking the test. Only the mile fractions are spelled out here. A sixteenth of a mile is
    // 330 feet.
    const CUnitConverter* converter = CUnitConverter::GetShared();
    EXPECT_EQ(CRLayerScale::GetLabelText(1000.0, true), converter->FormatDistance(1000.0, kUnitsMetric));
    EXPECT_EQ(CRLayerScale::GetLabelText(1609.344, false),
              converter->FormatDistance(1609.344, kUnitsImperial));
    EXPECT_EQ(CRLayerScale::GetLabelText(1609.344 / 2.0, false), NString("1/2 mile"));
    EXPECT_EQ(CRLayerScale::GetLabelText(1609.344 / 8.0, false), NString("1/8 mile"));
    // A sixteenth is written in feet.
    EXPECT_EQ(CRLayerScale::GetLabelText(1609.344 / 16.0, false),
              converter->FormatDistance(1609.344 / 16.0, kUnitsImperial));
}

TEST(CRLayerScale, BarOfTheMapViewInMetricAndImperialUnits)
{
    for (NOSType units : {kUnitsMetric, kUnitsImperial})
    {
        // Set up before the map view, and renewed on each pass so that the units do not carry
        // over.
        UnitSystem system(units);
        MapViewOnScene map(800.0f, 600.0f);
        map.view->ShowCoordinate(CCoordinate(51.5, -0.12, 0.0), 14);
        CRLayerScale* scale = ScaleOf(map);
        ASSERT_NE(scale, nullptr);

        const CCoordinateRect bounds = map.view->GetVisibleBounds(0.0f);
        // Measured along the middle of the view from edge to edge, which is the distance that 800
        // pixels stand for.
        const double metres = GetCoordinateDistance(bounds.GetLeftCenter(), bounds.GetRightCenter());
        double value = 0.0, length = 0.0;
        CRLayerScale::ChooseBar(metres, 800.0, units == kUnitsMetric, value, length);
        // The bar has a whole number of pixels. Rounding down cannot take it below 80, because the
        // chosen length is at least 80 already.
        EXPECT_EQ(scale->GetLength(), std::floor(float(length)));
        EXPECT_GE(scale->GetLength(), 80.0f);
        EXPECT_EQ(scale->GetText(), CRLayerScale::GetLabelText(value, units == kUnitsMetric));

        // Ends 8 wide, the middle piece between them, the label centred under it.
        const NRectangle left = scale->GetPartView(0)->GetFrame();
        // Part numbers do not follow the order on screen: 0 is the left end, 1 the right end, 2
        // the middle piece and 3 the label.
        const NRectangle right = scale->GetPartView(1)->GetFrame();
        const NRectangle middle = scale->GetPartView(2)->GetFrame();
        const NRectangle label = scale->GetPartView(3)->GetFrame();
        EXPECT_EQ(left, NRectangle(0.0f, 0.0f, 8.0f, 14.0f));
        EXPECT_EQ(middle.origin, NPoint(8.0f, 0.0f));
        EXPECT_EQ(right.GetMinX(), middle.GetMaxX());
        EXPECT_EQ(right.GetMaxX(), scale->GetLength());
        EXPECT_EQ(label.GetMinY(), middle.GetMaxY());
        // The tolerance of one pixel leaves room for placing the label at a whole pixel.
        EXPECT_NEAR(label.GetMidX(), middle.GetMidX(), 1.0f);
        EXPECT_GT(label.size.width, 10.0f);
        // Bottom-left, 8 pixels in.
        EXPECT_EQ(scale->GetFrame(), NRectangle(8.0f, 600.0f - 8.0f - 16.0f, scale->GetLength(), 16.0f));
        for (size_t part = 0; part < 4; part++)
            EXPECT_TRUE(scale->GetPartView(part)->IsVisible());

        // Clearing the option hides the bar at 'Mcat'.
        map.view->SetAttributes(0, kMapViewShowScale);
        // Hiding takes effect at once, so no animation has to be finished before the parts are
        // checked.
        EXPECT_FALSE(scale->IsShown());
        for (size_t part = 0; part < 4; part++)
            EXPECT_FALSE(scale->GetPartView(part)->IsVisible());
    }
}

TEST(CRLayerScale, WorldWideViewsAndNarrowViews)
{
    UnitSystem system(kUnitsMetric);
    // At zoom 0 an 800 px view holds the 256 px world: the equator over 256 px.
    MapViewOnScene wide(800.0f, 600.0f);
    wide.view->ShowCoordinate(CCoordinate(0.0, 0.0, 0.0), 0);
    const double equator = GetCoordinateDistance(CCoordinate(0.0, -180.0, 0.0), CCoordinate(0.0, 180.0, 0.0));
    ASSERT_GT(equator, 4.0e7);
    double value = 0.0, length = 0.0;
    // The equator is a little over 40 million metres, about 156,500 m a pixel. The 10,000,000 m
    // step gives only about 64 px, so the 20,000,000 m step is taken at about 128 px. Using 800 px
    // here would give a wrong scale, since the world fills only 256 of them.
    CRLayerScale::ChooseBar(equator, 256.0, true, value, length);
    EXPECT_EQ(value, 20000000.0);
    EXPECT_EQ(ScaleOf(wide)->GetLength(), std::floor(float(length)));
    EXPECT_TRUE(ScaleOf(wide)->GetPartView(0)->IsVisible());

    // A view too narrow for the shortest bar shows none of it.
    MapViewOnScene narrow(60.0f, 300.0f);
    narrow.view->ShowCoordinate(CCoordinate(51.5, -0.12, 0.0), 12);
    // The view is 60 px wide and the shortest bar is 80.
    for (size_t part = 0; part < 4; part++)
        EXPECT_FALSE(ScaleOf(narrow)->GetPartView(part)->IsVisible());
    // A view of no size shows none either.
    MapViewOnScene empty(0.0f, 0.0f);
    for (size_t part = 0; part < 4; part++)
        EXPECT_FALSE(ScaleOf(empty)->GetPartView(part)->IsVisible());
    // Growing it brings the bar back.
    narrow.view->SetViewSize(NRectangle(0.0f, 0.0f, 400.0f, 300.0f));
    EXPECT_TRUE(ScaleOf(narrow)->GetPartView(2)->IsVisible());
}

TEST(CRLayerScale, BarImagesAreSharedAndTheDebugLayerFillsTheMap)
{
    MapViewOnScene first, second;
    CSceneView* a = ScaleOf(first)->GetPartView(0);
    CSceneView* b = ScaleOf(second)->GetPartView(0);
    ASSERT_NE(a->GetImage(), nullptr);
    // Compared by pointer: two separate map views use the same image object.
    EXPECT_EQ(a->GetImage(), b->GetImage());
    EXPECT_EQ(a->GetImage()->GetBounds(), NRectangle(0.0f, 0.0f, 8.0f, 14.0f));
    // The middle image is only 4 by 4 pixels; the view's frame stretches it to the length needed.
    EXPECT_EQ(ScaleOf(first)->GetPartView(2)->GetImage()->GetBounds(), NRectangle(0.0f, 0.0f, 4.0f, 4.0f));

    auto* debug = dynamic_cast<CRLayerDebugBounds*>(first.Renderer()->GetLayer(kMapLayerDebugBounds));
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->GetFrame(), NRectangle(0.0f, 0.0f, 800.0f, 600.0f));
    EXPECT_EQ(debug->GetTilesLayer(), first.Renderer()->GetTilesLayer());
    EXPECT_FALSE(debug->IsSet(kCSViewHasContent));
}
