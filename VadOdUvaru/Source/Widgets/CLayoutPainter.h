// An event filter that lets a widget paint, then outlines it, its child
// widgets (blue) and their layout items (red) over it.
#pragma once

#include <QObject>

class QLayout;
class QPainter;
class QWidget;

class CLayoutPainter : public QObject
{
    Q_OBJECT

public:
    explicit CLayoutPainter(QObject* parent = nullptr) : QObject(parent) {}

    bool eventFilter(QObject* object, QEvent* event) override;

    // Makes the layout painter of a widget (for the widget base).
    static QObject* Create(QWidget* widget);

private:
    static void OutlineWidget(QPainter& painter, QWidget* widget);
    static void OutlineLayout(QPainter& painter, QLayout* layout);

    bool mPainting = false;
};
