/*
 * Tests the application class through a subclass whose start-up steps are recorded, made to fail
 * or passed to the real code by name. Some tests go through Run or Execute to see the steps as a
 * sequence; others call one step directly and examine the log, the preferences, the menus or the
 * windows. The single application object is shared by the tests of a process and keeps its
 * settings, so a test sets up what it relies on. Helper objects collect log lines and status
 * notices for as long as they live.
 */
#include "AppTestSupport.h"
#include "CAppConstants.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CLibrary.h"
#include "CMapLayer.h"
#include "CMapServer.h"
#include "COpenRequests.h"
#include "CMenuBar.h"
#include "CQuitSignals.h"
#include "CSoftwareUpdate.h"
#include "CTWApplication.h"
#include "CWindowAbout.h"
#include "CWindowLibrary.h"
#include "CWindowSplash.h"
#include "NDate.h"
#include "NPreferences.h"
#include "QtConversions.h"

#include <QMenu>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
// The application object of these tests: start-up steps that record their
// calls and run for real only when asked. A process has one (ctest runs each
// test in a process of its own); a test that finds another kind of
// application object skips.
class RecordingApplication : public CTWApplication
{
public:
    using CTWApplication::CTWApplication;

    std::vector<std::string> calls;
    // The status a step returns instead of running, by step name. It takes precedence over real.
    std::map<std::string, NStatus> failing;
    // Names of the steps that run the base class code. A step listed neither here nor in failing
    // does nothing and reports success.
    std::set<std::string> real;
    // The silent flags of the update checks asked for; none run.
    std::vector<bool> updateChecks;
    bool recordUpdateChecks = false;

    void CheckForUpdate(bool silent) override
    {
        if (recordUpdateChecks)
            updateChecks.push_back(silent);
        else
            CTWApplication::CheckForUpdate(silent);
    }

    NStatus RegisterDefaults() override
    {
        // The qualified call reaches the base class step; an unqualified one would come back to
        // this override and recurse without end.
        return Step("RegisterDefaults", [this] { return CTWApplication::RegisterDefaults(); });
    }
    NStatus RemoveStaleRegistryValues() override
    {
        return Step("RemoveStaleRegistryValues",
                    [this] { return CTWApplication::RemoveStaleRegistryValues(); });
    }
    NStatus PrepareCaches() override
    {
        return Step("PrepareCaches", [this] { return CTWApplication::PrepareCaches(); });
    }
    NStatus ConnectSignals() override
    {
        return Step("ConnectSignals", [this] { return CTWApplication::ConnectSignals(); });
    }
    NStatus BuildMenus() override
    {
        return Step("BuildMenus", [this] { return CTWApplication::BuildMenus(); });
    }
    NStatus FinishLaunch() override
    {
        return Step("FinishLaunch", [this] { return CTWApplication::FinishLaunch(); });
    }

private:
    NStatus Step(const char* name, const std::function<NStatus()>& step)
    {
        // Recorded before the outcome is decided, so a step that fails still counts as called.
        calls.push_back(name);
        if (auto it = failing.find(name); it != failing.end())
            return it->second;
        return real.count(name) != 0 ? step() : kNoErr;
    }
};

// Returns null when some other application object came first, since Qt allows one per process. The
// object is created on the first call and not deleted, so its recorded calls and settings pass
// from one test to the next.
RecordingApplication* GetShell()
{
    static RecordingApplication* shell = nullptr;
    if (shell == nullptr && QCoreApplication::instance() == nullptr)
    {
        // Qt keeps referring to argc and argv for as long as the application object lives, so they
        // are static and not locals.
        static int argc = 1;
        static char name[] = "TarnwickAppTests";
        static char* argv[] = {name, nullptr};
        shell = new RecordingApplication(argc, argv);
        shell->SetSingleInstance(false);
    }
    return shell;
}

// Declares the variable in the caller's scope and leaves the last semicolon to the caller.
// GTEST_SKIP returns from the current function, so this belongs directly in a test body; in a
// helper the test would run on with no shell.
#define REQUIRE_SHELL(shell)                                                                                 \
    RecordingApplication* shell = GetShell();                                                                \
    if (shell == nullptr)                                                                                    \
    GTEST_SKIP() << "needs a process of its own"

// Every line the data log is given while it lives.
class LogLines
{
public:
    LogLines()
    {
        CMapLayer::SetLogObserver([this](const NString& line) { lines.push_back(Text(line)); });
    }
    // The observer captures this object and must be removed before the lines it writes to are
    // gone.
    ~LogLines() { CMapLayer::SetLogObserver({}); }
    bool Has(const std::string& text) const
    {
        // Looks for a part of a line, so tests need not know what else the line contains.
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The notices the application shows in the status bar.
class StatusNotices
{
public:
    StatusNotices()
    {
        CTWApplication::SetStatusFunction(
            [this](const NString& text, int32_t kind) {
                notices.push_back({Text(text), kind});
            });
    }
    // The status function is static and would outlive this object, so it is reset here; a later
    // notice would otherwise write into a destroyed vector.
    ~StatusNotices() { CTWApplication::SetStatusFunction({}); }
    std::vector<std::pair<std::string, int32_t>> notices;
};

std::string Localised(const char* key) { return Text(CAppShell::GetString(key)); }

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged for an exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order is part of the expectation: tests compare the recorded calls with this list or with
// its first entries.
const std::vector<std::string> kAllSteps = {"RegisterDefaults", "RemoveStaleRegistryValues",
                                            "PrepareCaches",    "ConnectSignals",
                                            "BuildMenus",       "FinishLaunch"};
} // namespace

TEST(CTWApplication, StartUpRunsItsStepsInOrderUntilOneFails)
{
    REQUIRE_SHELL(shell);
    struct Case
    {
        const char* failing;
        size_t stepsRun;
    };
    // The count includes the failing step itself: ConnectSignals is fourth, so 4 calls are
    // recorded and two steps are left out. A failure in FinishLaunch gives the same 6 calls as
    // success, and only the returned status tells them apart.
    const Case cases[] = {{nullptr, 6}, {"RegisterDefaults", 1}, {"ConnectSignals", 4}, {"FinishLaunch", 6}};
    for (const Case& c : cases)
    {
        // The shell is the same object in each pass, so what the previous one left must go first.
        shell->calls.clear();
        shell->failing.clear();
        if (c.failing != nullptr)
            shell->failing[c.failing] = -13;
        // The failing step's status must come out of Run unchanged.
        EXPECT_EQ(shell->Run(), c.failing != nullptr ? -13 : kNoErr);
        EXPECT_EQ(shell->calls, std::vector<std::string>(kAllSteps.begin(), kAllSteps.begin() + c.stepsRun))
            << (c.failing != nullptr ? c.failing : "none");
    }
}

TEST(CTWApplication, SafeModeAndAnUnusableRendererSelectSoftwareWithTheirLogLines)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    // The step is called directly below, but it still goes through Step and would do nothing
    // unless named here.
    shell->real = {"RegisterDefaults"};
    NPreferences* preferences = NPreferences::Get();
    struct Case
    {
        bool shift;
        NVariant stored;
        int32_t expected;    // 0: whatever the default renderer is
        const char* logLine; // null: no renderer line
    };
    // Renderer codes are four characters packed into an integer, first character highest. That is
    // how 'abcd' becomes the 0x61626364 expected in the log line below.
    const int32_t soft = int32_t('soft');
    // Shift overrides a stored OpenGL choice; a stored software choice passes without a line about
    // the renderer; an unknown code falls back to software with a line. The string in the last row
    // has no fixed expected value, because the default renderer is not settled here.
    const Case cases[] = {
        {true, NVariant(int32_t('opgl')), soft, "Entering safe mode..."},
        {false, NVariant(soft), soft, nullptr},
        {false, NVariant(int32_t('abcd')), soft,
         "Renderer 0x61626364 no longer available, selecting software"},
        // A value of another type reads as the default, and start-up goes on.
        {false, NVariant(NString("fast")), 0, "\"MapRenderer\" has a value of the wrong type"},
    };
    for (const Case& c : cases)
    {
        LogLines log;
        // The function refers to the current row, so it is replaced on each pass and removed after
        // the loop.
        shell->SetKeyStateFunction([&c] { return c.shift ? Qt::ShiftModifier : Qt::NoModifier; });
        // Stored before the step runs, because the step reads this value and may replace it.
        preferences->SetValue(kPrefMapRenderer, c.stored);
        EXPECT_EQ(shell->RegisterDefaults(), kNoErr);
        if (c.expected != 0)
        {
            EXPECT_EQ(preferences->GetValueInt32(kPrefMapRenderer), c.expected);
        }
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE(log.Has(c.logLine)) << c.logLine;
        }
        if (c.expected == soft && c.logLine == nullptr)
        {
            // A software choice made by the user must not be reported as a fallback.
            EXPECT_FALSE(log.Has("no longer available"));
        }
        // Checked in both directions: the safe mode line appears with Shift and is absent without
        // it.
        EXPECT_EQ(log.Has("Entering safe mode"), c.shift);
        // Only one step runs here and not a whole start-up, so the test closes the splash itself.
        shell->CloseSplash();
    }
    // Safe mode's choice stays for the next start without Shift.
    shell->SetKeyStateFunction({});
    preferences->SetValue(kPrefMapRenderer, NVariant(soft));
    EXPECT_EQ(shell->RegisterDefaults(), kNoErr);
    EXPECT_EQ(preferences->GetValueInt32(kPrefMapRenderer), soft);
    shell->CloseSplash();
}

TEST(CTWApplication, MapFormatNoticesAreShownOnceAfterTheWindowNamingTheFileStem)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    StatusNotices status;
    shell->real = {"FinishLaunch"};
    // RegisterDefaults is not real in this test, so the splash is put up by hand. After Run it
    // must be gone.
    shell->ShowSplash();
    NFile newer("/maps/Alpine Trails.twmap");
    NFile older("/maps/Old Town.twmap");
    // The two messages differ in kind and name, so the checks after Run also show that the notices
    // keep their order of arrival.
    shell->HandleMessage(kMsgMapPackTooNew, &newer);
    shell->HandleMessage(kMsgMapPackTooOld, &older);
    // Nothing is shown while the start-up runs.
    EXPECT_TRUE(status.notices.empty());
    ASSERT_EQ(shell->GetQueuedNotices().size(), 2u);

    // FinishLaunch is the one real step of this run, and by its end the two queued notices have
    // been shown and the queue is empty.
    ASSERT_EQ(shell->Run(), kNoErr);
    ASSERT_EQ(status.notices.size(), 2u);
    EXPECT_NE(status.notices[0].first.find("Alpine Trails"), std::string::npos) << status.notices[0].first;
    // The stem is shown without its extension: "Alpine Trails", not "Alpine Trails.twmap".
    EXPECT_EQ(status.notices[0].first.find(".twmap"), std::string::npos);
    EXPECT_NE(status.notices[1].first.find("Old Town"), std::string::npos);
    EXPECT_EQ(status.notices[0].second, 1);
    // Makes sure that the key has a text of its own and does not simply come back as itself.
    EXPECT_NE(Localised("MessageMapFormatTooNew"), "MessageMapFormatTooNew");
    EXPECT_TRUE(shell->GetQueuedNotices().empty());
    EXPECT_EQ(shell->GetSplash(), nullptr);
    CWindowLibrary* window = CWindowLibrary::Instance(false, false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    // A later rescan's notice is not shown and not queued.
    shell->StartupFinished();
    LogLines log;
    shell->HandleMessage(kMsgMapPackTooNew, &newer);
    // Still the two from start-up. The third message leaves its trace in the log instead, which
    // names the pack.
    EXPECT_EQ(status.notices.size(), 2u);
    EXPECT_TRUE(shell->GetQueuedNotices().empty());
    EXPECT_TRUE(log.Has("Alpine Trails"));
}

TEST(CTWApplication, ACorruptLibraryEndsStartUpWithAMessageNoWindowAndTheFileKept)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    const std::string path = test.Library("Tarnwick Library.db3");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // 14 bytes of text and 5000 filler bytes, 5014 in all. They are compared again after the run
    // to show that the file was neither replaced nor cut short.
    const std::string garbage = "not a library\n" + std::string(5000, '\x7f');
    // The stream is a temporary, so the file is closed and written out at the end of this
    // statement, before Execute opens it.
    std::ofstream(path, std::ios::binary) << garbage;
    shell->real = {"RegisterDefaults", "BuildMenus", "FinishLaunch"};

    const int status = shell->Execute();
    EXPECT_NE(status, 0);
    // A failing step ends the sequence, so a full list means that the first five steps succeeded
    // and the library failed no earlier than FinishLaunch.
    EXPECT_EQ(shell->calls, kAllSteps);
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_NE(test.messages[0].find(Localised("LibraryLoadFailed")), std::string::npos) << test.messages[0];
    EXPECT_EQ(ReadFile(path), garbage);
    // The window the menu bar was set on was never shown, and the splash is gone.
    CWindowLibrary* window = CWindowLibrary::Instance(false, false);
    // Either outcome is right: no window was made, or it was made for the menu bar and stayed
    // hidden.
    EXPECT_TRUE(window == nullptr || !window->isVisible());
    EXPECT_EQ(shell->GetSplash(), nullptr);
    // A null GetSplash could also mean that the pointer was dropped while the widget lives on, so
    // the top-level widgets are searched too.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CWindowSplash*>(widget), nullptr);
    EXPECT_FALSE(shell->IsStartupFinished());
}

TEST(CTWApplication, TheMenuTableBuildsSevenMenusOfLocalisedCommands)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    using Kind = CMenuShortcutKind;
    struct Expected
    {
        const char* key;
        int32_t id;
        Kind kind;
    };
    const Kind S = Kind::kStandard, F = Kind::kFixed, N = Kind::kNone;
    // Kept by hand and separate from the table, so a change of key, id, kind or order has to be
    // made in both. Ids of 1000 and up are grouped in hundreds by menu, such as 1100 for Edit and
    // 1200 for View; those from 100 to 109 are spread over File, Edit and Window.
    const std::vector<Expected> expected = {
        {"MenuFileNewPlace", 1000, S},
        {"MenuFileNewPlaceFolder", 1001, F},
        {"MenuFileClose", 107, S},
        {"MenuFileImport", 1002, S},
        {"MenuFileExport", 1003, S},
        {"MenuFileInstallMaps", 1004, N},
        {"MenuFileRevealMaps", 1005, N},
        {"MenuFilePrint", 1007, S},
        {"MenuFilePageSetup", 1006, F},
        {"MenuFileQuit", 109, S},
        {"MenuEditUndo", 1100, S},
        {"MenuEditRedo", 1101, S},
        {"MenuEditCut", 100, S},
        {"MenuEditCopy", 101, S},
        {"MenuEditCopyView", 1102, F},
        {"MenuEditPaste", 102, S},
        {"MenuEditSelectAll", 104, S},
        {"MenuEditDelete", 103, S},
        {"MenuViewLocations", 1200, F},
        {"MenuViewSearch", 1201, S},
        {"MenuViewNavigate", 1202, F},
        {"MenuViewStore", 1203, N},
        {"MenuViewAerial", 1204, N},
        {"MenuViewOnWeb", 1205, F},
        {"MenuViewOnEarth", 1206, F},
        {"MenuViewZoomIn", 1207, S},
        {"MenuViewZoomOut", 1208, S},
        {"MenuViewKeepVisible", 1212, N},
        {"MenuStoreBack", 1300, F},
        {"MenuStoreForwards", 1301, F},
        {"MenuStoreHome", 1302, F},
        {"MenuStoreReload", 1303, F},
        {"MenuToolMove", 1400, F},
        {"MenuToolSelect", 1401, F},
        {"MenuToolZoom", 1402, F},
        {"MenuToolRuler", 1403, F},
        {"MenuToolWaypoint", 1404, F},
        {"MenuToolRoute", 1405, F},
        {"MenuToolCreateWaypoint", 1406, N},
        {"MenuToolCreateRouteWaypoints", 1407, N},
        {"MenuToolDuplicateRoute", 1409, N},
        {"MenuToolConsolidateRoute", 1410, N},
        {"MenuToolContinueRoute", 1411, N},
        {"MenuToolAddToRoute", 1412, N},
        {"MenuToolJoinRoutes", 1413, N},
        {"MenuToolCreateTrackRoute", 1414, N},
        {"MenuToolDuplicateTrack", 1415, N},
        {"MenuToolSplitTrackDays", 1416, N},
        {"MenuToolSplitTrackSegments", 1417, N},
        {"MenuToolJoinTracks", 1418, N},
        {"MenuToolNavigateTo", 1419, F},
        {"MenuToolPreferences", 1420, S},
        {"MenuWindowMinimize", 106, F},
        {"MenuWindowZoom", 105, N},
        {"MenuHelpManual", 1700, S},
        {"MenuHelpForum", 1701, N},
        {"MenuHelpSupport", 1702, N},
        {"MenuHelpSoftwareUpdate", 1704, N},
        {"MenuHelpAbout", 1705, N},
    };
    std::vector<Expected> items;
    std::vector<std::string> menus;
    // Menu titles and commands go into separate lists and separators into neither, so moving a
    // separator does not fail this test.
    for (const CMenuTableEntry& entry : CTWApplication::GetMenuTable())
        if (entry.IsMenu())
            menus.push_back(entry.menuKey);
        else if (!entry.IsSeparator())
            items.push_back({entry.itemKey, entry.commandID, entry.shortcutKind});
    EXPECT_EQ(menus, (std::vector<std::string>{"MenuFile", "MenuEdit", "MenuView", "MenuStore", "MenuTools",
                                               "MenuWindow", "MenuHelp"}));
    // Must stop the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); i++)
    {
        EXPECT_STREQ(items[i].key, expected[i].key);
        EXPECT_EQ(items[i].id, expected[i].id) << expected[i].key;
        EXPECT_EQ(items[i].kind, expected[i].kind) << expected[i].key;
    }

    shell->real = {"BuildMenus"};
    ASSERT_EQ(shell->BuildMenus(), kNoErr);
    CWindowLibrary* window = CWindowLibrary::Instance(false, false);
    ASSERT_NE(window, nullptr);
    auto* bar = qobject_cast<CMenuBar*>(window->menuBar());
    ASSERT_NE(bar, nullptr);
    // Qt quits by default when the last visible primary window with this attribute closes, so
    // closing the library window can end the program.
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));
    const QList<QAction*> titles = bar->actions();
    // The loop below indexes seven titles, so another count has to stop the test here.
    ASSERT_EQ(titles.size(), 7);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(Text(ToNString(titles[i]->text())), Localised(menus[size_t(i)].c_str()));
    CCommandCentre* centre = CCommandCentre::Get();
    // The table goes from 1407 to 1409, and no action may exist for the id between them.
    EXPECT_EQ(centre->GetAction(1408), nullptr);
    for (const CMenuTableEntry& entry : CTWApplication::GetMenuTable())
    {
        // Titles and separators have no item key and no command to look up.
        if (entry.itemKey == nullptr)
            continue;
        CCommandAction* action = centre->GetAction(entry.commandID);
        ASSERT_NE(action, nullptr) << entry.itemKey;
        EXPECT_EQ(Text(action->GetTitle()), Localised(entry.itemKey));
        // The comparison above would also pass if both sides gave back the bare key, so the title
        // must differ from it as well.
        EXPECT_NE(Text(action->GetTitle()), entry.itemKey);
        if (entry.shortcutKind == CMenuShortcutKind::kStandard)
        {
            // Standard shortcuts differ by platform and may have several bindings, so the whole
            // list is compared with what Qt gives for the key.
            EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(entry.standardKey)) << entry.itemKey;
        }
        else if (entry.shortcutKind == CMenuShortcutKind::kFixed)
        {
            // A fixed shortcut is written out in the table and is the same text on each platform.
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(entry.fixedKey))) << entry.itemKey;
        }
        else
        {
            EXPECT_TRUE(action->shortcut().isEmpty()) << entry.itemKey;
        }
    }
    // Keep Visible belongs to the device manager, which gives it its submenu.
    EXPECT_NE(centre->GetAction(kCommandKeepVisible)->menu(), nullptr);
}

TEST(CTWApplication, TheApplicationAnswersItsOwnCommandsWhichStayEnabled)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    LogLines log;
    std::vector<QUrl> opened;
    // Takes the place of the real opener, so addresses are collected and no browser starts.
    // Returning true reports success. It writes to a local vector and is therefore removed at the
    // end of the test.
    shell->SetURLOpener(
        [&opened](const QUrl& url)
        {
            opened.push_back(url);
            return true;
        });
    shell->real = {"BuildMenus"};
    ASSERT_EQ(shell->BuildMenus(), kNoErr);
    CCommandCentre* centre = CCommandCentre::Get();
    CTWApplication::UpdateCommands();
    // Preferences, the five Help commands and Quit: the application answers these itself, so they
    // are enabled whatever window is in front.
    for (int32_t id : {1420, 1700, 1701, 1702, 1704, 1705, 109})
        EXPECT_TRUE(centre->IsActionEnabled(id)) << id;
    // Commands from other menus. The application must return nothing for them, or it would claim
    // commands that are not its own.
    for (int32_t id : {1000, 1002, 1007, 1212, 1400})
    {
        CCommandAction action(id, nullptr);
        EXPECT_FALSE(bool(shell->GetCommandAction(&action))) << id;
    }

    centre->GetAction(kCommandForum)->trigger();
    centre->GetAction(kCommandSupport)->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].scheme(), "https");
    // The test fixes the scheme and that the two commands lead to different places, but not the
    // addresses, which can change without touching it.
    EXPECT_NE(opened[0], opened[1]);

    // An interactive update check with no feed address tells the user.
    ASSERT_TRUE(CSoftwareUpdate::GetFeedAddress().IsEmpty());
    // Recording is off here, so the real check runs. With the feed address empty, as asserted
    // above, it ends in one message box.
    centre->GetAction(kCommandSoftwareUpdate)->trigger();
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_NE(test.messages[0].find(Localised("SoftwareUpdateUnavailableMajor")), std::string::npos);

    // The preferences window is not built yet: its command only logs.
    centre->GetAction(kCommandPreferences)->trigger();
    EXPECT_TRUE(log.Has("preferences window"));
    centre->GetAction(kCommandAbout)->trigger();
    ASSERT_NE(CWindowAbout::Get(), nullptr);
    EXPECT_TRUE(CWindowAbout::Get()->isVisible());
    CWindowAbout::Get()->close();
    shell->SetURLOpener({});
}

TEST(CTWApplication, TheHourlyCheckRunsOnlyWhenACheckIsDue)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    NPreferences* preferences = NPreferences::Get();
    shell->recordUpdateChecks = true;
    preferences->SetValue(kSUFeedURL, NVariant(NString("https://updates.tarnwick.example/feed.xml")));
    // A last check dated now means that nothing is due, and the call must leave the list empty.
    preferences->SetValue(kSULastCheck, NVariant(NDate()));
    shell->CheckForUpdateIfDue();
    EXPECT_TRUE(shell->updateChecks.empty());

    // Moves the last check back by two day intervals. The assertion that follows confirms that
    // this counts as due, so a later failure lies in CheckForUpdateIfDue itself.
    preferences->SetValue(kSULastCheck, NVariant(NDate(NDate().GetTimeInterval() - 2 * kUpdateIntervalDay)));
    ASSERT_TRUE(CSoftwareUpdate::IsCheckDue());
    shell->CheckForUpdateIfDue();
    // One entry, and true: a check started by the timer is silent, unlike the one from the menu.
    EXPECT_EQ(shell->updateChecks, std::vector<bool>{true});

    // Switched off since: the next firing checks nothing.
    preferences->SetValue(kSUCheckEnabled, NVariant(false));
    shell->CheckForUpdateIfDue();
    EXPECT_EQ(shell->updateChecks.size(), 1u);
    // The shell outlives this test, and with recording left on a later test would have its checks
    // swallowed.
    shell->recordUpdateChecks = false;
}

TEST(CTWApplication, BadOpenRequestsLeaveALogLineAndTheProgramRunning)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    LogLines log;
    // Requests made during start-up wait in a queue. Marking it finished first means that an empty
    // queue below is not a matter of timing.
    shell->StartupFinished();
    const std::string missing = test.Folder() / "no such file.gpx";
    const QString hugeLink = "twik://view?&lat=1&lon=2&zoom=3&x=" + QString(1024 * 1024, 'a');
    shell->GetOpenRequests()->OpenArguments({QString::fromStdString(missing), hugeLink}, QString());
    // The same link by a second way in, which must cope with its length of over 1,048,576
    // characters too.
    shell->DoOpenURL(QUrl(hugeLink));
    EXPECT_TRUE(log.Has("neither an existing file nor a link"));
    EXPECT_TRUE(log.Has("was refused"));
    EXPECT_TRUE(shell->GetOpenRequests()->GetQueuedFiles().empty());
    // Trying to open a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(CTWApplication, SIGTERMQuitsTheEventLoopThroughShutDown)
{
    REQUIRE_SHELL(shell);
    AppTestFolder test;
    LogLines log;
    // ConnectSignals is called directly and has to be real: without a handler, SIGTERM's default
    // action would end the test process.
    shell->real = {"ConnectSignals"};
    ASSERT_EQ(shell->ConnectSignals(), kNoErr);
    // Raised from a zero timer so that it arrives once the event loop is running; a quit requested
    // before exec has no effect in Qt.
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    EXPECT_EQ(shell->exec(), 0);
    // SIGTERM is signal 15. Together with the shutdown line this shows an orderly end, which the
    // exit code 0 alone would not.
    EXPECT_TRUE(log.Has("Quitting on signal 15"));
    EXPECT_TRUE(log.Has("Shut down"));
}
