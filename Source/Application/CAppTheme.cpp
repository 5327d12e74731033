/*
 * Turns a kind number into a font, colour and shadow, and builds header labels from them.
 * CreateHeaderLabel takes every style from GetHeaderStyle, so a change to a kind belongs there and
 * reaches all labels created afterwards.
 */
#include "CAppTheme.h"

#include "CLabel.h"
#include "QtConversions.h"

#include <QPalette>

namespace
{
constexpr int32_t kFontKindBold10 = 4;
constexpr int32_t kFontKindPlain8 = 2;

const NColor kHeaderColor(0.98f, 0.98f, 0.98f, 1.0f);
const CCanvasShadow kHeaderShadow{2.0f, NColor(0.0f, 0.0f, 0.0f, 0.75f), 0.0f, 1.0f};
// The second pair, for kinds 2 and 3, has the same values.
const NColor kShelfColor = kHeaderColor;
// A copy made during static initialisation, so it has to stay below the header values it is taken
// from.
const CCanvasShadow kShelfShadow = kHeaderShadow;
const NColor kUnknownColor(1.0f, 0.0f, 0.0f, 1.0f);
} // namespace

CAppTheme* CAppTheme::Instance()
{
    static CAppTheme sTheme;
    return &sTheme;
}

CAppTheme::HeaderStyle CAppTheme::GetHeaderStyle(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return {kFontKindBold10, kHeaderColor, kHeaderShadow};
    case 1:
        return {kFontKindPlain8, kHeaderColor, kHeaderShadow};
    case 2:
        return {kFontKindBold10, kShelfColor, kShelfShadow};
    case 3:
        return {kFontKindPlain8, kShelfColor, kShelfShadow};
    default:
        // An unknown kind still yields a usable label, and its red shows the mistake on screen:
        // kind 7 gives font kind 4 in red with the header shadow.
        return {kFontKindBold10, kUnknownColor, kHeaderShadow};
    }
}

CLabel* CAppTheme::CreateHeaderLabel(QWidget* parent, int32_t kind, CCanvasAlignment alignHorizontal) const
{
    const HeaderStyle style = GetHeaderStyle(kind);
    auto* label = new CLabel(parent);
    CCanvasTextStyle text;
    text.fontKind = style.fontKind;
    text.alignHorizontal = alignHorizontal;
    text.alignVertical = kCCanvasAlignCenter;
    text.truncation = kCCanvasTruncateTail;
    label->SetFontStyle(text);
    // Starts from the label's own palette so that only the text colour changes and the other roles
    // are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(style.color));
    label->setPalette(palette);
    if (!style.shadow.color.IsTransparent())
        label->SetShadow(style.shadow);
    return label;
}
