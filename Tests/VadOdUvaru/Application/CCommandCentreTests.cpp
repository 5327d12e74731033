#include "CCommandCentre.h"

#include "CApplication.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Application commands of the tests.
constexpr int32_t kWindowCommand = 1001;
// No window here lists this id, so it must stay disabled; GetEnabled would report it if an
// unanswered action were enabled.
constexpr int32_t kUnansweredCommand = 1002;

// GetEnabled walks this list front to back, so expected vectors have to name their ids in this
// order.
constexpr int32_t kAllCommands[] = {kCommandCut,      kCommandCopy,        kCommandPaste,
                                    kCommandClear,    kCommandSelectAll,   kCommandZoomWindow,
                                    kCommandMinimize, kCommandCloseWindow, kCommandActivate,
                                    kCommandQuit,     kWindowCommand,      kUnansweredCommand};
} // namespace

// A window that answers the commands listed in it and notes what it is
// asked and what it runs.
class CommandWindow : public CWindow
{
    Q_OBJECT

public:
    std::vector<int32_t> answered;
    std::vector<int32_t> asked;
    std::vector<int32_t> ran;

public slots:
    // Notes the question before deciding, so asked also holds the commands that are turned down.
    // An empty functor means "not answered here". The filled one captures a bare this and may only
    // run while the window lives.
    ActionFunctor GetCommandAction(CCommandAction* action)
    {
        int32_t commandID = action->GetCommandID();
        asked.push_back(commandID);
        if (std::find(answered.begin(), answered.end(), commandID) == answered.end())
            return ActionFunctor();
        return [this, commandID]() { ran.push_back(commandID); };
    }
};

class CCommandCentreTest : public ::testing::Test
{
protected:
    // Creating an action under an existing id replaces it, so no handler or shortcut of an earlier
    // test carries over.
    void SetUp() override
    {
        GetTestApplication();
        centre = CCommandCentre::Get();
        for (int32_t commandID : kAllCommands)
            centre->CreateAction(commandID, "");
    }

    // Returns false if the window does not become active within Qt's default wait. Callers assert
    // on it, since setFocus in an inactive window does not yet give the widget the focus.
    static bool Activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // The ids among all whose actions are enabled.
    std::vector<int32_t> GetEnabled() const
    {
        std::vector<int32_t> enabled;
        for (int32_t commandID : kAllCommands)
            if (centre->IsActionEnabled(commandID))
                enabled.push_back(commandID);
        return enabled;
    }

    CCommandCentre* centre = nullptr;
};

TEST_F(CCommandCentreTest, FocusWidgetAnswersBeforeItsWindowAndTheApplicationLast)
{
    auto* window = new CommandWindow();
    window->answered = {kCommandCut, kWindowCommand};
    auto* edit = new QLineEdit("scissors", window);
    window->setCentralWidget(edit);
    ASSERT_TRUE(Activate(window));
    edit->setFocus();
    ASSERT_EQ(centre->GetTrackedWidget(), edit);
    // Drops the questions asked during activation, so the count below covers the one UpdateActions
    // pass.
    window->asked.clear();
    centre->UpdateActions();

    // The field answers the text commands itself; the window its own command
    // and zoom, minimise and close; the application activate and quit.
    EXPECT_EQ(GetEnabled(),
              (std::vector<int32_t>{kCommandCut, kCommandCopy, kCommandPaste, kCommandClear,
                                    kCommandSelectAll, kCommandZoomWindow, kCommandMinimize,
                                    kCommandCloseWindow, kCommandActivate, kCommandQuit, kWindowCommand}));
    // The window lists Cut too, yet is not even asked: the search ends at the first widget that
    // answers.
    EXPECT_EQ(std::count(window->asked.begin(), window->asked.end(), kCommandCut), 0);

    edit->selectAll();
    // Cutting the selected text empties the field. Had the window run the command, it would also
    // stand in ran below.
    centre->GetAction(kCommandCut)->trigger();
    EXPECT_EQ(edit->text(), "");
    centre->GetAction(kWindowCommand)->trigger();
    EXPECT_EQ(window->ran, std::vector<int32_t>{kWindowCommand});

    delete window;
}

TEST_F(CCommandCentreTest, ModalDialogHidesItsParentWindow)
{
    auto* window = new CommandWindow();
    window->answered = {kWindowCommand};
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(centre->IsActionEnabled(kWindowCommand));

    // The dialog is a child of the window, so deleting the window at the end deletes the dialog
    // and its field too.
    auto* dialog = new QDialog(window);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* edit = new QLineEdit(dialog);
    (new QVBoxLayout(dialog))->addWidget(edit);
    ASSERT_TRUE(Activate(dialog));
    edit->setFocus();
    // The focus may have moved without an event reaching the centre when the
    // window system kept the parent active.
    centre->UpdateActions(true);
    ASSERT_EQ(centre->GetTrackedWidget(), edit);

    // The window's own command, zoom, minimise and close are missing although the window is the
    // dialog's parent.
    EXPECT_EQ(GetEnabled(), (std::vector<int32_t>{kCommandCut, kCommandCopy, kCommandPaste, kCommandClear,
                                                  kCommandSelectAll, kCommandActivate, kCommandQuit}));
    delete window;
}

TEST_F(CCommandCentreTest, WithoutWindowsOnlyTheApplicationAnswers)
{
    centre->UpdateActions(true);
    EXPECT_EQ(centre->GetTrackedWidget(), nullptr);
    EXPECT_EQ(GetEnabled(), (std::vector<int32_t>{kCommandActivate, kCommandQuit}));
}

TEST_F(CCommandCentreTest, PlainMainWindowClosesButDoesNotZoom)
{
    // Not a CWindow, so the zoom and minimise answers that CommandWindow inherits are absent,
    // while close is still answered.
    auto* window = new QMainWindow();
    ASSERT_TRUE(Activate(window));
    EXPECT_FALSE(centre->IsActionEnabled(kCommandZoomWindow));
    EXPECT_FALSE(centre->IsActionEnabled(kCommandMinimize));
    EXPECT_TRUE(centre->IsActionEnabled(kCommandCloseWindow));
    delete window;
}

TEST_F(CCommandCentreTest, DestroyingTheFocusedWidgetAsksTheChainAgain)
{
    auto* window = new CommandWindow();
    window->answered = {kWindowCommand};
    // The holder stays alive between field and window, so a tracked widget can still be found
    // after the field is gone.
    auto* holder = new QWidget(window);
    auto* edit = new QLineEdit(holder);
    window->setCentralWidget(holder);
    ASSERT_TRUE(Activate(window));
    edit->setFocus();
    ASSERT_TRUE(centre->IsActionEnabled(kCommandCut));

    delete edit;
    // Delivers what the deletion posted, so the checks below see the state after any deferred
    // update.
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(centre->GetTrackedWidget(), nullptr);
    EXPECT_FALSE(centre->IsActionEnabled(kCommandCut));
    EXPECT_TRUE(centre->IsActionEnabled(kWindowCommand));
    delete window;
}

TEST_F(CCommandCentreTest, DestroyedWindowLeavesNoLiveHandler)
{
    auto* window = new CommandWindow();
    window->answered = {kWindowCommand};
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(centre->IsActionEnabled(kWindowCommand));
    // A copy of the handler, kept on purpose beyond the life of its window.
    ActionFunctor zoom = centre->GetAction(kCommandZoomWindow)->GetAction();
    ASSERT_TRUE(bool(zoom));

    window->close(); // deletes the window
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(centre->IsActionEnabled(kWindowCommand));
    EXPECT_FALSE(centre->IsActionEnabled(kCommandZoomWindow));
    // A handler kept from before holds the window weakly.
    zoom();
    // The functor for this command captured the raw window pointer, so the trigger must not reach
    // it any more.
    centre->GetAction(kWindowCommand)->trigger();
}

TEST_F(CCommandCentreTest, CreatingAnActionAgainReplacesTheOld)
{
    // A QPointer becomes null when its object is destroyed, which shows that the old action is
    // deleted and not merely unregistered.
    QPointer<CCommandAction> old = centre->GetAction(kWindowCommand);
    CCommandAction* replacement =
        centre->CreateActionWithShortcut(kWindowCommand, "", QKeySequence("Ctrl+J"));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(centre->GetAction(kWindowCommand), replacement);
    EXPECT_EQ(replacement->shortcut(), QKeySequence("Ctrl+J"));
    // No action was created for this id: the lookup gives null and the enabled query gives false.
    EXPECT_EQ(centre->GetAction(4242), nullptr);
    EXPECT_FALSE(centre->IsActionEnabled(4242));
}

TEST(CCommandAction, EnabledExactlyWhileItHasAHandler)
{
    GetTestApplication();
    CCommandAction action(7, nullptr);
    EXPECT_EQ(action.GetCommandID(), 7);
    EXPECT_FALSE(action.isEnabled());
    action.PerformAction(); // an empty handler does nothing

    int runs = 0;
    action.SetAction([&runs]() { ++runs; });
    EXPECT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(runs, 1);

    // An empty functor serves as removal and disables the action again.
    action.SetAction(ActionFunctor());
    EXPECT_FALSE(action.isEnabled());

    // A plain QAction ignores a checked state while it is not checkable, so SetChecked has to make
    // it checkable as well.
    action.SetChecked(true);
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.IsChecked());
    action.SetTitle("Z\xC3\xBCrich");
    EXPECT_EQ(action.GetTitle(), NString("Z\xC3\xBCrich"));
}

#include "CCommandCentreTests.moc"
