/*
 * Checks how a credit is decoded from a dictionary and which map views it then applies to.
 * CreditWithArea builds the input from the same key constants the credit is decoded with, so a
 * test states just the bounds and the zooms. The first test looks at the zoom numbers that Decode
 * keeps. The second passes AppliesTo rectangles and zooms inside and outside a decoded area.
 */
#include "CMapCredit.h"
#include "NArray.h"
#include "NDictionary.h"

#include <gtest/gtest.h>

namespace
{
// Two corners, north-west first, each as latitude, longitude and a third number.
const char* const kLondon = "{{51.6, -0.3, 0}, {51.4, 0.1, 0}}";

// Takes the edges as north, west, south, east, so the first pair is the top left corner.
CCoordinateRect Box(double north, double west, double south, double east)
{
    return CCoordinateRect(CCoordinate(north, west, 0.0), CCoordinate(south, east, 0.0));
}

// A credit with one area; absent zooms are left out of the dictionary.
NDictionary CreditWithArea(const char* bounds, const int32_t* minZ, const int32_t* maxZ)
{
    NDictionary area;
    // A null pointer leaves the key out, which is a different input from a stored 0.
    if (bounds != nullptr)
        area.SetValue(kMapCreditAreaKey, NString(bounds));
    if (minZ != nullptr)
        area.SetValue(kMapCreditMinZKey, *minZ);
    if (maxZ != nullptr)
        area.SetValue(kMapCreditMaxZKey, *maxZ);
    NArray areas;
    areas.AppendValue(area);
    NDictionary credit;
    credit.SetValue(kMapCreditTextKey, NString("Data credit"));
    credit.SetValue(kMapCreditAreasKey, areas);
    return credit;
}
} // namespace

TEST(CMapCreditTest, ZoomsAreDefaultedAndClamped)
{
    struct Case
    {
        bool hasMin, hasMax;
        int32_t minZ, maxZ;
        int32_t wantMin, wantMax;
    };
    const Case cases[] = {
        {false, false, 0, 0, 0, 18},  // no zoom keys: 0 to 18
        {true, true, -3, 10, 0, 10},  // -3 becomes 0
        {true, true, 2, 25, 2, 18},   // 25 becomes 18
        {true, true, 4, 0, 4, 18},    // 0 means 18
        {true, true, 12, 10, 12, 10}, // kept as read
    };
    for (const Case& c : cases)
    {
        CMapCredit credit;
        credit.Decode(CreditWithArea(kLondon, c.hasMin ? &c.minZ : nullptr, c.hasMax ? &c.maxZ : nullptr));
        ASSERT_EQ(credit.GetAreas().size(), 1u);
        EXPECT_EQ(credit.GetAreas()[0].minZoom, c.wantMin) << c.minZ;
        EXPECT_EQ(credit.GetAreas()[0].maxZoom, c.wantMax) << c.maxZ;
        EXPECT_EQ(credit.GetText(), NString("Data credit"));
    }
}

TEST(CMapCreditTest, AppliesByZoomAndArea)
{
    const CCoordinateRect city = Box(51.52, -0.15, 51.49, -0.10);
    const CCoordinateRect paris = Box(48.9, 2.2, 48.8, 2.4);
    const CCoordinateRect nullIsland = Box(0.5, -0.5, -0.5, 0.5);
    const int32_t twelve = 12, ten = 10;

    CMapCredit plain;
    plain.Decode(CreditWithArea(kLondon, nullptr, nullptr));
    // The default range ends at 18 inclusive: 18 applies and 19 does not, over the same rectangle.
    EXPECT_TRUE(plain.AppliesTo(city, 0));
    EXPECT_TRUE(plain.AppliesTo(city, 18));
    EXPECT_FALSE(plain.AppliesTo(city, 19));
    EXPECT_FALSE(plain.AppliesTo(paris, 10));

    CMapCredit inverted;
    // No zoom is both at least 12 and at most 10, so the decoded area never applies.
    inverted.Decode(CreditWithArea(kLondon, &twelve, &ten));
    for (int32_t zoom = 0; zoom <= 18; zoom++)
        EXPECT_FALSE(inverted.AppliesTo(city, zoom)) << zoom;

    // Malformed bounds give the empty rectangle, which applies nowhere, not
    // even around 0, 0.
    CMapCredit malformed;
    // The second corner has two numbers instead of three.
    malformed.Decode(CreditWithArea("{{51.6, -0.3, 0}, {51.4, 0.1}}", nullptr, nullptr));
    EXPECT_EQ(malformed.GetAreas()[0].area.Compare(CCoordinateRect()), kNCompareEqualTo);
    EXPECT_FALSE(malformed.AppliesTo(nullIsland, 5));

    NDictionary noAreas;
    noAreas.SetValue(kMapCreditTextKey, NString("Text only"));
    noAreas.SetValue(kMapCreditAreasKey, NArray());
    CMapCredit textOnly;
    textOnly.Decode(noAreas);
    // IsPresent holds without a single area, while AppliesTo needs a matching one.
    EXPECT_TRUE(textOnly.IsPresent());
    EXPECT_FALSE(textOnly.AppliesTo(city, 10));
}
