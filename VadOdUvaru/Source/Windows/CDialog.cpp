/*
 * Finishes the dialog's set-up on show: any fixed size is applied first, because PlaceOnScreen
 * works from the frame size it finds.
 */
#include "CDialog.h"

#include <QLayout>
#include <QShowEvent>

CDialog::CDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mFixedSize)
    {
        if (layout() != nullptr)
            setFixedSize(QLayout::closestAcceptableSize(this, size()));
        setSizeGripEnabled(false);
    }
    PlaceOnScreen(kNRectangleTopThird);
}
