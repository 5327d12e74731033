// An empty widget that takes up room in a column: as tall as the column
// allows, and of a fixed width, or with width 0 as wide as the row allows.
#pragma once

#include "CAbstractWidget.h"
#include <QWidget>

class CVSpacer : public QWidget, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CVSpacer(int width = 0, QWidget* parent = nullptr);
};
