// Qt's vertical box layout with the library's margin helpers.
#pragma once

#include "CAbstractLayout.h"

#include <QVBoxLayout>

class CVBoxLayout : public QVBoxLayout, public CAbstractLayout
{
public:
    explicit CVBoxLayout(QWidget* parent = nullptr) : QVBoxLayout(parent) {}
    ~CVBoxLayout() override = default;

protected:
    QLayout* GetLayout() override { return this; }
};
