#include "CTextEdit.h"

#include "QtConversions.h"

#include <QFrame>

CTextEdit::CTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_MacShowFocusRect, true);
    setTabChangesFocus(true);
}

bool CTextEdit::IsEmpty() const { return document()->isEmpty(); }

NString CTextEdit::GetText() const { return ToNString(toPlainText()); }

void CTextEdit::SetText(const NString& text)
{
    if (text != GetText())
    {
        setPlainText(ToQString(text));
    }
}
