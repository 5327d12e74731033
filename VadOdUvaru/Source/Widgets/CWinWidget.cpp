/*
 * Asks CreateWindow for a native window when the widget is polished, unless SetWindow supplied one
 * earlier. A window counts as owned only if CreateWindow returned a nonzero id.
 */
#include "CWinWidget.h"

#include <QEvent>

CWinWidget::CWinWidget(QWidget* parent) : CWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

WId CWinWidget::CreateWindow(WId) { return 0; }

void CWinWidget::SetWindow(WId window)
{
    mWindow = window;
    mOwnsWindow = false;
}

bool CWinWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Polish && mWindow == 0)
    {
        mWindow = CreateWindow(effectiveWinId());
        mOwnsWindow = mWindow != 0;
    }
    return CWidget::event(event);
}
