// The dialog that offers a newer version, in a real window under Xvfb (the
// WebViewXvfb test): its layout on a screenshot, and the Skip and Later
// buttons.
#include "CPushButton.h"
#include "CSoftwareUpdate.h"
#include "CSoftwareUpdateDialog.h"
#include "CWebView.h"
#include "NPreferences.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The notes address is plain http, so the dialog leaves its web view empty. The version 3.6 is
// what Skip is expected to store.
NDictionary MakeEntry()
{
    NDictionary entry;
    entry.SetValue("appCast:updateVersion", NString("3.6"));
    entry.SetValue("appCast:updateInfo", NString("http://127.0.0.1:9/notes.html"));
    entry.SetValue("private:appName", NString("Tarnwick"));
    entry.SetValue("private:versionOld", NString("3.5"));
    entry.SetValue("private:versionNew", NString("3.6"));
    return entry;
}

class CSoftwareUpdateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, and no application object is created
        // without a display.
        if (getenv("TW_XVFB") == nullptr)
        {
            GTEST_SKIP() << "runs under Xvfb as WebViewXvfb";
        }
        GetTestApplication();
        // A version left over from an earlier run would break the check that Later stores nothing.
        NPreferences::Get()->RemoveValue(kSUSkipVersion);
    }
    void TearDown() override { NPreferences::Get()->RemoveValue(kSUSkipVersion); }
};
} // namespace

TEST_F(CSoftwareUpdateDialogTest, LayoutAndButtons)
{
    CSoftwareUpdate update;
    // The QPointer turns null when the dialog deletes itself, which is how the test notices that
    // it has closed.
    QPointer<CSoftwareUpdateDialog> dialog = new CSoftwareUpdateDialog(&update, MakeEntry());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    EXPECT_EQ(dialog->size(), QSize(590, 380));

    // Notes from a plain http address are not loaded; a local page stands in.
    CWebView* notes = dialog->findChild<CWebView*>();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->url().isEmpty());
    TempFolder folder;
    folder.Write("notes.html", "<html><body style=\"font-family:sans-serif\"><h3>Tarnwick 3.6</h3>"
                               "<ul><li>Faster maps</li><li>Route profiles</li></ul></body></html>");
    // Connected before the load starts, so the signal cannot be missed.
    QSignalSpy loaded(notes, &QWebEngineView::loadFinished);
    notes->LoadURL(NString((folder / "notes.html").c_str()));
    ASSERT_TRUE(loaded.wait(20000));

    for (CPushButton* button : {dialog->GetSkipButton(), dialog->GetLaterButton(), dialog->GetUpdateButton()})
    {
        EXPECT_GE(button->width(), 110);
        EXPECT_LT(button->geometry().bottom(), dialog->height());
    }
    EXPECT_TRUE(dialog->GetUpdateButton()->isDefault());
    // The notes are painted once some dark text shows in their frame.
    QImage shot;
    // A finished load does not mean a painted page, so the dialog is grabbed anew on each try
    // until dark pixels appear. shot is captured by reference and keeps the last picture for the
    // file below.
    auto hasText = [&]
    {
        shot = dialog->grab().toImage();
        // The picture shows the whole dialog, so the corner of the notes is first mapped into the
        // dialog's coordinates.
        const QRect area(notes->mapTo(dialog.data(), QPoint(0, 0)), notes->size());
        // Looking at every second pixel in both directions is enough to meet a letter and costs a
        // quarter of the work.
        for (int y = area.top(); y < area.bottom(); y += 2)
        {
            for (int x = area.left(); x < area.right(); x += 2)
            {
                // On the scale of 0 to 255 only clearly dark pixels count, not a light background.
                if (qGray(shot.pixel(x, y)) < 64)
                {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(hasText, 10000));
    if (const char* folderName = getenv("TW_SCREENSHOT_DIR"))
    {
        shot.save(QString(folderName) + "/SoftwareUpdateDialog.png");
    }

    // Later closes the dialog, which deletes itself; Skip also remembers.
    QTest::mouseClick(dialog->GetLaterButton(), Qt::LeftButton);
    // The wait runs the event loop, in which a deferred deletion can take place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_FALSE(NPreferences::Get()->HasValue(kSUSkipVersion));

    // The closed dialog is gone, so Skip needs a second one; the same pointer watches it.
    dialog = new CSoftwareUpdateDialog(&update, MakeEntry());
    dialog->show();
    QTest::mouseClick(dialog->GetSkipButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(NPreferences::Get()->GetValueString(kSUSkipVersion), NString("3.6"));
}
