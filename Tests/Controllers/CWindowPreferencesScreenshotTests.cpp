// The preferences window's pages and the about window, shown in real
// windows under an X server and grabbed. Runs only when started by the Xvfb
// test; the grabs are kept in the screenshot folder.
#include "AppTestSupport.h"
#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CApplication.h"
#include "CStackedWidget.h"
#include "CToolBarPreferences.h"
#include "CWidget.h"
#include "CWindowAbout.h"
#include "CWindowPreferences.h"
#include "NPreferences.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Grabs the window as the screen shows it, once it has been painted.
QImage Grab(QWidget* window, const char* name)
{
    // Repaints at once instead of queueing a paint, then lets pending events run, so that the grab
    // doesn't catch the page shown before.
    window->repaint();
    QCoreApplication::processEvents();
    // Reads the pixels from the screen rather than rendering the widget, so the window has to be
    // exposed before this is called.
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    // With no folder set the grab is still taken and returned, so the callers' null checks work
    // either way.
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/" + name + ".png");
    return shot;
}

// No event loop runs in these tests, and processEvents() leaves deferred deletions pending, so
// they are delivered explicitly.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

TEST(PreferencesScreenshot, EveryPage)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder test;
    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
    // A fixed date keeps the stored last check the same from run to run. It is removed again at
    // the end of the test.
    NPreferences::Get()->SetValue(kPrefUpdateLastCheck, NVariant(NDate(NTime(818000000.0))));

    // Alt is reported only while Get() builds the window, which brings in the debug page triggered
    // below.
    CApplication::Get()->SetKeyStateFunction([] { return Qt::AltModifier; });
    CWindowPreferences* window = CWindowPreferences::Get();
    CApplication::Get()->SetKeyStateFunction({});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::pair<int32_t, const char*> pages[] = {
        {kPreferencesPageGeneral, "PreferencesGeneral"}, {kPreferencesPageRouting, "PreferencesRouting"},
        {kPreferencesPageStyle, "PreferencesStyle"},     {kPreferencesPageDevice, "PreferencesDevice"},
        {kPreferencesPageUpdate, "PreferencesUpdate"},   {kPreferencesPageDebug, "PreferencesDebug"},
    };
    for (const auto& [id, name] : pages)
    {
        window->GetToolBar()->GetItemAction(id)->trigger();
        // Stops at a wrong page, so that no picture is saved under another page's name.
        ASSERT_EQ(window->GetPages()->currentWidget(), window->GetPage(id));
        const QImage shot = Grab(window, name);
        EXPECT_FALSE(shot.isNull()) << name;
    }
    window->close();
    DeleteClosedWindows();
    NPreferences::Get()->RemoveValue(kPrefUpdateLastCheck);
}

TEST(PreferencesScreenshot, AboutWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    AppTestFolder test;
    CWindowAbout* window = CWindowAbout::Get();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(Grab(window, "AboutWindow").isNull());
    window->close();
    DeleteClosedWindows();
}
