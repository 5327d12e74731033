/*
 * Builds a Qt push button whose look comes from a style sheet and whose click runs a stored
 * functor. Both constructors pass through Initialise, which applies the kind, installs the shared
 * style and connects the click. The sheet supplies colours and metrics, while mFocusFrame is read
 * back by CPushButtonStyle during painting, so the two together make up the look. Choosing a kind
 * also rewrites that flag, so a caller wanting a different focus frame must call SetFocusFrame
 * after SetButtonKind.
 */
#include "CPushButton.h"

#include "CPushButtonStyle.h"
#include "QtConversions.h"

namespace
{
QString MakeKindStyleSheet(CPushButtonKind kind)
{
    switch (kind)
    {
    case kCPushButtonRounded:
        return QStringLiteral(
            "QPushButton { border-radius: 4px; font-size: 12px; height: 19px; padding-left: 12px; "
            "padding-right: 12px; margin: 8px; border: 1px solid rgb(154, 154, 154); color: rgb(40, 40, 40); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.000 rgb(255, 255, 255), "
            "stop: 0.519 rgb(244, 244, 244), stop: 0.520 rgb(236, 236, 236), stop: 1.000 rgb(242, 242, 242)); }\n"
            "QPushButton:pressed { border: 1px solid rgb(76, 76, 142); color: rgb(20, 20, 20); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.000 rgb(181, 204, 240), "
            "stop: 0.519 rgb(108, 161, 230), stop: 0.520 rgb(67, 141, 230), stop: 1.000 rgb(173, 217, 239)); }\n"
            "QPushButton:disabled { border: 1px solid rgb(195, 195, 195); color: rgb(127, 127, 127); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.000 rgb(246, 246, 246), "
            "stop: 0.519 rgb(238, 238, 238), stop: 0.520 rgb(235, 235, 235), stop: 1.000 rgb(238, 238, 238)); }");
    case kCPushButtonSquare:
        return QStringLiteral(
            "QPushButton { border-radius: 0px; padding: 2px; border: 1px solid rgb(151, 151, 151); "
            "color: rgb(75, 75, 75); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.0 rgb(251, 251, 251), "
            "stop: 0.499 rgb(251, 251, 251), stop: 0.5 rgb(236, 236, 236), stop: 1.0 rgb(245, 245, 245)); }\n"
            "QPushButton:pressed { "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.0 rgb(175, 175, 175), "
            "stop: 0.499 rgb(175, 175, 175), stop: 0.5 rgb(165, 165, 165), stop: 1.0 rgb(170, 170, 170)); }\n"
            "QPushButton:disabled { color: rgb(164, 164, 164); }");
    case kCPushButtonSmall:
        return QStringLiteral(
            "QPushButton { border-radius: 6px; font-size: 9px; height: 11px; padding-left: 10px; "
            "padding-right: 10px; margin-top: 1px; border: 1px solid rgb(197, 197, 197); color: rgb(45, 45, 45); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(240, 240, 240), "
            "stop: 1 rgb(207, 207, 207)); }\n"
            "QPushButton:pressed { border: 1px solid rgb(170, 170, 170); color: rgb(30, 30, 30); "
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(150, 150, 150), "
            "stop: 1 rgb(220, 220, 220)); }\n"
            "QPushButton:disabled { border: 1px solid rgb(200, 200, 200); color: rgb(120, 120, 120); "
            "background: rgb(230, 230, 230); }");
    default:
        // Kind 0 ends here: a rule without properties overrides nothing, so the look underneath
        // stays as it is.
        return QStringLiteral("QPushButton { }");
    }
}
} // namespace

CPushButton::CPushButton(const NString& title, CPushButtonKind kind, QWidget* parent) : QPushButton(parent)
{
    Initialise(kind);
    SetTitle(title);
}

CPushButton::CPushButton(QWidget* parent) : QPushButton(parent) { Initialise(kCPushButtonDefault); }

void CPushButton::Initialise(CPushButtonKind kind)
{
    SetButtonKind(kind);
    setCursor(Qt::ArrowCursor);
    // One style object serves the buttons; it finds the right flag through the widget being
    // painted, so nothing about this button is stored in it.
    setStyle(CreateStyleWrapper(CPushButtonStyle::GetShared()));
    // The clicked signal also covers keyboard activation and click(), so the action runs for those
    // as well as for the mouse.
    connect(this, &QAbstractButton::clicked, this, &CPushButton::PerformAction);
}

const QString& CPushButton::GetKindStyleSheet(CPushButtonKind kind)
{
    // The position in the array is the kind, so the order must match the constants, and a new kind
    // needs both an entry here and a wider range check below. The four sheets are built together
    // on the first call, and the returned references stay valid because the array is static.
    static const QString sheets[] = {MakeKindStyleSheet(0), MakeKindStyleSheet(1), MakeKindStyleSheet(2),
                                     MakeKindStyleSheet(3)};
    return sheets[kind >= 0 && kind <= 3 ? kind : 0];
}

void CPushButton::SetButtonKind(CPushButtonKind kind)
{
    mFocusFrame = false;
    // Kinds 1 to 3 skip this branch and leave the focus frame off. Kind 0 enters it and stays 0
    // with the frame on; kind 5 becomes 0 in the same way, so GetButtonKind then returns 0, not 5.
    if (kind < kCPushButtonRounded || kind > kCPushButtonSmall)
    {
        kind = kCPushButtonDefault;
        mFocusFrame = true;
    }
    mKind = kind;
    setStyleSheet(GetKindStyleSheet(kind));
}

void CPushButton::SetTitle(const NString& title) { setText(ToQString(title)); }

NString CPushButton::GetTitle() const { return ToNString(text()); }

void CPushButton::SetFocusFrame(bool focusFrame)
{
    mFocusFrame = focusFrame;
    // The flag takes effect only while the style paints, so a repaint has to be requested.
    update();
}

void CPushButton::PerformAction()
{
    if (mAction)
        mAction();
}
