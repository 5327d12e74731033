/*
 * Paints a start-up image with text over it; the setters store their value and request a repaint,
 * so they can be called in any order.
 */
#include "CWindowSplash.h"

#include "CCanvasQt.h"
#include "QtConversions.h"

#include <QPainter>

CWindowSplash::CWindowSplash()
    : CWindow(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CWindowSplash::SetImage(const QImage& image)
{
    mImage = image;
    // The size is set before placing, because centring depends on it.
    setGeometry(QRect(QPoint(0, 0), image.size()));
    PlaceOnScreen(kNRectangleTopThird);
    update();
}

void CWindowSplash::SetText(const NString& text)
{
    mText = text;
    update();
}

void CWindowSplash::SetTextStyle(const CSplashTextStyle& style)
{
    mTextStyle = style;
    update();
}

void CWindowSplash::paintEvent(QPaintEvent*)
{
    if (mImage.isNull())
        return;
    CCanvasQt canvas(this, true);
    canvas.SetFillColor(ToNColor(mTextStyle.color));
    canvas.DrawQImage(mImage, NRectangle(0.0f, 0.0f, float(mImage.width()), float(mImage.height())));
    // The area is in image coordinates; for a 400 x 300 image, an empty rectangle becomes 0, 0,
    // 400, 300.
    const QRect area = mTextStyle.rect.isEmpty() ? QRect(QPoint(0, 0), mImage.size()) : mTextStyle.rect;
    canvas.DrawText(mText, ToNRectangle(area), mTextStyle.text);
}
