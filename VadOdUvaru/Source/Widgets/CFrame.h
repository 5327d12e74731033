// A frame widget of the library.
#pragma once

#include "CAbstractWidget.h"

#include <QFrame>

class CFrame : public QFrame, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CFrame() override = default;
};
