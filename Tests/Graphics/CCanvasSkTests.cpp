// Pixel probes of the raster canvas: fills, strokes, clips, blend modes,
// gradients, shadows, images, text and cut paths.
#include "CCanvasSk.h"
#include "CImage.h"
#include "CLinearGradient.h"
#include "CRadialGradient.h"
#include "CSkPaint.h"
#include "CSkPathCutter.h"
#include "GraphicsTestUtilities.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace
{
// Draws small scenes through CCanvasSk into images in memory, then compares single pixels with
// colours worked out by hand, by a reference formula or by a second drawing. Target ties an image
// to the canvas that draws on it, and its At reads a pixel back, so a test sets state, builds a
// path, paints and probes. Near allows for rounding, while bare alpha checks are used where only
// coverage matters. The blend test relies on BlendChannel and Composite, which compute the
// expected pixel apart from the canvas.
struct Target
{
    // Has to stay declared before the canvas: members are initialised in this order, and the
    // canvas is given the image's address.
    CImage image;
    CCanvasSk canvas;
    explicit Target(int w = 32, int h = 32, CImageFormat format = kCImageFormatRGBA32)
        : image(MakeImage(w, h, format)), canvas(&image)
    {
    }
    // Components come back premultiplied by alpha: red at half alpha is expected as 128, 0, 0, 128
    // in the gradient test.
    RGBA At(int x, int y) const { return Pixel(image, x, y); }
};

const RGBA kRed{255, 0, 0, 255};
const RGBA kNone{0, 0, 0, 0};
} // namespace

TEST(CCanvasSk, FillsWithBothRules)
{
    for (bool evenOdd : {false, true})
    {
        Target t;
        t.canvas.SetFillColor(NColor(1, 0, 0, 1));
        t.canvas.AddRect(NRectangle(4, 4, 24, 24));
        t.canvas.AddRect(NRectangle(10, 10, 12, 12));
        // The even-odd rule is reached through the clip: the path becomes the clip and a fill of
        // the whole target shows its shape. The other pass fills the path directly.
        if (evenOdd)
        {
            t.canvas.ClipToPath(true, kCCanvasClipIntersect);
            t.canvas.FillRect(NRectangle(0, 0, 32, 32));
        }
        else
            t.canvas.FillPath();
        EXPECT_TRUE(Near(t.At(6, 6), kRed));
        // This pixel lies in both rectangles, so the path winds round it twice. Two is even, which
        // leaves a hole, but it is not zero, so the plain fill covers it.
        EXPECT_TRUE(Near(t.At(16, 16), evenOdd ? kNone : kRed)) << evenOdd;
        EXPECT_TRUE(Near(t.At(2, 2), kNone));
    }
}

TEST(CCanvasSk, StrokesWithCapsJoinsAndDashes)
{
    struct Case
    {
        CCanvasLineCap cap;
        bool coversPastEnd;
    } cases[] = {{kCCanvasLineCapButt, false}, {kCCanvasLineCapSquare, true}, {kCCanvasLineCapRound, true}};
    for (const Case& c : cases)
    {
        Target t;
        t.canvas.SetLineWidth(6.0f);
        t.canvas.SetLineCap(c.cap);
        t.canvas.SetStrokeColor(NColor(1, 0, 0, 1));
        t.canvas.MoveTo(8, 16);
        t.canvas.LineTo(24, 16);
        t.canvas.StrokePath();
        EXPECT_TRUE(Near(t.At(16, 16), kRed));
        // The line ends at x = 24 and half the width is 3, so square and round caps reach 27 and
        // cover pixel 25, while a butt cap stops at 24.
        EXPECT_EQ(t.At(25, 16).a > 200, c.coversPastEnd) << c.cap;
        // The stroke covers y from 13 to 19, so row 20 must stay untouched.
        EXPECT_EQ(t.At(16, 20).a, 0);
    }

    // A right-angle corner: the miter fills the outer corner, the bevel not.
    for (CCanvasLineJoin join : {kCCanvasLineJoinMiter, kCCanvasLineJoinBevel})
    {
        Target t;
        t.canvas.SetLineWidth(8.0f);
        t.canvas.SetLineJoin(join);
        t.canvas.MoveTo(4, 10);
        t.canvas.LineTo(20, 10);
        t.canvas.LineTo(20, 28);
        t.canvas.StrokePath();
        // Half the width is 4, which puts the outer corner at (24, 6). Pixel (23, 6) sits in that
        // tip; a bevel cuts it off along the line from (20, 6) to (24, 10).
        EXPECT_EQ(t.At(23, 6).a > 200, join == kCCanvasLineJoinMiter) << join;
    }

    // 4 on, 2 off in canvas units, under a scale of 2: 8 pixels on, 4 off.
    Target t(64, 8);
    t.canvas.Scale(2.0f, 2.0f);
    t.canvas.SetLineCap(kCCanvasLineCapButt);
    t.canvas.SetLineWidth(2.0f);
    t.canvas.SetLineDash({4.0f, 2.0f}, 0.0f);
    t.canvas.MoveTo(0, 2);
    t.canvas.LineTo(30, 2);
    t.canvas.StrokePath();
    // In pixels the dashes cover 0 to 8, 12 to 20 and 24 to 32. These probes fall inside them, and
    // those of the next loop in the gaps 8 to 12 and 20 to 24.
    for (int x : {1, 6, 13, 18, 25})
        EXPECT_GT(t.At(x, 4).a, 200) << x;
    for (int x : {9, 10, 21, 22})
        EXPECT_EQ(t.At(x, 4).a, 0) << x;

    // An odd list dashes nothing; an empty one removes dashing.
    t.canvas.SetLineDash({4.0f}, 0.0f);
    EXPECT_FALSE(t.canvas.GetPaint().HasDash());
    t.canvas.SetLineDash({}, 0.0f);
    EXPECT_TRUE(t.canvas.GetPaint().dashes.empty());
}

TEST(CCanvasSk, ClipsIntersectReplaceUnion)
{
    auto run = [](CCanvasClipOp second)
    {
        // Kept on the heap so that the image stays at the address the canvas was given when the
        // result is handed back.
        auto t = std::make_unique<Target>();
        t->canvas.SetFillColor(NColor(1, 0, 0, 1));
        t->canvas.ClipToRect(NRectangle(0, 0, 16, 32), kCCanvasClipIntersect);
        // The circle spans x from 18 to 30 and the first clip ends at 16. They share no pixel, so
        // each clip operation gives a different picture.
        t->canvas.AddCircle(NPoint(24, 16), 6.0f);
        t->canvas.ClipToPath(false, second);
        t->canvas.FillRect(NRectangle(0, 0, 32, 32));
        return t;
    };
    auto intersect = run(kCCanvasClipIntersect);
    EXPECT_TRUE(Near(intersect->At(4, 4), kNone));
    EXPECT_TRUE(Near(intersect->At(24, 16), kNone));

    auto replace = run(kCCanvasClipReplace);
    EXPECT_TRUE(Near(replace->At(4, 4), kNone));
    EXPECT_TRUE(Near(replace->At(24, 16), kRed));

    auto both = run(kCCanvasClipUnion);
    EXPECT_TRUE(Near(both->At(4, 4), kRed));
    EXPECT_TRUE(Near(both->At(24, 16), kRed));
    // Right of the rectangle and above the circle, whose top is at y = 10: a union must not grow
    // into a bounding box.
    EXPECT_TRUE(Near(both->At(24, 4), kNone));

    // RestoreState brings the whole clip back.
    Target t;
    t.canvas.SaveState();
    t.canvas.ClipToRect(NRectangle(0, 0, 4, 4), kCCanvasClipIntersect);
    t.canvas.RestoreState();
    // With the clip of 4 by 4 still in force, the probe at (20, 20) would find nothing.
    t.canvas.FillRect(NRectangle(0, 0, 32, 32));
    EXPECT_EQ(t.At(20, 20).a, 255);
}

namespace
{
// The W3C compositing formulas on premultiplied components 0..1.
double BlendChannel(int mode, double cs, double cb)
{
    // Both colours arrive here already divided by their alpha; Composite does that and weights the
    // result afterwards. Modes below 13 never get here.
    switch (mode)
    {
    case 13:
        return cs * cb;
    case 14:
        return cs + cb - cs * cb;
    case 15:
        return cb <= 0.5 ? 2 * cs * cb : 1 - 2 * (1 - cs) * (1 - cb);
    case 16:
        return std::min(cs, cb);
    case 17:
        return std::max(cs, cb);
    case 18:
        // The order of the tests matters: a backdrop of 0 stays 0 even under a full source, and a
        // source of 1 is caught before it would divide by zero.
        return cb == 0 ? 0 : cs >= 1 ? 1 : std::min(1.0, cb / (1 - cs));
    case 19:
        return cb >= 1 ? 1 : cs <= 0 ? 0 : 1 - std::min(1.0, (1 - cb) / cs);
    // Mirrors the case above: a full backdrop wins first, then a source of 0 is caught before the
    // division.
    case 20:
        return cs <= 0.5 ? 2 * cs * cb : 1 - 2 * (1 - cs) * (1 - cb);
    case 21:
    {
        // The two branches meet at cb = 0.25, where both give 0.5, so the curve has no jump.
        double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        return cs <= 0.5 ? cb - (1 - 2 * cs) * cb * (1 - cb) : cb + (2 * cs - 1) * (d - cb);
    }
    case 22:
        return std::fabs(cs - cb);
    default:
        return cs + cb - 2 * cs * cb;
    }
}

// Takes premultiplied RGBA with alpha at index 3 and writes the same form to out. Modes 0 to 11
// only choose two factors for the shared loop at the end; mode 12 and the modes from 13 up fill
// out themselves and return.
void Composite(int mode, const double s[4], const double d[4], double out[4])
{
    double as = s[3], ab = d[3];
    double fs, fd;
    switch (mode)
    {
    case 0:
        fs = 0, fd = 0;
        break;
    case 1:
        fs = 1, fd = 0;
        break;
    case 2:
        fs = 0, fd = 1;
        break;
    case 3:
        // With a source alpha of 0.75 and a destination alpha of 0.5, the result alpha is 0.75 +
        // 0.5 * 0.25 = 0.875.
        fs = 1, fd = 1 - as;
        break;
    case 4:
        fs = 1 - ab, fd = 1;
        break;
    case 5:
        fs = ab, fd = 0;
        break;
    case 6:
        fs = 0, fd = as;
        break;
    case 7:
        fs = 1 - ab, fd = 0;
        break;
    case 8:
        fs = 0, fd = 1 - as;
        break;
    case 9:
        fs = ab, fd = 1 - as;
        break;
    case 10:
        fs = 1 - ab, fd = as;
        break;
    case 11:
        fs = 1 - ab, fd = 1 - as;
        break;
    case 12:
        // The sum can pass 1: alphas of 0.75 and 0.5 add up to 1.25 and are held at 1.
        for (int i = 0; i < 4; i++)
            out[i] = std::min(1.0, s[i] + d[i]);
        return;
    default:
        for (int i = 0; i < 3; i++)
        {
            // A fully transparent side has no colour to recover, so it counts as 0 instead of
            // dividing by zero.
            double cs = as > 0 ? s[i] / as : 0, cb = ab > 0 ? d[i] / ab : 0;
            // Adds the part covered by the source alone, the part covered by the destination
            // alone, and the overlap, where the blend applies. Red in mode 13: 0.6 * 0.5 + 0.1 *
            // 0.25 + 0.375 * 0.16 = 0.385, or about 98 of 255.
            out[i] = s[i] * (1 - ab) + d[i] * (1 - as) + as * ab * BlendChannel(mode, cs, cb);
        }
        out[3] = as + ab - as * ab;
        return;
    }
    for (int i = 0; i < 4; i++)
        out[i] = s[i] * fs + d[i] * fd;
}
} // namespace

TEST(CCanvasSk, BlendsEveryModeOnOnePixelPair)
{
    // Source (0.8, 0.4, 0.2) at alpha 0.75 over destination (0.2, 0.6, 0.9) at 0.5.
    const double source[4] = {0.8 * 0.75, 0.4 * 0.75, 0.2 * 0.75, 0.75};
    // The bound has to match the switches above: 23 is the last mode, and BlendChannel handles it
    // in its default case.
    for (int mode = 0; mode < 24; mode++)
    {
        Target t(4, 4);
        t.canvas.SetFillColor(NColor(0.2f, 0.6f, 0.9f, 0.5f));
        t.canvas.FillRect(NRectangle(0, 0, 4, 4));
        // The destination is read back rather than computed, so the expected value starts from the
        // rounded 8-bit pixel that the blend really sees.
        RGBA before = t.At(1, 1);
        double dest[4] = {before.r / 255.0, before.g / 255.0, before.b / 255.0, before.a / 255.0};
        t.canvas.SetBlendMode(mode);
        t.canvas.SetFillColor(NColor(0.8f, 0.4f, 0.2f, 0.75f));
        t.canvas.FillRect(NRectangle(0, 0, 4, 4));
        double want[4];
        Composite(mode, source, dest, want);
        RGBA expected{int(std::lround(want[0] * 255)), int(std::lround(want[1] * 255)),
                      int(std::lround(want[2] * 255)), int(std::lround(want[3] * 255))};
        EXPECT_TRUE(Near(t.At(1, 1), expected, 4)) << "mode " << mode;
    }
}

TEST(CCanvasSk, ClearRectClearsUnderAnyBlendMode)
{
    Target t;
    t.canvas.FillRect(NRectangle(0, 0, 32, 32));
    // Blended in this mode, a transparent source would leave the destination as it was, so
    // clearing has to bypass the blend mode.
    t.canvas.SetBlendMode(kCCanvasBlendMultiply);
    t.canvas.ClearRect(NRectangle(8, 8, 8, 8));
    EXPECT_TRUE(Near(t.At(10, 10), kNone));
    EXPECT_TRUE(Near(t.At(20, 20), {255, 255, 255, 255}));
}

TEST(CCanvasSk, FillsGradients)
{
    // An odd width puts the centre of pixel 50 at 50.5 of 101, exactly halfway, where red and blue
    // are equal.
    Target t(101, 8);
    CLinearGradient linear(NColor(1, 0, 0, 1), NColor(0, 0, 1, 1));
    linear.SetDirection(kCGradientLeftToRight, NRectangle(0, 0, 101, 8));
    t.canvas.FillWithGradient(linear, NRectangle(0, 0, 101, 8));
    EXPECT_TRUE(Near(t.At(0, 4), kRed, 4));
    EXPECT_TRUE(Near(t.At(100, 4), {0, 0, 255, 255}, 4));
    EXPECT_TRUE(Near(t.At(50, 4), {128, 0, 128, 255}, 4));

    // The paint's alpha scales the gradient.
    Target faded(101, 8);
    faded.canvas.SetAlpha(0.5f);
    faded.canvas.FillWithGradient(linear, NRectangle(0, 0, 101, 8));
    EXPECT_TRUE(Near(faded.At(0, 4), {128, 0, 0, 128}, 4));

    Target r(41, 41);
    CRadialGradient radial(NColor(1, 1, 1, 1), NColor(0, 0, 0, 1));
    radial.SetStartCenter(NPoint(20.5f, 20.5f));
    radial.SetRadius(20.0f);
    r.canvas.FillWithGradient(radial, NRectangle(0, 0, 41, 41));
    EXPECT_TRUE(Near(r.At(20, 20), {255, 255, 255, 255}, 8));
    // The centre of this pixel is at x = 0.5, which is 20 from the gradient's centre, so it lies
    // on the radius and shows the end colour.
    EXPECT_TRUE(Near(r.At(0, 20), {0, 0, 0, 255}, 8));

    // No stops, or a radius of 0, draws nothing.
    Target none(8, 8);
    CRadialGradient empty(NColor(1, 1, 1, 1), NColor(0, 0, 0, 1));
    none.canvas.FillWithGradient(empty, NRectangle(0, 0, 8, 8));
    EXPECT_EQ(none.At(4, 4).a, 0);
}

TEST(CCanvasSk, DrawsShadowsOnlyWhenVisible)
{
    std::vector<CCanvasShadow> shadows(3);
    // Read together with the alphas: a blurred shadow, a sharp one, and a blurred one whose colour
    // is fully transparent.
    float blurs[3] = {4.0f, 0.0f, 4.0f};
    float alphas[3] = {1.0f, 1.0f, 0.0f};
    for (int i = 0; i < 3; i++)
    {
        shadows[size_t(i)].blur = blurs[i];
        shadows[size_t(i)].color = NColor(0, 0, 0, alphas[i]);
        shadows[size_t(i)].offsetX = shadows[size_t(i)].offsetY = 10.0f;
    }
    for (const CCanvasShadow& shadow : shadows)
    {
        Target t(48, 48);
        t.canvas.SetShadow(shadow);
        t.canvas.SetFillColor(NColor(1, 0, 0, 1));
        t.canvas.FillRect(NRectangle(8, 8, 16, 16));
        EXPECT_TRUE(Near(t.At(12, 12), kRed));
        // The expected result is taken from the shadow itself, so this checks that drawing agrees
        // with IsVisible.
        bool visible = shadow.IsVisible();
        // The offset moves the square from 8..24 to 18..34. Pixel (30, 30) is thus in the shadow
        // but outside the square, and (35, 30) lies just past the shadow's edge.
        EXPECT_EQ(t.At(30, 30).a > 100, visible);
        EXPECT_EQ(t.At(30, 30).r, 0);
        // Blurred: the shadow fades out past its edge.
        if (visible)
        {
            EXPECT_LT(t.At(35, 30).a, t.At(30, 30).a);
        }
    }
}

TEST(CCanvasSk, DrawsImagesScaledWithAndWithoutFiltering)
{
    // Becomes a 2 by 2 checkerboard, red on the diagonal from the top left and blue elsewhere.
    CImage checker = MakeImage(2, 2);
    {
        CCanvasSk c(&checker);
        c.SetFillColor(NColor(1, 0, 0, 1));
        c.FillRect(NRectangle(0, 0, 1, 1));
        c.FillRect(NRectangle(1, 1, 1, 1));
        c.SetFillColor(NColor(0, 0, 1, 1));
        c.FillRect(NRectangle(1, 0, 1, 1));
        c.FillRect(NRectangle(0, 1, 1, 1));
    }
    Target nearest(20, 20);
    nearest.canvas.SetInterpolation(kCCanvasInterpolationNone);
    nearest.canvas.DrawImage(checker, NRectangle(0, 0, 20, 20));
    // Each source pixel grows to 10 by 10, so without filtering the colour changes sharply between
    // x = 9 and x = 10.
    EXPECT_TRUE(Near(nearest.At(9, 9), kRed));
    EXPECT_TRUE(Near(nearest.At(10, 9), {0, 0, 255, 255}));

    Target filtered(20, 20);
    filtered.canvas.DrawImage(checker, NRectangle(0, 0, 20, 20));
    // Beside the seam, filtering has to mix in both colours; the corner pixel checked below is far
    // enough from it to stay red.
    RGBA mid = filtered.At(10, 9);
    EXPECT_GT(mid.r, 40);
    EXPECT_GT(mid.b, 40);
    EXPECT_TRUE(Near(filtered.At(0, 0), kRed));

    // An alpha image is drawn white, scaled by the alpha; opaque RGB ignores
    // its fourth byte.
    CImage mask = MakeImage(2, 2, kCImageFormatA8);
    // Only the top left sample is set, so the opposite corner of the scaled result must stay
    // empty.
    mask.GetData().GetMutableBytes()[0] = 255;
    Target tinted(4, 4);
    tinted.canvas.SetAlpha(0.5f);
    tinted.canvas.SetInterpolation(kCCanvasInterpolationNone);
    tinted.canvas.DrawImage(mask, NRectangle(0, 0, 4, 4));
    EXPECT_TRUE(Near(tinted.At(0, 0), {128, 128, 128, 128}));
    EXPECT_TRUE(Near(tinted.At(3, 3), kNone));

    CImage rgb = MakeImage(1, 1, kCImageFormatRGB32);
    uint8_t* p = rgb.GetData().GetMutableBytes();
    // A fourth byte of 0 would make the pixel invisible if it were taken as alpha.
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 0;
    Target opaque(2, 2);
    opaque.canvas.DrawImage(rgb, NRectangle(0, 0, 2, 2));
    EXPECT_TRUE(Near(opaque.At(1, 1), {10, 20, 30, 255}));
}

TEST(CCanvasSk, ResamplesGray16)
{
    CImage source = MakeImage(2, 2, kCImageFormatGray16);
    uint16_t samples[4] = {0, 1000, 2000, 65535};
    for (int i = 0; i < 4; i++)
    {
        // Samples are stored low byte first, as the lambda below reads them: 1000 is written as
        // 232, then 3, and 3 * 256 + 232 gives 1000 again.
        source.GetData().GetMutableBytes()[i * 2] = uint8_t(samples[i]);
        source.GetData().GetMutableBytes()[i * 2 + 1] = uint8_t(samples[i] >> 8);
    }
    auto sample = [](const CImage& image, int x, int y)
    {
        const uint8_t* q = image.GetData().GetBytes(y * image.GetRowBytes() + x * 2);
        return int(q[0] | (q[1] << 8));
    };

    // Same size: non-zero samples copied, zeros leave the target alone.
    Target same(2, 2, kCImageFormatGray16);
    // Gives the target a value of its own where the source holds 0, so that a skipped sample can
    // be told from a copied zero.
    same.image.GetData().GetMutableBytes()[0] = 7;
    same.canvas.DrawImage(source, NRectangle(0, 0, 2, 2));
    EXPECT_EQ(sample(same.image, 0, 0), 7);
    EXPECT_EQ(sample(same.image, 1, 0), 1000);
    EXPECT_EQ(sample(same.image, 1, 1), 65535);

    // 2x2 to 3x3: destination (i, j) mixes around (i/3, j/3).
    Target scaled(3, 3, kCImageFormatGray16);
    scaled.canvas.DrawImage(source, NRectangle(0, 0, 3, 3));
    EXPECT_EQ(sample(scaled.image, 0, 0), 0);
    // One third of the way from 0 to 1000 is 333; down the first column, one third of the way to
    // 2000 is 667.
    EXPECT_NEAR(sample(scaled.image, 1, 0), 333, 1);
    EXPECT_NEAR(sample(scaled.image, 0, 1), 667, 1);
    // At two thirds both ways the weights are 1, 2, 2 and 4 ninths, which gives 268140 / 9, about
    // 29793.
    EXPECT_NEAR(sample(scaled.image, 2, 2), (0 * 1 + 1000 * 2 + 2000 * 2 + 65535 * 4) / 9, 2);
}

TEST(CCanvasSk, CutsPathsBeyondTheLimit)
{
    // A line across millions of units is drawn where it crosses.
    Target t(256, 256);
    t.canvas.SetLineCap(kCCanvasLineCapButt);
    t.canvas.SetLineWidth(2.0f);
    t.canvas.MoveTo(-100000, 10);
    t.canvas.LineTo(100000, 10);
    t.canvas.StrokePath();
    for (int x : {0, 128, 255})
        EXPECT_EQ(t.At(x, 10).a, 255) << x;
    // A width of 2 around y = 10 covers 9 to 11, so row 13 shows whether cutting widened the line.
    EXPECT_EQ(t.At(128, 13).a, 0);

    CSkPath line;
    line.MoveTo(-100000, 10);
    line.LineTo(100000, 10);
    CSkPath cut;
    // Asserted, since the bounds below mean nothing if no cut path was produced.
    ASSERT_TRUE(CSkPathCutter::Cut(line, true, agg::trans_affine(), 256, 256, cut));
    CSkRect bounds;
    cut.GetBounds(bounds);
    // The cut leaves 20 units beyond each side of the 256 wide target, from -20 to 276, so the new
    // ends stay out of sight.
    EXPECT_NEAR(bounds.left, -20.0, 1e-6);
    EXPECT_NEAR(bounds.right, 276.0, 1e-6);
    EXPECT_NEAR(bounds.top, 10.0, 1e-6);

    CSkPath small;
    small.MoveTo(-16000, 0);
    small.LineTo(16000, 0);
    EXPECT_FALSE(CSkPathCutter::Cut(small, true, agg::trans_affine(), 256, 256, cut));
    // The path that needed no cut above is too large once the matrix doubles it, to 32000 on each
    // side.
    EXPECT_TRUE(CSkPathCutter::IsTooLarge(small, agg::trans_affine_scaling(2.0)));

    // A huge polygon covering the target fills all of it.
    Target fill(256, 256);
    fill.canvas.SetFillColor(NColor(1, 0, 0, 1));
    NPoint huge[] = {{-1e6f, -1e6f}, {1e6f, -1e6f}, {1e6f, 1e6f}, {-1e6f, 1e6f}};
    fill.canvas.AddPolygon(4, huge);
    fill.canvas.FillPath();
    for (int p : {0, 100, 255})
        EXPECT_TRUE(Near(fill.At(p, p), kRed));

    // A dashed line keeps its width and dash phase across the cut, under a scale.
    Target dashed(64, 16);
    dashed.canvas.Scale(2.0f, 2.0f);
    dashed.canvas.SetLineCap(kCCanvasLineCapButt);
    dashed.canvas.SetLineWidth(2.0f);
    dashed.canvas.SetLineDash({4.0f, 2.0f}, 0.0f);
    // The start lies 20000 whole dash periods left of 0. A cut that restarted the pattern at the
    // new end could shift every dash.
    dashed.canvas.MoveTo(-120000, 4);
    dashed.canvas.LineTo(30, 4);
    dashed.canvas.StrokePath();
    // 120000 is a whole number of 6-unit periods: the dash starts on at x = 0.
    for (int x : {1, 6, 13})
        EXPECT_GT(dashed.At(x, 8).a, 200) << x;
    for (int x : {9, 10, 21})
        EXPECT_EQ(dashed.At(x, 8).a, 0) << x;
    // The line's centre is at pixel row 8 and its scaled half width is 2, so it covers 6 to 10:
    // row 9 is painted and row 11 is not.
    EXPECT_GT(dashed.At(4, 9).a, 200);
    EXPECT_EQ(dashed.At(4, 11).a, 0);
}

TEST(CCanvasSk, CutMatchesUncutInsideTheTarget)
{
    // Random polygons scaled so that their bounds pass the limit: drawing
    // them cut and uncut (scaled down) must agree inside the target.
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so each run draws the same polygons and a failing round
    // can be repeated. The unsigned product wraps by definition, and results run from 0 to 0.999.
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 1000) / 1000.0f;
    };
    for (int round = 0; round < 6; round++)
    {
        std::vector<NPoint> points;
        for (int i = 0; i < 7; i++)
            points.emplace_back(next() * 64.0f - 16.0f, next() * 64.0f - 16.0f);
        // Stretches the polygon far to the left: multiplied by 100 this point is at x = -30000,
        // while the plain drawing keeps it at -300.
        points.emplace_back(-300.0f, 20.0f);
        Target plain(32, 32), big(32, 32);
        plain.canvas.AddPolygon(points);
        plain.canvas.FillPath();
        // Cancels the factor of 100 put on the points below, so both canvases should show the same
        // shape, apart from rounding.
        big.canvas.Scale(0.01f, 0.01f);
        std::vector<NPoint> scaled;
        for (const NPoint& p : points)
            scaled.emplace_back(p.x * 100.0f, p.y * 100.0f);
        big.canvas.AddPolygon(scaled);
        big.canvas.FillPath();
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                ASSERT_TRUE(Near(plain.At(x, y), big.At(x, y), 3)) << round << " " << x << "," << y;
    }
}

TEST(CCanvasSk, PlacesAndTruncatesText)
{
    PinTestFonts();
    // Has no target image; measuring text must work without one.
    CCanvasSk measuring;
    CCanvasTextStyle style;
    NSize size = measuring.MeasureText(NString("Hello"), style);
    EXPECT_GT(size.width, 20.0f);
    EXPECT_LT(size.width, 50.0f);
    EXPECT_GT(size.height, 12.0f);
    EXPECT_GT(measuring.MeasureText(NString("Hello"), {5, 0, 0, 0}).width, size.width);

    Target t(100, 30);
    t.canvas.SetFillColor(NColor(0, 0, 0, 1));
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignTop;
    t.canvas.DrawText(NString("Hello"), NRectangle(50, 0, 50, 30), style);
    int inkLeft = 0, inkRight = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 100; x++)
            (x < 50 ? inkLeft : inkRight) += t.At(x, y).a > 0;
    // The text box starts at x = 50, so any ink left of it means that the text was misplaced.
    EXPECT_EQ(inkLeft, 0);
    EXPECT_GT(inkRight, 30);

    // Tail truncation to a narrow width ends in the ellipsis.
    style.truncation = kCCanvasTruncateTail;
    NString truncated = measuring.GetTruncatedText(NString("Hello wide world"), style, 40.0f);
    std::string utf8 = truncated.GetUTF8();
    // Must hold before the next line: with fewer than 3 bytes the unsigned subtraction would wrap
    // and substr would throw. The ellipsis takes three bytes in UTF-8.
    ASSERT_GE(utf8.size(), 3u);
    EXPECT_EQ(utf8.substr(utf8.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(measuring.MeasureText(truncated, style).width, 40.0f);

    // The width given ends inside the third word, so that word must be dropped whole, along with
    // the space before it.
    NString fitting = measuring.GetFittingText(NString("one two three"), style,
                                               measuring.MeasureText(NString("one two th"), style).width);
    EXPECT_EQ(std::string(fitting.GetUTF8()), "one two");
}

TEST(CCanvasSk, DrawsOnSeveralThreads)
{
    PinTestFonts();
    auto render = []
    {
        CImage image = MakeImage(64, 32);
        CCanvasSk canvas(&image);
        canvas.SetFillColor(NColor(0, 0, 0, 1));
        // Changes the first style field on each pass, so the threads ask for eight different text
        // styles at the same time.
        for (int i = 0; i < 20; i++)
            canvas.DrawText(NString("Tile 42"), NRectangle(0, 0, 64, 32), CCanvasTextStyle{i % 8, 1, 1, 0});
        CCanvasShadow shadow;
        shadow.blur = 2.0f;
        shadow.color = NColor(0, 0, 0, 1);
        shadow.offsetX = shadow.offsetY = 1.0f;
        canvas.SetShadow(shadow);
        canvas.FillRect(NRectangle(4, 4, 8, 8));
        return image;
    };
    CImage reference = render();
    // Sized before the threads start and not resized after, so each thread can write its own
    // element without a lock. The index is captured by value because the loop changes it.
    std::vector<CImage> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); i++)
        threads.emplace_back([&results, i, &render] { results[i] = render(); });
    // All threads must have ended before the results are read and before render, which they use by
    // reference, goes away.
    for (std::thread& thread : threads)
        thread.join();
    for (const CImage& image : results)
        EXPECT_EQ(image.GetData(), reference.GetData());
}

TEST(CCanvasSk, TangentArcAndStrokedPath)
{
    Target t;
    t.canvas.SetLineWidth(2.0f);
    t.canvas.SetLineCap(kCCanvasLineCapButt);
    t.canvas.MoveTo(4, 4);
    t.canvas.AddArcToPoint(NPoint(28, 4), NPoint(28, 28), 10.0f);
    t.canvas.LineTo(28, 28);
    t.canvas.StrokePath();
    // The corner is rounded: the arc passes near (18 + 10 sin 45, 14 - 10 cos 45).
    EXPECT_EQ(t.At(27, 4).a, 0);
    EXPECT_GT(t.At(25, 7).a, 60);
    EXPECT_GT(t.At(10, 4).a, 200);
    EXPECT_GT(t.At(28, 20).a, 200);

    // The stroked outline, filled, paints what stroking painted.
    Target s, f;
    for (Target* target : {&s, &f})
    {
        target->canvas.SetLineWidth(5.0f);
        target->canvas.SetLineDash({6.0f, 3.0f}, 0.0f);
        // Only the fill colour is set, so s strokes in the default stroke colour, which has to
        // match this black for the pixels to agree.
        target->canvas.SetFillColor(NColor(0, 0, 0, 1));
        target->canvas.MoveTo(3, 5);
        target->canvas.LineTo(29, 27);
    }
    s.canvas.StrokePath();
    // Works from the width and dashes set in the loop, so those must come first. The fill then
    // paints the finished outline.
    f.canvas.ReplacePathWithStrokedPath();
    f.canvas.FillPath();
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_TRUE(Near(s.At(x, y), f.At(x, y), 2)) << x << "," << y;
}

TEST(CCanvasSk, NoTargetIsHarmless)
{
    PinTestFonts();
    CCanvasSk canvas;
    canvas.AddRect(NRectangle(0, 0, 10, 10));
    canvas.FillPath();
    canvas.ClearRect(NRectangle(0, 0, 1, 1));
    canvas.DrawText(NString("x"), NRectangle(0, 0, 10, 10), {});
    CImage gray = MakeImage(4, 4, kCImageFormatGray16);
    // A target given later makes the canvas valid, yet the fill below is expected to leave a
    // 16-bit gray image at 0.
    canvas.SetTargetImage(&gray);
    EXPECT_TRUE(canvas.IsValid());
    canvas.FillRect(NRectangle(0, 0, 4, 4));
    EXPECT_EQ(gray.GetData().GetBytes()[0], 0);
    EXPECT_GT(canvas.MeasureText(NString("x"), {}).width, 0.0f);
}

// A point that is not a number cannot be placed: fills, strokes, text and
// clips through it draw nothing and return at once, under any matrix.
TEST(CCanvasSk, PathsThroughPointsThatAreNotNumbersDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf})
    {
        Target t;
        t.canvas.SetFillColor(NColor(1, 0, 0, 1));
        t.canvas.SetStrokeColor(NColor(1, 0, 0, 1));
        t.canvas.MoveTo(2, 2);
        // One bad coordinate is enough to drop the whole path, including the edge between the two
        // good points.
        t.canvas.LineTo(bad, 20);
        t.canvas.LineTo(20, 2);
        t.canvas.FillPath();
        t.canvas.MoveTo(2, 2);
        t.canvas.LineTo(20, bad);
        t.canvas.StrokePath();
        // The matrix is saved because the bad translation would otherwise stay in force, and the
        // clip check further down would then pass for the wrong reason.
        t.canvas.SaveState();
        t.canvas.Translate(bad, 0);
        t.canvas.FillRect(NRectangle(0, 0, 32, 32));
        t.canvas.DrawText(NString("Label"), NRectangle(0, 0, 32, 32), CCanvasTextStyle());
        t.canvas.RestoreState();
        for (int y = 0; y < 32; y += 3)
            for (int x = 0; x < 32; x += 3)
                ASSERT_TRUE(Near(t.At(x, y), kNone)) << bad << " at " << x << "," << y;

        // A clip through such a point covers nothing.
        t.canvas.MoveTo(0, 0);
        t.canvas.LineTo(bad, 32);
        t.canvas.LineTo(32, 0);
        t.canvas.ClipToPath(false, kCCanvasClipIntersect);
        t.canvas.FillRect(NRectangle(0, 0, 32, 32));
        // With a finite middle point such as (16, 32) this pixel would be inside the triangle, so
        // an empty pixel shows that the clip closed completely.
        EXPECT_TRUE(Near(t.At(16, 4), kNone)) << bad;
    }
}
