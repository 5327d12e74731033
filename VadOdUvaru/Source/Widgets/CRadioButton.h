// A radio button with the arrow cursor.
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QRadioButton>

class CRadioButton : public QRadioButton, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CRadioButton(QWidget* parent = nullptr);
    CRadioButton(const NString& title, QWidget* parent = nullptr);
    ~CRadioButton() override = default;
};
