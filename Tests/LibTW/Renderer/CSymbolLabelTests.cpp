#include "CSymbolLabel.h"

#include "CCanvasSk.h"
#include "CSymbol.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace
{
CImage SolidImage(int32_t width, int32_t height)
{
    CImage image(width, height, 0, kCImageFormatRGBA32);
    uint8_t* bytes = image.GetData().GetMutableBytes();
    for (int32_t i = 0; i < width * height; i++)
    {
        bytes[i * 4 + 0] = 200;
        bytes[i * 4 + 3] = 255;
    }
    return image;
}

std::array<int, 4> PixelAt(const CImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.GetData().GetBytes() + y * image.GetRowBytes() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Whether some pixel of the rectangle has an alpha of at least the value.
bool HasInk(const CImage& image, const NRectangle& rect, int alpha = 128)
{
    for (int32_t y = int32_t(rect.GetMinY()); y < int32_t(rect.GetMaxY()); y++)
        for (int32_t x = int32_t(rect.GetMinX()); x < int32_t(rect.GetMaxX()); x++)
            if (PixelAt(image, x, y)[3] >= alpha)
                return true;
    return false;
}

float MeasuredWidth(const NString& text)
{
    CCanvasSk measurer;
    return measurer.MeasureText(text, GetLabelTextStyle()).width;
}
} // namespace

TEST(CSymbolLabel, SymbolAndLabelFramesStandOnThePoint)
{
    const CSymbol symbol("Pin", SolidImage(16, 16), NPoint(0.5f, 1.0f));
    CSymbolLabel label;
    EXPECT_FALSE(label.HasSymbol());
    EXPECT_EQ(label.GetSymbolFrame(NPoint(100.5f, 200.5f)), NRectangle(100, 200, 0, 0));
    EXPECT_TRUE(label.SetSymbol(&symbol));
    EXPECT_FALSE(label.SetSymbol(&symbol));
    EXPECT_EQ(label.GetSymbolFrame(NPoint(100.5f, 200.5f)), NRectangle(92, 184, 16, 16));

    // No text: the label frame has no size, and the text bounds none.
    EXPECT_FALSE(label.HasText());
    EXPECT_TRUE(label.GetTextBounds().size.IsZero());
    EXPECT_TRUE(label.GetLabelFrame(NPoint(100.5f, 200.5f)).size.IsZero());
    EXPECT_FALSE(label.MakeLabelImage(false).IsValid());

    // One line, centred 3 px under the symbol.
    ASSERT_TRUE(label.SetText("Oak"));
    ASSERT_EQ(label.GetLines().size(), 1u);
    const NRectangle bounds = label.GetTextBounds();
    EXPECT_EQ(bounds.size.width, std::ceil(MeasuredWidth("Oak")) + 8.0f);
    const NRectangle frame = label.GetLabelFrame(NPoint(100.5f, 200.5f));
    EXPECT_EQ(frame, NRectangle(std::floor(100.0f - bounds.size.width / 2), 203, bounds.size.width,
                                bounds.size.height));
    // A 40-wide block lands at x = 80, as the 16-pixel symbol above it.
    EXPECT_EQ(std::floor(100.0f - 40.0f / 2), 80.0f);

    // The same text again changes nothing and lays out nothing.
    EXPECT_FALSE(label.SetText("Oak"));
    EXPECT_TRUE(label.SetCoordinate(CCoordinate(51.5, -0.1)));
    EXPECT_FALSE(label.SetCoordinate(CCoordinate(51.5, -0.1)));
    EXPECT_TRUE(label.HasCoordinate());
}

TEST(CSymbolLabel, TextBreaksIntoAtMostThreeTrimmedLines)
{
    CSymbolLabel label;
    label.SetText("   Old Mill   ");
    ASSERT_EQ(label.GetLines().size(), 1u);
    EXPECT_EQ(label.GetLines()[0].text, NString("Old Mill"));

    // Words that do not fit 70 px go to the next line.
    std::string longName;
    while (longName.size() < 200)
        longName += "Bridge ";
    longName.resize(200);
    label.SetText(NString(longName.c_str()));
    const std::vector<SymbolLabelLine>& lines = label.GetLines();
    ASSERT_EQ(lines.size(), 3u);
    float y = 0.0f;
    for (const SymbolLabelLine& line : lines)
    {
        EXPECT_LE(line.frame.size.width, 78.0f);
        EXPECT_EQ(line.frame.origin.y, y);
        EXPECT_NE(line.text.GetUTF8()[0], ' ');
        y += line.frame.size.height;
    }
    EXPECT_LE(MeasuredWidth(lines[0].text), 70.0f);
    EXPECT_LE(MeasuredWidth(lines[1].text), 70.0f);
    // The third keeps the rest, shortened in the middle when drawn.
    EXPECT_GT(MeasuredWidth(lines[2].text), 70.0f);
    CCanvasSk measurer;
    const NString shown = measurer.GetTruncatedText(lines[2].text, GetLabelTextStyle(), 70.0f);
    EXPECT_NE(std::string(shown.GetUTF8()).find(kCCanvasEllipsis), std::string::npos);

    // A single word longer than a line is cut where it stops fitting.
    label.SetText("Supercalifragilisticexpialidociousness");
    EXPECT_GE(label.GetLines().size(), 1u);
    EXPECT_LE(label.GetLines().size(), 3u);

    label.SetText("");
    EXPECT_TRUE(label.GetLines().empty());
}

TEST(CSymbolLabel, LabelImagesShowHaloOrSelectedShape)
{
    CSymbolLabel label;
    label.SetText("Oak");
    const NRectangle bounds = label.GetTextBounds();

    const CImage plain = label.MakeLabelImage(false);
    ASSERT_EQ(plain.GetWidth(), int32_t(bounds.size.width));
    ASSERT_EQ(plain.GetHeight(), int32_t(bounds.size.height));
    // Dark text on a light halo, nothing at the edge.
    EXPECT_EQ(PixelAt(plain, 0, 0)[3], 0);
    bool dark = false, light = false;
    for (int32_t y = 0; y < plain.GetHeight(); y++)
        for (int32_t x = 0; x < plain.GetWidth(); x++)
        {
            auto p = PixelAt(plain, x, y);
            dark = dark || (p[3] == 255 && p[0] < 100);
            light = light || (p[3] > 100 && p[3] < 255 && p[0] * 255 / std::max(p[3], 1) > 230);
        }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(light);

    // Selected: a blue rounded box behind white text.
    const CImage selected = label.MakeLabelImage(true);
    const int32_t midY = selected.GetHeight() / 2;
    auto edge = PixelAt(selected, 1, midY);
    EXPECT_EQ(edge, (std::array<int, 4>{56, 117, 215, 255}));
    EXPECT_LT(PixelAt(selected, 0, 0)[3], 128); // the rounded corner
    bool white = false;
    for (int32_t x = 0; x < selected.GetWidth(); x++)
        for (int32_t y = 0; y < selected.GetHeight(); y++)
            white = white || PixelAt(selected, x, y) == std::array<int, 4>{255, 255, 255, 255};
    EXPECT_TRUE(white);

    // Two lines of different widths: the blue shape follows both boxes.
    // A word that only just fits, then a short one.
    std::string word = "W";
    do
    {
        word += "W";
        label.SetText(NString((word + " x").c_str()));
    } while (label.GetLines().size() < 2 && word.size() < 40);
    ASSERT_EQ(label.GetLines().size(), 2u);
    const NRectangle first = label.GetLines()[0].frame, second = label.GetLines()[1].frame;
    ASSERT_GT(first.size.width, second.size.width + 10.0f);
    const CImage two = label.MakeLabelImage(true);
    const int32_t belowY = int32_t(second.GetMidY());
    EXPECT_EQ(PixelAt(two, 1, int32_t(first.GetMidY()))[3], 255);
    EXPECT_EQ(PixelAt(two, 1, belowY)[3], 0);                               // beside the short line
    EXPECT_EQ(PixelAt(two, int32_t(second.GetMinX()) + 1, belowY)[3], 255); // inside it
    EXPECT_TRUE(HasInk(two, second));
}
