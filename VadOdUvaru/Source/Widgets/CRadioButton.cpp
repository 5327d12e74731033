/*
 * Both constructors set the cursor on the button itself, so one set on its parent does not show
 * over it.
 */
#include "CRadioButton.h"

#include "QtConversions.h"

CRadioButton::CRadioButton(QWidget* parent) : QRadioButton(parent) { setCursor(Qt::ArrowCursor); }

CRadioButton::CRadioButton(const NString& title, QWidget* parent) : QRadioButton(ToQString(title), parent)
{
    setCursor(Qt::ArrowCursor);
}
