// An empty widget that takes up room in a row: of a fixed width, or with
// width 0 as wide as the row allows.
#pragma once

#include "CAbstractWidget.h"
#include <QWidget>

class CHSpacer : public QWidget, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CHSpacer(int size = 0, QWidget* parent = nullptr);
};
