/*
 * Checks that a preferences tool bar chooses its pages from the keyboard modifiers held while it
 * is constructed, and that exactly one page stays checked afterwards. The modifiers come from a
 * function installed in the application object, so no real keys are needed. Small helpers build a
 * bar under given modifiers, collect the checked pages and find the button that belongs to a page.
 */
#include "CToolBarPreferences.h"

#include "CApplication.h"
#include "QtTestApplication.h"

#include <QActionGroup>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A bar made while the keyboard held the modifiers.
std::unique_ptr<CToolBarPreferences> MakeBar(Qt::KeyboardModifiers held)
{
    CApplication* application = CApplication::Get();
    application->SetKeyStateFunction([held] { return held; });
    auto bar = std::make_unique<CToolBarPreferences>();
    // The state function is needed only while the constructor runs. An empty one replaces it, so
    // bars made later do not see these modifiers.
    application->SetKeyStateFunction({});
    return bar;
}

std::vector<int32_t> CheckedPages(const CToolBarPreferences& bar)
{
    // Collects all the checked pages, so that none or two at once show up as a failure.
    std::vector<int32_t> checked;
    for (int32_t id : bar.GetPageIDs())
        if (bar.GetItemAction(id)->isChecked())
            checked.push_back(id);
    return checked;
}

// Finds the button through its default action, so that a test can click it as a user would; null
// means that the bar has no button for the page.
QToolButton* ButtonOf(const CToolBarPreferences& bar, int32_t id)
{
    for (QAction* action : bar.actions())
        if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action)))
            if (button->defaultAction() == bar.GetItemAction(id))
                return button;
    return nullptr;
}

TEST(CToolBarPreferencesTest, AltAtConstructionAddsTheDebugPage)
{
    GetTestApplication();
    struct Case
    {
        Qt::KeyboardModifiers held;
        std::vector<int32_t> pages;
    };
    // Alt alone decides: with or without Shift it adds page 2005, which makes six pages instead of
    // five.
    const Case cases[] = {
        {Qt::NoModifier, {2000, 2001, 2002, 2003, 2004}},
        {Qt::ShiftModifier, {2000, 2001, 2002, 2003, 2004}},
        {Qt::AltModifier, {2000, 2001, 2002, 2003, 2004, 2005}},
        {Qt::AltModifier | Qt::ShiftModifier, {2000, 2001, 2002, 2003, 2004, 2005}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(int(test.held));
        std::unique_ptr<CToolBarPreferences> bar = MakeBar(test.held);
        EXPECT_EQ(bar->GetPageIDs(), test.pages);
        EXPECT_EQ(bar->HasDebugItem(), test.pages.size() == 6);
        EXPECT_TRUE(bar->HasUpdateItem());
        EXPECT_EQ(bar->GetActionGroup()->actions().size(), qsizetype(test.pages.size()));
        EXPECT_EQ(bar->GetItemAction(2005) != nullptr, test.pages.size() == 6);
        for (int32_t id : test.pages)
            EXPECT_NE(ButtonOf(*bar, id), nullptr) << id;
    }
    // The key held later changes nothing.
    std::unique_ptr<CToolBarPreferences> bar = MakeBar(Qt::NoModifier);
    CApplication::Get()->SetKeyStateFunction([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    EXPECT_FALSE(bar->HasDebugItem());
    CApplication::Get()->SetKeyStateFunction({});
}

TEST(CToolBarPreferencesTest, ExactlyOnePageIsChecked)
{
    GetTestApplication();
    std::unique_ptr<CToolBarPreferences> bar = MakeBar(Qt::AltModifier);
    std::vector<int32_t> shown;
    for (int32_t id : bar->GetPageIDs())
        bar->SetItemCallback(id, [&shown, id] { shown.push_back(id); });

    bar->SelectPage(2000);
    EXPECT_EQ(CheckedPages(*bar), std::vector<int32_t>{2000});
    // The second 2001 clicks a page that is already checked, which must not uncheck it.
    for (int32_t id : {2003, 2005, 2001, 2001})
    {
        ButtonOf(*bar, id)->click();
        EXPECT_EQ(CheckedPages(*bar), std::vector<int32_t>{id});
        EXPECT_EQ(bar->GetSelectedPage(), id);
    }
    // Page 2000 is absent because SelectPage checks a page without running its callback, while a
    // repeated click runs it again.
    EXPECT_EQ(shown, (std::vector<int32_t>{2003, 2005, 2001, 2001}));
}
} // namespace
