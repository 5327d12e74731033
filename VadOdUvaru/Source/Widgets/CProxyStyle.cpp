#include "CProxyStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace
{
// A fresh instance of the application's current style: a proxy owns its
// base style, so the application's own must never become one.
QStyle* CreateBaseStyle()
{
    QStyle* current = QApplication::style();
    QString name = current != nullptr ? current->name() : QString();
    QStyle* base = name.isEmpty() ? nullptr : QStyleFactory::create(name);
    if (base == nullptr)
        base = QStyleFactory::create(QStringLiteral("Fusion"));
    return base;
}
} // namespace

CProxyStyle::CProxyStyle(QObject* parent) : QProxyStyle(CreateBaseStyle())
{
    if (parent != nullptr)
        setParent(parent);
}

void CProxyStyle::InstallOn(QWidget* widget)
{
    if (widget == nullptr)
        return;
    if (parent() == nullptr)
        setParent(widget);
    widget->setStyle(this);
}

QStyle* CreateStyleWrapper(CProxyStyle* style) { return style; }
