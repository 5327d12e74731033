/*
 * Checks how a map theme turns stored preferences into widths, dash patterns, a marker size and
 * colours. Each test gives the theme a property store of its own, writes preferences and reads the
 * result back through the theme's getters. Apart from one direct load at the end nothing tells the
 * theme to reload, so the tests depend on it listening to its store. The last test pins which
 * store changes cause a load and which message follows.
 */
#include "CMapTheme.h"
#include "../FeatureTestSupport.h"
#include "NPropertyStore.h"

#include <gtest/gtest.h>

namespace
{
void ExpectColor(const NColor& color, float red, float green, float blue, float alpha)
{
    EXPECT_NEAR(color.GetRed(), red, 1e-6);
    EXPECT_NEAR(color.GetGreen(), green, 1e-6);
    EXPECT_NEAR(color.GetBlue(), blue, 1e-6);
    EXPECT_NEAR(color.GetAlpha(), alpha, 1e-6);
}
} // namespace

TEST(CMapTheme, StartsFromTheConstructionValues)
{
    NPropertyStore store;
    CMapTheme theme(&store);
    // With no code in the store the route widths (1 to 3) and track widths (6 to 8) stay zero. Ids
    // 4 and 11 also read zero under every code tried in the next test.
    for (int32_t property : {1, 2, 3, 4, 6, 7, 8, 11})
        EXPECT_EQ(theme.GetWidth(property), 0.0f) << property;
    // A track width load always sets the fixed width, even for no code.
    EXPECT_EQ(theme.GetWidth(kMapThemeFixedWidth), 50.0f);
    EXPECT_TRUE(theme.GetSize(kMapThemeTrackMarkerSize).IsZero());
    EXPECT_TRUE(theme.GetDashPattern().empty());
    ExpectColor(theme.GetColor(kMapThemeRouteColor), 1, 0, 0, 1);
    ExpectColor(theme.GetColor(kMapThemeRouteHighlight), 1.0f, 0.2f, 0.2f, 0.3f);
    ExpectColor(theme.GetColor(99), 1, 0, 0, 1);
}

TEST(CMapTheme, WidthCodesAndUnknownCodes)
{
    NPropertyStore store;
    CMapTheme theme(&store);
    struct Case
    {
        uint32_t code;
        float route[3];
        float track[3];
        float marker[2];
    };
    const Case cases[] = {
        {'vhin', {6, 3, 1}, {1, 2, 7}, {8, 10}},
        {'thin', {8, 5, 3}, {2, 3, 8}, {9, 11}},
        {'mean', {10, 7, 5}, {3, 4, 9}, {10, 12}},
        {'vhik', {14, 11, 9}, {5, 6, 11}, {15, 17}},
        {'thik', {12, 9, 7}, {4, 5, 10}, {13, 15}},
        // Not in the tables: the values of 'thik' stay.
        {'xxxx', {12, 9, 7}, {4, 5, 10}, {13, 15}},
    };
    for (const Case& c : cases)
    {
        // Both preferences get the same code, so one row checks the route, track and marker values
        // together. The rows share one theme, which is why the unknown code must come right after
        // 'thik'.
        store.SetValue(kPrefMapThemeRouteWidth, int32_t(c.code));
        store.SetValue(kPrefMapThemeTrackWidth, int32_t(c.code));
        for (int i = 0; i < 3; i++)
        {
            EXPECT_EQ(theme.GetWidth(1 + i), c.route[i]) << c.code;
            EXPECT_EQ(theme.GetWidth(6 + i), c.track[i]) << c.code;
        }
        EXPECT_EQ(theme.GetSize(kMapThemeTrackMarkerSize), NSize(c.marker[0], c.marker[1])) << c.code;
        EXPECT_EQ(theme.GetWidth(kMapThemeFixedWidth), 50.0f);
        EXPECT_EQ(theme.GetWidth(4), 0.0f);
        EXPECT_EQ(theme.GetWidth(11), 0.0f);
        EXPECT_TRUE(theme.GetSize(8).IsZero());
    }
}

TEST(CMapTheme, DashCodes)
{
    NPropertyStore store;
    CMapTheme theme(&store);
    struct Case
    {
        uint32_t code;
        std::vector<float> pattern;
    };
    // Row order matters: 'nope' is unknown and must leave the pattern of 'bbdt' in place, and
    // 'sold' must then clear it.
    const Case cases[] = {
        {'dott', {1, 1}},
        {'barr', {3, 1}},
        {'bdot', {3, 1, 1, 1}},
        {'bbdt', {3, 1, 3, 1, 1, 1}},
        {'nope', {3, 1, 3, 1, 1, 1}},
        {'sold', {}},
    };
    for (const Case& c : cases)
    {
        store.SetValue(kPrefMapThemeRouteDash, int32_t(c.code));
        EXPECT_EQ(theme.GetDashPattern(), c.pattern) << c.code;
    }
    store.SetValue(kPrefMapThemeRouteDash, int32_t('barr'));
    // The argument overrides the stored code: 'barr' alone would give {3, 1}.
    EXPECT_TRUE(theme.GetDashPattern(true).empty());
}

TEST(CMapTheme, ColoursAndHighlight)
{
    NPropertyStore store;
    // Stored before the theme exists, so the constructor itself has to read them.
    store.SetValue(kPrefMapThemeRouteColor, NColor(0.0f, 0.0f, 0.0f, 1.0f));
    store.SetValue(kPrefMapThemeTrackColor, NColor(0.0f, 0.5f, 1.0f, 1.0f));
    CMapTheme theme(&store);
    ExpectColor(theme.GetColor(kMapThemeRouteColor), 0, 0, 0, 1);
    ExpectColor(theme.GetColor(kMapThemeRouteHighlight), 0.2f, 0.2f, 0.2f, 0.3f);
    ExpectColor(theme.GetColor(kMapThemeTrackColor), 0.0f, 0.5f, 1.0f, 1.0f);

    theme.SetRouteColor(NColor(0.5f, 1.0f, 0.0f, 1.0f));
    // The highlight moves each channel a fifth of the way to white and fixes alpha at 0.3: 0.5
    // becomes 0.5 * 0.8 + 0.2 = 0.6, 1 stays 1 and 0 becomes 0.2. Setting the route colour must
    // renew it at once.
    ExpectColor(theme.GetColor(kMapThemeRouteHighlight), 0.6f, 1.0f, 0.2f, 0.3f);
}

TEST(CMapTheme, ReloadsOnItsOwnKeysOnly)
{
    NPropertyStore store;
    CMapTheme theme(&store);
    MessageRecorder recorder(&theme);

    store.SetValue("SomethingElse", int32_t(4));
    EXPECT_TRUE(recorder.entries.empty());

    // Every load sends 'them', changed or not.
    for (const char* key : {kPrefMapThemeRouteDash, kPrefMapThemeRouteWidth, kPrefMapThemeRouteColor,
                            kPrefMapThemeTrackWidth, kPrefMapThemeTrackColor})
        store.SetValue(key, int32_t(0));
    // Replacing all properties counts as one load, the sixth after the five keys above.
    store.SetProperties(NDictionary());
    ASSERT_EQ(recorder.Count(kMsgMapThemeChanged), 6u);
    EXPECT_EQ(recorder.entries[0].param, &theme);

    recorder.Clear();
    theme.Load();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapThemeChanged});
}
