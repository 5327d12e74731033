/*
 * Checks the placing of a map image on a page, first as bare arithmetic in FitImage, then by
 * printing a map view to a PDF and looking at the pixels of the rendered page. The second test
 * asks FitImage where the picture should lie, so its positions are only as good as the first
 * test's numbers. It skips without the Poppler tools.
 */
#include "CPrintMap.h"

#include "AppTestSupport.h"
#include "CMapWidget.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

TEST(CPrintMap, ImageFitsThePageKeepingItsAspect)
{
    struct Case
    {
        NSize image;
        NRectangle expected;
    };
    const NRectangle page(0, 0, 100, 200);
    // The smaller of the two scales wins: 200 by 100 on this page allows 0.5 and 2, so it becomes
    // 100 by 50 with (200 - 50) / 2 = 75 above it. The last case shows that small images are
    // enlarged.
    const Case cases[] = {
        {NSize(200, 100), NRectangle(0, 75, 100, 50)}, // wider: full width, centred vertically
        {NSize(100, 400), NRectangle(25, 0, 50, 200)}, // taller: full height, centred horizontally
        {NSize(50, 100), NRectangle(0, 0, 100, 200)},  // the page's own aspect
    };
    for (const Case& c : cases)
    {
        const NRectangle fitted = CPrintMap::FitImage(c.image, page);
        EXPECT_FLOAT_EQ(fitted.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(fitted.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(fitted.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(fitted.size.height, c.expected.size.height);
    }
}

TEST(CPrintMap, MapViewPrintsCentredInAFrame)
{
    AppTestFolder test;
    if (!HasPopplerTools())
        GTEST_SKIP() << "pdftoppm and pdfinfo are not installed";
    CMapWidget widget;
    widget.resize(400, 200);
    // The same 400 by 200 is passed to FitImage below; the two must agree for the expected edges
    // to be right.
    widget.GetMapView()->SetViewSize(NRectangle(400, 200));
    CImage shown;
    widget.GetMapView()->RenderImage(shown);
    ASSERT_TRUE(shown.IsValid());

    const std::string pdf = test.Folder() / "map.pdf";
    auto printer = MakePDFPrinter(pdf);
    CPrintMap job(widget.GetMapView());
    ASSERT_EQ(job.PrintPages(printer.get(), 1, job.GetPageCount(CPrintJob::GetPageRect(printer.get()))),
              kNoErr);
    EXPECT_EQ(CountPDFPages(pdf), 1);
    const std::vector<QImage> pages = RenderPDFPages(test.Folder(), pdf, printer->resolution());
    ASSERT_EQ(pages.size(), 1u);
    const QImage& image = pages[0];
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(folder) + "/PrintedMap.png");
    // A wide view on portrait paper: full width, centred vertically, the
    // frame at the top and bottom of the fitted rectangle.
    const NRectangle fitted =
        CPrintMap::FitImage(NSize(400, 200), NRectangle(float(image.width()), float(image.height())));
    const int mid = image.width() / 2;
    const int top = int(fitted.origin.y);
    const int bottom = int(fitted.origin.y + fitted.size.height);
    EXPECT_TRUE(IsNear(image.pixel(mid, top - 4), 255, 255, 255));
    EXPECT_TRUE(IsNear(image.pixel(mid, bottom + 4), 255, 255, 255));
    // Rounding may put the thin frame line on a neighbouring row, so one dark pixel among the
    // three rows around the edge is enough.
    int frame = 0;
    for (int y = top - 1; y <= top + 1; ++y)
        frame += qGray(image.pixel(mid, y)) < 64 ? 1 : 0;
    EXPECT_GE(frame, 1);
    // Something other than blank paper in the middle shows that the map was drawn, not just its
    // frame.
    EXPECT_FALSE(IsNear(image.pixel(mid, (top + bottom) / 2), 255, 255, 255));
}
