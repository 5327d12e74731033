// Qt's grid layout with the library's margin helpers.
#pragma once

#include "CAbstractLayout.h"

#include <QGridLayout>

class CGridLayout : public QGridLayout, public CAbstractLayout
{
public:
    explicit CGridLayout(QWidget* parent = nullptr) : QGridLayout(parent) {}
    ~CGridLayout() override = default;

protected:
    QLayout* GetLayout() override { return this; }
};
