/*
 * Compares the colours, widths and zoom limits handed out by CVectorTileStyleSheet with values
 * written out here by hand, so a changed table entry fails until its expected row is changed too.
 * Most tests loop over local rows: each row names a class number, the loop reads the style through
 * a getter, and ExpectColour and ExpectWidths compare it in detail. Numbers with no entry are
 * expected to give a red default style. The last test looks at identity instead of values: sheets
 * on different threads must return references to the same style objects.
 */
#include "CVectorTileStyleSheet.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Plain aggregate, so the expected colours can be constexpr and be written as braces in the order
// red, green, blue, alpha.
struct Rgba
{
    float r, g, b, a;
};

// Uses the non-fatal EXPECT form, so one wrong colour reports each channel that differs. The
// comparison allows for float rounding (4 units in the last place), which means a table value
// differing in the third decimal still fails. Failures are reported at the lines in here, so
// callers pass `what` and set a SCOPED_TRACE to show which row was being checked.
void ExpectColour(const NColor& colour, Rgba expected, const char* what)
{
    EXPECT_FLOAT_EQ(colour.GetRed(), expected.r) << what;
    EXPECT_FLOAT_EQ(colour.GetGreen(), expected.g) << what;
    EXPECT_FLOAT_EQ(colour.GetBlue(), expected.b) << what;
    EXPECT_FLOAT_EQ(colour.GetAlpha(), expected.a) << what;
}

// Expected wherever a number falls back to the default style or colour. Red alone does not prove a
// fallback, though: transport classes 5, 10 and 13 are red too, but have width 1 and round out
// their row with cap 1 and join 1, where the default has 0 for all three.
constexpr Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba kLandBeige{0.949f, 0.937f, 0.914f, 1.0f};
constexpr Rgba kWaterBlue{0.6f, 0.701f, 0.8f, 1.0f};
constexpr Rgba kPaleGrey{0.82f, 0.808f, 0.808f, 1.0f};
constexpr Rgba kMidGrey{0.612f, 0.588f, 0.592f, 1.0f};
constexpr Rgba kGreen{0.655f, 0.8f, 0.584f, 1.0f};
constexpr Rgba kStoneGrey{0.776f, 0.773f, 0.761f, 1.0f};
constexpr Rgba kDarkStone{0.502f, 0.494f, 0.502f, 1.0f};
constexpr Rgba kPalePink{0.898f, 0.776f, 0.765f, 1.0f};
constexpr Rgba kSand{0.909f, 0.893f, 0.851f, 1.0f};
constexpr Rgba kTextGrey{0.2f, 0.2f, 0.2f, 1.0f};
// One of the colours here with an alpha below 1, which is why the alpha channel is compared along
// with the other three.
constexpr Rgba kHaloWhite{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Rgba kCasingBrown{0.573f, 0.545f, 0.506f, 0.8f};
constexpr Rgba kRailGrey{0.651f, 0.631f, 0.631f, 1.0f};
constexpr Rgba kGreyVeil{0.5f, 0.5f, 0.5f, 0.2f};
constexpr Rgba kBlackHalf{0.0f, 0.0f, 0.0f, 0.5f};
constexpr Rgba kBlackFifth{0.0f, 0.0f, 0.0f, 0.2f};
constexpr Rgba kMotorwayBlue{0.463f, 0.529f, 0.871f, 1.0f};
constexpr Rgba kTrunkGreen{0.424f, 0.741f, 0.314f, 1.0f};
constexpr Rgba kOrange{1.0f, 0.439f, 0.251f, 1.0f};
constexpr Rgba kRoadGrey{0.76f, 0.76f, 0.698f, 1.0f};
constexpr Rgba kYellow{1.0f, 0.98f, 0.451f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kOffWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Rgba kSlateBlue{0.439f, 0.439f, 0.8f, 1.0f};

// Compares one width per zoom, where the index is the zoom level: the 19 entries used by the tests
// stand for zooms 0 to 18.
void ExpectWidths(const VectorStyleWidths& actual, const std::vector<float>& expected, const char* what)
{
    // Must be the fatal form, since the loop below indexes `actual` by the expected size. It
    // returns from this helper only; the calling test carries on with its next check.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t zoom = 0; zoom < expected.size(); zoom++)
        EXPECT_FLOAT_EQ(actual[zoom], expected[zoom]) << what << " at zoom " << zoom;
}
} // namespace

TEST(CVectorTileStyleSheet, RoleColours)
{
    CVectorTileStyleSheet sheet;
    struct Case
    {
        int32_t role;
        Rgba colour;
    };
    // Roles 0 to 5 have colours of their own. 6 is the first number past them, 9 lies further out
    // and -1 lies below, and these three must all give red.
    for (const Case& c :
         {Case{0, kLandBeige}, Case{1, kWaterBlue}, Case{2, kTextGrey}, Case{3, kHaloWhite},
          Case{4, kCasingBrown}, Case{5, kRailGrey}, Case{6, kRed}, Case{9, kRed}, Case{-1, kRed}})
    {
        SCOPED_TRACE(c.role);
        ExpectColour(sheet.GetColour(c.role), c.colour, "role colour");
    }
}

TEST(CVectorTileStyleSheet, KindLandmassShorelineAndLandRows)
{
    CVectorTileStyleSheet sheet;
    // The style is held by reference, so the rows rely on a returned style staying valid while
    // later getter calls build the remaining rows.
    struct Case
    {
        const char* family;
        const VectorStyle& style;
        Rgba fill, stroke;
    };
    // Fill and stroke are listed separately because they can differ: kind 8 and land 6 have two
    // colours, the other rows one. The rows also probe the ends of the ranges: landmass 9,
    // shoreline 2, land 38 and land -1 have no entry and give the default.
    const Case cases[] = {
        {"kind water", sheet.GetKindStyle(kLayerKindWater), kWaterBlue, kWaterBlue},
        {"kind places", sheet.GetKindStyle(8), kHaloWhite, kTextGrey},
        {"kind transport", sheet.GetKindStyle(7), kRed, kRed},
        {"landmass 0", sheet.GetLandmassStyle(0), kLandBeige, kLandBeige},
        {"landmass 1", sheet.GetLandmassStyle(1), kWaterBlue, kWaterBlue},
        {"landmass 4", sheet.GetLandmassStyle(4), kWaterBlue, kWaterBlue},
        {"landmass 7", sheet.GetLandmassStyle(7), kWaterBlue, kWaterBlue},
        {"landmass 8", sheet.GetLandmassStyle(8), kLandBeige, kLandBeige},
        {"landmass 9", sheet.GetLandmassStyle(9), kRed, kRed},
        {"shoreline 0", sheet.GetShorelineStyle(0), kLandBeige, kLandBeige},
        {"shoreline 1", sheet.GetShorelineStyle(1), kWaterBlue, kWaterBlue},
        {"shoreline 2", sheet.GetShorelineStyle(2), kRed, kRed},
        {"land 0", sheet.GetLandStyle(0), kPaleGrey, kPaleGrey},
        {"land 1", sheet.GetLandStyle(1), kMidGrey, kMidGrey},
        {"land 2", sheet.GetLandStyle(2), kGreen, kGreen},
        {"land 3", sheet.GetLandStyle(3), kLandBeige, kLandBeige},
        {"land 6", sheet.GetLandStyle(6), kStoneGrey, kDarkStone},
        {"land 16", sheet.GetLandStyle(16), kPalePink, kPalePink},
        {"land 28", sheet.GetLandStyle(28), kLandBeige, kLandBeige},
        {"land 31", sheet.GetLandStyle(31), kPaleGrey, kPaleGrey},
        {"land 32", sheet.GetLandStyle(32), kSand, kSand},
        {"land 34", sheet.GetLandStyle(34), kPaleGrey, kPaleGrey},
        {"land 37", sheet.GetLandStyle(37), kGreen, kGreen},
        {"land 38", sheet.GetLandStyle(38), kRed, kRed},
        {"land -1", sheet.GetLandStyle(-1), kRed, kRed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.style.lineCap, 0);
        EXPECT_EQ(c.style.lineJoin, 0);
        EXPECT_EQ(c.style.minZoomSecondary, 0);
        EXPECT_EQ(c.style.minZoomName, 0);
        ExpectColour(c.style.GetFillColour(), c.fill, "fill");
        ExpectColour(c.style.GetStrokeColour(), c.stroke, "stroke");
        // These styles have no line width at any zoom, and neither does the default style that
        // some rows resolve to. Zero is exact in a float, so plain equality is enough.
        for (int32_t zoom = 0; zoom <= 18; zoom++)
        {
            EXPECT_EQ(c.style.GetWidth(zoom), 0.0f);
            EXPECT_EQ(c.style.GetExtraWidth(zoom), 0.0f);
        }
    }
}

TEST(CVectorTileStyleSheet, EveryLandClassHasItsListedColour)
{
    // The land classes by colour, as listed; every one of 0 to 37 is covered once.
    struct Group
    {
        Rgba colour;
        std::vector<int32_t> classes;
    };
    const Group groups[] = {
        {kPaleGrey, {0, 7, 8, 13, 18, 22, 27, 29, 30, 31, 34}},
        {kMidGrey, {1}},
        {kGreen, {2, 11, 12, 23, 24, 25, 26, 33, 35, 36, 37}},
        {kLandBeige, {3, 4, 5, 9, 10, 14, 15, 17, 19, 20, 21, 28}},
        {kStoneGrey, {6}},
        {kPalePink, {16}},
        {kSand, {32}},
    };
    CVectorTileStyleSheet sheet;
    // One counter for each land class, 0 to 37. A class number outside that range in the groups
    // above would index past the end, so grow this vector when adding a class.
    std::vector<int> seen(38, 0);
    for (const Group& group : groups)
        for (int32_t featureClass : group.classes)
        {
            SCOPED_TRACE(featureClass);
            ExpectColour(sheet.GetLandStyle(featureClass).GetFillColour(), group.colour, "land fill");
            seen[size_t(featureClass)]++;
        }
    // Guards the list itself: a class left out counts 0 and one listed twice counts 2, so neither
    // slips by even when its colour matches.
    for (size_t featureClass = 0; featureClass < seen.size(); featureClass++)
        EXPECT_EQ(seen[featureClass], 1) << "land class " << featureClass;
}

TEST(CVectorTileStyleSheet, BorderRows)
{
    CVectorTileStyleSheet sheet;
    const std::vector<float> countryWidth{0.1f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Indexed by zoom: class 0 has no extra width up to zoom 3, then 1.5 at zoom 4, 2 at 5, 3 at 6
    // and 4 from zoom 7 on. Its minZoomSecondary is 3, so that limit is a separate value and
    // cannot be read off this row.
    const std::vector<float> countryHalo{0, 0, 0, 0, 1.5f, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const std::vector<float> innerWidth{0, 0, 0, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> innerHalo{0, 0, 0, 0, 0, 0, 1.5f, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    struct Case
    {
        int32_t featureClass;
        Rgba stroke;
        int32_t minZoomSecondary;
        // References to the vectors above, which outlive the loop; classes 1 to 3 share the inner
        // pair.
        const std::vector<float>& width;
        const std::vector<float>& extraWidth;
    };
    for (const Case& c :
         {Case{0, kBlackHalf, 3, countryWidth, countryHalo}, Case{1, kBlackHalf, 5, innerWidth, innerHalo},
          Case{2, kBlackFifth, 5, innerWidth, innerHalo}, Case{3, kBlackFifth, 5, innerWidth, innerHalo}})
    {
        SCOPED_TRACE(c.featureClass);
        const VectorStyle& style = sheet.GetBorderStyle(c.featureClass);
        EXPECT_EQ(style.lineCap, 0);
        EXPECT_EQ(style.lineJoin, 1);
        EXPECT_EQ(style.minZoomSecondary, c.minZoomSecondary);
        EXPECT_EQ(style.minZoomName, 0);
        ExpectColour(style.GetFillColour(), kGreyVeil, "fill");
        ExpectColour(style.GetStrokeColour(), c.stroke, "stroke");
        ExpectWidths(style.width, c.width, "width");
        ExpectWidths(style.extraWidth, c.extraWidth, "extra width");
    }
    // Equal values, yet each class refers to a colour of its own.
    EXPECT_NE(&sheet.GetBorderStyle(0).GetStrokeColour(), &sheet.GetBorderStyle(1).GetStrokeColour());
    // Compares addresses, not values: classes 2 and 3 are both kBlackFifth, and merging them into
    // one shared colour object would fail here.
    EXPECT_NE(&sheet.GetBorderStyle(2).GetStrokeColour(), &sheet.GetBorderStyle(3).GetStrokeColour());
    ExpectColour(sheet.GetBorderStyle(4).GetStrokeColour(), kRed, "class 4 is the default");
}

TEST(CVectorTileStyleSheet, TransportRows)
{
    CVectorTileStyleSheet sheet;
    const std::vector<float> ones(19, 1.0f);
    const std::vector<float> zeros(19, 0.0f);
    // Builds a row that is 0 below zoom `from` and 2 from there on. casing(13) gives thirteen
    // zeros for zooms 0 to 12, then six twos for zooms 13 to 18.
    auto casing = [](int32_t from)
    {
        std::vector<float> widths(19, 0.0f);
        for (size_t zoom = size_t(from); zoom < widths.size(); zoom++)
            widths[zoom] = 2.0f;
        return widths;
    };
    struct Case
    {
        int32_t featureClass;
        int32_t cap;
        Rgba fill, stroke;
        int32_t minZoomSecondary, minZoomName;
        // Held by value, unlike in BorderRows, because the rows create their widths in place from
        // braces or from casing().
        std::vector<float> width, extraWidth;
    };
    const Case cases[] = {
        {0,
         1,
         kMotorwayBlue,
         kMotorwayBlue,
         7,
         -1,
         {0, 0, 0, 0, 0, 1, 1, 1, 3, 4, 5, 6, 7, 10, 11, 13, 15, 15, 15},
         {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {1,
         1,
         kTrunkGreen,
         kTrunkGreen,
         8,
         14,
         {0, 0, 0, 0, 0, 0.2f, 1, 1, 2, 2, 4, 5, 6, 9, 11, 12, 13, 14, 14},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {2,
         1,
         kTrunkGreen,
         kTrunkGreen,
         8,
         14,
         {0, 0, 0, 0, 0, 0.1f, 0.5f, 1, 1, 2, 2, 4, 5, 8, 11, 12, 12, 13, 13},
         {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {3,
         1,
         kOrange,
         kOrange,
         12,
         13,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 7, 10, 11, 11, 12, 12},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {4,
         1,
         kRoadGrey,
         kYellow,
         -1,
         13,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 6, 9, 10, 10, 11, 11},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2}},
        {5, 1, kRed, kRed, 0, 0, ones, zeros},
        {6,
         1,
         kRoadGrey,
         kWhite,
         -1,
         15,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 6, 8, 10, 11, 11},
         casing(13)},
        {7,
         1,
         kRoadGrey,
         kWhite,
         -1,
         16,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 4, 5, 9, 11, 11},
         casing(13)},
        {8,
         1,
         kRoadGrey,
         kWhite,
         -1,
         17,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 8, 10, 10},
         casing(14)},
        {9,
         1,
         kRoadGrey,
         kOffWhite,
         -1,
         17,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 5, 8, 8},
         casing(15)},
        {10, 1, kRed, kRed, 0, 0, ones, zeros},
        {13, 1, kRed, kRed, 0, 0, ones, zeros},
        {14, 0, kRed, kSlateBlue, 0, 0, ones, zeros},
        {15,
         0,
         kLandBeige,
         kRailGrey,
         0,
         0,
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5},
         {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8}},
        // No entry: the default style.
        {16, 0, kRed, kRed, 0, 0, zeros, zeros},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.featureClass);
        const VectorStyle& style = sheet.GetTransportStyle(c.featureClass);
        EXPECT_EQ(style.lineCap, c.cap);
        // Class 16 is the one row here without an entry, so it alone has the default's join of 0.
        EXPECT_EQ(style.lineJoin, c.featureClass == 16 ? 0 : 1);
        EXPECT_EQ(style.minZoomSecondary, c.minZoomSecondary);
        EXPECT_EQ(style.minZoomName, c.minZoomName);
        ExpectColour(style.GetFillColour(), c.fill, "fill");
        ExpectColour(style.GetStrokeColour(), c.stroke, "stroke");
        ExpectWidths(style.width, c.width, "width");
        ExpectWidths(style.extraWidth, c.extraWidth, "extra width");
    }
}

TEST(CVectorTileStyleSheet, ZoomsOutsideTheRangeReadTheNearestEnd)
{
    CVectorTileStyleSheet sheet;
    const VectorStyle& motorway = sheet.GetTransportStyle(0);
    struct Case
    {
        int32_t zoom;
        float width, extraWidth;
    };
    // Traced on the class 0 row: zoom 13 reads its own entry, 10 wide with 2 extra. 19 and 25 read
    // the entry for zoom 18, 15 and 2, and -3 reads the one for zoom 0, which is 0 and 0.
    for (const Case& c :
         {Case{5, 1, 0}, Case{13, 10, 2}, Case{18, 15, 2}, Case{19, 15, 2}, Case{25, 15, 2}, Case{-3, 0, 0}})
    {
        SCOPED_TRACE(c.zoom);
        EXPECT_FLOAT_EQ(motorway.GetWidth(c.zoom), c.width);
        EXPECT_FLOAT_EQ(motorway.GetExtraWidth(c.zoom), c.extraWidth);
    }
    // Class 15 has 7 at zoom 0 and 8 at zoom 18, so 8 shows that the upper end was read.
    EXPECT_FLOAT_EQ(sheet.GetTransportStyle(15).GetExtraWidth(30), 8.0f);
}

TEST(CVectorTileStyleSheet, StylesAreSharedByEverySheetAndThread)
{
    // The first requests come from many threads at once; every one sees the
    // same styles, and every sheet refers to the one set of tables.
    std::vector<const VectorStyle*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < seen.size(); index++)
        threads.emplace_back(
            [&seen, index]
            {
                // Each thread has its own sheet, destroyed when the lambda returns, while the
                // stored pointer is kept for comparison. `index` is captured by value because the
                // loop goes on changing it. No lock is needed for `seen`: each thread writes a
                // different element and the vector is not resized meanwhile.
                CVectorTileStyleSheet sheet;
                seen[index] = &sheet.GetTransportStyle(3);
            });
    // Joining must come before `seen` is read, as it makes the writes visible here; destroying a
    // thread that is still joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    CVectorTileStyleSheet other;
    for (const VectorStyle* style : seen)
        EXPECT_EQ(style, &other.GetTransportStyle(3));
    // A number without an entry must yield the default style object itself, not an equal copy, so
    // callers can recognise it by address.
    EXPECT_EQ(&other.GetLandStyle(38), &CVectorTileStyleSheet::GetDefaultStyle());
    EXPECT_EQ(&other.GetKindStyle(0), &CVectorTileStyleSheet::GetDefaultStyle());
}
