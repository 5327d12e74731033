/*
 * Builds the shelf's background strip and its header labels, both created under the given parent
 * widget.
 */
#include "ShelfStrip.h"

#include "CAppTheme.h"
#include "CGradientWidget.h"
#include "CLabel.h"
#include "QtConversions.h"

#include <QFontMetrics>

CGradientWidget* CreateShelfStrip(QWidget* parent)
{
    auto* strip = new CGradientWidget(parent);
    strip->SetGradientMode(kCGradientLinesNone);
    strip->setFixedHeight(kShelfStripHeight);
    // The colour brightens quickly over the first tenth and slowly over the rest, which leaves a
    // dark edge at the start.
    const QGradientStops stops = {{0.0, QColor::fromRgbF(0.13f, 0.15f, 0.19f)},
                                  {0.1, QColor::fromRgbF(0.35f, 0.39f, 0.45f)},
                                  {1.0, QColor::fromRgbF(0.49f, 0.53f, 0.59f)}};
    strip->SetGradient(kCGradientAllParts, stops);
    return strip;
}

CLabel* CreateShelfHeader(QWidget* parent, const NString& text)
{
    CLabel* label = CAppTheme::Instance()->CreateHeaderLabel(parent, 2, kCCanvasAlignLeft);
    label->SetText(text);
    // The header is drawn bold: keep room for all of it.
    QFont bold = label->font();
    // Only this copy of the font is made bold, for measuring. A text 80 pixels wide gives a
    // minimum width of 86.
    bold.setBold(true);
    label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(ToQString(text)) + 6);
    return label;
}
