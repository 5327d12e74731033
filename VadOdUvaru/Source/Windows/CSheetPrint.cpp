#include "CSheetPrint.h"

#include "CCommandCentre.h"

#include <algorithm>

CSheetPrint::CSheetPrint(QPrinter* printer, QWidget* parent)
    : QPrintDialog(printer, parent), CAbstractSheet(parent), mFirstPage(1), mLastPage(1)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void CSheetPrint::BeginSheet()
{
    connect(this, &QDialog::finished, this, &CSheetPrint::SheetFinished, Qt::UniqueConnection);
    AttachToWindow();
    setWindowModality(Qt::WindowModal);
    open();
}

void CSheetPrint::setVisible(bool visible)
{
    QPrintDialog::setVisible(visible);
    if (CCommandCentre* centre = CCommandCentre::Get())
        centre->UpdateActions(true);
}

void CSheetPrint::SetPageLimits(int32_t first, int32_t last)
{
    mFirstPage = first;
    mLastPage = last;
    // Qt numbers pages from 1, as the limits do: the dialog gets them as
    // they are (a range below its own minimum would be refused).
    setMinMax(std::min(first, last), std::max(first, last));
    setFromTo(first, last);
}

std::pair<int32_t, int32_t> CSheetPrint::GetPageRange() const
{
    if (printRange() == QAbstractPrintDialog::Selection || printRange() == QAbstractPrintDialog::PageRange)
        return {fromPage(), toPage()};
    return GetPageLimits();
}

void CSheetPrint::SheetFinished() { DetachFromWindow(); }
