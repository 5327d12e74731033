// Qt's print dialog as a window-modal sheet with page limits; it deletes
// itself when closed.
#pragma once

#include "CAbstractSheet.h"

#include <QPrintDialog>

#include <cstdint>
#include <utility>

class QPrinter;

class CSheetPrint : public QPrintDialog, public CAbstractSheet
{
    Q_OBJECT

public:
    CSheetPrint(QPrinter* printer, QWidget* parent);
    ~CSheetPrint() override = default;

    // Attaches to the window and opens the dialog window-modal; finished(1)
    // means accepted.
    void BeginSheet();

    void setVisible(bool visible) override;

    // The first and last page that can be printed (1 and 1 at first); the
    // dialog offers exactly these pages, numbered from 1.
    std::pair<int32_t, int32_t> GetPageLimits() const { return {mFirstPage, mLastPage}; }
    void SetPageLimits(int32_t first, int32_t last);

    // The pages chosen in the dialog for a page range or a selection, else
    // the page limits.
    std::pair<int32_t, int32_t> GetPageRange() const;

public slots:
    void SheetFinished();

private:
    int32_t mFirstPage;
    int32_t mLastPage;
};
