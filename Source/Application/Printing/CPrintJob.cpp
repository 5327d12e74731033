/*
 * Runs a print from the sheet to the finished pages. Print opens the sheet and returns; the
 * sheet's finished signal later reaches SheetClosed, which on acceptance settles the page range
 * and passes it to the painting loop. That loop calls the virtual PrintPage for each page until
 * one fails, so a subclass supplies the drawing and, if needed, a page count and dialog set-up.
 */
#include "CPrintJob.h"

#include "CApplication.h"
#include "CCanvasQt.h"
#include "CSheetPrint.h"
#include "NString.h"
#include "QtConversions.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace
{
const char* const kDocumentName = "Tarnwick";
}

void CPrintJob::PrepareDialog(CSheetPrint* dialog)
{
    dialog->setWindowTitle(QString::fromUtf8(kDocumentName));
    if (QPrinter* printer = dialog->printer())
        printer->setDocName(QString::fromUtf8(kDocumentName));
}

int32_t CPrintJob::GetPageCount(const NRectangle&) const { return 1; }

void CPrintJob::Print(QWidget* window)
{
    CApplication* application = CApplication::Get();
    if (application == nullptr)
    {
        // With no sheet there is no finished signal to free the job, so it schedules its own
        // deletion here.
        deleteLater();
        return;
    }
    auto* sheet = new CSheetPrint(application->GetPrinter(), window);
    connect(sheet, &QDialog::finished, this, &CPrintJob::SheetClosed);
    PrepareDialog(sheet);
    sheet->BeginSheet();
}

void CPrintJob::SheetClosed(int theResult)
{
    // sender() is set only while a signal is being delivered, so a direct call with 1 prints
    // nothing but still deletes the job.
    if (theResult == 1)
        if (auto* sheet = qobject_cast<CSheetPrint*>(sender()))
            PrintPages(sheet);
    deleteLater();
}

NRectangle CPrintJob::GetPageRect(QPrinter* printer)
{
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    return NRectangle(0.0f, 0.0f, float(page.width()), float(page.height()));
}

std::pair<int32_t, int32_t> CPrintJob::ChoosePages(bool rangeChosen, std::pair<int32_t, int32_t> range,
                                                   int32_t count)
{
    // A count below 1 is raised to 1. With a count of 5, a chosen range of 3 to 9 becomes 3 to 5,
    // and 7 to 9 becomes 7 to 5, which the painting loop treats as empty.
    count = std::max(count, int32_t(1));
    if (!rangeChosen)
        return {1, count};
    return {std::max(range.first, int32_t(1)), std::min(range.second, count)};
}

NStatus CPrintJob::PrintPages(CSheetPrint* dialog)
{
    QPrinter* printer = dialog->printer();
    if (printer == nullptr)
        return kNErrParam;
    const bool rangeChosen = dialog->printRange() == QAbstractPrintDialog::PageRange ||
                             dialog->printRange() == QAbstractPrintDialog::Selection;
    const std::pair<int32_t, int32_t> pages =
        ChoosePages(rangeChosen, dialog->GetPageRange(), GetPageCount(GetPageRect(printer)));
    return PrintPages(printer, pages.first, pages.second);
}

NStatus CPrintJob::PrintPages(QPrinter* printer, int32_t first, int32_t last)
{
    QPainter painter;
    if (!painter.begin(printer))
        return kNErrParam;
    CCanvasQt canvas;
    canvas.SetPainter(&painter, true);
    const NRectangle page = GetPageRect(printer);
    NStatus status = kNoErr;
    for (int32_t number = first; number <= last && status == kNoErr; ++number)
    {
        status = PrintPage(&canvas, page, number);
        if (status == kNoErr && number != last)
            printer->newPage();
    }
    if (status != kNoErr)
        printer->abort();
    // The canvas lets go of the painter before it ends. A failed page gets here too, because the
    // loop stops by its condition and does not return.
    canvas.SetPainter(nullptr, false);
    painter.end();
    return status;
}
