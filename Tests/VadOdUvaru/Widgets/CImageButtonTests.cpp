// Image button states, made-once tints and the red of a button without
// images.
#include "CImageButton.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

namespace
{
QImage Solid(QColor colour)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QRgb Centre(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image.pixel(widget.width() / 2, widget.height() / 2);
}
} // namespace

TEST(CImageButton, PressedAndDisabledLooksAreMadeOnceFromTheNormalImage)
{
    GetTestApplication();
    CImageButton button(Solid(QColor(200, 200, 200)));
    EXPECT_EQ(button.sizeHint(), QSize(10, 10));
    button.resize(10, 10);
    EXPECT_EQ(qRed(Centre(button)), 200);

    button.setDown(true);
    const int darkened = qRed(Centre(button));
    EXPECT_NEAR(darkened, 140, 3); // 200 under black at 0.3
    const uchar* made = button.GetPressedImage().constBits();
    Centre(button);
    EXPECT_EQ(button.GetPressedImage().constBits(), made);

    button.setDown(false);
    button.setEnabled(false);
    EXPECT_NEAR(qRed(Centre(button)), 228, 3); // 200 under white at 0.5

    // A pressed image of its own is used as given.
    button.setEnabled(true);
    button.SetPressedImage(Solid(QColor(0, 0, 255)));
    button.setDown(true);
    EXPECT_EQ(Centre(button), qRgb(0, 0, 255));
}

TEST(CImageButton, WithoutImagesPaintsRedAndTintsOfNothingAreNothing)
{
    GetTestApplication();
    CImageButton button;
    button.resize(12, 12);
    EXPECT_EQ(Centre(button), qRgb(255, 0, 0));
    button.setDown(true);
    EXPECT_EQ(Centre(button), qRgb(255, 0, 0));
    EXPECT_TRUE(CImageButton::TintImage(QImage(), Qt::black).isNull());

    // Transparent pixels stay transparent under a tint.
    QImage clear(4, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_EQ(qAlpha(CImageButton::TintImage(clear, Qt::black).pixel(1, 1)), 0);
}
