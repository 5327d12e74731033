// The Qt canvas on a QImage, probed by pixels, and the Qt image conversions.
#include "CCanvasQt.h"
#include "CIconQt.h"
#include "CImageQt.h"
#include "CLinearGradient.h"
#include "CRadialGradient.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Draws through CCanvasQt onto small in-memory images and reads single pixels back, so the tests
// judge what reached the image. Each test gets the shared application object first; most of what
// follows is an image, a canvas over it, a few calls and the probes. Where a test puts the canvas
// in an inner scope, the canvas is gone before the pixels are read. Getters, path elements and the
// Qt conversions are checked directly, without pixels.
QImage MakeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size and a format starts with uninitialised memory, so without the fill
    // an untouched pixel could have any alpha.
    image.fill(Qt::transparent);
    return image;
}

int Alpha(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }
} // namespace

TEST(CCanvasQt, DefaultStateAndMappings)
{
    GetTestApplication();
    QImage image = MakeImage(8, 8);
    CCanvasQt canvas(&image, true);
    ASSERT_TRUE(canvas.IsValid());
    EXPECT_EQ(canvas.GetLineCap(), kCCanvasLineCapSquare);
    EXPECT_EQ(canvas.GetLineJoin(), kCCanvasLineJoinBevel);
    EXPECT_EQ(canvas.GetFillColor(), NColor(1, 1, 1, 1));
    EXPECT_EQ(canvas.GetStrokeColor(), NColor(0, 0, 0, 1));
    EXPECT_TRUE(canvas.GetAntiAlias());

    // The getter answers in other numbers than the setter takes: 1 reads back as 0, and 0 as 3.
    canvas.SetInterpolation(1);
    EXPECT_EQ(canvas.GetInterpolation(), 0);
    canvas.SetInterpolation(0);
    EXPECT_EQ(canvas.GetInterpolation(), 3);

    for (CCanvasBlendMode mode = 0; mode <= 23; mode++)
    {
        canvas.SetBlendMode(mode);
        EXPECT_EQ(canvas.GetBlendMode(), mode);
    }
    canvas.SetBlendMode(40);
    EXPECT_EQ(canvas.GetBlendMode(), kCCanvasBlendSourceOver);

    // The bottom state entry stays.
    canvas.SetLineWidth(3.0f);
    canvas.RestoreState();
    EXPECT_FLOAT_EQ(canvas.GetLineWidth(), 3.0f);
    canvas.SaveState();
    canvas.SetLineWidth(5.0f);
    canvas.RestoreState();
    EXPECT_FLOAT_EQ(canvas.GetLineWidth(), 3.0f);

    // The axis decides what 0 means: left when horizontal, centred when vertical.
    EXPECT_EQ(CCanvasQt::ToQtAlignment(0, CCanvasQt::kHorizontal), Qt::AlignLeft);
    EXPECT_EQ(CCanvasQt::ToQtAlignment(0, CCanvasQt::kVertical), Qt::AlignVCenter);
    EXPECT_EQ(CCanvasQt::ToQtAlignment(1, CCanvasQt::kHorizontal), Qt::AlignHCenter);
    EXPECT_EQ(CCanvasQt::ToQtAlignment(5, CCanvasQt::kVertical), Qt::AlignRight);
    EXPECT_EQ(CCanvasQt::ToQtAlignment(9, CCanvasQt::kVertical), Qt::AlignCenter);
    EXPECT_EQ(CCanvasQt::ToQtElide(3), Qt::ElideRight);
    EXPECT_EQ(CCanvasQt::ToQtElide(0), Qt::ElideNone);
    // A default style does not shorten: the text comes back whole even at a width of 1.
    EXPECT_EQ(canvas.GetFittingText(NString("a long text"), CCanvasTextStyle(), 1.0f),
              NString("a long text"));
}

TEST(CCanvasQt, DashesAreInCanvasUnits)
{
    GetTestApplication();
    QImage image = MakeImage(40, 6);
    CCanvasQt canvas(&image, true);
    canvas.SetAntiAlias(false);
    // The default square cap would lengthen each dash by half the line width, 1 unit at both ends,
    // and so close the 2-unit gaps.
    canvas.SetLineCap(kCCanvasLineCapButt);
    canvas.SetLineWidth(2.0f);
    // Qt pens measure dashes in pen widths. Passed on unconverted at width 2, this pattern would
    // give 8 on and 4 off, and the pixel at 5 would be painted.
    canvas.SetLineDash({4.0f, 2.0f}, 0.0f);

    std::vector<float> dash;
    float phase = -1.0f;
    canvas.GetLineDash(dash, &phase);
    EXPECT_EQ(dash, (std::vector<float>{4.0f, 2.0f}));
    EXPECT_FLOAT_EQ(phase, 0.0f);

    // At width 2 the line covers y from 2 to 4, so the probed row 2 lies fully inside it.
    canvas.MoveTo(0, 3);
    canvas.LineTo(36, 3);
    canvas.StrokePath();
    // Dashes 4 units on, 2 off: on at 1 and 7, off at 5 and 11.
    EXPECT_GT(Alpha(image, 1, 2), 200);
    EXPECT_EQ(Alpha(image, 5, 2), 0);
    EXPECT_GT(Alpha(image, 7, 2), 200);
    EXPECT_EQ(Alpha(image, 11, 2), 0);

    canvas.SetLineDash({}, 0.0f);
    // The vector still holds 4 and 2 from the earlier call, so finding it empty proves that the
    // getter clears it.
    canvas.GetLineDash(dash);
    EXPECT_TRUE(dash.empty());
}

TEST(CCanvasQt, ClearRectStaysInsideTheClip)
{
    GetTestApplication();
    QImage image = MakeImage(20, 20);
    image.fill(Qt::red);
    CCanvasQt canvas(&image, true);
    // The clip covers the left half and the cleared rectangle the whole image, so x = 15 keeps its
    // opaque red only if the clip is respected.
    canvas.ClipToRect(NRectangle(0, 0, 10, 20), kCCanvasClipIntersect);
    canvas.ClearRect(NRectangle(0, 0, 20, 20));
    EXPECT_EQ(Alpha(image, 5, 5), 0);
    EXPECT_EQ(Alpha(image, 15, 5), 255);
}

TEST(CCanvasQt, ShadowsOnlyWhenAsked)
{
    GetTestApplication();
    // Both results fit three times the argument, rounded up: 2 gives 6, and 0.1 gives 0.3 and so
    // 1.
    EXPECT_EQ(CCanvasQt::GetShadowMargin(2.0f), 6);
    EXPECT_EQ(CCanvasQt::GetShadowMargin(0.1f), 1);

    QImage plain = MakeImage(40, 40);
    {
        CCanvasQt canvas(&plain, true);
        canvas.AddRect(NRectangle(15, 15, 10, 10));
        canvas.FillPath();
    }
    EXPECT_EQ(Alpha(plain, 13, 20), 0);

    QImage shadowed = MakeImage(40, 40);
    {
        CCanvasQt canvas(&shadowed, true);
        // The fill spans x from 15 to 25 and the shadow, moved by 3, from 18 to 28, so x = 27 can
        // only be shadow. With a margin of 6 the blur ends near 12, well short of x = 5.
        canvas.SetShadow(CCanvasShadow{2.0f, NColor(0, 0, 0, 1), 3.0f, 0.0f});
        canvas.AddRect(NRectangle(15, 15, 10, 10));
        canvas.FillPath();
    }
    EXPECT_EQ(Alpha(shadowed, 20, 20), 255); // the fill itself
    EXPECT_GT(Alpha(shadowed, 27, 20), 0);   // shadow shifted right, blurred
    EXPECT_EQ(Alpha(shadowed, 5, 20), 0);    // nothing far outside
}

TEST(CCanvasQt, ArcToPointStaysOnTheArc)
{
    GetTestApplication();
    CCanvasQt canvas;
    canvas.MoveTo(0, 0);
    // The corner at (10, 0) with radius 5 touches its two sides at (5, 0) and (10, 5). Element 0
    // is the MoveTo, so the loop below starts at 1.
    canvas.AddArcToPoint(NPoint(10, 0), NPoint(10, 10), 5.0f);
    const QPainterPath& path = canvas.GetPath();
    ASSERT_GT(path.elementCount(), 3);
    // Every appended point lies on the circle of radius 5 around (5, 5).
    for (int i = 1; i < path.elementCount(); i++)
    {
        QPointF point = path.elementAt(i);
        // The arc is stored as short straight lines; curve elements would bring control points
        // that lie off the circle.
        EXPECT_TRUE(path.elementAt(i).isLineTo());
        EXPECT_NEAR(std::hypot(point.x() - 5.0, point.y() - 5.0), 5.0, 0.05) << i;
    }
}

TEST(CCanvasQt, ImagesGradientsAndText)
{
    GetTestApplication();
    CImage red(2, 1, 0, kCImageFormatRGBA32);
    uint8_t* bytes = red.GetData().GetMutableBytes();
    const uint8_t pixel[] = {255, 0, 0, 255, 0, 0, 128, 128};
    memcpy(bytes, pixel, sizeof(pixel));
    CImageQt converted(red);
    ASSERT_TRUE(converted.IsValid());
    EXPECT_EQ(converted.pixel(0, 0), 0xFFFF0000u);
    // The second pixel's bytes 0, 0, 128, 128 become one word with alpha 0x80 at the top and blue
    // 0x80 at the bottom, so the colour is neither multiplied nor divided by alpha on the way.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(converted.constScanLine(0))[1], 0x80000080u);
    EXPECT_FALSE(CImageQt(CImage()).IsValid());

    CImage back = CImageQt::ToCImage(converted);
    EXPECT_EQ(back.GetFormat(), kCImageFormatRGB32);
    // Red comes first in the bytes, whereas Qt's own 32-bit pixel has blue first on a
    // little-endian machine.
    EXPECT_EQ(back.GetData().GetBytes()[0], 255);
    EXPECT_EQ(back.GetData().GetBytes()[2], 0);

    CIconQt normalOnly(converted, true);
    EXPECT_FALSE(normalOnly.availableSizes(QIcon::Normal).isEmpty());
    EXPECT_TRUE(normalOnly.availableSizes(QIcon::Selected).isEmpty());
    CIconQt both(converted, false);
    EXPECT_FALSE(both.availableSizes(QIcon::Selected).isEmpty());

    CRadialGradient radial(NColor(1, 0, 0, 1), NColor(0, 0, 1, 1));
    radial.SetStartCenter(NPoint(5, 5));
    radial.SetEndCenter(NPoint(6, 6));
    radial.SetRadius(4.0f);
    QGradient q = CCanvasQt::ToQGradient(radial);
    // This has to stop the test on a mismatch, because the cast below is unchecked.
    ASSERT_EQ(q.type(), QGradient::RadialGradient);
    const auto& qr = static_cast<const QRadialGradient&>(q);
    EXPECT_EQ(qr.center(), QPointF(5, 5));
    EXPECT_EQ(qr.focalPoint(), QPointF(6, 6));
    EXPECT_DOUBLE_EQ(qr.radius(), 4.0);
    EXPECT_EQ(q.stops().size(), 2);

    QImage image = MakeImage(20, 10);
    {
        CCanvasQt canvas(&image, true);
        CLinearGradient linear(NColor(1, 0, 0, 1), NColor(0, 0, 1, 1));
        linear.SetDirection(kCGradientLeftToRight, NRectangle(0, 0, 20, 10));
        canvas.FillWithGradient(linear, NRectangle(0, 0, 20, 10));
        // Only the red left pixel is taken and stretched to 2 by 2. It must come after the
        // gradient, which would otherwise cover it.
        canvas.DrawImage(red, NRectangle(0, 0, 2, 2), NRectangle(0, 0, 1, 1));
    }
    // The centre of pixel 3 is 3.5 / 20 = 17.5% along, which leaves red at about 210; pixel 19 is
    // 97.5% along, with blue near 249.
    EXPECT_GT(qRed(image.pixel(3, 5)), 200);
    EXPECT_GT(qBlue(image.pixel(19, 5)), 200);
    EXPECT_EQ(image.pixel(1, 1), 0xFFFF0000u);

    // Eliding ends in Qt's ellipsis; measuring uses the kind's font.
    CCanvasQt measure;
    CCanvasTextStyle style;
    NSize size = measure.MeasureText(NString("Wide text"), style);
    // Only loose lower bounds, since fonts differ between machines.
    EXPECT_GT(size.width, 10.0f);
    EXPECT_GT(size.height, 5.0f);
}

// A canvas over a painter that a fading scene item hands it keeps that
// painter's opacity: its own alpha, reset to 1 by the default state, scales
// the painter's rather than replacing it.
TEST(CCanvasQt, AlphaScalesThePaintersOpacity)
{
    GetTestApplication();
    struct Case
    {
        double painterOpacity;
        float canvasAlpha;
        int expected;
    };
    // The expected alpha is 255 times both factors: 0.5 * 0.5 * 255 = 63.75, so 64. The tolerance
    // of 2 absorbs rounding.
    for (const Case& test :
         {Case{1.0, 1.0f, 255}, Case{0.5, 1.0f, 128}, Case{0.5, 0.5f, 64}, Case{1.0, 0.5f, 128}})
    {
        QImage image = MakeImage(4, 4);
        {
            QPainter painter(&image);
            painter.setOpacity(test.painterOpacity);
            // Declared after the painter, the canvas is destroyed before it, while the painter is
            // still valid.
            CCanvasQt canvas(&painter, true);
            EXPECT_FLOAT_EQ(canvas.GetAlpha(), 1.0f);
            canvas.SetAlpha(test.canvasAlpha);
            EXPECT_FLOAT_EQ(canvas.GetAlpha(), test.canvasAlpha);
            canvas.SetFillColor(NColor(1.0f, 1.0f, 1.0f, 1.0f));
            canvas.FillRect(NRectangle(0, 0, 4, 4));
            canvas.SaveState();
            canvas.SetAlpha(1.0f);
            canvas.RestoreState();
            EXPECT_FLOAT_EQ(canvas.GetAlpha(), test.canvasAlpha);
        }
        EXPECT_NEAR(Alpha(image, 2, 2), test.expected, 2) << test.painterOpacity << " " << test.canvasAlpha;
    }
}
