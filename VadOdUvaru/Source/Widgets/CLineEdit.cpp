/*
 * Converts the text between the program's strings and Qt's around a line edit.
 */
#include "CLineEdit.h"

#include "QtConversions.h"

CLineEdit::CLineEdit(QWidget* parent) : QLineEdit(parent) {}

NString CLineEdit::GetText() const { return ToNString(text()); }

void CLineEdit::SetText(const NString& newText)
{
    const QString value = ToQString(newText);
    // Setting even equal text would move the cursor to the end and clear the undo history.
    if (value != text())
        setText(value);
}
