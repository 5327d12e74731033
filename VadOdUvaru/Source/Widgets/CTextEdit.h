// A frameless plain-text editor that reads and writes the library's strings;
// Tab moves the focus on instead of inserting a tab.
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QPlainTextEdit>

class CTextEdit : public QPlainTextEdit, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CTextEdit(QWidget* parent = nullptr);
    ~CTextEdit() override = default;

    bool IsEmpty() const;
    NString GetText() const;

    // Replaces the text only when it differs, so that an unchanged text
    // keeps the cursor, the undo history and the modification state.
    void SetText(const NString& text);
};
