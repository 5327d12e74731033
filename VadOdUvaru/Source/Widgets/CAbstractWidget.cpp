/*
 * Turns calls on the mix-in into calls on the QWidget that is part of the same object, which
 * GetWidget looks up anew each time. Without a widget the getters give default values or the
 * disabled state, and the setters do nothing. The tab order helpers work on the widgets passed to
 * them instead. The state kept here is one layout painter per widget and a painter factory shared
 * by all widgets; the factory is used when painting is switched on, so changing it leaves existing
 * painters in place.
 */
#include "CAbstractWidget.h"

#include "CAbstractWindow.h"
#include "CLayoutPainter.h"
#include "QtConversions.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace
{
// Returns a reference so that SetLayoutPainterFactory can assign through it. The local static is
// built on first use, whatever the order in which other globals are initialised.
CAbstractWidget::LayoutPainterFactory& GetLayoutPainterFactory()
{
    // The library's own painter unless one was set in its place.
    static CAbstractWidget::LayoutPainterFactory factory = &CLayoutPainter::Create;
    return factory;
}
} // namespace

CAbstractWidget::~CAbstractWidget()
{
    // The painter is a child of the widget and goes with it.
}

QWidget* CAbstractWidget::GetWidget() const
{
    // The cast goes sideways from this base to QWidget, which works only while the complete object
    // exists; the const_cast lets const getters share the lookup.
    return dynamic_cast<QWidget*>(const_cast<CAbstractWidget*>(this));
}

NUndoManager* CAbstractWidget::GetUndoManager() const
{
    // The window is looked up on each call, so a widget moved to another window uses that window's
    // undo manager from then on.
    if (QWidget* widget = GetWidget())
        if (auto* window = dynamic_cast<CAbstractWindow*>(widget->window()))
            return window;
    return NUndoSource::GetUndoManager();
}

NColor CAbstractWidget::GetPaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role) const
{
    QWidget* widget = GetWidget();
    return widget == nullptr ? NColor() : ToNColor(widget->palette().color(group, role));
}

void CAbstractWidget::SetPaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role,
                                      const NColor& color)
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    // palette() gives a constant reference, so a copy is changed and set back; the other groups
    // and roles keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(group, role, ToQColor(color));
    widget->setPalette(palette);
}

void CAbstractWidget::SetBackgroundColor(QPalette::ColorRole role, const NColor& color)
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, ToQColor(color));
    widget->setPalette(palette);
}

void CAbstractWidget::SetFrameless(int frameStyle)
{
    auto* frame = dynamic_cast<QFrame*>(this);
    if (frame == nullptr)
        return;
    frame->setFrameStyle(frameStyle);
    // The mask removes the shadow bits before the comparison: Box | Plain is 1 | 16 = 17, and 17 &
    // 15 = 1 is Box again.
    if ((frameStyle & QFrame::Shape_Mask) == QFrame::Box)
    {
        frame->setAttribute(Qt::WA_MacShowFocusRect);
        SetBackgroundColor(QPalette::WindowText, NColor(0.5f, 0.5f, 0.5f, 1.0f));
    }
}

void CAbstractWidget::SetFrameless(bool frameless)
{
    // The int casts select the int overload; a bool argument would call this method again.
    SetFrameless(frameless ? int(QFrame::NoFrame) : int(QFrame::Box) | int(QFrame::Plain));
}

DrawState CAbstractWidget::GetDrawState() const
{
    // Disabled is tested first, so a disabled widget in the active window still counts as
    // disabled.
    QWidget* widget = GetWidget();
    if (widget == nullptr || !widget->isEnabled())
        return kDrawStateDisabled;
    return widget->isActiveWindow() ? kDrawStateActive : kDrawStateInactive;
}

void CAbstractWidget::SetLayoutPainterFactory(const LayoutPainterFactory& factory)
{
    GetLayoutPainterFactory() = factory;
}

void CAbstractWidget::SetLayoutPainting(bool paint)
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    // A second call with true keeps the painter it has. An empty factory is skipped, as calling it
    // would throw, and a factory that returns null leaves painting off.
    if (paint && mLayoutPainter.isNull() && GetLayoutPainterFactory())
    {
        QObject* painter = GetLayoutPainterFactory()(widget);
        if (painter != nullptr)
        {
            // The widget must own the painter, since nothing else deletes it when the widget goes;
            // a parent chosen by the factory is kept.
            if (painter->parent() == nullptr)
                painter->setParent(widget);
            widget->installEventFilter(painter);
            mLayoutPainter = painter;
        }
    }
    else if (!paint && !mLayoutPainter.isNull())
    {
        widget->removeEventFilter(mLayoutPainter.data());
        // Deleting the painter also clears the QPointer, so IsLayoutPainting turns false and a
        // later call can make a new one.
        delete mLayoutPainter.data();
    }
    widget->update();
}

QAction* CAbstractWidget::AddAction(const NString& title, const QObject* receiver, const char* slot)
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return nullptr;
    // The parent deletes the action, as addAction does not take ownership. The slot is a string
    // from the SLOT macro; without a receiver or slot the action is added unconnected.
    auto* action = new QAction(ToQString(title), widget);
    if (receiver != nullptr && slot != nullptr)
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    widget->addAction(action);
    return action;
}

void CAbstractWidget::SetTabOrder(const std::vector<QWidget*>& widgets)
{
    std::vector<QWidget*> chain;
    // Nulls, widgets without tab focus and repeats drop out, the first occurrence counting: A,
    // null, B, A becomes A, B.
    for (QWidget* widget : widgets)
        if (widget != nullptr && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            std::find(chain.begin(), chain.end(), widget) == chain.end())
            chain.push_back(widget);
    if (chain.size() < 2)
        return;
    // Each widget is moved behind the one before it. Closing the ring as
    // well would move the first widget behind the last and break the link
    // from the first to the second.
    for (size_t n = 0; n + 1 < chain.size(); ++n)
        QWidget::setTabOrder(chain[n], chain[n + 1]);
}

void CAbstractWidget::SetTabOrderFromGrid(const QGridLayout* grid)
{
    if (grid == nullptr)
        return;
    std::vector<QWidget*> widgets;
    // A widget spanning several cells is found once per cell, and SetTabOrder drops the repeats.
    // Empty cells and nested layouts are passed over.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem* item = grid->itemAtPosition(row, column))
                if (QWidget* widget = item->widget())
                    widgets.push_back(widget);
    SetTabOrder(widgets);
}

NRectangle CAbstractWidget::GetBounds() const
{
    QWidget* widget = GetWidget();
    return widget == nullptr ? NRectangle() : ToNRectangle(widget->rect());
}

NSize CAbstractWidget::GetSize() const
{
    QWidget* widget = GetWidget();
    return widget == nullptr ? NSize() : ToNSize(widget->size());
}

float CAbstractWidget::GetWidth() const { return GetSize().width; }

float CAbstractWidget::GetHeight() const { return GetSize().height; }
