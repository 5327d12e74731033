// The print sheet's page limits and the range it gives back.
#include "CSheetPrint.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPrinter>

// Follows one print sheet from its initial limits of (1, 1) through new limits to the range it
// reports. With limits 1 to 5, printing all pages gives (1, 5), and picking pages 2 to 3 gives (2,
// 3).
TEST(CSheetPrint, PageLimitsAndRange)
{
    GetTestApplication();
    QPrinter printer;
    QPointer<CSheetPrint> sheet = new CSheetPrint(&printer, nullptr);
    EXPECT_EQ(sheet->GetPageLimits(), std::make_pair(1, 1));

    sheet->SetPageLimits(1, 5);
    EXPECT_EQ(sheet->GetPageLimits(), std::make_pair(1, 5));
    EXPECT_EQ(sheet->minPage(), 1);
    EXPECT_EQ(sheet->maxPage(), 5);
    EXPECT_EQ(sheet->fromPage(), 1) << "offered pages are the limits, numbered from 1";
    EXPECT_EQ(sheet->toPage(), 5);

    sheet->setPrintRange(QAbstractPrintDialog::AllPages);
    EXPECT_EQ(sheet->GetPageRange(), std::make_pair(1, 5));

    // What the user picks is what comes back.
    sheet->setPrintRange(QAbstractPrintDialog::PageRange);
    sheet->setFromTo(2, 3);
    EXPECT_EQ(sheet->GetPageRange(), std::make_pair(2, 3));
    EXPECT_TRUE(sheet->testAttribute(Qt::WA_DeleteOnClose));
    // The sheet is never closed here, so its delete-on-close attribute does not act and it is
    // deleted by hand, while the printer it points to still exists.
    delete sheet;
}
