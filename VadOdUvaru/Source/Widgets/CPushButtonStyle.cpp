/*
 * Proxy style that drops the focus rectangle of push buttons whose focus frame flag is off and
 * passes other drawing on.
 */
#include "CPushButtonStyle.h"

#include "CPushButton.h"

#include <QCoreApplication>
#include <QPointer>

CPushButtonStyle::CPushButtonStyle(CPushButton* button) : CProxyStyle(button), mButton(button) {}

CPushButtonStyle* CPushButtonStyle::GetShared()
{
    // The application deletes the style as its child; QPointer then reads null, so a later call
    // creates a new one instead of returning a dangling pointer.
    static QPointer<CPushButtonStyle> shared;
    if (shared.isNull())
    {
        shared = new CPushButtonStyle(nullptr);
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

void CPushButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // The shared style has no button of its own and takes the painted widget; for a widget of
    // another class the cast gives null and drawing is unchanged.
    const CPushButton* button = mButton != nullptr ? mButton : qobject_cast<const CPushButton*>(widget);
    if (element == PE_FrameFocusRect && button != nullptr && !button->HasFocusFrame())
        return;
    CProxyStyle::drawPrimitive(element, option, painter, widget);
}
