// A library window with its menu bar and an open menu in a real X window;
// the screenshot is kept in TW_SCREENSHOT_DIR when that is set.
#include "CCommandCentre.h"
#include "CMenu.h"
#include "CMenuBar.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A window that answers one application command.
class MenuWindow : public CWindow
{
    Q_OBJECT

public slots:
    // Answers 1401 with a functor that does nothing and every other command with an empty one.
    // That difference alone should leave 1401 enabled and 1402 disabled once the actions are
    // updated.
    ActionFunctor GetCommandAction(CCommandAction* action)
    {
        if (action->GetCommandID() == 1401)
            return []() {};
        return ActionFunctor();
    }
};

// The mean grey of a row of the image between two columns.
int MeanGrey(const QImage& image, int y, int left, int right)
{
    // The right column is excluded and the division is by right - left, so right must be greater
    // than left.
    int sum = 0;
    for (int x = left; x < right; ++x)
        sum += qGray(image.pixel(x, y));
    return sum / (right - left);
}
} // namespace

TEST(CMenu, OpenMenuInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    CCommandCentre* centre = CCommandCentre::Get();
    centre->CreateActionWithShortcut(1401, "", QKeySequence("Ctrl+O"))->SetTitle("Open answered command");
    centre->CreateAction(1402, "")->SetTitle("Unanswered command");
    centre->CreateActionWithStandardKey(kCommandCloseWindow, "", QKeySequence::Close)->SetTitle("Close");

    auto* window = new MenuWindow();
    auto* bar = new CMenuBar(window);
    window->setMenuBar(bar);
    CMenu* menu = bar->AddMenu("File");
    menu->setTitle("File");
    menu->AddCommand(1401);
    menu->AddCommand(1402);
    menu->AddSeparator();
    menu->AddCommand(kCommandCloseWindow);
    // Two separators end the menu here, so that RemoveTrailingSeparators has more than one to take
    // away; the one between the commands must stay.
    menu->AddSeparator();
    menu->AddSeparator();
    menu->RemoveTrailingSeparators();
    window->setCentralWidget(new QLabel("Library window", window));
    window->setGeometry(40, 40, 420, 260);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    centre->UpdateActions(true);
    ASSERT_TRUE(centre->IsActionEnabled(1401));
    ASSERT_FALSE(centre->IsActionEnabled(1402));

    QImage shot;
    QRect menuRect;
    // Armed before PopUp, because PopUp returns only after the menu is hidden, and this callback
    // does the hiding. The menu's rectangle is read while it is still open. Grabbing window 0
    // takes the whole screen, so the menu's own top-level window is in the picture and global
    // coordinates serve as pixel coordinates.
    QTimer::singleShot(300, menu,
                       [&]()
                       {
                           menuRect = menu->geometry();
                           shot = window->screen()->grabWindow(0).toImage();
                           menu->hide();
                       });
    menu->PopUp(window->mapToGlobal(QPoint(20, 30)));
    ASSERT_FALSE(shot.isNull());
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/MenuScreenshot.png");

    // The enabled item's text is darker than the disabled one's.
    QRect first = menu->actionGeometry(menu->actions().at(0)).translated(menuRect.topLeft());
    // actionGeometry is relative to the menu; adding its top left corner on the screen gives the
    // place in the shot.
    QRect second = menu->actionGeometry(menu->actions().at(1)).translated(menuRect.topLeft());
    int darkestFirst = 255;
    int darkestSecond = 255;
    for (int dy = 0; dy < first.height(); ++dy)
    {
        // Rows that cross the text have a lower mean than blank ones, so the minimum over the
        // item's height stands for its text. The inset of 4 pixels keeps the item's edges out of
        // the mean.
        darkestFirst =
            std::min(darkestFirst, MeanGrey(shot, first.top() + dy, first.left() + 4, first.right() - 4));
        darkestSecond =
            std::min(darkestSecond, MeanGrey(shot, second.top() + dy, second.left() + 4, second.right() - 4));
    }
    EXPECT_LT(darkestFirst, darkestSecond);
    // Two commands, one separator and the close command remain.
    EXPECT_EQ(menu->actions().size(), 4);
    delete window;
}

#include "MenuScreenshotTests.moc"
