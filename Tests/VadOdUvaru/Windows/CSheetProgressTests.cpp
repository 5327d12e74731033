// The progress sheet's delayed show on the main loop's manual clock: timers
// jump instead of waiting.
#include "CProgressBar.h"
#include "CSheetProgress.h"
#include "CWindow.h"
#include "NMainLoop.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>

namespace
{
// Tests when the progress sheet appears and who removes its wait cursor. SetUp puts the main loop
// on a manual clock before a sheet exists. RunFor moves the time and runs the timers that fall
// due, while AdvanceClock moves only the time, which separates a show by timer from a show by
// progress report. Override cursors belong to the whole application, so TearDown checks for
// leftovers.
class CSheetProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        NMainLoop::SetManualClock(1000.0);
        mWindow = new CWindow();
        mWindow->show();
    }

    void TearDown() override
    {
        delete mWindow;
        NMainLoop::ClearManualClock();
        // Override cursors form a stack, so the loop removes each one left; a leak then fails its
        // own test and does not disturb the next.
        while (QApplication::overrideCursor() != nullptr)
        {
            ADD_FAILURE() << "an override cursor was left";
            QApplication::restoreOverrideCursor();
        }
    }

    static bool WaitCursor()
    {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    QPointer<CWindow> mWindow;
};
} // namespace

TEST_F(CSheetProgressTest, ClosedBeforeTheDelayIsNeverShown)
{
    CSheetProgress sheet(mWindow);
    sheet.ShowAfterDelay(0.5);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(WaitCursor());

    NMainLoop::RunFor(0.2);
    sheet.Close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The clock reaches 1.2 seconds after the start, well past the 0.5 delay, so a timer that
    // survived Close would fire here.
    NMainLoop::RunFor(1.0);
    sheet.SetProgress(0.5f);
    EXPECT_FALSE(sheet.isVisible()) << "a late progress report shows no closed sheet";
    EXPECT_FALSE(mWindow->HasSheet());
}

TEST_F(CSheetProgressTest, ShownByTheTimerOrAtOnce)
{
    CSheetProgress delayed(mWindow);
    delayed.ShowAfterDelay(0.5);
    NMainLoop::RunFor(0.4);
    EXPECT_FALSE(delayed.isVisible());
    // 0.4 + 0.2 = 0.6 seconds, just past the delay of 0.5.
    NMainLoop::RunFor(0.2);
    EXPECT_TRUE(delayed.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(mWindow->GetSheet(), &delayed);
    EXPECT_EQ(mWindow->GetProgressBar(), delayed.GetProgressBar()) << "the window follows the sheet's bar";
    delayed.Close();
    EXPECT_FALSE(mWindow->HasSheet());
    EXPECT_EQ(mWindow->GetProgressBar(), nullptr);

    CSheetProgress atOnce(mWindow);
    atOnce.ShowAfterDelay(0.0);
    EXPECT_TRUE(atOnce.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no delay, no wait cursor";
    atOnce.Close();
}

TEST_F(CSheetProgressTest, ProgressAfterTheDelayShowsAtOnce)
{
    CSheetProgress sheet(mWindow);
    sheet.ShowAfterDelay(0.5);
    sheet.SetProgress(0.25f);
    EXPECT_FALSE(sheet.isVisible());

    NMainLoop::AdvanceClock(0.6); // time passes, the timer has not run
    sheet.SetProgress(0.3f);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The bar counts in percent: 0.3 becomes 30.
    EXPECT_EQ(sheet.GetProgressBar()->value(), 30);

    // A negative value means progress is unknown. Qt draws a bar as busy when its minimum and
    // maximum are both 0.
    sheet.SetProgress(-1.0f);
    EXPECT_TRUE(sheet.GetProgressBar()->IsBusy());
    EXPECT_EQ(sheet.GetProgressBar()->minimum(), 0);
    EXPECT_EQ(sheet.GetProgressBar()->maximum(), 0);
    sheet.Close();
}

TEST_F(CSheetProgressTest, AnotherCursorOnTopIsLeftAlone)
{
    auto* sheet = new CSheetProgress(mWindow);
    sheet->ShowAfterDelay(0.5);
    // The cross now lies above the sheet's wait cursor. Qt can only take off the top one, so Close
    // must leave the stack as it is.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    sheet->Close();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    // Once the other cursor is gone, the sheet takes its own off at the end.
    QApplication::restoreOverrideCursor();
    EXPECT_TRUE(WaitCursor());
    delete sheet;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
