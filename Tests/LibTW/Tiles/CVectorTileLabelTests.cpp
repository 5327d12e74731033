/*
 * Tests the label class that draws one map text, with a halo, in a box or above a dot, into an
 * image of its own. MakeLabel sets the fields and calls Render; the tests then compare the frame,
 * which lies in world pixels, and the image's pixels with what they expect. Expected frames are
 * rebuilt from the canvas's own text measurement plus fixed margins, so they follow the fonts in
 * use. Dump writes an enlarged PNG of a label when an environment variable asks for it and has no
 * effect on the checks.
 */
#include "CCanvasSk.h"
#include "CImageEncoder.h"
#include "CVectorTileLabel.h"
#include "RendererGeometry.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The pixel of a label image at world pixel (x, y), packed red first (0xRRGGBBAA).
uint32_t WorldPixel(const CVectorTileLabel& label, float x, float y)
{
    const CImage& image = label.GetImage();
    // Rounding down, not a plain cast, keeps points just left of or above the frame outside: an
    // offset of -0.3 becomes -1 and is rejected below, where a cast would make it column 0.
    const int32_t column = int32_t(std::floor(x - label.GetFrame().origin.x));
    const int32_t row = int32_t(std::floor(y - label.GetFrame().origin.y));
    // A point beyond the image reads as 0, the same as a fully transparent pixel, so a test can
    // probe places the label does not reach.
    if (column < 0 || row < 0 || column >= image.GetWidth() || row >= image.GetHeight())
        return 0;
    return TileRendererTest::PixelAt(image, column, row);
}

uint32_t ImagePixel(const CImage& image, int32_t x, int32_t y)
{
    return TileRendererTest::PixelAt(image, x, y);
}

struct PixelCounts
{
    // The counts overlap: a pixel counted as opaque white or as dark is also counted as painted,
    // which asks only for a non-zero alpha.
    int opaqueWhite = 0, dark = 0, painted = 0;
};

PixelCounts CountPixels(const CImage& image)
{
    PixelCounts counts;
    for (int32_t y = 0; y < image.GetHeight(); y++)
        for (int32_t x = 0; x < image.GetWidth(); x++)
        {
            uint32_t pixel = ImagePixel(image, x, y);
            counts.painted += (pixel & 0xFF) != 0;
            counts.opaqueWhite += pixel == 0xFFFFFFFF;
            // Dark asks for full alpha and each colour channel below 64, so the half-covered edges
            // of letters are left out.
            counts.dark += (pixel & 0xFF) == 0xFF && (pixel >> 24) < 0x40 && ((pixel >> 16) & 0xFF) < 0x40 &&
                           ((pixel >> 8) & 0xFF) < 0x40;
        }
    return counts;
}

// The measured text of a size, rounded outward from the anchor.
NRectangle RoundedText(const NString& text, int32_t size, const NPoint& anchor)
{
    CCanvasSk measurer;
    // The anchor's fraction can change the rounded size: a width of 70.2 at x 100 ends at 170.2
    // and spans 71 whole pixels, but at x 100.9 it ends at 171.1 and spans 72.
    NSize measured = measurer.MeasureText(text, CVectorTileLabel::GetTextStyle(size));
    return RectToWholePixels(NRectangle(anchor.x, anchor.y, measured.width, measured.height));
}

// Render comes after the setters because it builds the frame and image from them. Colours and
// priority are not touched here, so a test that wants other ones sets them before this call.
void MakeLabel(CVectorTileLabel& label, const NString& text, int32_t mode, int32_t size, const NPoint& anchor,
               double rotation = 0.0)
{
    label.SetText(text);
    label.SetMode(mode);
    label.SetSize(size);
    label.SetAnchor(anchor);
    label.SetRotation(rotation);
    label.Render();
}

void Dump(const CVectorTileLabel& label, const char* name)
{
    // Without the variable nothing is written. The folder must already exist, since opening a file
    // stream does not create one.
    const char* folder = std::getenv("TW_LABEL_DUMP");
    if (folder == nullptr)
        return;
    const CImage& source = label.GetImage();
    // Each source pixel becomes a 6 by 6 block: the integer divisions below map output columns 0
    // to 5 to source column 0, 6 to 11 to column 1.
    const int32_t scale = 6;
    CImage big(source.GetWidth() * scale, source.GetHeight() * scale, 0, kCImageFormatRGBA32);
    uint8_t* out = big.GetData().GetMutableBytes();
    for (int32_t y = 0; y < big.GetHeight(); y++)
        for (int32_t x = 0; x < big.GetWidth(); x++)
        {
            // Rows are stepped by the image's own row bytes and not by width times 4, so padding
            // at the end of a row would do no harm.
            const uint8_t* p = source.GetData().GetBytes() +
                               size_t(y / scale) * size_t(source.GetRowBytes()) + size_t(x / scale) * 4;
            uint8_t* q = out + size_t(y) * size_t(big.GetRowBytes()) + size_t(x) * 4;
            // The label's colour counts as already multiplied by its alpha, so it is added as it
            // is and only the background is scaled by what is left uncovered. Alpha 0 gives plain
            // 110, 150, 110; alpha 255 gives the label's own colour.
            const int background[3] = {110, 150, 110};
            for (int i = 0; i < 3; i++)
                q[i] = uint8_t(p[i] + (255 - p[3]) * background[i] / 255);
            q[3] = 255;
        }
    NData png = CImageEncoder().EncodePNG(big);
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.GetBytes()), std::streamsize(png.GetSize()));
}
} // namespace

TEST(CVectorTileLabel, DefaultsAndTextStyles)
{
    // Nothing is set or rendered before these checks, so they read the values a new label starts
    // with.
    CVectorTileLabel label;
    EXPECT_TRUE(label.GetText().IsEmpty());
    EXPECT_EQ(label.GetMode(), kVectorLabelHaloed);
    EXPECT_EQ(label.GetSize(), kVectorLabelNormal);
    EXPECT_EQ(label.GetRotation(), 0.0);
    EXPECT_EQ(label.GetTextColour(), NColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(label.GetHaloColour(), NColor(1.0f, 1.0f, 1.0f, 1.0f));

    struct Case
    {
        int32_t size, fontKind;
        float radius;
    };
    // Sizes 3 and -1 fall back to font kind 2, the one size 0 uses, but their dot radius is 0 and
    // not 1.8: the text has a fallback, the dot has none.
    for (const Case& c :
         {Case{0, 2, 1.8f}, Case{1, 0, 2.2f}, Case{2, 1, 2.6f}, Case{3, 2, 0.0f}, Case{-1, 2, 0.0f}})
    {
        SCOPED_TRACE(c.size);
        CCanvasTextStyle style = CVectorTileLabel::GetTextStyle(c.size);
        EXPECT_EQ(style.fontKind, c.fontKind);
        EXPECT_EQ(style.alignHorizontal, kCCanvasAlignCenter);
        EXPECT_EQ(style.alignVertical, kCCanvasAlignCenter);
        EXPECT_EQ(style.truncation, kCCanvasTruncateNone);
        EXPECT_FLOAT_EQ(CVectorTileLabel::GetDotRadius(c.size), c.radius);
    }
}

TEST(CVectorTileLabel, FrameByModeAndSize)
{
    const NString text("Hauptstraße");
    struct Case
    {
        int32_t mode, size;
        NPoint anchor;
    };
    // The cases mix whole and fractional anchors, a negative one, the unknown modes 5 and -1, and
    // size 3, whose dot radius is 0.
    for (const Case& c :
         {Case{0, 0, {100.0f, 50.0f}}, Case{0, 2, {100.5f, 50.25f}}, Case{1, 1, {12.0f, 7.0f}},
          Case{1, 2, {-40.75f, 3.5f}}, Case{2, 0, {300.0f, 200.0f}}, Case{2, 2, {301.5f, 200.5f}},
          Case{2, 3, {300.0f, 200.0f}}, Case{5, 1, {80.25f, 20.5f}}, Case{-1, 0, {0.0f, 0.0f}}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.size);
        CVectorTileLabel label;
        MakeLabel(label, text, c.mode, c.size, c.anchor);
        const NRectangle rounded = RoundedText(text, c.size, c.anchor);
        const float radius = CVectorTileLabel::GetDotRadius(c.size);
        // For an unknown mode this stays the expected frame: the rounded text with its corner, not
        // its middle, at the anchor and no margin.
        NRectangle expected = rounded;
        // Mode 2 adds room for the dot below the text: radius 1.8 gives ceil(3.6) + 1 = 5 rows,
        // radius 2.6 gives 7, and radius 0 leaves the single extra row.
        if (c.mode == 0)
            expected.size = NSize(rounded.size.width + 4, rounded.size.height + 2);
        else if (c.mode == 1)
            expected.size = NSize(rounded.size.width + 6, rounded.size.height + 6);
        else if (c.mode == 2)
            expected.size = NSize(rounded.size.width + 6, rounded.size.height + std::ceil(2 * radius) + 1);
        if (c.mode >= 0 && c.mode <= 2)
        {
            // Half the width is rounded down before it is taken from the anchor, so the anchor's
            // fraction survives in the frame: a width of 75 at x 100.5 starts at 100.5 - 37 =
            // 63.5.
            expected.origin.x = c.anchor.x - std::floor(expected.size.width / 2);
            // With a dot, the anchor belongs near the frame's bottom and not at its middle: a
            // height of 25 and a radius of 2.6 put the top floor(22.4) = 22 pixels above the
            // anchor.
            expected.origin.y = c.mode == 2 ? c.anchor.y - std::floor(expected.size.height - radius)
                                            : c.anchor.y - std::floor(expected.size.height / 2);
        }
        const NRectangle& frame = label.GetFrame();
        EXPECT_FLOAT_EQ(frame.origin.x, expected.origin.x);
        EXPECT_FLOAT_EQ(frame.origin.y, expected.origin.y);
        EXPECT_FLOAT_EQ(frame.size.width, expected.size.width);
        EXPECT_FLOAT_EQ(frame.size.height, expected.size.height);
        EXPECT_EQ(label.GetImage().GetWidth(), int32_t(expected.size.width));
        EXPECT_EQ(label.GetImage().GetHeight(), int32_t(expected.size.height));
        EXPECT_TRUE(label.GetImage().HasFormat(kCImageFormatRGBA32));
        // An unknown look draws nothing.
        EXPECT_EQ(CountPixels(label.GetImage()).painted > 0, c.mode >= 0 && c.mode <= 2);
    }
    // Far from the origin, where floats hold no fraction of a pixel, the
    // frame keeps the size it has near the origin; a non-finite anchor gives
    // no frame and no image, a non-finite turn no turn.
    for (int32_t mode : {0, 1, 2, 4})
    {
        SCOPED_TRACE(mode);
        // Between 2^25 and 2^26 neighbouring floats are 4 apart, so a frame worked out directly at
        // the far anchor would lose its exact size.
        CVectorTileLabel near, far, lost;
        MakeLabel(near, text, mode, 1, {0.0f, 0.0f});
        MakeLabel(far, text, mode, 1, {67108000.0f, 67000000.0f});
        MakeLabel(lost, text, mode, 1, {std::nanf(""), 5.0f});
        EXPECT_EQ(far.GetFrame().size, near.GetFrame().size);
        EXPECT_EQ(far.GetImage().GetData(), near.GetImage().GetData());
        // EXPECT_FLOAT_EQ accepts four float steps, which is 16 pixels at this distance; the exact
        // checks are the two on size and image data above.
        EXPECT_FLOAT_EQ(far.GetFrame().GetMidX(), 67108000.0f + near.GetFrame().GetMidX());
        EXPECT_EQ(lost.GetFrame().size, NSize(0.0f, 0.0f));
        EXPECT_FALSE(lost.GetImage().IsValid());
        CVectorTileLabel spun;
        MakeLabel(spun, text, mode, 1, {0.0f, 0.0f}, double(INFINITY));
        EXPECT_EQ(spun.GetFrame(), near.GetFrame());
    }
    // A size outside 0 to 2 measures with the small style.
    CVectorTileLabel small, other;
    MakeLabel(small, text, 1, 0, {0, 0});
    MakeLabel(other, text, 1, 7, {0, 0});
    EXPECT_EQ(small.GetFrame(), other.GetFrame());
}

TEST(CVectorTileLabel, HaloedTextIsWhiteAroundBlack)
{
    CVectorTileLabel label;
    // Set ahead of Render and read back further down, to show that rendering leaves the priority
    // as it was.
    label.SetPriority(0.88f);
    MakeLabel(label, "Mill Lane", kVectorLabelHaloed, kVectorLabelNormal, {128.0f, 128.0f});
    Dump(label, "haloed");
    const PixelCounts counts = CountPixels(label.GetImage());
    EXPECT_GT(counts.opaqueWhite, 20);
    EXPECT_GT(counts.dark, 20);
    // The corners lie outside the halo.
    const CImage& image = label.GetImage();
    EXPECT_EQ(ImagePixel(image, 0, 0), 0u);
    EXPECT_EQ(ImagePixel(image, image.GetWidth() - 1, image.GetHeight() - 1), 0u);
    EXPECT_FLOAT_EQ(label.GetPriority(), 0.88f);

    // The halo lies outside the text: along every row and column, the first
    // and last well-covered pixels are light.
    auto light = [&image](int32_t x, int32_t y) { return (ImagePixel(image, x, y) >> 24) >= 0xB0; };
    // Covered means an alpha of at least 192, which passes over the faint outer rim of the halo,
    // where the colour says little.
    auto covered = [&image](int32_t x, int32_t y) { return (ImagePixel(image, x, y) & 0xFF) >= 0xC0; };
    int edges = 0, darkEdges = 0;
    // A covered pixel is an edge if one of its four neighbours is not covered or lies beyond the
    // image. Each bounds test stands before its neighbour's read, so the short-circuit keeps the
    // read inside the image.
    for (int32_t y = 0; y < image.GetHeight(); y++)
        for (int32_t x = 0; x < image.GetWidth(); x++)
            if (covered(x, y) &&
                (x == 0 || !covered(x - 1, y) || y == 0 || !covered(x, y - 1) || x + 1 == image.GetWidth() ||
                 !covered(x + 1, y) || y + 1 == image.GetHeight() || !covered(x, y + 1)))
            {
                edges++;
                darkEdges += !light(x, y);
            }
    // Without a minimum number of edges, an empty image would pass the check for dark ones.
    EXPECT_GT(edges, 50);
    EXPECT_EQ(darkEdges, 0);
}

TEST(CVectorTileLabel, RotatedHaloedTextGrowsItsFrame)
{
    const NString text("Long Road Name");
    CVectorTileLabel flat, turned, upright, tiny;
    MakeLabel(flat, text, kVectorLabelHaloed, kVectorLabelNormal, {500.0f, 500.0f});
    MakeLabel(turned, text, kVectorLabelHaloed, kVectorLabelNormal, {500.0f, 500.0f}, std::numbers::pi / 6);
    MakeLabel(upright, text, kVectorLabelHaloed, kVectorLabelNormal, {500.0f, 500.0f}, -std::numbers::pi / 2);
    MakeLabel(tiny, text, kVectorLabelHaloed, kVectorLabelNormal, {500.0f, 500.0f}, 1e-10);
    Dump(turned, "turned");
    Dump(upright, "upright");
    const float w = flat.GetFrame().size.width, h = flat.GetFrame().size.height;
    const double a = std::numbers::pi / 6;
    // The frame is the box around the turned rectangle, rounded up. A flat frame of 100 by 20
    // turned by 30 degrees needs 86.6 + 10 = 96.6, so 97 wide, and 50 + 17.3 = 67.3, so 68 high.
    EXPECT_FLOAT_EQ(turned.GetFrame().size.width, float(std::ceil(w * std::cos(a) + h * std::sin(a))));
    EXPECT_FLOAT_EQ(turned.GetFrame().size.height, float(std::ceil(w * std::sin(a) + h * std::cos(a))));
    EXPECT_GT(turned.GetFrame().size.height, h);
    // A quarter turn swaps the sides (within the rounding of the cosine).
    EXPECT_NEAR(upright.GetFrame().size.width, h, 1.0f);
    EXPECT_NEAR(upright.GetFrame().size.height, w, 1.0f);
    // A turn below 1e-9 radians is no turn.
    EXPECT_EQ(tiny.GetFrame(), flat.GetFrame());
    // Both are centred on the anchor, and the turned text reaches far from
    // the anchor's row, where the flat text does not.
    for (const CVectorTileLabel* label : {&flat, &turned, &upright})
    {
        EXPECT_NEAR(label->GetFrame().GetMidX(), 500.0f, 1.0f);
        EXPECT_NEAR(label->GetFrame().GetMidY(), 500.0f, 1.0f);
    }
    // The probe lies 8 pixels inside the upper end of the upright text. For the flat label the
    // same point is above the frame, so WorldPixel returns 0.
    EXPECT_NE(WorldPixel(upright, 500.0f, 500.0f - w / 2 + 8), 0u);
    EXPECT_EQ(WorldPixel(flat, 500.0f, 500.0f - w / 2 + 8), 0u);
}

TEST(CVectorTileLabel, BoxedLabelHasAFilledOutlinedBox)
{
    CVectorTileLabel label;
    // 0.2 of 255 is 51, or 0x33, in each channel: the outline check below expects exactly that,
    // and CountPixels still takes it as dark.
    label.SetTextColour(NColor(0.2f, 0.2f, 0.2f, 1.0f));
    label.SetHaloColour(NColor(1.0f, 1.0f, 1.0f, 1.0f));
    MakeLabel(label, "A 40", kVectorLabelBoxed, kVectorLabelSmall, {64.0f, 64.0f});
    Dump(label, "boxed");
    const CImage& image = label.GetImage();
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    // Anti-aliasing off: the outline is solid text colour, the inside the
    // halo colour; the outline stays inside the image.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w / 2, 0}, std::pair{0, h / 2}, std::pair{w - 1, h / 2},
                        std::pair{w / 2, h - 1}})
        EXPECT_EQ(ImagePixel(image, x, y), 0x333333FFu) << x << "," << y;
    // One pixel in from each corner the fill has already begun, so the outline is a single pixel
    // wide.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{w - 2, 1}, std::pair{1, h - 2}, std::pair{w - 2, h - 2}})
        EXPECT_EQ(ImagePixel(image, x, y), 0xFFFFFFFFu) << x << "," << y;
    EXPECT_GT(CountPixels(image).dark, 10);
}

TEST(CVectorTileLabel, DotLabelPutsTheDotOnTheAnchor)
{
    struct Case
    {
        int32_t size;
        NPoint anchor;
    };
    for (const Case& c : {Case{0, {40.0f, 30.0f}}, Case{1, {40.5f, 30.5f}}, Case{2, {41.25f, 29.75f}}})
    {
        SCOPED_TRACE(c.size);
        CVectorTileLabel label;
        MakeLabel(label, "Kingsbridge", kVectorLabelDot, c.size, c.anchor);
        if (c.size == 2)
            Dump(label, "dot");
        const float radius = CVectorTileLabel::GetDotRadius(c.size);
        const NRectangle& frame = label.GetFrame();
        // The dot's centre is found from the frame's bottom edge: one row of margin, then the
        // radius, so 2.8 pixels up for size 0.
        const NPoint centre(frame.GetMidX(), frame.GetMaxY() - 1.0f - radius);
        // The frame is placed by rounded-down offsets, so the centre may miss the anchor by a part
        // of a pixel: height 25 and radius 2.6 leave it 25 - 22 - 3.6 = -0.6 off.
        EXPECT_LE(std::fabs(centre.x - c.anchor.x), 1.0f);
        EXPECT_LE(std::fabs(centre.y - c.anchor.y), 1.0f);
        // The dot's fill, (0.84, 0.38, 0.38), at its centre; the text above.
        const uint32_t pixel = WorldPixel(label, centre.x, centre.y);
        EXPECT_NEAR(int(pixel >> 24), 214, 24) << std::hex << pixel;
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), 97, 24) << std::hex << pixel;
        EXPECT_EQ(pixel & 0xFF, 0xFFu);
        EXPECT_GT(CountPixels(label.GetImage()).dark, 10);
    }
    // A size outside 0 to 2: the small text and no dot.
    CVectorTileLabel label;
    MakeLabel(label, "Kingsbridge", kVectorLabelDot, 3, {40.0f, 30.0f});
    const NRectangle& frame = label.GetFrame();
    EXPECT_EQ(frame.size.height, RoundedText("Kingsbridge", 0, {40.0f, 30.0f}).size.height + 1.0f);
    // One above the bottom edge is the image's last row, where a dot would show; an alpha below
    // one half there means none was drawn.
    const uint32_t bottom = WorldPixel(label, frame.GetMidX(), frame.GetMaxY() - 1.0f);
    EXPECT_LT(bottom & 0xFF, 0x80u) << std::hex << bottom;
}

TEST(CVectorTileLabel, HugeAndUnrenderableTextsStaySmallAndQuick)
{
    std::string words;
    // 1429 rounds of seven characters give 10003, and the resize cuts that to exactly 10000.
    while (words.size() < 10000)
        words += "Avenue ";
    words.resize(10000);
    // No spaces, so there is no word boundary at which a long text could be cut or wrapped.
    const std::string unbroken(10000, 'W');
    struct Case
    {
        const char* name;
        std::string text;
        int32_t mode;
        double rotation;
    };
    const Case cases[] = {
        {"long words", words, kVectorLabelHaloed, 0.0},
        {"long turned", words, kVectorLabelHaloed, 0.7},
        {"long boxed", unbroken, kVectorLabelBoxed, 0.0},
        {"long dot", unbroken, kVectorLabelDot, 0.0},
        // Scripts and symbols the pinned fonts lack.
        {"han", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE9\x81\x93", kVectorLabelHaloed, 0.0},
        {"ethiopic and tibetan", "\xE1\x8A\xA0\xE1\x8B\xB2\xE1\x88\xB5 \xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91",
         kVectorLabelBoxed, 0.0},
        {"linear b and emoji", "\xF0\x90\x80\x80\xF0\x9F\x97\xBA\xEF\xB8\x8F", kVectorLabelDot, 0.0},
        {"private use", "\xEE\x80\x80\xEE\x80\x81", kVectorLabelHaloed, 0.3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVectorTileLabel label;
        // Set TW_LABEL_DUMP to a folder to look at these labels.
        const auto start = std::chrono::steady_clock::now();
        // The byte count and encoding are passed explicitly, so the text's raw UTF-8 bytes are
        // taken as they are.
        MakeLabel(label, NString(c.text.data(), NIndex(c.text.size()), kNStringEncodingUTF8), c.mode,
                  kVectorLabelNormal, {1000.0f, 1000.0f}, c.rotation);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0);
        const float side = CVectorTileLabel::kMaxTextWidth + 40.0f;
        // The box around a turned square is at most 1.42 times its side, so a factor of 1.5 covers
        // any angle.
        const float reach = c.rotation != 0.0 ? side * 1.5f : side;
        EXPECT_GT(label.GetFrame().size.width, 0.0f);
        EXPECT_LE(label.GetFrame().size.width, reach);
        EXPECT_LE(label.GetFrame().size.height, c.rotation != 0.0 ? reach : 40.0f);
        EXPECT_TRUE(label.GetImage().IsValid());
        // Texts in scripts the fonts lack must still leave some visible mark.
        EXPECT_GT(CountPixels(label.GetImage()).painted, 0);
        Dump(label, c.name);
    }
}

TEST(CVectorTileLabel, RendersAlikeOnManyThreads)
{
    CVectorTileLabel reference;
    MakeLabel(reference, "Station Road", kVectorLabelHaloed, kVectorLabelLarge, {10.0f, 10.0f}, 0.4);
    std::vector<bool> same(6, false);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes its own variable while earlier
    // threads may still be running.
    for (size_t index = 0; index < same.size(); index++)
        threads.emplace_back(
            [&same, &reference, index]
            {
                CVectorTileLabel label;
                MakeLabel(label, "Station Road", kVectorLabelHaloed, kVectorLabelLarge, {10.0f, 10.0f}, 0.4);
                // The byte counts are compared before the bytes: std::equal is given no end for
                // its second range, and the short-circuit keeps it from running past the
                // reference's data.
                same[index] =
                    label.GetFrame() == reference.GetFrame() &&
                    label.GetImage().GetData().GetSize() == reference.GetImage().GetData().GetSize() &&
                    std::equal(label.GetImage().GetData().GetBytes(),
                               label.GetImage().GetData().GetBytes() + label.GetImage().GetData().GetSize(),
                               reference.GetImage().GetData().GetBytes());
            });
    for (std::thread& thread : threads)
        thread.join();
    for (bool equal : same)
        EXPECT_TRUE(equal);
}
