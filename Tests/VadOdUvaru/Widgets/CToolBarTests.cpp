// The tool bar's items, actions and overflow menu.
#include "CCommandAction.h"
#include "CToolBar.h"
#include "CToolBarItem.h"
#include "CToolBarStyle.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace
{
// The command ids of the overflow menu's entries, 0 for a separator.
std::vector<int32_t> OverflowEntries(CToolBar& bar)
{
    // The caller owns the menu returned, and the unique_ptr frees it after the entries are read.
    // The ids are copied out before that.
    std::unique_ptr<QMenu> menu(bar.CreateOverflowMenu());
    std::vector<int32_t> entries;
    for (QAction* action : menu->actions())
    {
        auto* command = qobject_cast<CCommandAction*>(action);
        // An action that is neither a separator nor a command becomes -1, so an unexpected entry
        // makes the comparison fail instead of going unnoticed.
        entries.push_back(action->isSeparator() ? 0 : command != nullptr ? command->GetCommandID() : -1);
    }
    return entries;
}

// A bar of: Alpha | Beta, separator, Gamma (the last as a made button).
void FillBar(CToolBar& bar)
{
    bar.addAction(bar.AddItem(1, "Alpha", "AlphaHelp", ""));
    bar.addAction(bar.AddItem(2, "Beta", "BetaHelp", ""));
    bar.addSeparator();
    // AddItem registers an item and its action but does not place it in the bar. Alpha and Beta
    // are placed with addAction, while Gamma comes in as a widget, so the bar holds a widget
    // action for it and the overflow menu has to find its way back to command 3.
    bar.AddItem(3, "Gamma", "GammaHelp", "");
    bar.addWidget(bar.CreateToolButton(3, true));
}
} // namespace

TEST(CToolBar, OverflowMenuHoldsTheHiddenItems)
{
    GetTestApplication();
    CToolBar bar;
    FillBar(bar);
    bar.resize(900, 60);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_TRUE(OverflowEntries(bar).empty()) << "every item shows";
    EXPECT_TRUE(bar.ShowOverflowMenu(Qt::LeftButton)) << "handled without a menu";
    EXPECT_FALSE(bar.ShowOverflowMenu(Qt::RightButton));

    // Only the first item fits: the rest overflow, with their separator.
    QWidget* first = bar.widgetForAction(bar.GetItemAction(1));
    ASSERT_NE(first, nullptr);
    // The width ends 30 pixels after Alpha's right edge, which leaves Beta no room to show.
    bar.resize(first->geometry().right() + 30, 60);
    // The bar lays its items out again after the resize, not necessarily at once, so the test
    // waits until Beta is hidden before it reads the menu.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !bar.widgetForAction(bar.GetItemAction(2))->isVisibleTo(&bar); }));
    EXPECT_TRUE(first->isVisibleTo(&bar));
    EXPECT_EQ(OverflowEntries(bar), std::vector<int32_t>({2, 0, 3}));
}

TEST(CToolBar, OverflowButtonAndStyle)
{
    GetTestApplication();
    CToolBar bar;
    QToolButton* overflow = bar.GetOverflowButton();
    ASSERT_NE(overflow, nullptr);
    // This is the object name Qt gives a tool bar's own extension button, so the bar adapts that
    // button and does not add a second one.
    EXPECT_EQ(overflow->objectName(), "qt_toolbar_ext_button");
    EXPECT_FALSE(overflow->toolTip().isEmpty());
    EXPECT_FALSE(overflow->icon().isNull()) << "the bundle's overflow image";
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.isFloatable());
    EXPECT_EQ(bar.allowedAreas(), Qt::TopToolBarArea);
    EXPECT_EQ(bar.iconSize(), QSize(32, 32));

    CToolBarStyle style(nullptr, QSize(16, 24));
    // The extent is the image's height: 24 from a size of 16 by 24. The default QSize below is
    // invalid and leads to the fallback.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarExtensionExtent), 24);
    CToolBarStyle noImage(nullptr, QSize());
    EXPECT_GT(noImage.pixelMetric(QStyle::PM_ToolBarExtensionExtent), 0)
        << "Qt's own extent without an image";
}

TEST(CToolBar, ItemActions)
{
    GetTestApplication();
    CToolBar bar;
    // The QPointer turns null when the action is destroyed, which lets the test see the deletion
    // further down without touching freed memory.
    QPointer<QAction> old = bar.AddItem(7, "Seven", "SevenHelp", "");
    auto* command = qobject_cast<CCommandAction*>(old.data());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCommandID(), 7);
    EXPECT_EQ(old->parent(), &bar);
    EXPECT_FALSE(old->isEnabled()) << "no handler yet";

    int runs = 0;
    // Setting a callback is what enables the action. The button made next shares this action, so
    // triggering the action and pressing the button take the same path.
    bar.SetItemCallback(7, [&runs] { ++runs; });
    EXPECT_TRUE(old->isEnabled());
    QToolButton* button = bar.CreateToolButton(7, true);
    EXPECT_EQ(button->defaultAction(), old.data());
    EXPECT_TRUE(old->isCheckable());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    old->trigger();
    EXPECT_EQ(runs, 1);

    QAction* replacement = new QAction("Other");
    // The bar takes ownership: the replacement was created without a parent and has the bar as
    // parent afterwards. Pointers to the former action are dangling from here on.
    bar.SetItemAction(7, replacement);
    EXPECT_TRUE(old.isNull()) << "the old action is deleted";
    EXPECT_EQ(bar.GetItemAction(7), replacement);
    EXPECT_EQ(replacement->parent(), &bar);
    EXPECT_EQ(bar.GetItemAction(8), nullptr);
    bar.SetItemCallback(8, [] {}); // unknown id: nothing
    bar.SetItemCallback(7, [] {}); // not a command action: nothing
}

TEST(CToolBar, ItemWidgets)
{
    GetTestApplication();
    CToolBar bar;
    QPointer<QLabel> field = new QLabel("search");
    CToolBarItem* item = bar.CreateSearchItem("Filter", "FilterHelp", field);
    EXPECT_EQ(item->GetLabel(), NString("Filter"));
    EXPECT_EQ(item->toolTip(), "FilterHelp");
    EXPECT_EQ(item->GetImageWidget(), field.data());

    QPointer<QWidget> replacement = new QWidget();
    item->SetImageWidget(replacement);
    EXPECT_TRUE(field.isNull()) << "the old image widget is deleted";
    // The image widget is not a direct child of the item; one container widget lies between them.
    EXPECT_EQ(replacement->parentWidget()->parentWidget(), item);

    CToolBarItem plain;
    // An item built without an image widget still returns one, 10 by 10 pixels in size.
    EXPECT_NE(plain.GetImageWidget(), nullptr) << "a placeholder stands in";
    EXPECT_EQ(plain.GetImageWidget()->size(), QSize(10, 10));
}
