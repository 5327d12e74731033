// The push button's style: the keyboard focus frame is drawn only when the
// button asks for it; everything else is the application style's. One style
// serves all push buttons (it reads the flag of the button it draws), unless
// it is made for one button.
#pragma once

#include "CProxyStyle.h"

class CPushButton;

class CPushButtonStyle : public CProxyStyle
{
    Q_OBJECT

public:
    // The style serves the button and is a child of it.
    explicit CPushButtonStyle(CPushButton* button);

    // The style that all push buttons share, a child of the application.
    static CPushButtonStyle* GetShared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    CPushButton* mButton;
};
