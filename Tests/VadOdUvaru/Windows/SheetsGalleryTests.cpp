// A window with a tool bar, status bars showing a notice of each kind and a
// message sheet, drawn by a real X server and grabbed from the screen. Runs
// only when started by the Xvfb test.
#include "CMessageBar.h"
#include "CSheetMessage.h"
#include "CStatusBar.h"
#include "CToolBar.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace
{
// The strongest channel of a pixel: 0 red, 1 green, 2 blue.
int Dominant(QColor pixel)
{
    if (pixel.green() > pixel.red() + 60 && pixel.green() > pixel.blue() + 60)
        return 1;
    if (pixel.blue() > pixel.red() + 60 && pixel.blue() > pixel.green() + 20)
        return 2;
    if (pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60)
        return 0;
    return -1;
}
} // namespace

TEST(SheetsGallery, WindowWithBarsAndASheet)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    QPointer<CWindow> window = new CWindow();
    window->setWindowTitle("Sheets");
    CToolBar* toolBar = new CToolBar(window);
    const char* titles[] = {"Import", "Export", "Print", "Devices", "Maps"};
    for (int i = 0; i < 5; ++i)
    {
        toolBar->AddItem(1000 + i, titles[i], titles[i], "");
        if (i != 2)
            toolBar->SetItemCallback(1000 + i, [] {});
        if (i == 3)
            toolBar->addSeparator();
        toolBar->addWidget(toolBar->CreateToolButton(1000 + i, i == 4));
    }
    toolBar->GetItemAction(1004)->setChecked(true);
    window->addToolBar(toolBar);

    QWidget* central = new QWidget();
    QVBoxLayout* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch();
    const char* notices[] = {"Imported 12 waypoints", "3 routes sent to the device",
                             "The device could not be opened"};
    CStatusBar* bars[3];
    for (int kind = 0; kind < 3; ++kind)
    {
        bars[kind] = new CStatusBar();
        bars[kind]->SetText("Status text under the notice");
        layout->addWidget(bars[kind]);
    }
    CStatusBar* plain = new CStatusBar();
    plain->SetText("1,234 items, 56 selected");
    plain->SetRightWidget(new QLabel("right"));
    layout->addWidget(plain);
    window->setCentralWidget(central);
    window->resize(560, 300);
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (int kind = 0; kind < 3; ++kind)
        bars[kind]->ShowMessage(notices[kind], kind);

    CSheetMessage* sheet = new CSheetMessage(window);
    sheet->SetMajorText("The library could not be saved");
    sheet->SetMinorText("The disk is full. Free some space and try again.");
    sheet->BeginSheet();
    sheet->move(window->geometry().left() + 70, window->geometry().top() + 60);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bars[2]->GetMessageBar()->GetState() == CMessageBar::kStateShown; }));
    QTest::qWait(100);

    QImage shot = window->screen()->grabWindow(0).toImage();
    const QRect area = window->frameGeometry().united(sheet->frameGeometry());
    shot = shot.copy(area);
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/SheetsGallery.png");

    // Probes, in window coordinates of the grabbed area.
    const auto at = [&](QWidget* widget, QPoint point)
    { return shot.pixelColor(widget->mapToGlobal(point) - area.topLeft()); };

    // The tool bar: light grey at its top, darker towards its bottom line.
    const QColor barTop = at(toolBar, QPoint(toolBar->width() - 40, 2));
    const QColor barBottom = at(toolBar, QPoint(toolBar->width() - 40, toolBar->height() - 3));
    EXPECT_GT(barTop.lightness(), barBottom.lightness() + 30);
    // Its bottom line: dark grey, lighter while the window is inactive.
    EXPECT_LT(at(toolBar, QPoint(toolBar->width() - 40, toolBar->height() - 1)).lightness(), 150);

    // Each notice in its colour, at the bar's ends where no text lies.
    for (int kind = 0; kind < 3; ++kind)
    {
        const int expected[] = {1, 2, 0};
        const QPoint probe(bars[kind]->width() - 6, bars[kind]->height() / 2);
        EXPECT_EQ(Dominant(at(bars[kind], probe)), expected[kind]) << "kind " << kind;
    }

    // The plain bar's gradient and its top line.
    EXPECT_LT(at(plain, QPoint(5, 0)).lightness(), at(plain, QPoint(5, 1)).lightness());

    // The sheet: its window colour around the texts.
    EXPECT_GT(at(sheet, QPoint(sheet->width() - 4, sheet->height() / 2)).lightness(), 180);

    sheet->reject();
    delete sheet;
    delete window;
}
