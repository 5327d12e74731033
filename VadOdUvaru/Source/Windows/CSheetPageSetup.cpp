#include "CSheetPageSetup.h"

#include "CCommandCentre.h"

CSheetPageSetup::CSheetPageSetup(QPrinter* printer, QWidget* parent)
    : QPageSetupDialog(printer, parent), CAbstractSheet(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void CSheetPageSetup::BeginSheet()
{
    connect(this, &QDialog::finished, this, &CSheetPageSetup::SheetFinished, Qt::UniqueConnection);
    AttachToWindow();
    setWindowModality(Qt::WindowModal);
    open();
}

void CSheetPageSetup::setVisible(bool visible)
{
    QPageSetupDialog::setVisible(visible);
    if (CCommandCentre* centre = CCommandCentre::Get())
        centre->UpdateActions(true);
}

void CSheetPageSetup::SheetFinished() { DetachFromWindow(); }
