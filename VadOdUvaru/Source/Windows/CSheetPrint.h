// Qt's print dialog as a window-modal sheet with page limits; it deletes
// itself when closed.
#pragma once

#include "CDialogSheet.h"

#include <QPrintDialog>

#include <cstdint>
#include <utility>

class CSheetPrint : public CDialogSheet<QPrintDialog>
{
    Q_OBJECT

public:
    CSheetPrint(QPrinter* printer, QWidget* parent) : CDialogSheet(printer, parent) {}
    ~CSheetPrint() override = default;

    // The first and last page that can be printed (1 and 1 at first); the
    // dialog offers exactly these pages, numbered from 1.
    std::pair<int32_t, int32_t> GetPageLimits() const { return {mFirstPage, mLastPage}; }
    void SetPageLimits(int32_t first, int32_t last);

    // The pages chosen in the dialog for a page range or a selection, else
    // the page limits.
    std::pair<int32_t, int32_t> GetPageRange() const;

private:
    int32_t mFirstPage = 1;
    int32_t mLastPage = 1;
};
