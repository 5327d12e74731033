/*
 * Exercises a library tool bar whose buttons stand for commands kept in the shared command centre.
 * The fixture creates an action for each command and then the bar. A test gives some commands a
 * handler through Answer, calls UpdateItems, and checks what the buttons show or which commands
 * their clicks run. The flag passed to UpdateItems governs the filter field, while the tools go by
 * their own commands. The last test places the bar in a real window to check that everything fits.
 */
#include "CToolBarLibrary.h"

#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CSearchField.h"
#include "CToolBarItem.h"
#include "QtConversions.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Icons are compared as pixels of one fixed size, because two icons loaded separately have
// different cache keys even when they show the same picture.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(32, 32)).toImage(); }

// The command centre's actions of the bar's commands, none answered yet;
// ran counts the commands run through them.
class CToolBarLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        // The actions come before the bar, so each command it lists already has one when the bar
        // is built.
        for (int32_t id : CToolBarLibrary::GetItemIDs())
            CCommandCentre::Get()->CreateAction(id, "Command");
        bar = std::make_unique<CToolBarLibrary>();
    }

    // In the test that hands the bar to a window the pointer is already empty, and the reset does
    // nothing.
    void TearDown() override { bar.reset(); }

    // The panel answers the command (enabling it), optionally checked.
    void Answer(int32_t id, bool checked = false)
    {
        CCommandAction* action = CCommandCentre::Get()->GetAction(id);
        action->SetAction([this, id] { ran.push_back(id); });
        action->SetChecked(checked);
    }

    std::unique_ptr<CToolBarLibrary> bar;
    std::vector<int32_t> ran;
};

TEST_F(CToolBarLibraryTest, ItemsStandInOrderAndRunTheMenuCommands)
{
    std::vector<int32_t> order;
    // Both hold the number of buttons seen before the item, not its index in the bar. Six tools
    // give 6 for the separator, and two more buttons after it give 8 for the spacer.
    int separatorAt = -1, spacerAt = -1;
    const QList<QAction*> placed = bar->actions();
    for (QAction* action : placed)
    {
        QWidget* widget = bar->widgetForAction(action);
        // The filter item matches none of these branches and is left out of the order; it is
        // checked on its own below as the last action.
        if (action->isSeparator())
            separatorAt = int(order.size());
        else if (widget != nullptr && widget->inherits("CHSpacer"))
            spacerAt = int(order.size());
        else if (auto* button = qobject_cast<QToolButton*>(widget))
            order.push_back(qobject_cast<CCommandAction*>(button->defaultAction())->GetCommandID());
    }
    EXPECT_EQ(order,
              (std::vector<int32_t>{1400, 1401, 1402, 1403, 1404, 1405, 1201, 1202, 1204, 1205, 1206}));
    EXPECT_EQ(separatorAt, 6);
    EXPECT_EQ(spacerAt, 8);
    EXPECT_EQ(bar->widgetForAction(placed.back()), bar->GetFilterItem());
    EXPECT_EQ(bar->GetFilterItem()->GetImageWidget(), bar->GetSearchField());
    EXPECT_EQ(Text(bar->GetFilterItem()->GetLabel()), "Filter");
    // Just the tools 1400 to 1405 are checkable. Command 1204 can be checked too, but its button
    // shows that by changing its text and icon.
    for (int32_t id : CToolBarLibrary::GetItemIDs())
        EXPECT_EQ(bar->GetItemButton(id)->isCheckable(), id >= 1400 && id <= 1405) << id;

    // A click runs whatever answers the command now, as the menu would.
    Answer(1205);
    Answer(1402);
    // A click on a disabled button is ignored, so the bar takes over the new state of the commands
    // before the clicks.
    bar->UpdateItems(true);
    bar->GetItemButton(1205)->click();
    bar->GetItemButton(1402)->click();
    // An unanswered command does nothing.
    bar->GetItemButton(1206)->click();
    EXPECT_EQ(ran, (std::vector<int32_t>{1205, 1402}));
}

TEST_F(CToolBarLibraryTest, AerialButtonOffersTheOtherMap)
{
    const QImage aerialOn = IconImage(CToolBar::GetBundleIcon("ToolbarLibraryAerialOn.png"));
    const QImage aerialOff = IconImage(CToolBar::GetBundleIcon("ToolbarLibraryAerialOff.png"));
    // Two images that failed to load would be equal, and the icon checks below would then prove
    // nothing.
    ASSERT_FALSE(aerialOn.isNull());
    ASSERT_NE(aerialOn, aerialOff);
    QAction* aerial = bar->GetItemAction(1204);

    Answer(1204, true);
    bar->UpdateItems(true);
    // A checked command means that the aerial map is showing, so the button offers the way back to
    // the plain map.
    EXPECT_EQ(aerial->text(), "Maps");
    EXPECT_EQ(IconImage(aerial->icon()), aerialOff);

    Answer(1204, false);
    bar->UpdateItems(true);
    EXPECT_EQ(aerial->text(), "Aerial");
    EXPECT_EQ(IconImage(aerial->icon()), aerialOn);
    EXPECT_TRUE(aerial->isEnabled());
}

TEST_F(CToolBarLibraryTest, ToolsFollowTheirCommandsAndTheFilterTheWindow)
{
    // A panel without a map answers no map command.
    bar->UpdateItems(false);
    // No command has been given a handler yet in this test, so each tool is expected disabled and
    // unchecked.
    for (int32_t id = 1400; id <= 1405; ++id)
    {
        EXPECT_FALSE(bar->GetItemAction(id)->isEnabled()) << id;
        EXPECT_FALSE(bar->GetItemAction(id)->isChecked()) << id;
    }
    EXPECT_FALSE(bar->GetFilterItem()->isEnabled());

    // A map panel: the tools are enabled, the current one checked.
    for (int32_t id = 1400; id <= 1405; ++id)
        Answer(id, id == 1403);
    bar->UpdateItems(true);
    for (int32_t id = 1400; id <= 1405; ++id)
    {
        EXPECT_TRUE(bar->GetItemAction(id)->isEnabled()) << id;
        EXPECT_EQ(bar->GetItemAction(id)->isChecked(), id == 1403) << id;
    }
    EXPECT_TRUE(bar->GetFilterItem()->isEnabled());
    EXPECT_TRUE(bar->GetSearchField()->isEnabled());

    // A sheet over the window: the filter is disabled, the tools follow
    // their commands.
    bar->UpdateItems(false);
    EXPECT_FALSE(bar->GetSearchField()->isEnabled());
    // Command 1400 still has its handler and stays enabled although the flag is false. Command
    // 1201 was not answered in this test.
    EXPECT_TRUE(bar->GetItemAction(1400)->isEnabled());
    EXPECT_FALSE(bar->GetItemAction(1201)->isEnabled());
}
} // namespace

TEST_F(CToolBarLibraryTest, EveryItemFitsTheWindowsPreferredWidth)
{
    // The library window's preferred width: no item, the filter field last
    // least of all, goes behind the overflow button.
    QMainWindow window;
    // The window becomes the bar's parent and deletes it, so the unique_ptr must give it up or the
    // bar would be deleted twice.
    CToolBarLibrary* placed = bar.release();
    window.addToolBar(placed);
    window.setCentralWidget(new QWidget());
    window.resize(800, 600);
    window.show();
    // Lets the pending layout events run, since the sizes and the visibility checked below depend
    // on them.
    QApplication::processEvents();
    // The checks that follow only mean something if the bar really has the full 800 pixels.
    ASSERT_EQ(placed->width(), 800);
    for (QAction* action : placed->actions())
    {
        if (QWidget* widget = placed->widgetForAction(action))
        {
            EXPECT_TRUE(widget->isVisibleTo(placed)) << widget->metaObject()->className();
        }
    }
    const QRect filter = placed->GetFilterItem()->geometry();
    EXPECT_LE(filter.right(), placed->width());
    // The filter must have its preferred width and not be squeezed in order to fit.
    EXPECT_EQ(placed->GetFilterItem()->width(), placed->GetFilterItem()->sizeHint().width());
    // The bar may have no overflow button at all, which also counts as everything fitting.
    if (QToolButton* overflow = placed->GetOverflowButton())
    {
        EXPECT_FALSE(overflow->isVisibleTo(placed));
    }
}
