// The interface's own algorithms: truncation, placement, fitting text,
// path helpers, image instances and blend-mode validation.
#include "CCanvasSk.h"
#include "CImage.h"
#include "CSkPaint.h"
#include "GraphicsTestUtilities.h"
#include "StCanvasState.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Every character (the ellipsis too) is 10 units wide, lines 12 high.
class FixedWidthCanvas : public CCanvasSk
{
public:
    // The style is ignored and no font is consulted, so the expected strings follow from
    // arithmetic alone: "abcdef" measures 60.
    NSize MeasureText(const NString& text, const CCanvasTextStyle&) override
    {
        return NSize(10.0f * float(text.GetSize()), 12.0f);
    }
};

// Only the truncation mode is set; the rest of the style keeps its defaults.
std::string Truncate(CCanvas& canvas, const char* text, CCanvasTruncation truncation, float width)
{
    CCanvasTextStyle style;
    style.truncation = truncation;
    return canvas.GetTruncatedText(NString(text), style, width).GetUTF8();
}
} // namespace

TEST(CCanvas, TruncatesHeadMiddleAndTail)
{
    FixedWidthCanvas canvas;
    // At width 50 the ellipsis takes 10 and leaves 40, so four letters survive. At 40 in the
    // middle mode three survive, and the odd one goes to the tail: "a", ellipsis, "ef". At 10 the
    // head and tail modes give nothing while the middle mode gives the bare ellipsis. A width of 0
    // leaves the text whole, and so does 60, its exact width.
    struct Case
    {
        CCanvasTruncation truncation;
        float width;
        const char* want;
    } cases[] = {
        {kCCanvasTruncateTail, 50.0f, "abcd\xE2\x80\xA6"},
        {kCCanvasTruncateHead, 50.0f,
         "\xE2\x80\xA6"
         "cdef"},
        {kCCanvasTruncateMiddle, 50.0f,
         "ab\xE2\x80\xA6"
         "ef"},
        {kCCanvasTruncateMiddle, 40.0f,
         "a\xE2\x80\xA6"
         "ef"},
        {kCCanvasTruncateTail, 10.0f, ""},
        {kCCanvasTruncateHead, 10.0f, ""},
        {kCCanvasTruncateMiddle, 10.0f, "\xE2\x80\xA6"},
        {kCCanvasTruncateMiddle, 5.0f, ""},
        {kCCanvasTruncateTail, 0.0f, "abcdef"},
        {kCCanvasTruncateNone, 20.0f, "abcdef"},
        {kCCanvasTruncateTail, 60.0f, "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Truncate(canvas, "abcdef", c.truncation, c.width), c.want)
            << c.truncation << " " << c.width;
}

TEST(CCanvas, PlacesTextByAlignment)
{
    NRectangle rect(10.0f, 20.0f, 100.0f, 40.0f);
    // The text is 30 wide with 9 above the baseline and 3 below. Centred vertically, the baseline
    // is 20 + 20 - 6 + 9 = 43; at the bottom it is 60 - 3 = 57. The last row passes vertical and
    // horizontal values on the wrong axes and expects the rectangle's plain origin.
    struct Case
    {
        CCanvasAlignment h, v;
        float x, y;
    } cases[] = {
        {kCCanvasAlignDefault, kCCanvasAlignDefault, 10.0f, 20.0f + 20.0f - 6.0f + 9.0f},
        {kCCanvasAlignCenter, kCCanvasAlignTop, 10.0f + 50.0f - 15.0f, 29.0f},
        {kCCanvasAlignRight, kCCanvasAlignBottom, 110.0f - 30.0f, 60.0f - 3.0f},
        {kCCanvasAlignTop, kCCanvasAlignLeft, 10.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        CCanvasTextStyle style{0, c.h, c.v, 0};
        NPoint at = CCanvas::GetTextPosition(rect, style, 30.0f, 9.0f, 3.0f);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }
    // Plain arithmetic gives 10 + 50 - 15.5 = 44.5 and 40 - 6.25 + 9.5 = 43.25; the expected 44
    // and 43 are whole units.
    CCanvasTextStyle style{0, kCCanvasAlignCenter, kCCanvasAlignCenter, 0};
    NPoint at = CCanvas::GetTextPosition(rect, style, 31.0f, 9.5f, 3.0f);
    EXPECT_FLOAT_EQ(at.x, 44.0f);
    EXPECT_FLOAT_EQ(at.y, 43.0f);
}

TEST(CCanvas, FittingTextBreaksBetweenWords)
{
    NString text("one two three");
    EXPECT_EQ(std::string(CCanvas::GetFittingPrefix(text, 100).GetUTF8()), "one two three");
    // Ten characters would be "one two th", so the cut moves back to the last space and drops the
    // space as well. The next case has no space to go back to and is cut at the limit.
    EXPECT_EQ(std::string(CCanvas::GetFittingPrefix(text, 10).GetUTF8()), "one two");
    EXPECT_EQ(std::string(CCanvas::GetFittingPrefix(NString("abcdef"), 3).GetUTF8()), "abc");
}

TEST(CCanvas, PathHelpersAndState)
{
    PinTestFonts();
    CImage image = MakeImage(20, 20);
    CCanvasSk canvas(&image);
    // A single point makes no segment, so stroking must leave its pixel transparent.
    NPoint one[] = {{5, 5}};
    canvas.AddLines(1, one);
    canvas.SetLineWidth(2.0f);
    canvas.StrokePath();
    EXPECT_EQ(Pixel(image, 5, 5).a, 0);

    // A polygon of three points is drawn back to its first point.
    NPoint triangle[] = {{2, 2}, {18, 2}, {2, 18}};
    canvas.SetStrokeColor(NColor(0, 0, 1, 1));
    canvas.SetLineCap(kCCanvasLineCapButt);
    canvas.AddPolygon(3, triangle);
    canvas.StrokePath();
    // The edge from (18, 2) to (2, 18) passes through (10, 10). A stroke 2 wide covers that pixel
    // only in part, hence a loose threshold instead of 255.
    EXPECT_GT(Pixel(image, 10, 10).b, 100);

    for (CCanvasBlendMode mode : {24, -1})
    {
        canvas.SetBlendMode(mode);
        EXPECT_EQ(canvas.GetPaint().mode, CSkMode::kSrcOver);
    }

    // Defaults, and StCanvasState restoring them; the bottom level stays.
    CCanvasSk fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(fresh.GetLineCap(), kCCanvasLineCapSquare);
    EXPECT_EQ(fresh.GetLineJoin(), kCCanvasLineJoinBevel);
    EXPECT_FLOAT_EQ(fresh.GetMiterLimit(), 10.0f);
    EXPECT_EQ(fresh.GetFillColor(), NColor(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(fresh.GetPaint().textSize, 12.0);
    {
        // The inner scope matters: the width of 7 is undone when this object is destroyed.
        StCanvasState saved(fresh);
        fresh.SetLineWidth(7.0f);
    }
    EXPECT_FLOAT_EQ(fresh.GetLineWidth(), 1.0f);
    fresh.RestoreState();
    fresh.RestoreState();
    EXPECT_FLOAT_EQ(fresh.GetLineWidth(), 1.0f);
}

TEST(CCanvas, DrawsImageInstancesCentred)
{
    CImage sprite = MakeImage(4, 4);
    CCanvasSk(&sprite).FillRect(NRectangle(0, 0, 4, 4));
    CImage image = MakeImage(40, 20);
    CCanvasSk canvas(&image);
    // The canvas alpha must neither scale the instances, whose own alpha decides, nor be changed
    // by the call: the first instance comes out at 255, not 64.
    canvas.SetAlpha(0.25f);
    canvas.DrawImageInstances(sprite, {});
    canvas.DrawImageInstances(sprite, {{10, 10, 1, 1, 0, 1}, {30, 10, 2, 2, 45, 0.5f}});
    EXPECT_FLOAT_EQ(canvas.GetAlpha(), 0.25f);
    EXPECT_TRUE(Near(Pixel(image, 10, 10), {255, 255, 255, 255}));
    // The 4 by 4 sprite centred on 10 spans 8 to 12, so 13 is outside. The second one is 8 wide
    // and turned by 45 degrees, so its corner reaches about 5.7 below the centre and covers row
    // 14, which an unturned square would miss.
    EXPECT_EQ(Pixel(image, 13, 10).a, 0);
    EXPECT_TRUE(Near(Pixel(image, 30, 10), {128, 128, 128, 128}));
    EXPECT_GT(Pixel(image, 30, 14).a, 100);
}
