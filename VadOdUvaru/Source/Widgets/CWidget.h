// A plain widget of the library.
#pragma once

#include "CAbstractWidget.h"

#include <QWidget>

class CWidget : public QWidget, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CWidget() override = default;
};
