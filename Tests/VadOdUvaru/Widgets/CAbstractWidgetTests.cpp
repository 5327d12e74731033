/*
 * Checks behaviour that library widgets share: tab order, finding the undo manager, draw state,
 * frame style, actions, palette colours and the layout painter. The tests call GetTestApplication
 * first, because Qt needs an application object before a widget can be built. Those that depend on
 * focus or on an active window go through Activate and stop if it fails; the tab order tests then
 * press real Tab keys with WalkTabs and compare the widgets reached. The layout painter factory is
 * state shared by the whole class, so the test that sets it also resets it.
 */
#include "CAbstractWidget.h"

#include "CFrame.h"
#include "CWidget.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Activation is granted by the window system some time after the request, so this waits and
// returns false on timeout. Callers assert the result, since focus and the active draw state
// depend on it.
bool Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The widgets that Tab reaches, one after the other, from the first.
std::vector<QWidget*> WalkTabs(QWidget* first, size_t count)
{
    std::vector<QWidget*> visited;
    first->setFocus();
    for (size_t n = 0; n < count; ++n)
    {
        // Focus is recorded before Tab is pressed, so the first entry is the starting widget and
        // the effect of the last Tab is not recorded. The window must be active: otherwise
        // focusWidget() may be null and keyClick has no target.
        visited.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return visited;
}
} // namespace

TEST(CAbstractWidget, TabOrderSkipsWidgetsWithoutTabFocusAndCloses)
{
    GetTestApplication();
    CWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new QLineEdit(&window);
    auto* b = new QLineEdit(&window);
    auto* c = new QLineEdit(&window);
    auto* label = new QLabel("no focus", &window);
    auto* clickOnly = new QLineEdit(&window);
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    for (QWidget* widget : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
                            static_cast<QWidget*>(label), static_cast<QWidget*>(clickOnly)})
        layout->addWidget(widget);
    ASSERT_TRUE(Activate(&window));

    // The label takes no focus and clickOnly takes it only by mouse, yet both are in the list. Tab
    // must pass over them: c, a, b. The fourth entry is c again, which shows that the order closes
    // into a ring.
    window.SetTabOrder({c, label, a, clickOnly, b});
    EXPECT_EQ(WalkTabs(c, 4), (std::vector<QWidget*>{c, a, b, c}));
}

TEST(CAbstractWidget, TabOrderFromGridRunsRowByRow)
{
    GetTestApplication();
    CWidget window;
    auto* grid = new QGridLayout(&window);
    auto* topLeft = new QLineEdit(&window);
    auto* topRight = new QLineEdit(&window);
    auto* bottomLeft = new QLineEdit(&window);
    // Placed in reverse of creation, so that the natural order differs.
    grid->addWidget(bottomLeft, 0, 0);
    // The variable names do not give the cells: bottomLeft is in row 0, topRight and topLeft in
    // row 1. Read row by row without the label, that gives bottomLeft, topRight, topLeft and then
    // bottomLeft again.
    grid->addWidget(new QLabel("label", &window), 0, 1);
    grid->addWidget(topRight, 1, 0);
    grid->addWidget(topLeft, 1, 1);
    ASSERT_TRUE(Activate(&window));

    window.SetTabOrderFromGrid(grid);
    EXPECT_EQ(WalkTabs(bottomLeft, 4), (std::vector<QWidget*>{bottomLeft, topRight, topLeft, bottomLeft}));
}

TEST(CAbstractWidget, UndoManagerIsTheEnclosingLibraryWindow)
{
    GetTestApplication();
    auto* window = new CWindow();
    auto* inWindow = new CWidget(window);
    // The cast turns the window pointer into its NUndoManager base, so that both sides of the
    // comparison have the same type.
    EXPECT_EQ(inWindow->GetUndoManager(), static_cast<NUndoManager*>(window));

    QWidget plainWindow;
    auto* inPlainWindow = new CWidget(&plainWindow);
    EXPECT_EQ(inPlainWindow->GetUndoManager(), nullptr);
    CWidget alone;
    EXPECT_EQ(alone.GetUndoManager(), nullptr);
    // Deletes inWindow too, as its child. The other widgets go with plainWindow and alone at the
    // end of the scope.
    delete window;
}

TEST(CAbstractWidget, DrawStateFollowsEnabledAndActiveWindow)
{
    GetTestApplication();
    CWidget window;
    auto* child = new CWidget(&window);
    // The window has not been shown yet, so it cannot be the active one.
    EXPECT_EQ(child->GetDrawState(), kDrawStateInactive);
    ASSERT_TRUE(Activate(&window));
    EXPECT_EQ(child->GetDrawState(), kDrawStateActive);
    // The window is still active here, so this shows that being disabled takes precedence over the
    // active window.
    child->setEnabled(false);
    EXPECT_EQ(child->GetDrawState(), kDrawStateDisabled);
}

TEST(CAbstractWidget, BoxFrameIsGreyAndFramelessHasNone)
{
    GetTestApplication();
    CFrame frame;
    // The argument is a frame style given as an int here and a bool further down, and the results
    // differ: the style yields a Box frame, true yields NoFrame.
    frame.SetFrameless(int(QFrame::Box) | int(QFrame::Plain));
    EXPECT_EQ(frame.frameShape(), QFrame::Box);
    EXPECT_TRUE(frame.testAttribute(Qt::WA_MacShowFocusRect));
    EXPECT_EQ(frame.palette().color(QPalette::Inactive, QPalette::WindowText),
              QColor::fromRgbF(0.5f, 0.5f, 0.5f));

    frame.SetFrameless(true);
    EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
    // A widget that is no frame ignores frame styles.
    CWidget widget;
    // Nothing is expected afterwards; the test passes if the call returns normally.
    widget.SetFrameless(int(QFrame::Box));
}

TEST(CAbstractWidget, ActionsAndColoursActOnTheWidget)
{
    GetTestApplication();
    CWidget widget;
    auto* edit = new QLineEdit("text", &widget);
    // SLOT names the slot as text that is looked up at run time, so a wrong name would show only
    // when trigger() leaves the text in place.
    QAction* action = widget.AddAction("Clear", edit, SLOT(clear()));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(widget.actions().contains(action));
    EXPECT_EQ(action->text(), "Clear");
    action->trigger();
    EXPECT_TRUE(edit->text().isEmpty());

    widget.SetBackgroundColor(QPalette::Window, NColor(0.0f, 0.0f, 1.0f, 1.0f));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(widget.GetPaletteColor(group, QPalette::Window), NColor(0.0f, 0.0f, 1.0f, 1.0f));

    widget.resize(120, 40);
    EXPECT_EQ(widget.GetBounds(), NRectangle(0.0f, 0.0f, 120.0f, 40.0f));
    EXPECT_EQ(widget.GetWidth(), 120.0f);
}

TEST(CAbstractWidget, LayoutPaintingInstallsAndRemovesThePainter)
{
    GetTestApplication();
    // QPointer turns null when its object is destroyed, so the test can see the painter's deletion
    // without touching freed memory.
    QPointer<QObject> made;
    CAbstractWidget::SetLayoutPainterFactory(
        [&made](QWidget*)
        {
            made = new QObject();
            return made.data();
        });
    {
        CWidget widget;
        widget.SetLayoutPainting(true);
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(made->parent(), &widget);
        EXPECT_TRUE(widget.IsLayoutPainting());
        widget.SetLayoutPainting(false);
        EXPECT_TRUE(made.isNull());
        // Switched on again so that the widget is destroyed while it still has a painter.
        widget.SetLayoutPainting(true);
    }
    // The painter dies with its widget.
    EXPECT_TRUE(made.isNull());
    // The lambda holds a reference to the local variable made, so it must not stay installed after
    // this test returns.
    CAbstractWidget::SetLayoutPainterFactory(CAbstractWidget::LayoutPainterFactory());
}
