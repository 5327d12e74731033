/*
 * Keeps a font style and a shadow beside the Qt label and turns mouse events into signals. The
 * CLabelStyle installed at construction reads both back from the label when text is drawn, which
 * is where eliding and shadows happen.
 */
#include "CLabel.h"

#include "CCanvasQt.h"
#include "CFontQt.h"
#include "CLabelStyle.h"
#include "QtConversions.h"

#include <QMouseEvent>
#include <QPixmap>

CLabel::CLabel(const NString& text, QWidget* parent) : QLabel(ToQString(text), parent) { Initialise(); }

CLabel::CLabel(const QImage& image, QWidget* parent) : QLabel(parent)
{
    // Comes before SetImage, as in the other constructors it completes the setup of style and
    // font.
    Initialise();
    SetImage(image);
}

CLabel::CLabel(QWidget* parent) : QLabel(parent) { Initialise(); }

void CLabel::Initialise()
{
    setStyle(CreateStyleWrapper(new CLabelStyle(this)));
    mPressed = false;
    mMouseInside = false;
    CCanvasTextStyle style;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    SetFontStyle(style);
    SetShadow(kCCanvasShadowNone);
}

void CLabel::SetText(const NString& text) { setText(ToQString(text)); }

NString CLabel::GetText() const { return ToNString(text()); }

void CLabel::SetImage(const QImage& image) { setPixmap(QPixmap::fromImage(image)); }

void CLabel::SetFontStyle(const CCanvasTextStyle& style)
{
    mFontStyle = style;
    setFont(CFontQt(style.fontKind).GetQFont());
    setAlignment(CCanvasQt::ToQtAlignment(style.alignHorizontal, CCanvasQt::kHorizontal) |
                 CCanvasQt::ToQtAlignment(style.alignVertical, CCanvasQt::kVertical));
    updateGeometry();
    update();
}

void CLabel::SetShadow(const CCanvasShadow& shadow)
{
    mShadow = shadow;
    // CLabelStyle draws an unblurred shadow in the palette's Shadow role, so the colour has to be
    // there.
    SetBackgroundColor(QPalette::Shadow, shadow.color);
    update();
}

QSize CLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // With an M 12 wide, a text 200 wide may shrink to 36, while one 20 wide keeps its 20.
    if (mFontStyle.truncation != kCCanvasTruncateNone && pixmap().isNull())
        size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMM"))));
    return size;
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    mPressed = event->button() == Qt::LeftButton;
    emit pressed();
    QLabel::mousePressEvent(event);
}

void CLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared only after this test, so IsPressed is still true during clicked() and
    // false during released().
    if (mPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    mPressed = false;
    emit released();
    QLabel::mouseReleaseEvent(event);
}

void CLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void CLabel::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != mMouseInside)
    {
        mMouseInside = inside;
        if (inside)
            emit mouseEnter();
        else
            emit mouseLeave();
    }
    QLabel::mouseMoveEvent(event);
}
