#include "CPushButtonStyle.h"

#include "CPushButton.h"

CPushButtonStyle::CPushButtonStyle(CPushButton* button) : CProxyStyle(button), mButton(button) {}

void CPushButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (element == PE_FrameFocusRect && !mButton->HasFocusFrame())
        return;
    CProxyStyle::drawPrimitive(element, option, painter, widget);
}
