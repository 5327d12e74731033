/*
 * Scrolls its content by mouse dragging and suggests a size that fits the content. A press stores
 * the point and raises mDragging, each move scrolls by the distance from the last point, and the
 * release lowers the flag. The cursor is refreshed at the press, at the release and when the
 * pointer enters the viewport.
 */
#include "CScrollArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

CScrollArea::CScrollArea(QWidget* parent) : QScrollArea(parent) {}

void CScrollArea::SetDragScroll(bool dragScroll)
{
    mDragScroll = dragScroll;
    UpdateCursor(Qt::OpenHandCursor);
}

void CScrollArea::ScrollBy(int dx, int dy)
{
    // A scroll bar clamps its value to its range, so an offset past either end stops at the edge.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void CScrollArea::SetScrollPosition(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

// Adds up frame, content and the bars that may appear, then limits the result to the screen. With
// a frame of 1, content of 200 by 100 and bars 16 thick, the hint is 218 by 118. Without content
// the font height sets the size: a height of 16 gives 192 by 128 before frame and bars.
QSize CScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize size(frame, frame);
    if (QWidget* content = widget())
        size += widgetResizable() ? content->sizeHint() : content->size();
    else
        size += QSize(12 * fontMetrics().height(), 8 * fontMetrics().height());
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    if (const QScreen* display = screen())
        size = size.boundedTo(display->size());
    return size;
}

void CScrollArea::UpdateCursor(Qt::CursorShape shape)
{
    QWidget* content = widget();
    if (content == nullptr)
        return;
    const bool scrollable = horizontalScrollBar()->isVisible() || verticalScrollBar()->isVisible();
    if (mDragScroll && scrollable)
        content->setCursor(shape);
    else
        content->unsetCursor();
}

bool CScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        UpdateCursor(mDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    return QScrollArea::viewportEvent(event);
}

void CScrollArea::mousePressEvent(QMouseEvent* event)
{
    mDragging = true;
    mLastPoint = event->position().toPoint();
    UpdateCursor(Qt::ClosedHandCursor);
    QScrollArea::mousePressEvent(event);
}

void CScrollArea::mouseReleaseEvent(QMouseEvent* event)
{
    mDragging = false;
    UpdateCursor(Qt::OpenHandCursor);
    QScrollArea::mouseReleaseEvent(event);
}

void CScrollArea::mouseMoveEvent(QMouseEvent* event)
{
    if (mDragging && mDragScroll)
    {
        const QPoint position = event->position().toPoint();
        // Last minus current makes the content follow the pointer: moving from x 100 to 90 gives
        // 10, which raises the bar's value and shifts the content left.
        const QPoint delta = mLastPoint - position;
        ScrollBy(delta.x(), delta.y());
        // Moves are measured step by step, so the point must advance or earlier distance would be
        // added again.
        mLastPoint = position;
        return;
    }
    QScrollArea::mouseMoveEvent(event);
}
