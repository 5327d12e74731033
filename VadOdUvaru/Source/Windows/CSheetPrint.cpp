#include "CSheetPrint.h"

#include <algorithm>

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
