/*
 * Draws a title over a gradient whose look comes from a fixed table. The constructor nests the
 * label inside the gradient widget and applies style 0; SetStyle later copies another table row
 * into both widgets. The title is held by the label alone, so changing the style leaves it
 * untouched.
 */
#include "CWidgetHeaderBar.h"

#include "CGradientWidget.h"
#include "CLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{
// One complete look. The table in GetLook fills these fields by position, so reordering them means
// reordering each row there.
struct HeaderBarLook
{
    CGradientLineMode mode;
    int height;
    // Line colour and gradient of the draw states 0, 1 and 2 (all alike
    // when the second and third are not given).
    QColor lines[3];
    QGradientStops gradients[3];
    CCanvasTextStyle text;
    CCanvasShadow shadow;
    QColor textColor;
};

// Components run from 0 to 1; the casts avoid narrowing from double at each call.
QColor Rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// A plain two-colour gradient, with first at position 0 and second at position 1.
QGradientStops Stops(const QColor& first, const QColor& second) { return {{0.0, first}, {1.0, second}}; }

// The style is used directly as an index, so it must be 0, 1 or 2; SetStyle filters it first. The
// table lives as long as the process, which keeps the returned reference valid.
const HeaderBarLook& GetLook(int32_t style)
{
    // Only style 1 has a different third draw state, with a paler line and gradient; styles 0 and
    // 2 repeat the same colours for all three.
    static const HeaderBarLook looks[3] = {
        {kCGradientLinesTopBottom,
         24,
         {Rgb(0.78, 0.8, 0.82), Rgb(0.78, 0.8, 0.82), Rgb(0.78, 0.8, 0.82)},
         {Stops(Rgb(0.93, 0.95, 0.97), Rgb(0.87, 0.89, 0.92)),
          Stops(Rgb(0.93, 0.95, 0.97), Rgb(0.87, 0.89, 0.92)),
          Stops(Rgb(0.93, 0.95, 0.97), Rgb(0.87, 0.89, 0.92))},
         {6, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone},
         {0.0f, NColor(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 1.0f},
         Rgb(0.25, 0.25, 0.3)},
        {kCGradientLinesTop,
         28,
         {Rgb(0.286, 0.499, 0.776), Rgb(0.286, 0.499, 0.776), Rgb(0.573, 0.624, 0.753)},
         {Stops(Rgb(0.404, 0.598, 0.847), Rgb(0.124, 0.335, 0.671)),
          Stops(Rgb(0.404, 0.598, 0.847), Rgb(0.124, 0.335, 0.671)),
          Stops(Rgb(0.647, 0.702, 0.821), Rgb(0.444, 0.519, 0.664))},
         {5, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone},
         {0.0f, NColor(0.0f, 0.0f, 0.0f, 0.3f), 0.0f, 1.0f},
         Qt::white},
        {kCGradientLinesTopBottom,
         28,
         {Rgb(0.64, 0.64, 0.64), Rgb(0.64, 0.64, 0.64), Rgb(0.64, 0.64, 0.64)},
         {Stops(Rgb(0.925, 0.925, 0.925), Rgb(0.8, 0.8, 0.8)),
          Stops(Rgb(0.925, 0.925, 0.925), Rgb(0.8, 0.8, 0.8)),
          Stops(Rgb(0.925, 0.925, 0.925), Rgb(0.8, 0.8, 0.8))},
         {1, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone},
         {0.0f, NColor(0.9f, 0.9f, 0.9f, 0.75f), 0.0f, 1.0f},
         Rgb(0.25, 0.25, 0.25)},
    };
    return looks[style];
}
} // namespace

CWidgetHeaderBar::CWidgetHeaderBar(QWidget* parent) : CWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mGradient = new CGradientWidget(this);
    layout->addWidget(mGradient);
    auto* inner = new QHBoxLayout(mGradient);
    inner->setContentsMargins(10, 0, 0, 0);
    inner->setSpacing(0);
    mLabel = new CLabel(mGradient);
    inner->addWidget(mLabel);
    // mStyle starts at -1, so this call passes the unchanged-style test in SetStyle and really
    // applies the first look.
    SetStyle(0);
}

CWidgetHeaderBar::~CWidgetHeaderBar() = default;

void CWidgetHeaderBar::SetTitle(const NString& title) { mLabel->SetText(title); }

NString CWidgetHeaderBar::GetTitle() const { return mLabel->GetText(); }

void CWidgetHeaderBar::SetStyle(int32_t style)
{
    // An invalid style keeps the current look, and repeating the current one costs nothing.
    if (style < 0 || style > 2 || style == mStyle)
        return;
    mStyle = style;
    const HeaderBarLook& look = GetLook(style);
    mGradient->SetGradientMode(look.mode);
    setFixedHeight(look.height);
    // Each draw state has its own line colour and gradient, and all three are replaced so that
    // none keeps colours of the former style.
    for (int32_t part = 0; part < 3; ++part)
    {
        mGradient->SetLineColor(part, look.lines[part]);
        mGradient->SetGradient(part, look.gradients[part]);
    }
    mLabel->SetFontStyle(look.text);
    mLabel->SetShadow(look.shadow);
    // The palette is copied, changed and set back, so the label's other colour roles are kept.
    QPalette palette = mLabel->palette();
    palette.setColor(QPalette::WindowText, look.textColor);
    mLabel->setPalette(palette);
    mGradient->update();
}
