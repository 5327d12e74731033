/*
 * Checks the behaviour that windows and dialogs share: saved geometry, fades, attached sheets,
 * closing, zooming, task-bar progress and the placing of dialogs. Windows are made with new and
 * deleted by hand, except where closing is itself the thing that deletes them. Fades and exposure
 * need a running event loop, so the tests wait through QTest before they check the outcome. The
 * task-bar test swaps a recorder into the shared application object and takes it out again at its
 * end.
 */
#include "CAbstractWindow.h"

#include "CAbstractSheet.h"
#include "CApplication.h"
#include "CDialog.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// A window that counts its sheet hooks.
class SheetWindow : public CWindow
{
public:
    int began = 0;
    int ended = 0;

    // Counting the calls, not just noting them, lets the test see that replacing one sheet by
    // another does not count as an end.
    void SheetBegan() override { ++began; }
    void SheetEnded() override { ++ended; }
};

// Notes what the window's task-bar button was told.
class RecordingTaskbar : public CTaskbarList
{
public:
    std::vector<int32_t> states;
    std::vector<std::pair<uint64_t, uint64_t>> values;

    // The widget is ignored, as one window reports at a time; the vectors keep the order of the
    // calls.
    void SetProgressState(QWidget*, int32_t state) override { states.push_back(state); }
    void SetProgressValue(QWidget*, uint64_t completed, uint64_t total) override
    {
        values.emplace_back(completed, total);
    }
};

// Runs the event loop while it waits, which the fade needs to advance. Gives false if the fade is
// still going after two seconds.
bool WaitForFadeEnd(const CAbstractWindow& window)
{
    return QTest::qWaitFor([&window]() { return !window.IsFading(); }, 2000);
}
} // namespace

TEST(CAbstractWindow, GeometryIsSavedAndRestored)
{
    GetTestApplication();
    auto* window = new CWindow();
    window->setGeometry(60, 70, 320, 210);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Read back after exposure, because the window system may have adjusted the geometry that was
    // asked for.
    QRect saved = window->geometry();
    NDictionary state = window->SaveState();
    ASSERT_TRUE(state.HasKey(kWindowGeometryKey));
    EXPECT_GT(state.GetData(kWindowGeometryKey).GetSize(), 0);

    window->setGeometry(10, 20, 200, 150);
    EXPECT_EQ(window->RestoreState(state), 0);
    EXPECT_EQ(window->geometry(), saved);

    // A dictionary without the key leaves the window where it is.
    EXPECT_EQ(window->RestoreState(NDictionary()), 0);
    EXPECT_EQ(window->geometry(), saved);
    delete window;
}

TEST(CAbstractWindow, FadesEndOpaqueWhetherShownOrHidden)
{
    GetTestApplication();
    auto* window = new CWindow();
    // 20 milliseconds, far below the limit in WaitForFadeEnd.
    window->SetFadeDuration(0.02);

    window->SetVisible(true, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsFading());
    ASSERT_TRUE(WaitForFadeEnd(*window));
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    window->SetVisible(false, true);
    // A faded hide keeps the window visible until the fade ends, and then resets the opacity to 1
    // so that a later plain show is not transparent.
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(WaitForFadeEnd(*window));
    EXPECT_FALSE(window->isVisible());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    // A plain show after the fade is fully opaque; a fade cut short by a
    // plain show leaves the window shown.
    window->SetVisible(true);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    // No events run between these two calls, so the fade is certainly unfinished when the plain
    // show cancels it.
    window->SetVisible(false, true);
    window->SetVisible(true);
    EXPECT_FALSE(window->IsFading());
    EXPECT_TRUE(window->isVisible());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    delete window;
}

TEST(CAbstractWindow, SheetsAttachDetachAndOutliveEachOther)
{
    GetTestApplication();
    auto* window = new SheetWindow();
    auto first = std::make_unique<CAbstractSheet>(window);
    auto second = std::make_unique<CAbstractSheet>(window);
    EXPECT_EQ(first->GetOwnerWindow(), window);

    first->AttachToWindow();
    EXPECT_EQ(window->GetSheet(), first.get());
    EXPECT_EQ(window->began, 1);
    // A second sheet over the first: the first finishing leaves the second.
    second->AttachToWindow();
    // The first sheet is no longer the current one, so its detaching must neither clear the second
    // nor count as an end.
    first->DetachFromWindow();
    EXPECT_EQ(window->GetSheet(), second.get());
    second->DetachFromWindow();
    EXPECT_FALSE(window->HasSheet());
    EXPECT_EQ(window->ended, 1);

    // A sheet that goes while shown leaves no sheet behind.
    second->AttachToWindow();
    second.reset();
    EXPECT_FALSE(window->HasSheet());

    // A window that goes first leaves its sheets without an owner.
    delete window;
    // The sheets belong to the unique_ptrs, so this one outlives the window. Attaching it without
    // an owner must do no harm.
    EXPECT_EQ(first->GetOwnerWindow(), nullptr);
    first->AttachToWindow();

    // A plain QWidget is not one of the library's windows, so the sheet gets no owner.
    QWidget plain;
    CAbstractSheet unowned(&plain);
    EXPECT_EQ(unowned.GetOwnerWindow(), nullptr);
    unowned.AttachToWindow();
}

TEST(CWindow, ClosingDeletesTheWindowAtOnce)
{
    GetTestApplication();
    // The QPointer turns null when the window is destroyed. It is checked straight after close
    // with no event loop in between, so a deletion put off with deleteLater would fail here.
    QPointer<CWindow> window = new CWindow();
    window->show();
    window->close();
    EXPECT_TRUE(window.isNull());
}

TEST(CWindow, ZoomTogglesAndMinimizeSets)
{
    GetTestApplication();
    auto* window = new CWindow();
    window->show();
    window->Zoom();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    window->Zoom();
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    window->Minimize();
    // Compares the whole state, so no maximized flag may be left over from the zooming.
    EXPECT_EQ(window->windowState(), Qt::WindowMinimized);
    window->BringToFront();
    EXPECT_FALSE(window->isMinimized());
    delete window;
}

TEST(CWindow, ProgressBarDrivesTheTaskbarButton)
{
    GetTestApplication();
    CApplication* application = CApplication::Get();
    ASSERT_NE(application, nullptr);
    auto owned = std::make_unique<RecordingTaskbar>();
    // Kept because ownership moves to the application; it is used only until the list is replaced
    // at the end.
    RecordingTaskbar* taskbar = owned.get();
    application->SetTaskbarList(std::move(owned));

    auto* window = new CWindow();
    QProgressBar bar;
    bar.setRange(0, 200);
    window->SetProgressBar(&bar);
    bar.setValue(50);
    bar.setValue(199);
    // The bar starts below its minimum, which is no progress.
    EXPECT_EQ(taskbar->values, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 100}, {25, 100}, {99, 100}}));

    // A range of 0 to 0 is Qt's busy bar, reported as indeterminate. Passing null then clears the
    // state and lets go of the bar, so the setValue after it adds no further state.
    bar.setRange(0, 0);
    window->SetProgressBar(&bar);
    window->SetProgressBar(nullptr);
    bar.setValue(0);
    EXPECT_EQ(taskbar->states, (std::vector<int32_t>{kTaskbarProgressIndeterminate, kTaskbarProgressNone}));

    delete window;
    // Takes the recorder out of the shared application, so that later tests do not report to it.
    application->SetTaskbarList(nullptr);
}

TEST(CDialog, ShowFixesTheSizeAndPlacesItInTheUpperThird)
{
    GetTestApplication();
    auto* dialog = new CDialog();
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QPushButton("Button", dialog));
    dialog->SetFixedSize(true);
    dialog->resize(300, 120);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->isSizeGripEnabled());
    QRect available = dialog->screen()->availableGeometry();
    QRect frame = dialog->frameGeometry();
    EXPECT_NEAR(frame.center().x(), available.center().x(), 1);
    // A third of the free height lies above the dialog: 900 available pixels and a frame of 150
    // give (900 - 150) / 3 = 250. The tolerance of 1 covers integer rounding.
    EXPECT_NEAR(frame.top() - available.top(), (available.height() - frame.height()) / 3, 1);
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // The dialog is never closed here, so delete-on-close does not act and it must be deleted by
    // hand.
    delete dialog;
}
