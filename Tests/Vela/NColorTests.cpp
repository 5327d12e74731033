/*
 * Checks how NColor converts between four float components and packed words, hex text and a
 * readable description. Components are kept as given and are not clamped to 0..1, so several cases
 * use values outside that range. Packing, unpacking and text all take a format that sets the
 * channel order, and a format other than the two named ones gives a fixed result instead of an
 * error.
 */
#include "NColor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

TEST(NColor, DefaultIsOpaqueRed)
{
    NColor c;
    EXPECT_EQ(c, NColor(1, 0, 0, 1));
    EXPECT_TRUE(c.IsOpaque());
    EXPECT_FALSE(c.IsTransparent());

    // Opaque and transparent are not opposites: a half-transparent colour is neither.
    NColor half(0, 0, 0, 0.5f);
    EXPECT_FALSE(half.IsOpaque());
    EXPECT_FALSE(half.IsTransparent());
    EXPECT_TRUE(NColor(0, 0, 0, 0).IsTransparent());

    float r, g, b, a;
    // Four different values, so that two swapped outputs would show.
    NColor(0.1f, 0.2f, 0.3f, 0.4f).GetComponents(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0.1f);
    EXPECT_FLOAT_EQ(g, 0.2f);
    EXPECT_FLOAT_EQ(b, 0.3f);
    EXPECT_FLOAT_EQ(a, 0.4f);
}

TEST(NColor, Packing)
{
    // Packing truncates: 0.5 * 255 = 127.5 becomes 127, which is 0x7F. With an unknown format the
    // result is 255 whatever the colour, as the rows with 2 and -1 show.
    struct Case
    {
        NColor color;
        NColorFormat format;
        uint32_t expected;
    } cases[] = {
        {NColor(1, 0.5f, 0, 1), kNColorARGB, 0xFFFF7F00u},
        {NColor(1, 0.5f, 0, 1), kNColorRGBA, 0xFF7F00FFu},
        {NColor(1, 0.5f, 0, 1), 2, 255u},
        {NColor(0, 0, 0, 0), -1, 255u},
        // 1.5 * 255 = 382, whose low 8 bits are 126; components are not clamped.
        {NColor(1.5f, 0, 0, 1), kNColorARGB, 0xFF7E0000u},
        // Values no integer can hold pack as 0 rather than invoking undefined behaviour.
        {NColor(1e20f, 0, 0, 1), kNColorARGB, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.GetARGB(c.format), c.expected) << c.format;
}

TEST(NColor, Unpacking)
{
    // The same word is read in both orders. As ARGB its top byte 0x80 is alpha, 128 / 255 = 0.502;
    // as RGBA that byte is red and the 0xFF after it is green.
    NColor argb(0x80FF0000u, kNColorARGB);
    EXPECT_FLOAT_EQ(argb.GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(argb.GetGreen(), 0.0f);
    EXPECT_NEAR(argb.GetAlpha(), 0.502f, 0.001f);

    NColor rgba(0x80FF0000u, kNColorRGBA);
    EXPECT_NEAR(rgba.GetRed(), 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(rgba.GetGreen(), 1.0f);
    EXPECT_FLOAT_EQ(rgba.GetBlue(), 0.0f);
    EXPECT_FLOAT_EQ(rgba.GetAlpha(), 0.0f);

    // An unknown format gives all zeros, not the opaque red of the default constructor.
    NColor other(0xFFFFFFFFu, 7);
    EXPECT_EQ(other, NColor(0, 0, 0, 0));

    // Pack and unpack are inverse on whole bytes.
    EXPECT_EQ(NColor(0x12345678u, kNColorARGB).GetARGB(kNColorARGB), 0x12345678u);
}

TEST(NColor, FromText)
{
    // A text needs exactly eight hex digits, in either case and with no prefix; anything else
    // gives all zeros. FF0000FF is red as RGBA but blue as ARGB, where its first pair is alpha.
    struct Case
    {
        const char* text;
        NColorFormat format;
        NColor expected;
    } cases[] = {
        {"FF0000FF", kNColorRGBA, NColor(1, 0, 0, 1)},
        {"FF0000FF", kNColorARGB, NColor(0, 0, 1, 1)},
        {"ff8000ff", kNColorRGBA, NColor(1, 128.0f / 255.0f, 0, 1)},
        {"FF0000", kNColorRGBA, NColor(0, 0, 0, 0)},
        {"#FF0000FF", kNColorRGBA, NColor(0, 0, 0, 0)},
        {"", kNColorARGB, NColor(0, 0, 0, 0)},
        {"FF0000FF", 3, NColor(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NColor(NString(c.text), c.format), c.expected) << c.text << " " << c.format;
}

TEST(NColor, InterpolateAndCompare)
{
    // A quarter has an exact float value, so comparing for equality is sound here.
    NColor mid = NColor::Interpolate(NColor(0, 0, 0, 0), NColor(1, 1, 1, 1), 0.25f);
    EXPECT_EQ(mid, NColor(0.25f, 0.25f, 0.25f, 0.25f));
    // x is not clamped.
    EXPECT_EQ(NColor::Interpolate(NColor(0, 0, 0, 0), NColor(1, 0, 0, 0), 2.0f), NColor(2, 0, 0, 0));

    // The first component that differs decides: red is equal, and green 1 against 0 settles it
    // although blue points the other way. Alpha takes part too, as the third check shows.
    EXPECT_EQ(NColor(0, 1, 0, 1).Compare(NColor(0, 0, 1, 1)), 1);
    EXPECT_EQ(NColor(0, 0, 1, 1).Compare(NColor(0, 1, 0, 1)), -1);
    EXPECT_EQ(NColor(0, 0, 0, 0.5f).Compare(NColor(0, 0, 0, 1)), -1);
    EXPECT_EQ(NColor(0.5f, 0, 0, 1).Compare(NColor(0.5f, 0, 0, 1)), 0);
}

TEST(NColor, DescriptionUsesThePointWhateverTheLocale)
{
    EXPECT_STREQ(NColor(1, 0.5f, 0, 0.25f).Description().GetUTF8(), "{r=1, g=0.5, b=0, a=0.25}");

    // A locale with a decimal comma must not reach the text.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied because the string returned by setlocale may be overwritten by the next call to it.
    std::string saved = previous != nullptr ? previous : "C";
    // The second locale is tried if the first is not installed. A failed setlocale changes
    // nothing, so the skip has nothing to restore.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_STREQ(NColor(1, 0.5f, 0, 0.25f).Description().GetUTF8(), "{r=1, g=0.5, b=0, a=0.25}");
    // The locale belongs to the whole process and would leak into later tests. The check above is
    // an EXPECT, so this line is reached even when it fails.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NColor, NamedColours)
{
    // Clear is white with zero alpha, so it differs from the all-zero colour that failed
    // conversions give.
    EXPECT_EQ(kNColorClear, NColor(1, 1, 1, 0));
    EXPECT_TRUE(kNColorClear.IsTransparent());
    EXPECT_EQ(kNColorRed, NColor());
    EXPECT_EQ(kNColorBrown, NColor(0.6f, 0.4f, 0.2f, 1));
    EXPECT_EQ(kNColorGrayDark.GetARGB(kNColorARGB), 0xFF545454u);
    EXPECT_EQ(kNColorOrange.GetARGB(kNColorRGBA), 0xFF7F00FFu);
    const NColor all[] = {kNColorBlack,  kNColorBlue,     kNColorBrown,     kNColorClear, kNColorCyan,
                          kNColorGray,   kNColorGrayDark, kNColorGrayLight, kNColorGreen, kNColorMagenta,
                          kNColorOrange, kNColorPurple,   kNColorRed,       kNColorWhite, kNColorYellow};
    // Starting j after i compares each pair once and no colour with itself.
    for (size_t i = 0; i < std::size(all); i++)
        for (size_t j = i + 1; j < std::size(all); j++)
            EXPECT_NE(all[i], all[j]) << i << " " << j;
}
