/*
 * Draws a label's text with the eliding and shadow that the label stores. Text without a shadow
 * goes to the base style after eliding; a blurred shadow is drawn through a canvas on a temporary
 * image, and a sharp one as a second, shifted copy of the text.
 */
#include "CLabelStyle.h"

#include "CCanvasQt.h"
#include "CLabel.h"
#include "QtConversions.h"

#include <QPainter>

CLabelStyle::CLabelStyle(CLabel* label) : CProxyStyle(label), mLabel(label) {}

QString CLabelStyle::ElideText(const QString& text, int32_t elideKind, const QFontMetrics& metrics, int width)
{
    if (elideKind == kCCanvasTruncateNone)
        return text;
    return metrics.elidedText(text, CCanvasQt::ToQtElide(elideKind), width);
}

void CLabelStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                               bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    // Without a label there is no style or shadow to read, so the text passes through unchanged.
    if (mLabel == nullptr)
    {
        CProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const CCanvasTextStyle& style = mLabel->GetFontStyle();
    const CCanvasShadow& shadow = mLabel->GetShadow();
    const QString shown = ElideText(text, style.truncation, painter->fontMetrics(), rect.width());
    if (shadow.color.IsTransparent())
    {
        CProxyStyle::drawItemText(painter, rect, flags, palette, enabled, shown, textRole);
        return;
    }

    painter->save();
    if (!mLabel->isEnabled())
        painter->setOpacity(0.5);
    if (shadow.blur > 0.0f)
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        // A rectangle 100 by 20 at ratio 2 needs 200 by 40 pixels, though drawing still uses 100
        // by 20.
        QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the canvas before its image is drawn.
            CCanvasQt canvas(&image, true);
            canvas.SetShadow(shadow);
            canvas.SetFillColor(ToNColor(palette.color(QPalette::WindowText)));
            canvas.DrawText(ToNString(shown),
                            NRectangle(0.0f, 0.0f, float(rect.width()), float(rect.height())), style);
        }
        painter->drawImage(rect.topLeft(), image);
    }
    else
    {
        // The shadow goes first so that the text lies over it; an offset of 1.5 rounds to 2.
        const QRect moved = rect.translated(qRound(shadow.offsetX), qRound(shadow.offsetY));
        CProxyStyle::drawItemText(painter, moved, flags, palette, enabled, shown, QPalette::Shadow);
        CProxyStyle::drawItemText(painter, rect, flags, palette, enabled, shown, textRole);
    }
    painter->restore();
}
