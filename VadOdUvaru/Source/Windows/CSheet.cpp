/*
 * Runs a dialog as a window-modal sheet: BeginSheet attaches it to the owner window and shows it,
 * and finishing detaches it.
 */
#include "CSheet.h"

CSheet::CSheet(QWidget* parent) : CDialog(parent, Qt::Sheet), CAbstractSheet(parent)
{
    setWindowModality(Qt::WindowModal);
    // A sheet's owner deletes it; closing only hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CSheet::BeginSheet()
{
    AttachToWindow();
    show();
    setFocus(Qt::ActiveWindowFocusReason);
    // UniqueConnection keeps a sheet that is begun again from being connected twice.
    connect(this, &QDialog::finished, this, &CSheet::SheetFinished, Qt::UniqueConnection);
}

void CSheet::SheetFinished() { DetachFromWindow(); }

void CSheet::showEvent(QShowEvent* event) { CDialog::showEvent(event); }
