// The splash window: flags, sizing to its image and what it paints.
#include "CWindowSplash.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPointer>

// Renders the splash window into transparent images and reads pixels back, first without an image
// and then with a blue image and white text. Setting the image also resizes the window to it, here
// from 60 x 40 to 120 x 80.
TEST(CWindowSplash, PaintsNothingWithoutAnImageAndTheImageWithTextOtherwise)
{
    GetTestApplication();
    QPointer<CWindowSplash> splash = new CWindowSplash();
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::SplashScreen));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->testAttribute(Qt::WA_TranslucentBackground));
    splash->resize(60, 40);
    QImage shot(60, 40, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    // The flags leave out the window background, so a pixel that is not transparent would come
    // from the splash's own painting.
    splash->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(shot.pixel(30, 20)), 0);

    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 200));
    splash->SetImage(image);
    EXPECT_EQ(splash->size(), QSize(120, 80));
    EXPECT_EQ(splash->sizeHint(), QSize(120, 80));
    splash->SetTextStyle(CCanvasTextStyle{0, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateTail},
                         QRect(0, 50, 120, 30), QColor(Qt::white));
    splash->SetText(NString("Loading maps"));
    EXPECT_EQ(splash->GetText(), NString("Loading maps"));

    QImage drawn(120, 80, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    splash->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // This point lies above the text area, which starts at y = 50, so it must show the plain image
    // colour.
    EXPECT_EQ(drawn.pixel(5, 5), qRgb(0, 0, 200));
    bool text = false;
    // The image has no red at all, so a red value above 150 in the text area can only come from
    // the white text.
    for (int y = 50; y < 80 && !text; ++y)
        for (int x = 0; x < 120 && !text; ++x)
            text = qRed(drawn.pixel(x, y)) > 150;
    EXPECT_TRUE(text);
    splash->close();
    EXPECT_TRUE(splash.isNull());
}
