// A sheet over one of Qt's own printer dialogs (page setup, print): it is
// bound to the parent's window, opens window-modal, detaches when it
// finishes and deletes itself when closed.
#pragma once

#include "CAbstractSheet.h"
#include "CCommandCentre.h"

#include <QDialog>

class QPrinter;

template <class Dialog> class CDialogSheet : public Dialog, public CAbstractSheet
{
public:
    CDialogSheet(QPrinter* printer, QWidget* parent) : Dialog(printer, parent), CAbstractSheet(parent)
    {
        this->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(this, &QDialog::finished, this, [this] { SheetFinished(); });
    }

    // Attaches to the window and opens the dialog window-modal; finished(1)
    // means accepted.
    void BeginSheet()
    {
        AttachToWindow();
        this->setWindowModality(Qt::WindowModal);
        this->open();
    }

    // Showing or hiding the dialog changes which commands apply.
    void setVisible(bool visible) override
    {
        Dialog::setVisible(visible);
        if (CCommandCentre* centre = CCommandCentre::Get())
            centre->UpdateActions(true);
    }

    void SheetFinished() { DetachFromWindow(); }
};
