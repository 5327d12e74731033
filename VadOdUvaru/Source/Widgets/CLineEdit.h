// A line edit whose text setter leaves the field alone when the text is
// already the same (no change signals).
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QLineEdit>

class CLineEdit : public QLineEdit, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CLineEdit(QWidget* parent = nullptr);
    ~CLineEdit() override = default;

    NString GetText() const;
    void SetText(const NString& text);
    bool IsEmpty() const { return text().isEmpty(); }
};
