// The program's application object: the ordered start-up that ends with the
// library window on screen, the menu bar and the application-wide commands,
// the files and links handed to the program (from the command line, from a
// second launch and from "twik" links), the splash window and its texts, the
// map-format notices shown once after the window, and the order of
// shut-down. Everything runs on the main thread.
#pragma once

#include "ActionFunctor.h"
#include "CApplication.h"
#include "CTileCacheCreator.h"
#include "CWindowSplash.h"
#include "NListener.h"
#include "NString.h"
#include "NTypes.h"

#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CCommandAction;
class CInstanceForwarder;
class CMenuBar;
class COpenRequests;
class CQuitSignals;
class CSoftwareUpdate;
class QTimer;

// How a menu item's shortcut is given.
enum class CMenuShortcutKind
{
    kNone,
    kStandard,
    kFixed
};

// One row of the menu table: a menu (empty item key), an item, or a
// separator (id 0, empty item key, not a menu).
struct CMenuTableEntry
{
    const char* menuKey;
    const char* itemKey;
    int32_t commandID;
    CMenuShortcutKind shortcutKind;
    QKeySequence::StandardKey standardKey;
    const char* fixedKey;

    bool IsSeparator() const { return itemKey == nullptr && menuKey == nullptr; }
    bool IsMenu() const { return itemKey == nullptr && menuKey != nullptr; }
};

// Command ids answered by the application object.
inline constexpr int32_t kCommandPreferences = 1420;
inline constexpr int32_t kCommandHelp = 1700;
inline constexpr int32_t kCommandForum = 1701;
inline constexpr int32_t kCommandSupport = 1702;
inline constexpr int32_t kCommandSoftwareUpdate = 1704;
inline constexpr int32_t kCommandAbout = 1705;
inline constexpr int32_t kCommandKeepVisible = 1212;

class CTWApplication : public CApplication, public NListener
{
    Q_OBJECT

public:
    // Opens a link in the desktop's program; true when it started.
    using URLOpener = std::function<bool(const QUrl& url)>;
    // Shows a status-bar notice (text already localised, kind).
    using StatusFunction = std::function<void(const NString& text, int32_t kind)>;

    CTWApplication(int& argc, char** argv);
    ~CTWApplication() override;

    // The running application object, null when the Qt application is
    // another kind.
    static CTWApplication* Get();

    // Forwards the arguments to a running program and returns 0 when one
    // took them; else runs the start-up and, when it succeeded, the event
    // loop. The start-up status when it failed (the splash closed), else 0.
    int Execute();

    // The six start-up steps in order; the first non-zero status ends it.
    NStatus Run();
    // After a start-up that succeeded: open requests are taken from now on
    // and the command line's files and links are opened.
    void StartupFinished();

    // Start-up steps.
    virtual NStatus RegisterDefaults();
    virtual NStatus RemoveStaleRegistryValues();
    virtual NStatus PrepareCaches();
    virtual NStatus ConnectSignals();
    virtual NStatus BuildMenus();
    virtual NStatus FinishLaunch();

    // The menu bar, set on the library window (made without its set-up),
    // which then ends the program when it closes.
    CMenuBar* CreateMenuBar();

    // The menu table: menus, their items and separators, in order.
    static const std::vector<CMenuTableEntry>& GetMenuTable();

    // Asks the command centre to re-resolve every command now.
    static void UpdateCommands();

    // A sheet on the library window when it exists, else a modal dialog.
    static void ShowMessage(const NString& major, const NString& minor);
    // The text in the library window's status bar (the window made and
    // brought to the front when needed).
    static void ShowStatusMessage(const NString& text, int32_t kind);

    void ShowSplash();
    void CloseSplash();
    // The key's localised text when translate is set and the text is not
    // empty, else the text itself; nothing without a splash.
    void SetSplashText(const NString& text, bool translate);
    CWindowSplash* GetSplash() const { return mSplash.data(); }

    // The map and symbol servers' messages: splash texts and the queued
    // map-format notices.
    void HandleMessage(uint32_t code, void* argument);
    void DoMessage(NBroadcastMsg message, void* param) override;

    // Start-up notices not yet shown.
    const std::vector<NString>& GetQueuedNotices() const { return mQueuedNotices; }
    bool IsStartupFinished() const { return mStartupFinished; }

    // The software-update check; an interactive one that cannot run tells
    // the user why.
    virtual void CheckForUpdate(bool silent);
    // The hourly timer's firing: a silent check when one is due now.
    void CheckForUpdateIfDue();
    bool HasUpdateTimer() const { return mUpdateTimer != 0; }

    void ShowPreferences();
    void ShowAbout();
    void OpenHelp();
    void OpenForum();
    void OpenSupport();

    COpenRequests* GetOpenRequests() const { return mOpenRequests.get(); }
    CSoftwareUpdate* GetSoftwareUpdate() const { return mSoftwareUpdate.get(); }

    bool event(QEvent* event) override;

    // Seams: an empty function restores the default.
    void SetURLOpener(const URLOpener& opener);
    static void SetStatusFunction(const StatusFunction& function);
    // Whether the start-up may use the single-instance socket (on by
    // default).
    void SetSingleInstance(bool enabled) { mSingleInstance = enabled; }

    // The pre-render mode that the command line asked for, if any.
    const CTileCacheOptions& GetTileCacheOptions() const { return mTileCacheOptions; }

public slots:
    ActionFunctor GetCommandAction(CCommandAction* theAction);
    void ShutDown();
    void DoOpenURL(const QUrl& qtURL);

private:
    bool ForwardToRunningProgram();
    // Serves the framework's loop and runs the start-up steps; a failure
    // closes the splash at once.
    NStatus StartUp();
    // The pre-render mode: the start-up, then the tile cache, then the end;
    // its exit status.
    int ExecuteTileCache();
    void GrabLibraryWindow();
    void ShowMapLoading(void* pack);
    void ShowMapFormatMessage(const char* key, void* file);
    void OpenLink(const char* key);
    void OpenStartupArguments();

    // The application's timers run from Qt's event loop, so a command they
    // start may wait in a nested loop for work of other threads.
    uint64_t StartTimer(double delay, double repeat, const std::function<void()>& callback);
    void StopTimer(uint64_t id);

    std::map<uint64_t, QPointer<QTimer>> mTimers;
    uint64_t mLastTimer = 0;
    std::unique_ptr<CSoftwareUpdate> mSoftwareUpdate;
    bool mStartupFinished = false;
    QPointer<CWindowSplash> mSplash;
    std::vector<NString> mQueuedNotices;
    std::unique_ptr<COpenRequests> mOpenRequests;
    std::unique_ptr<CInstanceForwarder> mForwarder;
    std::unique_ptr<CQuitSignals> mQuitSignals;
    uint64_t mUpdateTimer = 0;
    QStringList mArguments;
    URLOpener mURLOpener;
    bool mSingleInstance = true;
    bool mShutDown = false;
    CTileCacheOptions mTileCacheOptions;
};
