/*
 * The setters store a value and ask for a repaint; paintEvent then builds the whole look from the
 * stored values. It first fills the interior, clipped to the rounded shape, and in the framed mode
 * adds a shadow inside that clip and a border outside it. The image takes the place of the
 * background gradient while it is not null.
 */
#include "CBezelWidget.h"

#include <QPainter>
#include <QPainterPath>

CBezelWidget::CBezelWidget(QWidget* parent) : CWidget(parent)
{
    mBackground = {{0.0, QColor(0, 0, 0, 128)}, {1.0, QColor(0, 0, 0, 128)}};
    mBorder = {{0.0, QColor(255, 255, 255, 160)}, {1.0, QColor(255, 255, 255, 60)}};
    setAttribute(Qt::WA_TranslucentBackground);
}

void CBezelWidget::SetMode(CBezelMode mode)
{
    mMode = mode;
    update();
}

void CBezelWidget::SetRadius(float radius)
{
    mRadius = radius;
    update();
}

void CBezelWidget::SetBorderGradient(const QGradientStops& stops)
{
    mBorder = stops;
    update();
}

void CBezelWidget::SetBackgroundGradient(const QGradientStops& stops)
{
    mBackground = stops;
    update();
}

// A null image brings the background gradient back. Without sizeToImage an earlier minimum size
// stays in force.
void CBezelWidget::SetImage(const QImage& image, bool sizeToImage)
{
    mImage = image;
    if (sizeToImage)
        setMinimumSize(image.size());
    update();
}

void CBezelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = mRadius;
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, radius, radius);
    // The clip holds for the interior only; the restore below lifts it so that it does not cut the
    // border's edge.
    painter.save();
    painter.setClipPath(rounded);
    if (!mImage.isNull())
    {
        // The image is stretched to the bounds without keeping its proportions.
        painter.drawImage(bounds, mImage);
    }
    else
    {
        QLinearGradient background(bounds.topLeft(), bounds.bottomLeft());
        background.setStops(mBackground);
        painter.fillRect(bounds, background);
    }
    if (mMode == kCBezelFramed)
    {
        // A shadow along the top edge, fading out over 5 pixels, lies over the image or gradient.
        QLinearGradient strip(bounds.topLeft(), bounds.topLeft() + QPointF(0.0, 5.0));
        strip.setColorAt(0.0, QColor(0, 0, 0, 38));
        strip.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), 5.0), strip);
    }
    painter.restore();
    if (mMode == kCBezelFramed)
    {
        QLinearGradient border(bounds.topLeft(), bounds.bottomLeft());
        border.setStops(mBorder);
        painter.setPen(QPen(QBrush(border), 1.0));
        painter.setBrush(Qt::NoBrush);
        // Moving in by half the pen width keeps the line inside the widget: at width 100 it runs
        // from 0.5 to 99.5 and covers the outermost pixels.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setPen(QPen(QBrush(border), 2.0));
        // The heavier straight edges stop short of the corners: radius 12 gives an inset of 10.
        // The clamp keeps it from going negative for radii below 2.
        const qreal inset = std::max<qreal>(radius - 2.0, 0.0);
        painter.drawLine(QPointF(bounds.left() + inset, bounds.top() + 1.0),
                         QPointF(bounds.right() - inset, bounds.top() + 1.0));
        painter.drawLine(QPointF(bounds.left() + inset, bounds.bottom() - 1.0),
                         QPointF(bounds.right() - inset, bounds.bottom() - 1.0));
        painter.drawLine(QPointF(bounds.left() + 1.0, bounds.top() + inset),
                         QPointF(bounds.left() + 1.0, bounds.bottom() - inset));
        painter.drawLine(QPointF(bounds.right() - 1.0, bounds.top() + inset),
                         QPointF(bounds.right() - 1.0, bounds.bottom() - inset));
    }
}
