/*
 * Replaces the label's font style as a whole but changes just the window-text colour in a copy of
 * its palette, so its other colours stay.
 */
#include "BarLabelStyle.h"

#include "CLabel.h"

void SetBarLabelStyle(CLabel* label, float grey)
{
    CCanvasTextStyle style;
    style.fontKind = 2;
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateTail;
    label->SetFontStyle(style);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(grey, grey, grey, 1.0f));
    label->setPalette(palette);
}
