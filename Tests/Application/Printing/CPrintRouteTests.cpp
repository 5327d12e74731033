/*
 * Tests the printed itinerary from its row list to the finished pages. One fixture route feeds the
 * tests: its rows are checked as data, their placing as numbers, and the output by rendering a PDF
 * and sampling pixels at the places the layout gives. The last two tests cover the print dialog,
 * with changed paper, a page range and cancelling. Tests that render or count PDF pages skip
 * without the Poppler tools.
 */
#include "CPrintRoute.h"

#include "AppTestSupport.h"
#include "CFeatureRoute.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CSheetPrint.h"
#include "CSymbolServer.h"
#include "PrintTestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// Distance and duration are set by hand and not derived from the two points, so that the sums the
// tests expect are round numbers.
CRouteLink* MakeLink(const char* road, double distance, double duration, const CCoordinate& from,
                     const CCoordinate& to)
{
    auto* link = new CRouteLink();
    link->SetRoadName(road);
    link->SetDistance(distance);
    link->SetDuration(duration);
    link->SetPoints({from, to});
    return link;
}

// An unnamed first point whose leg is routed over three roads, then
// "Mill" on a straight leg, then `more` unnamed points and "End".
std::unique_ptr<CFeatureRoute> MakeItineraryRoute(int more = 0)
{
    // Symbol 45 serves as the sign that the symbols are registered, so repeated calls do not
    // register them again.
    if (GetSymbolServer()->GetSymbol(45) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    auto route = std::make_unique<CFeatureRoute>();
    route->SetName("Abbey to Quay");
    std::vector<CRouteSegment*> segments;
    segments.push_back(new CRouteSegment(CCoordinate(51.0, -1.0)));
    segments.push_back(new CRouteSegment(CCoordinate(51.03, -1.0)));
    segments.back()->GetRoutePoint()->SetName("Mill");
    // The added points run north from 51.04 in steps of 0.001. Even the 110 used below end at
    // 51.149, short of "End" at 51.2.
    for (int i = 0; i < more; ++i)
        segments.push_back(new CRouteSegment(CCoordinate(51.04 + 0.001 * i, -1.0)));
    segments.push_back(new CRouteSegment(CCoordinate(51.2, -1.0)));
    segments.back()->GetRoutePoint()->SetName("End");
    route->InsertSegments(segments, kSegmentIndexEnd);
    // Only the first leg gets links and the routed state, so it alone yields direction rows. The
    // itinerary thus has 3 points, 3 directions and `more` further points: 6, 46 or 116 rows in
    // these tests.
    CRouteSegment* first = route->GetSegment(0);
    first->SetLinks({MakeLink("North Road", 1000, 60, CCoordinate(51.0, -1.0), CCoordinate(51.01, -1.0)),
                     MakeLink("Mill Lane", 2000, 120, CCoordinate(51.01, -1.0), CCoordinate(51.02, -1.0)),
                     MakeLink("Quay Street", 3000, 180, CCoordinate(51.02, -1.0), CCoordinate(51.03, -1.0))});
    first->SetState(kRouteSegmentRouted);
    return route;
}

// The background colours sampled in these tests all have a gray value above 200, so only text and
// lines count as dark.
bool IsDark(QRgb pixel) { return qGray(pixel) < 96; }
} // namespace

TEST(CPrintRoute, PointRowsCarryTheSumsOfTheirDirectionRows)
{
    AppTestFolder test;
    auto route = MakeItineraryRoute();
    const std::vector<RouteDirection> steps = route->GetSegment(0)->GetDirections();
    ASSERT_EQ(steps.size(), 3u);

    CPrintRoute job(route.get());
    const auto& rows = job.GetRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].pointIndex, 0);
    EXPECT_EQ(Text(rows[0].text), "001");
    EXPECT_FALSE(rows[0].icon.isNull());
    // The sums over the three roads: 1000 + 2000 + 3000 metres and 60 + 120 + 180 seconds.
    EXPECT_DOUBLE_EQ(rows[0].distance, 6000.0);
    EXPECT_DOUBLE_EQ(rows[0].duration, 360.0);
    for (int j = 0; j < 3; ++j)
    {
        // Row 0 is the point itself, so direction j stands in row j + 1. Direction rows are told
        // from point rows by the point index -1.
        const auto& row = rows[size_t(j) + 1];
        EXPECT_EQ(row.pointIndex, -1);
        EXPECT_TRUE(row.icon.isNull());
        EXPECT_EQ(row.directionNumber, j);
        EXPECT_EQ(Text(row.text), Text(steps[size_t(j)].text));
        EXPECT_DOUBLE_EQ(row.distance, 1000.0 * (j + 1));
        EXPECT_DOUBLE_EQ(row.duration, 60.0 * (j + 1));
    }
    // Legs that are not routed give their point row alone, without sums.
    EXPECT_EQ(rows[4].pointIndex, 1);
    EXPECT_EQ(Text(rows[4].text), "Mill");
    EXPECT_DOUBLE_EQ(rows[4].distance, 0.0);
    EXPECT_EQ(rows[5].pointIndex, 2);
    EXPECT_EQ(Text(rows[5].text), "End");
}

TEST(CPrintRoute, RowsFillPagesBelowTheHeader)
{
    AppTestFolder test;
    // Page 1 keeps 70 units for the header; a row reaching the bottom edge
    // starts the next page at its top.
    const std::vector<std::pair<int32_t, float>> expected = {{1, 70}, {1, 100}, {2, 0},   {2, 30},
                                                             {2, 60}, {2, 90},  {2, 120}, {3, 0}};
    // Rows are 30 high. On page 1 they start at 70 and 100; a third would end at 130 + 30 = 160,
    // exactly the edge, and moves on. Page 2 has no header and takes five, the last ending at 150.
    const auto places = CPrintRoute::PlaceRows(expected.size(), 160.0f);
    ASSERT_EQ(places.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(places[i].page, expected[i].first) << i;
        EXPECT_FLOAT_EQ(places[i].y, expected[i].second) << i;
    }

    auto route = MakeItineraryRoute();
    CPrintRoute job(route.get());
    // Six rows: two below the header, four on the second page.
    EXPECT_EQ(job.GetPageCount(NRectangle(600, 160)), 2);
    // A page without area and a job without a route still count as one page.
    EXPECT_EQ(job.GetPageCount(NRectangle(0, 0)), 1);
    CPrintRoute empty(nullptr);
    EXPECT_EQ(empty.GetPageCount(NRectangle(600, 160)), 1);
}

TEST(CPrintRoute, ItineraryPagesInAPDF)
{
    AppTestFolder test;
    if (!HasPopplerTools())
        GTEST_SKIP() << "pdftoppm and pdfinfo are not installed";
    auto route = MakeItineraryRoute(40);
    CPrintRoute job(route.get());
    const std::string pdf = test.Folder() / "itinerary.pdf";
    auto printer = MakePDFPrinter(pdf);
    const NRectangle page = CPrintJob::GetPageRect(printer.get());
    const int32_t count = job.GetPageCount(page);
    // Two pages are needed for the header comparison at the end, and pages[1] is read without a
    // further check.
    ASSERT_GE(count, 2);
    ASSERT_EQ(job.PrintPages(printer.get(), 1, count), kNoErr);
    EXPECT_EQ(CountPDFPages(pdf), count);

    const std::vector<QImage> pages = RenderPDFPages(test.Folder(), pdf, printer->resolution());
    ASSERT_EQ(int(pages.size()), count);
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        for (size_t i = 0; i < 2; ++i)
            pages[i].save(QString::fromUtf8(folder) + QString("/Itinerary%1.png").arg(i + 1));
    const QImage& first = pages[0];
    // One pixel must equal one page unit, or the fixed coordinates below would miss the rows they
    // aim at.
    ASSERT_NEAR(first.width(), page.size.width, 2);
    const int mid = first.width() / 2;
    // Header box, its outline, the green point row, then the direction rows:
    // index 1 transparent, index 2 the light blue of even rows.
    EXPECT_TRUE(IsNear(first.pixel(mid, 4), 214, 221, 229)) << std::hex << first.pixel(mid, 4);
    // Rounding decides whether the outline falls on pixel row 59 or 60.
    EXPECT_TRUE(IsDark(first.pixel(mid, 60)) || IsDark(first.pixel(mid, 59)));
    // The three samples are taken at row centres: the rows cover 70 to 100, 100 to 130 and 130 to
    // 160.
    EXPECT_TRUE(IsNear(first.pixel(mid, 85), 204, 230, 204)) << std::hex << first.pixel(mid, 85);
    EXPECT_TRUE(IsNear(first.pixel(mid, 115), 255, 255, 255)) << std::hex << first.pixel(mid, 115);
    EXPECT_TRUE(IsNear(first.pixel(mid, 145), 236, 243, 254)) << std::hex << first.pixel(mid, 145);
    // The point's symbol inside its icon square.
    int symbolPixels = 0;
    // A 22 by 22 square inside the first row. Pixels that differ from the row's green by more than
    // the tolerance belong to the symbol.
    for (int y = 74; y < 96; ++y)
        for (int x = 6; x < 28; ++x)
            symbolPixels += IsNear(first.pixel(x, y), 204, 230, 204, 12) ? 0 : 1;
    EXPECT_GT(symbolPixels, 40);
    // Direction text is indented: the first 40 units after the row edge stay
    // clear, the text comes after.
    int indentInk = 0, textInk = 0;
    // These lines lie within the third row, 130 to 160, and keep clear of its borders.
    for (int y = 132; y < 158; ++y)
    {
        for (int x = 6; x < 40; ++x)
            indentInk += IsDark(first.pixel(x, y)) ? 1 : 0;
        for (int x = 44; x < 120; ++x)
            textInk += IsDark(first.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(indentInk, 0);
    EXPECT_GT(textInk, 10);
    // Later pages start with a row at their top, no header.
    EXPECT_FALSE(IsNear(pages[1].pixel(mid, 15), 214, 221, 229));
    // The middle of the first row on page 2. It is green because the three direction rows are all
    // on page 1 and only point rows follow.
    EXPECT_TRUE(IsNear(pages[1].pixel(mid, 15), 204, 230, 204)) << std::hex << pages[1].pixel(mid, 15);
}

TEST(CPrintRoute, PagesFollowThePaperChosenInTheDialogAndTheRangeChosen)
{
    AppTestFolder test;
    if (!HasPopplerTools())
        GTEST_SKIP() << "pdftoppm and pdfinfo are not installed";
    auto route = MakeItineraryRoute(110);
    CPrintRoute job(route.get());
    const std::string pdf = test.Folder() / "range.pdf";
    auto printer = MakePDFPrinter(pdf);
    auto* sheet = new CSheetPrint(printer.get(), nullptr);
    // Sets the page limits, document name and window title checked below, from the paper as it is
    // now.
    job.PrepareDialog(sheet);
    const int32_t portrait = sheet->GetPageLimits().second;
    ASSERT_GE(portrait, 3);
    EXPECT_EQ(portrait, job.GetPageCount(CPrintJob::GetPageRect(printer.get())));
    EXPECT_EQ(printer->docName(), "Abbey to Quay");
    EXPECT_EQ(sheet->windowTitle(), "Tarnwick");

    // The paper turned in the dialog: every row is printed on the pages
    // that the new paper needs.
    printer->setPageOrientation(QPageLayout::Landscape);
    const int32_t landscape = job.GetPageCount(CPrintJob::GetPageRect(printer.get()));
    // The lower page holds fewer rows, so it needs more pages. The limits given to the dialog
    // earlier are then too small, and printing has to count again or the last rows would be lost.
    ASSERT_GT(landscape, portrait);
    ASSERT_EQ(job.PrintPages(sheet), kNoErr);
    EXPECT_EQ(CountPDFPages(pdf), landscape);

    // A chosen range prints those pages, the first of them without header.
    sheet->setPrintRange(QAbstractPrintDialog::PageRange);
    sheet->setFromTo(2, 3);
    // Writes to the same PDF path again, so the page count drops from the full itinerary to the
    // two chosen pages.
    ASSERT_EQ(job.PrintPages(sheet), kNoErr);
    EXPECT_EQ(CountPDFPages(pdf), 2);
    TempFolder images;
    const std::vector<QImage> pages = RenderPDFPages(images, pdf, printer->resolution());
    ASSERT_EQ(pages.size(), 2u);
    // The first page printed is page 2 of the itinerary and keeps that place: no header colour at
    // its top.
    EXPECT_FALSE(IsNear(pages[0].pixel(pages[0].width() / 2, 4), 214, 221, 229));
    // The sheet has no parent to delete it, and it goes before the printer it was built on.
    delete sheet;
}

TEST(CPrintRoute, CancelledDialogLeavesNoJob)
{
    AppTestFolder test;
    auto route = MakeItineraryRoute();
    QWidget window;
    // QPointer turns null when its object is deleted, which lets the test watch a job that it does
    // not delete itself.
    QPointer<CPrintJob> job = new CPrintRoute(route.get());
    job->Print(&window);
    // Print has returned with the sheet open as a child of the window, so the test can find it and
    // reject it.
    auto* sheet = window.findChild<CSheetPrint*>();
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    // No event loop runs here, so deletions requested with deleteLater are carried out by hand
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(job.isNull());
}
