/*
 * Exercises menus through a real popup, their action lists and a grab. The popup test queues a
 * zero timer that fires inside PopUp's event loop, records what the shortcuts and cursor are
 * there, and hides the menu so that PopUp returns. Command items come from the CCommandCentre
 * singleton, so an action created there under an ID turns up in each menu that asks for it.
 */
#include "CMenu.h"

#include "CCommandCentre.h"
#include "CMenuBar.h"
#include "QtTestApplication.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<bool> SeparatorPattern(const QMenu& menu)
{
    std::vector<bool> pattern;
    for (QAction* action : menu.actions())
        pattern.push_back(action->isSeparator());
    return pattern;
}
} // namespace

TEST(CMenu, PopUpTakesShortcutsAwayWhileOpenAndGivesThemBack)
{
    GetTestApplication();
    CMenu menu("Context");
    QAction* twoKeys = menu.addAction("Two keys");
    twoKeys->setShortcuts({QKeySequence("Ctrl+K"), QKeySequence("Ctrl+Shift+K")});
    QAction* noKeys = menu.addAction("No keys");
    QPointer<QAction> goesAway = menu.addAction("Goes away");
    goesAway->setShortcut(QKeySequence("Ctrl+G"));

    bool ranInside = false;
    QList<QKeySequence> insideShortcuts;
    Qt::CursorShape insideCursor = Qt::BlankCursor;
    // Must be queued before PopUp, which returns only once the menu is hidden; without the hide()
    // in the callback the test would hang.
    QTimer::singleShot(0, &menu,
                       [&]()
                       {
                           ranInside = true;
                           insideShortcuts = twoKeys->shortcuts();
                           if (QCursor* cursor = QGuiApplication::overrideCursor())
                               insideCursor = cursor->shape();
                           // An action may be deleted while the menu is open, so giving the
                           // shortcuts back must not touch one that has gone.
                           delete goesAway.data();
                           menu.hide();
                       });
    menu.PopUp(QPoint(20, 20));

    ASSERT_TRUE(ranInside);
    EXPECT_TRUE(insideShortcuts.isEmpty());
    EXPECT_EQ(insideCursor, Qt::ArrowCursor);
    EXPECT_EQ(twoKeys->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+K"), QKeySequence("Ctrl+Shift+K")}));
    EXPECT_TRUE(noKeys->shortcuts().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CMenu, RemoveTrailingSeparators)
{
    GetTestApplication();
    struct Case
    {
        std::vector<bool> before;
        std::vector<bool> after;
    };
    // Only the run at the end goes: item, sep, item, sep, sep keeps its inner separator and
    // becomes item, sep, item. A leading separator stays if an item follows it, and a menu of
    // nothing but separators ends up empty.
    const Case cases[] = {
        {{}, {}},
        {{true, true}, {}},
        {{false, true, false, true, true}, {false, true, false}},
        {{true, false}, {true, false}},
    };
    for (const Case& c : cases)
    {
        CMenu menu;
        for (bool separator : c.before)
            separator ? menu.AddSeparator() : menu.addAction("item");
        menu.RemoveTrailingSeparators();
        EXPECT_EQ(SeparatorPattern(menu), c.after);
    }
}

TEST(CMenu, MenuOfOnlySeparatorsDraws)
{
    GetTestApplication();
    CMenu menu("Empty");
    menu.AddSeparator();
    menu.AddSeparator();
    menu.adjustSize();
    EXPECT_FALSE(menu.grab().isNull());
}

TEST(CMenu, CommandsAreSharedAndFunctorItemsRunTheirFunctor)
{
    GetTestApplication();
    CCommandAction* shared = CCommandCentre::Get()->CreateAction(1301, "");
    CMenu first;
    CMenu second;
    EXPECT_EQ(first.AddCommand(1301), shared);
    EXPECT_EQ(second.AddAction(1301), shared);
    EXPECT_EQ(first.actions(), QList<QAction*>{shared});
    // No action was created under 1399, so the result is null and the menu still holds one action.
    EXPECT_EQ(first.AddCommand(1399), nullptr);
    EXPECT_EQ(first.actions().size(), 1);

    int runs = 0;
    CCommandAction* item = first.AddFunctorAction("", [&runs]() { ++runs; });
    EXPECT_EQ(item->GetCommandID(), 0);
    EXPECT_EQ(item->parent(), &first);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(runs, 1);
    // An empty functor still yields an item, but a disabled one.
    EXPECT_FALSE(first.AddItem("", ActionFunctor())->isEnabled());
}

TEST(CMenuBar, AddMenuAddsATitledMenu)
{
    GetTestApplication();
    CMenuBar bar;
    CMenu* menu = bar.AddMenu("NoSuchTitleKey");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar.actions(), QList<QAction*>{menu->menuAction()});
}
