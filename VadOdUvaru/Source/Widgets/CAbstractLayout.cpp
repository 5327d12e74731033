/*
 * The helpers change the margins of the QLayout from GetLayout in place and keep no state of their
 * own.
 */
#include "CAbstractLayout.h"

#include <QLayout>

void CAbstractLayout::SetMargins()
{
    QLayout* layout = GetLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void CAbstractLayout::AddMargins(int left, int top, int right, int bottom)
{
    QLayout* layout = GetLayout();
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left() + left, margins.top() + top, margins.right() + right,
                               margins.bottom() + bottom);
}

// Calls add up: from margins of 0, two calls with (4, 2) leave 8 at left and right and 4 at top
// and bottom.
void CAbstractLayout::SetMarginsXY(int x, int y) { AddMargins(x, y, x, y); }
