/*
 * Paints a two-way gradient panel with optional lines. The setters store colours and stops per
 * draw state and request a repaint; paintEvent then picks the set for the current state and draws
 * the lines over the fill.
 */
#include "CGradientWidget.h"

#include <QLinearGradient>
#include <QPainter>

CGradientWidget::CGradientWidget(QWidget* parent) : CWidget(parent)
{
    for (int part = 0; part < 3; ++part)
    {
        mLines[part] = QColor(Qt::black);
        mGradients[part] = {{0.0, QColor(Qt::blue)}, {1.0, QColor(Qt::red)}};
    }
}

void CGradientWidget::SetGradientMode(CGradientLineMode mode)
{
    mMode = mode;
    update();
}

void CGradientWidget::SetGradientDirection(CGradientDirection direction)
{
    mDirection = direction;
    update();
}

void CGradientWidget::SetLineColor(int32_t part, const QColor& color)
{
    // Part 1 changes only entry 1 and part 5 changes all three; a part such as 3 matches none and
    // leaves the colours as they were.
    for (int i = 0; i < 3; ++i)
        if (part == i || part == kCGradientAllParts)
            mLines[i] = color;
    update();
}

void CGradientWidget::SetGradient(int32_t part, const QGradientStops& stops)
{
    for (int i = 0; i < 3; ++i)
        if (part == i || part == kCGradientAllParts)
            mGradients[i] = stops;
    update();
}

void CGradientWidget::paintEvent(QPaintEvent*)
{
    // A state outside 0 to 2 is drawn as state 0, which keeps the array index in range.
    const int state = Clamp(GetDrawState());
    const QRectF bounds = rect();
    QLinearGradient gradient(bounds.topLeft(),
                             mDirection == kCGradientHorizontal ? bounds.topRight() : bounds.bottomLeft());
    gradient.setStops(mGradients[state]);
    QPainter painter(this);
    painter.fillRect(bounds, gradient);
    // Mode 0 and unknown modes end here with the fill alone.
    if (mMode < kCGradientLinesOutline || mMode > kCGradientLinesTopBottom)
        return;
    painter.setPen(QPen(mLines[state], 1));
    const QRect box = rect();
    // A 1 pixel outline reaches one pixel past the rectangle's size, so 100 x 20 is drawn as 99 x
    // 19 to keep the right and bottom edges visible.
    if (mMode == kCGradientLinesOutline)
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (mMode == kCGradientLinesTop || mMode == kCGradientLinesTopBottom)
        painter.drawLine(box.topLeft(), box.topRight());
    if (mMode == kCGradientLinesTopBottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}
