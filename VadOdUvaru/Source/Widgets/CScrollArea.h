// A scroll area whose content can be dragged with the mouse (open hand over
// it, closed hand while dragging) when a scroll bar is visible.
#pragma once

#include "CAbstractWidget.h"

#include <QPoint>
#include <QScrollArea>

class CScrollArea : public QScrollArea, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CScrollArea(QWidget* parent = nullptr);
    ~CScrollArea() override = default;

    bool GetDragScroll() const { return mDragScroll; }
    void SetDragScroll(bool dragScroll);

    void ScrollBy(int dx, int dy);
    void SetScrollPosition(int x, int y);

    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void UpdateCursor(Qt::CursorShape shape);

    bool mDragScroll = true;
    bool mDragging = false;
    QPoint mLastPoint;
};
