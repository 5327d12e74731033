/*
 * Re-sends each paint event to the widget behind a guard flag, then draws outlines on top and
 * swallows the original event. OutlineWidget recurses through child widgets and hands any layout
 * to OutlineLayout, which recurses through nested layouts.
 */
#include "CLayoutPainter.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

bool CLayoutPainter::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() != QEvent::Paint || !object->isWidgetType() || mPainting)
        return QObject::eventFilter(object, event);

    // The widget paints first (the event comes back here once and passes).
    auto* widget = static_cast<QWidget*>(object);
    // Set around the re-sent event, or this filter would catch it again and recurse without end.
    mPainting = true;
    QCoreApplication::sendEvent(widget, event);
    mPainting = false;

    QPainter painter(widget);
    // OutlineWidget draws a widget at its geometry, which is in its parent's coordinates, so the
    // origin moves back by that offset.
    painter.translate(-widget->geometry().topLeft());
    OutlineWidget(painter, widget);
    return true;
}

QObject* CLayoutPainter::Create(QWidget* widget) { return new CLayoutPainter(widget); }

void CLayoutPainter::OutlineWidget(QPainter& painter, QWidget* widget)
{
    if (!widget->children().isEmpty())
    {
        painter.save();
        painter.translate(widget->geometry().topLeft());
        for (QObject* child : widget->children())
            if (child->isWidgetType())
                OutlineWidget(painter, static_cast<QWidget*>(child));
        painter.restore();
    }
    painter.setPen(QColor(Qt::blue));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws past the rectangle's size: a width of 100 must become 99 to stay
    // inside.
    painter.drawRect(widget->geometry().adjusted(0, 0, -1, -1));
    if (QLayout* layout = widget->layout())
    {
        painter.save();
        painter.translate(widget->geometry().topLeft());
        OutlineLayout(painter, layout);
        painter.restore();
    }
}

void CLayoutPainter::OutlineLayout(QPainter& painter, QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i)
    {
        QLayoutItem* item = layout->itemAt(i);
        // Nested layouts use the same widget's coordinates, so this recursion needs no
        // translation.
        if (QLayout* inner = item->layout())
            OutlineLayout(painter, inner);
        painter.setPen(QColor(Qt::red));
        painter.drawRect(item->geometry().adjusted(0, 0, -1, -1));
    }
}
