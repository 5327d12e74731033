// Qt's horizontal box layout with the library's margin helpers.
#pragma once

#include "CAbstractLayout.h"

#include <QHBoxLayout>

class CHBoxLayout : public QHBoxLayout, public CAbstractLayout
{
public:
    explicit CHBoxLayout(QWidget* parent = nullptr) : QHBoxLayout(parent) {}
    ~CHBoxLayout() override = default;

protected:
    QLayout* GetLayout() override { return this; }
};
