// A short-lived print job: it shows the system print dialog as a sheet on a
// window and, when the user accepts it, draws its pages through a canvas on
// a painter that targets the application's printer. The job deletes itself
// once its sheet has closed.
#pragma once

#include "NRectangle.h"
#include "NTypes.h"

#include <QObject>

#include <cstdint>
#include <utility>

class CCanvas;
class CSheetPrint;
class QPrinter;
class QWidget;

class CPrintJob : public QObject
{
    Q_OBJECT

public:
    CPrintJob() = default;
    ~CPrintJob() override = default;

    // Prepares the dialog before it is shown: the window title and the
    // printer's document name are "Tarnwick".
    virtual void PrepareDialog(CSheetPrint* dialog);

    // Draws one page (numbered from 1) in the page rectangle (origin 0, 0);
    // anything but 0 aborts the print.
    virtual NStatus PrintPage(CCanvas* canvas, const NRectangle& page, int32_t pageNumber) = 0;

    // The number of pages for a page of that size (1 unless a job has more).
    virtual int32_t GetPageCount(const NRectangle& page) const;

    // Shows the print sheet on the window's printer and returns at once; the
    // job owns itself from here on.
    void Print(QWidget* window);

    // Draws the pages the dialog asks for. The page count is taken again for
    // the printer's page as it is now, so paper or orientation chosen in the
    // dialog print every page; a range the user chose is printed as chosen,
    // within that count.
    NStatus PrintPages(CSheetPrint* dialog);

    // Draws the pages first to last (nothing when first > last) on the
    // printer, a new printer page between two pages.
    NStatus PrintPages(QPrinter* printer, int32_t first, int32_t last);

    // The printer's page rectangle moved to the origin.
    static NRectangle GetPageRect(QPrinter* printer);

    // The pages to print out of count: every page, or the range chosen
    // clamped to the count.
    static std::pair<int32_t, int32_t> ChoosePages(bool rangeChosen, std::pair<int32_t, int32_t> range,
                                                   int32_t count);

public slots:
    // Prints when the result is 1 (accepted), then schedules the job's
    // deletion whatever the result.
    void SheetClosed(int theResult);
};
