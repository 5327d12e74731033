/*
 * Runs the desktop program from its command line to its shut-down. Execute chooses between three
 * paths: writing a tile cache, handing the arguments to a copy that already runs, or a normal
 * start followed by the Qt event loop. The first and last share StartUp, whose Run works through a
 * fixed list of steps and stops at the first that fails. While the steps run, the servers report
 * through DoMessage, which feeds the splash text and a queue of notices that FinishLaunch empties
 * into the library window. Menu commands come back through GetCommandAction, and aboutToQuit leads
 * to ShutDown, which closes the window before the library and saves the preferences near the end.
 */
#include "CTWApplication.h"

#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CAppShell.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CDataLog.h"
#include "CDesktopIntegration.h"
#include "CDeviceManager.h"
#include "CGeoServer.h"
#include "CInstanceForwarder.h"
#include "CLibrary.h"
#include "CMapLayer.h"
#include "CQuery.h"
#include "CMapPack.h"
#include "CMapServer.h"
#include "CMapWidget.h"
#include "CMenu.h"
#include "CMenuBar.h"
#include "COpenRequests.h"
#include "CQuitSignals.h"
#include "CSoftwareUpdate.h"
#include "CSymbolServer.h"
// The tile cache's headers name a member "slots", which Qt defines away.
#pragma push_macro("slots")
#undef slots
#include "CTileCache.h"
#pragma pop_macro("slots")
#include "CTileServer.h"
#include "CWindowAbout.h"
#include "CWindowPreferences.h"
#include "CWindowLibrary.h"
#include "CWindowSplash.h"
#include "NBundle.h"
#include "NFileIterator.h"
#include "NPreferences.h"
#include "NStringFormatter.h"
#include "QtBundle.h"
#include "QtConversions.h"
#include "RendererGeometry.h"

#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const NString kApplicationTable("Application");
const NString kProductName("Tarnwick");

// Kilobytes of pixmaps Qt keeps.
constexpr int kPixmapCacheLimit = 204800;
// The hourly update timer: first at once, then every hour.
constexpr double kUpdateTimerRepeat = 3600.0;
// How long the splash takes to fade out before it goes.
constexpr int kSplashFadeMilliseconds = 600;

NString GetString(const char* key) { return CAppShell::GetString(key); }

// The function lives inside the accessor, so it is constructed on first use and can be set before
// any application object exists. While it is empty, ShowStatusMessage uses the library window.
CTWApplication::StatusFunction& StatusSeam()
{
    static CTWApplication::StatusFunction function;
    return function;
}

NString GetApplicationString(const char* key)
{
    return GetMainBundleString(key, NString(), kApplicationTable);
}

// The splash text: font kind 0, centred both ways, not truncated, white,
// in the image's text area.
CSplashTextStyle GetSplashTextLayout()
{
    CSplashTextStyle style;
    style.text.fontKind = 0;
    style.text.alignHorizontal = kCCanvasAlignCenter;
    style.text.alignVertical = kCCanvasAlignCenter;
    style.text.truncation = kCCanvasTruncateNone;
    // In image pixels: 215 wide and 46 high from (100, 260), so the text stays left of x 315 and
    // above y 306.
    style.rect = QRect(100, 260, 215, 46);
    style.color = QColor(Qt::white);
    return style;
}

QIcon MakeApplicationIcon(const CApplication& application)
{
    QIcon icon;
    // One pixmap per size lets Qt pick a close match for each place an icon appears. A size with
    // no image is left out, and with none at all the icon is simply null.
    for (int side : {16, 32, 48, 256})
    {
        const QImage image = application.GetApplicationIcon(QSize(side, side));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Reports the library window's first paint on standard output and, when
// asked, ends the program then (start-up timing).
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QObject* parent, bool quit) : QObject(parent), mQuit(quit) {}

    bool eventFilter(QObject* /*object*/, QEvent* event) override
    {
        // A filter sees the event before the window does, so nothing has been drawn yet at this
        // point. Later paints fall through here because mPainted stays set.
        if (event->type() != QEvent::Paint || mPainted)
            return false;
        mPainted = true;
        // Copied to a local so that the callback does not capture the watcher, which is a child of
        // the window and may be deleted before the callback runs.
        const bool quit = mQuit;
        // A zero delay puts the report behind the paint now being delivered. The application is
        // the context object, so the callback does not depend on the window.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [quit]
                           {
                               std::fputs("Library window painted\n", stdout);
                               // Standard output is buffered when it goes to a pipe; without the
                               // flush a waiting reader would not see the line at once.
                               std::fflush(stdout);
                               if (quit)
                                   QCoreApplication::quit();
                           });
        // False passes the event on; true would keep the window from painting.
        return false;
    }

private:
    bool mQuit;
    bool mPainted = false;
};

using Kind = CMenuShortcutKind;
constexpr QKeySequence::StandardKey kNoKey = QKeySequence::UnknownKey;

// The entry kinds differ by which key is set: a menu has the first, an item the second, a
// separator neither. BuildMenus tells them apart through IsMenu and IsSeparator.
CMenuTableEntry Menu(const char* key) { return {key, nullptr, 0, Kind::kNone, kNoKey, nullptr}; }
CMenuTableEntry Separator() { return {nullptr, nullptr, 0, Kind::kNone, kNoKey, nullptr}; }
CMenuTableEntry Item(const char* key, int32_t id) { return {nullptr, key, id, Kind::kNone, kNoKey, nullptr}; }
CMenuTableEntry Item(const char* key, int32_t id, QKeySequence::StandardKey standard)
{
    return {nullptr, key, id, Kind::kStandard, standard, nullptr};
}
CMenuTableEntry Item(const char* key, int32_t id, const char* fixed)
{
    return {nullptr, key, id, Kind::kFixed, kNoKey, fixed};
}
} // namespace

CTWApplication::CTWApplication(int& argc, char** argv)
    : CApplication(argc, argv), mSoftwareUpdate(std::make_unique<CSoftwareUpdate>())
{
    // The first argument is the program's own name; what remains is what may be opened or
    // forwarded.
    mArguments = arguments();
    if (!mArguments.isEmpty())
        mArguments.removeFirst();
    mTileCacheOptions = CTileCacheCreator::ParseArguments(mArguments);
    mOpenRequests = std::make_unique<COpenRequests>([]() -> COpenRequestTarget*
                                                    { return CWindowLibrary::Instance(true, true); });
    // Delay and repeat are seconds in StartTimer; a repeat of 0.0 makes these timers fire once.
    // The casts only convert between the two id types.
    mOpenRequests->SetTimers([this](double delay, const std::function<void()>& callback)
                             { return COpenRequests::TimerID(StartTimer(delay, 0.0, callback)); },
                             [this](COpenRequests::TimerID id) { StopTimer(uint64_t(id)); });
    mOpenRequests->SetBeep(
        []
        {
            LogFormatted("An open request named neither an existing file nor a link");
            QApplication::beep();
        });
    // The handler captures this object, so the destructor has to take it away again. The text
    // arrives ready to show, hence no translation.
    CAppShell::SetSplashHandler([this](const NString& text) { SetSplashText(text, false); });
}

CTWApplication::~CTWApplication()
{
    // The URL handler and the splash handler both lead back into this object, so they are removed
    // before anything they use is destroyed.
    QDesktopServices::unsetUrlHandler("twik");
    CAppShell::SetSplashHandler({});
    // StopTimer erases the entry it is given, so the loop takes the first one afresh each time
    // instead of advancing an iterator.
    while (!mTimers.empty())
        StopTimer(mTimers.begin()->first);
    delete mSplash.data();
    // Released here, while mTimers still exists, because its stop function calls StopTimer on this
    // object. An id it may still hold was removed by the loop above, and StopTimer ignores unknown
    // ids.
    mOpenRequests.reset();
}

// Calls back after delay seconds and then every repeat seconds, or once if repeat is zero or less.
// Both are turned into whole milliseconds held in an int, which limits them to about 2.1 million
// seconds. Ids count up, so a stopped timer's id is not given to a later one.
uint64_t CTWApplication::StartTimer(double delay, double repeat, const std::function<void()>& callback)
{
    const uint64_t id = ++mLastTimer;
    auto* timer = new QTimer(this);
    timer->setSingleShot(repeat <= 0.0);
    connect(timer, &QTimer::timeout, this,
            [this, id, timer, callback, repeat]
            {
                // A one-shot timer leaves the map before its callback runs, so the callback finds
                // it already gone. It is deleted later because its own signal is still being
                // delivered.
                if (repeat <= 0.0)
                {
                    mTimers.erase(id);
                    timer->deleteLater();
                }
                else if (timer->interval() != int(repeat * 1000.0))
                    timer->start(int(repeat * 1000.0));
                // Comes last so that no line here touches the timer after a callback that may have
                // stopped it.
                callback();
            });
    timer->start(int(delay * 1000.0));
    mTimers[id] = timer;
    return id;
}

// Deletes the timer at once, so no further timeout arrives. Ids of one-shot timers that have
// fired, or that were stopped before, are not in the map and do nothing.
void CTWApplication::StopTimer(uint64_t id)
{
    auto found = mTimers.find(id);
    if (found == mTimers.end())
        return;
    delete found->second.data();
    mTimers.erase(found);
}

// Null when there is no application object or when it is of another class.
CTWApplication* CTWApplication::Get() { return qobject_cast<CTWApplication*>(QCoreApplication::instance()); }

int CTWApplication::Execute()
{
    // Asked before the forwarding, so a tile cache job is never handed over to a running copy as
    // if it were something to open.
    if (mTileCacheOptions.requested)
        return ExecuteTileCache();
    if (mSingleInstance && ForwardToRunningProgram())
        return 0;
    const NStatus status = StartUp();
    if (status != kNoErr)
        return status;
    StartupFinished();
    exec();
    return 0;
}

NStatus CTWApplication::StartUp()
{
    // Worker threads hand results to the main thread through the framework's
    // loop: it is served from here on, start-up included.
    ServeMainLoop();
    const NStatus status = Run();
    if (status != kNoErr)
    {
        // No event loop follows: the splash goes now, without a fade.
        delete mSplash.data();
        LogFormatted("Start-up failed (status %d)", status);
    }
    return status;
}

// Returns 0 when the cache was written, 1 when another copy runs or the writing failed, 2 for
// faulty arguments, and the start-up's own status if that failed. Errors go to standard error, so
// standard output carries the success message alone.
int CTWApplication::ExecuteTileCache()
{
    if (!mTileCacheOptions.error.IsEmpty())
    {
        std::fprintf(stderr, "tarnwick: %s\n", mTileCacheOptions.error.GetUTF8());
        return 2;
    }
    // The running program owns the library and the tile caches.
    if (mSingleInstance)
    {
        // Kept in the member for the whole job, so the claim made by Listen lasts until the cache
        // is finished.
        mForwarder = std::make_unique<CInstanceForwarder>();
        if (!mForwarder->Listen())
        {
            std::fprintf(stderr, "tarnwick: %s\n", GetString("TileCacheProgramRunning").GetUTF8());
            mForwarder.reset();
            return 1;
        }
    }
    const NStatus status = StartUp();
    if (status != kNoErr)
        return status;
    // Set directly rather than through StartupFinished, which would also open the command line's
    // arguments. From here on, unsupported map packs are only logged.
    mStartupFinished = true;
    // Failure is assumed until the callback has finished, so a quit that comes before it runs
    // still returns 1.
    int result = 1;
    // The work is queued because quit has no effect before exec has begun: done directly, it would
    // leave the loop running with nothing to end it. Capturing result by reference works because
    // this function stays in exec until then.
    QTimer::singleShot(0, this,
                       [this, &result]
                       {
                           CTileCacheCreator creator;
                           if (mTileCacheOptions.target.IsValid())
                               creator.SetTarget(mTileCacheOptions.target);
                           if (!mTileCacheOptions.optimise)
                               creator.SetOptimiser(NString());
                           const NStatus created = creator.CreateTileCache();
                           const NString path = creator.GetTarget().GetPath();
                           if (created == kNoErr)
                               std::printf("%s\n", NStringFormatter::Format(GetString("TileCacheWritten"),
                                                                            path, creator.GetStoredTiles())
                                                       .GetUTF8());
                           else
                               std::fprintf(stderr, "tarnwick: %s\n",
                                            NStringFormatter::Format(GetString(created == kNErrCancelled
                                                                                   ? "TileCacheCancelled"
                                                                                   : "TileCacheFailed"),
                                                                     path, int64_t(created))
                                                .GetUTF8());
                           std::fflush(stdout);
                           result = created == kNoErr ? 0 : 1;
                           QCoreApplication::quit();
                       });
    exec();
    return result;
}

void CTWApplication::StartupFinished()
{
    mStartupFinished = true;
    // The open requests learn that the start-up is over before this program's own arguments reach
    // them on the next line.
    mOpenRequests->SetStartupFinished(true);
    OpenStartupArguments();
    LogFormatted("Start-up finished");
}

NStatus CTWApplication::Run()
{
    using Step = NStatus (CTWApplication::*)();
    // The order matters: the first step shows the splash and starts listening to the servers, the
    // menus are attached to the library window before the last step brings it to the front, and
    // the quit signals are connected before that window can be used.
    static const Step kSteps[] = {
        &CTWApplication::RegisterDefaults, &CTWApplication::RemoveStaleRegistryValues,
        &CTWApplication::PrepareCaches,    &CTWApplication::ConnectSignals,
        &CTWApplication::BuildMenus,       &CTWApplication::FinishLaunch};
    for (Step step : kSteps)
    {
        const NStatus status = (this->*step)();
        if (status != kNoErr)
            return status;
    }
    return kNoErr;
}

NStatus CTWApplication::RegisterDefaults()
{
    // Qt derives its default settings and data locations from these names, so they are set before
    // the preferences are touched.
    setOrganizationName(ToQString(kProductName));
    setApplicationName(ToQString(kProductName));
    setOrganizationDomain(
        ToQString(GetMainBundleString("OrganisationDomain", "tarnwick.example", kApplicationTable)));
    setWindowIcon(MakeApplicationIcon(*this));
    QPixmapCache::setCacheLimit(kPixmapCacheLimit);
    ShowSplash();

    // Defaults come before the first read, which is the renderer check further down.
    CAppPreferences::RegisterDefaults();
    NPreferences* preferences = NPreferences::Get();
    const NVariant software{int32_t(kRendererSoftware)};
    // Holding Shift during the launch selects the software renderer. The choice is written to the
    // preference itself, not just used for this run.
    if ((GetKeyboardModifiers() & Qt::ShiftModifier) != 0)
    {
        LogFormatted("Entering safe mode...");
        preferences->SetValue(kPrefMapRenderer, software);
    }
    // Read after the Shift test, so the check sees the value that test may just have stored.
    const uint32_t renderer = CAppPreferences::GetCode(kPrefMapRenderer);
    if (!CMapWidget::CanUseOpenGL(renderer))
    {
        LogFormatted("Renderer 0x%08X no longer available, selecting software", renderer);
        preferences->SetValue(kPrefMapRenderer, software);
    }
    // Listening starts in the first step so that messages sent during the later ones can reach the
    // splash and the notice queue.
    GetMapServer()->AddListener(this);
    GetSymbolServer()->AddListener(this);
    return kNoErr;
}

NStatus CTWApplication::RemoveStaleRegistryValues()
{
    return CDesktopIntegration::RemoveStaleRegistryValues();
}

NStatus CTWApplication::PrepareCaches()
{
    // The files are listed before the geo server starts and added to the tile server's cache
    // afterwards. Without a Caches folder the list stays empty and the start-up goes on.
    std::vector<NFile> caches;
    const NFile folder = GetResourceFile("Caches");
    if (folder.IsDirectory())
    {
        NFileIterator iterator;
        iterator.SetNamePattern(".*\\.twdb");
        caches = iterator.GetFiles(folder);
    }
    GetGeoServer()->Start(kProductName);
    // The result is dropped on purpose: a cache that cannot be added does not end the start-up.
    for (const NFile& cache : caches)
        (void)GetTileServer()->GetCache()->AddCache(cache);
    return kNoErr;
}

NStatus CTWApplication::ConnectSignals()
{
    // The status is returned only at the end, so the connections below are made even when loading
    // the devices fails. Run then still stops with that status.
    const NStatus status = CDeviceManager::Instance()->Load();
    // The unique connection keeps ShutDown from being attached a second time if this step is
    // repeated.
    connect(this, &QCoreApplication::aboutToQuit, this, &CTWApplication::ShutDown, Qt::UniqueConnection);
    // Qt looks the method up by this string when a link arrives, so DoOpenURL must keep its name
    // and stay invokable with a QUrl.
    QDesktopServices::setUrlHandler("twik", this, "DoOpenURL");
    if (!mQuitSignals)
        mQuitSignals = std::make_unique<CQuitSignals>(
            [this](int signal)
            {
                LogFormatted("Quitting on signal %d", signal);
                // Quitting closes the windows before the shut-down runs.
                GrabLibraryWindow();
                QCoreApplication::quit();
            });
    return status;
}

NStatus CTWApplication::BuildMenus()
{
    CMenuBar* bar = CreateMenuBar();
    CCommandCentre* centre = CCommandCentre::Get();
    CMenu* menu = nullptr;
    // The table is flat: a menu entry opens a menu, and the entries after it go there until the
    // next menu entry. Items ahead of the first menu would be skipped.
    for (const CMenuTableEntry& entry : GetMenuTable())
    {
        if (entry.IsMenu())
        {
            menu = bar->AddMenu(entry.menuKey);
            menu->setTitle(ToQString(GetString(entry.menuKey)));
            continue;
        }
        if (menu == nullptr)
            continue;
        if (entry.IsSeparator())
        {
            menu->AddSeparator();
            continue;
        }
        // Each shortcut kind has a case that sets the action. A new kind needs its own, because
        // SetTitle below uses the pointer without a test.
        CCommandAction* action = nullptr;
        switch (entry.shortcutKind)
        {
        case CMenuShortcutKind::kStandard:
            action = centre->CreateActionWithStandardKey(entry.commandID, entry.itemKey, entry.standardKey);
            break;
        case CMenuShortcutKind::kFixed:
            action = centre->CreateActionWithShortcut(entry.commandID, entry.itemKey,
                                                      QKeySequence(QString::fromLatin1(entry.fixedKey)));
            break;
        case CMenuShortcutKind::kNone:
            action = centre->CreateAction(entry.commandID, entry.itemKey);
            break;
        }
        action->SetTitle(GetString(entry.itemKey));
        menu->AddCommand(entry.commandID);
        if (entry.commandID == kCommandKeepVisible)
            CDeviceManager::Instance()->SetTrackAction(action);
    }
    return kNoErr;
}

CMenuBar* CTWApplication::CreateMenuBar()
{
    // Made without a parent; setMenuBar passes it to the window, which owns it from then on.
    auto* bar = new CMenuBar(nullptr);
    CWindowLibrary* window = CWindowLibrary::Instance(true, false);
    window->setMenuBar(bar);
    // Closing the library window counts towards Qt's quitting when the last such window has
    // closed.
    window->setAttribute(Qt::WA_QuitOnClose);
    CAppShell::SetLibraryWindow(window);
    return bar;
}

NStatus CTWApplication::FinishLaunch()
{
    // The library is opened before the window is brought forward, and a failure here ends the
    // start-up with no window raised.
    const NStatus status = CLibrary::Instance()->Open();
    if (status != kNoErr)
        return status;
    // Added after Open, so features announced while the library is being read are not logged as
    // additions.
    CLibrary::Instance()->AddListener(this);
    SetSplashText(NString(), false);
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    CAppShell::SetLibraryWindow(window);
    // Any value of the variable turns the report on, and the value "quit" also ends the program.
    // The filter is installed before BringToFront so that it cannot miss the first paint.
    if (const char* report = getenv("TW_REPORT_FIRST_PAINT"); report != nullptr)
        window->installEventFilter(new FirstPaintWatcher(window, std::strcmp(report, "quit") == 0));
    window->BringToFront();
    if (CDataLog::Get().IsEnabled())
        ShowStatusMessage(GetString("MessageDebugLog"), 0);
    // Each notice is shown once.
    std::vector<NString> notices;
    // The swap empties the member before the first notice is shown, so one queued meanwhile lands
    // in the member and does not disturb the loop.
    notices.swap(mQueuedNotices);
    for (const NString& notice : notices)
        ShowStatusMessage(notice, 1);
    CloseSplash();
    // A nonzero id means the timer already exists. Its delay of zero still waits for the event
    // loop, so the first check does not hold up the launch.
    if (CSoftwareUpdate::IsCheckDue() && mUpdateTimer == 0)
        mUpdateTimer = StartTimer(0.0, kUpdateTimerRepeat, [this] { CheckForUpdateIfDue(); });
    return kNoErr;
}

const std::vector<CMenuTableEntry>& CTWApplication::GetMenuTable()
{
    using SK = QKeySequence;
    // Built once, in the order shown on screen. The texts are keys that BuildMenus looks up.
    // Numeric ids run in blocks of one hundred per menu: 1000 for File, 1100 Edit, 1200 View, 1300
    // Store and 1400 Tools. Standard keys follow the platform's conventions, while the quoted ones
    // are fixed.
    static const std::vector<CMenuTableEntry> kTable = {
        Menu("MenuFile"),
        Item("MenuFileNewPlace", 1000, SK::New),
        Item("MenuFileNewPlaceFolder", 1001, "Ctrl+Shift+N"),
        Item("MenuFileClose", kCommandCloseWindow, SK::Close),
        Separator(),
        Item("MenuFileImport", 1002, SK::Open),
        Item("MenuFileExport", 1003, SK::Save),
        Separator(),
        Item("MenuFileInstallMaps", 1004),
        Item("MenuFileRevealMaps", 1005),
        Separator(),
        Item("MenuFilePrint", 1007, SK::Print),
        Item("MenuFilePageSetup", 1006, "Ctrl+Shift+P"),
        Separator(),
        Item("MenuFileQuit", kCommandQuit, SK::Quit),
        Menu("MenuEdit"),
        Item("MenuEditUndo", 1100, SK::Undo),
        Item("MenuEditRedo", 1101, SK::Redo),
        Separator(),
        Item("MenuEditCut", kCommandCut, SK::Cut),
        Item("MenuEditCopy", kCommandCopy, SK::Copy),
        Item("MenuEditCopyView", 1102, "Ctrl+Shift+C"),
        Item("MenuEditPaste", kCommandPaste, SK::Paste),
        Separator(),
        Item("MenuEditSelectAll", kCommandSelectAll, SK::SelectAll),
        Separator(),
        Item("MenuEditDelete", kCommandClear, SK::Delete),
        Menu("MenuView"),
        Item("MenuViewLocations", 1200, "Ctrl+L"),
        Item("MenuViewSearch", 1201, SK::Find),
        Item("MenuViewNavigate", 1202, "Ctrl+T"),
        Item("MenuViewStore", 1203),
        Separator(),
        Item("MenuViewAerial", 1204),
        Item("MenuViewOnWeb", 1205, "Ctrl+B"),
        Item("MenuViewOnEarth", 1206, "Ctrl+E"),
        Separator(),
        Item("MenuViewZoomIn", 1207, SK::ZoomIn),
        Item("MenuViewZoomOut", 1208, SK::ZoomOut),
        Separator(),
        Item("MenuViewKeepVisible", kCommandKeepVisible),
        Menu("MenuStore"),
        Item("MenuStoreBack", 1300, "Ctrl+["),
        Item("MenuStoreForwards", 1301, "Ctrl+]"),
        Item("MenuStoreHome", 1302, "Ctrl+Shift+H"),
        Item("MenuStoreReload", 1303, "Ctrl+R"),
        Menu("MenuTools"),
        Item("MenuToolMove", 1400, "Ctrl+Alt+M"),
        Item("MenuToolSelect", 1401, "Ctrl+Alt+S"),
        Item("MenuToolZoom", 1402, "Ctrl+Alt+Z"),
        Item("MenuToolRuler", 1403, "Ctrl+Alt+U"),
        Item("MenuToolWaypoint", 1404, "Ctrl+Alt+W"),
        Item("MenuToolRoute", 1405, "Ctrl+Alt+R"),
        Separator(),
        Item("MenuToolCreateWaypoint", 1406),
        Separator(),
        Item("MenuToolCreateRouteWaypoints", 1407),
        Item("MenuToolDuplicateRoute", 1409),
        Item("MenuToolConsolidateRoute", 1410),
        Item("MenuToolContinueRoute", 1411),
        Item("MenuToolAddToRoute", 1412),
        Item("MenuToolJoinRoutes", 1413),
        Separator(),
        Item("MenuToolCreateTrackRoute", 1414),
        Item("MenuToolDuplicateTrack", 1415),
        Item("MenuToolSplitTrackDays", 1416),
        Item("MenuToolSplitTrackSegments", 1417),
        Item("MenuToolJoinTracks", 1418),
        Separator(),
        Item("MenuToolNavigateTo", 1419, "Ctrl+Alt+N"),
        Separator(),
        Item("MenuToolPreferences", kCommandPreferences, SK::Preferences),
        Menu("MenuWindow"),
        Item("MenuWindowMinimize", kCommandMinimize, "Ctrl+M"),
        Item("MenuWindowZoom", kCommandZoomWindow),
        Menu("MenuHelp"),
        Item("MenuHelpManual", kCommandHelp, SK::HelpContents),
        Item("MenuHelpForum", kCommandForum),
        Item("MenuHelpSupport", kCommandSupport),
        Separator(),
        Item("MenuHelpSoftwareUpdate", kCommandSoftwareUpdate),
        Separator(),
        Item("MenuHelpAbout", kCommandAbout),
    };
    return kTable;
}

void CTWApplication::UpdateCommands() { CCommandCentre::Get()->UpdateActions(false); }

void CTWApplication::ShowMessage(const NString& major, const NString& minor)
{
    CAppShell::ShowMessage(major, minor);
}

// An empty function restores the display in the library window.
void CTWApplication::SetStatusFunction(const StatusFunction& function) { StatusSeam() = function; }

// With a replacement function set, the window is neither created nor raised. Otherwise each
// message brings the library window to the front.
void CTWApplication::ShowStatusMessage(const NString& text, int32_t kind)
{
    if (StatusSeam())
    {
        StatusSeam()(text, kind);
        return;
    }
    CWindowLibrary* window = CWindowLibrary::Instance(true, true);
    CAppShell::SetLibraryWindow(window);
    window->BringToFront();
    window->ShowStatusMessage(text, kind);
}

void CTWApplication::ShowSplash()
{
    if (!mSplash.isNull())
        return;
    mSplash = new CWindowSplash();
    mSplash->SetImage(LoadBundleImage("Splash.png", NString()));
    mSplash->SetTextStyle(GetSplashTextLayout());
    mSplash->SetVisible(true, true);
}

void CTWApplication::CloseSplash()
{
    CWindowSplash* splash = mSplash.data();
    // Cleared before the fade begins, so SetSplashText and ShowMapLoading already treat the splash
    // as gone while it is still visible.
    mSplash = nullptr;
    if (splash == nullptr)
        return;
    splash->SetVisible(false, true);
    // The splash is its own context object: if it is deleted sooner, the pending call is dropped.
    QTimer::singleShot(kSplashFadeMilliseconds, splash, &QObject::deleteLater);
}

// With translate set, the text is a key to look up; otherwise it is shown as it stands. An empty
// text is never looked up. Without a splash the call does nothing, so server messages that arrive
// late do no harm.
void CTWApplication::SetSplashText(const NString& text, bool translate)
{
    if (mSplash.isNull())
        return;
    const NString shown = translate && !text.IsEmpty() ? GetString(text.GetUTF8()) : text;
    mSplash->SetText(shown);
}

void CTWApplication::DoMessage(NBroadcastMsg message, void* param) { HandleMessage(message, param); }

// The code decides what the argument points to: a CMapPack for a loaded pack, an NFile for the two
// format messages, a vector of features for additions to the library. The casts are unchecked, so
// senders must keep to this pairing; null is accepted and ignored.
void CTWApplication::HandleMessage(uint32_t code, void* argument)
{
    switch (code)
    {
    case kMsgMapServerStarted:
        SetSplashText("SplashLoadingMaps", true);
        break;
    case kMsgSymbolServerStarted:
        SetSplashText("SplashLoadingSymbols", true);
        break;
    case kMsgMapPackLoaded:
        ShowMapLoading(argument);
        break;
    case kMsgMapPackTooNew:
        ShowMapFormatMessage("MessageMapFormatTooNew", argument);
        break;
    case kMsgMapPackTooOld:
        ShowMapFormatMessage("MessageMapFormatTooOld", argument);
        break;
    case kMsgLibraryFeaturesAdded:
        if (argument != nullptr)
            LogFormatted("%ld features added to the library",
                         int64_t(static_cast<std::vector<CFeature*>*>(argument)->size()));
        break;
    default:
        break;
    }
}

void CTWApplication::ShowMapLoading(void* pack)
{
    if (mSplash.isNull() || pack == nullptr)
        return;
    SetSplashText(
        NStringFormatter::Format(GetString("SplashLoadingMap"), static_cast<CMapPack*>(pack)->GetName()),
        false);
}

void CTWApplication::ShowMapFormatMessage(const char* key, void* file)
{
    if (file == nullptr)
        return;
    const NString name = static_cast<NFile*>(file)->GetName(kNFileNameNoExtension);
    // Notices are shown once, after the window of the start-up; a later
    // rescan only logs them.
    if (mStartupFinished)
    {
        LogFormatted("Map pack \"%@\" has an unsupported format", name);
        return;
    }
    // The finished text is queued, not the file, so the pointer need not outlive the message.
    mQueuedNotices.push_back(NStringFormatter::Format(GetString(key), name));
}

void CTWApplication::ShutDown()
{
    if (mShutDown)
        return;
    // Set before the work, so that a second call, even one caused by closing the window below,
    // returns at once.
    mShutDown = true;
    // Has to precede the close, since a window that is no longer visible is not grabbed.
    GrabLibraryWindow();
    // Here the window may be missing, hence the test. It goes before the devices, the library and
    // the geo server are shut down beneath it.
    if (CWindowLibrary* window = CWindowLibrary::Instance(false, false))
        window->close();
    CAppShell::SetLibraryWindow(nullptr);
    CDeviceManager::Instance()->ShutDown();
    (void)CLibrary::Instance()->Close();
    if (GetGeoServer()->IsRunning())
        GetGeoServer()->Stop();
    (void)NPreferences::Get()->Flush();
    LogFormatted("Shut down");
}

// Does nothing unless the variable names a file. After a signal it runs twice: first before quit
// closes the windows, then from ShutDown, where a window already hidden leaves the first picture
// untouched.
void CTWApplication::GrabLibraryWindow()
{
    // The window as the user left it, for the end-to-end test.
    const char* path = getenv("TW_SHUTDOWN_GRAB");
    CWindowLibrary* window = CWindowLibrary::Instance(false, false);
    if (path == nullptr || window == nullptr || !window->isVisible())
        return;
    // What the screen shows (the OpenGL map included), else the widgets
    // drawn again.
    QPixmap shot = window->screen() != nullptr ? window->screen()->grabWindow(window->winId()) : QPixmap();
    if (shot.isNull())
        shot = window->grab();
    shot.save(QString::fromLocal8Bit(path));
}

// An empty functor is the answer for a null action and for commands this class does not carry out,
// kCommandQuit among them.
ActionFunctor CTWApplication::GetCommandAction(CCommandAction* theAction)
{
    if (theAction == nullptr)
        return ActionFunctor();
    switch (theAction->GetCommandID())
    {
    case kCommandPreferences:
        return [this] { ShowPreferences(); };
    case kCommandHelp:
        return [this] { OpenHelp(); };
    case kCommandForum:
        return [this] { OpenForum(); };
    case kCommandSupport:
        return [this] { OpenSupport(); };
    case kCommandSoftwareUpdate:
        return [this] { CheckForUpdate(false); };
    case kCommandAbout:
        return [this] { ShowAbout(); };
    default:
        return ActionFunctor();
    }
}

// The status tells only whether the check could start. The timer's silent check logs a failure,
// while one chosen from the menu also shows a message.
void CTWApplication::CheckForUpdate(bool silent)
{
    const NStatus status = mSoftwareUpdate->CheckForUpdates(silent);
    if (status == kNoErr)
        return;
    LogFormatted("Software update check not started (status %d)", status);
    if (!silent)
        ShowMessage(GetString("SoftwareUpdateUnavailableMajor"), GetString("SoftwareUpdateUnavailableMinor"));
}

void CTWApplication::CheckForUpdateIfDue()
{
    // Asked again at each hourly call, because a check made earlier in the session can mean that
    // none is due now.
    if (CSoftwareUpdate::IsCheckDue())
        CheckForUpdate(true);
}

void CTWApplication::ShowPreferences() { CWindowPreferences::Get()->BringToFront(); }

void CTWApplication::ShowAbout() { CWindowAbout::Get()->BringToFront(); }

void CTWApplication::OpenHelp() { CDesktopIntegration::OpenHelp(); }

void CTWApplication::OpenForum() { OpenLink("URLTarnwickForum"); }

void CTWApplication::OpenSupport() { OpenLink("URLTarnwickSupport"); }

void CTWApplication::OpenLink(const char* key)
{
    const QUrl url(ToQString(GetApplicationString(key)));
    // An invalid address never reaches the opener. If mURLOpener is set it takes the place of the
    // desktop's browser, and its result counts as success or failure.
    const bool opened = url.isValid() && (mURLOpener ? mURLOpener(url) : QDesktopServices::openUrl(url));
    if (!opened)
        LogFormatted("The link of \"%@\" could not be opened", NString(key));
}

bool CTWApplication::event(QEvent* event)
{
    // The pointer is null until the constructor has made the object and again once the destructor
    // has released it. Events it handles do not go on to the base class.
    if (mOpenRequests && mOpenRequests->HandleEvent(event))
        return true;
    return CApplication::event(event);
}

// Needs no null test: the URL handler is registered after mOpenRequests is made and removed before
// it is released.
void CTWApplication::DoOpenURL(const QUrl& qtURL) { mOpenRequests->DoOpenURL(qtURL); }

void CTWApplication::SetURLOpener(const URLOpener& opener) { mURLOpener = opener; }

// Returns true only when another copy took the arguments, and Execute then ends with 0. Being able
// to listen means this is the first copy, so the forwarder is kept to receive from later ones.
bool CTWApplication::ForwardToRunningProgram()
{
    mForwarder = std::make_unique<CInstanceForwarder>();
    if (mForwarder->Listen())
    {
        mForwarder->SetReceiver(
            [this](const QStringList& arguments, const QString& folder)
            {
                // A launch may be forwarded while no library window exists; the arguments are
                // passed on all the same.
                if (CWindowLibrary* window = CWindowLibrary::Instance(false, false))
                    window->BringToFront();
                // The folder is the sender's working directory, not this program's, so relative
                // file names keep the meaning they had there.
                mOpenRequests->OpenArguments(arguments, folder);
            });
        return false;
    }
    // Listening failed, so another copy probably holds the socket, and sending shows whether it
    // answers. If it does not, this copy starts normally but without a receiver, so later launches
    // cannot hand it anything.
    if (mForwarder->Send(mArguments, QDir::currentPath()))
    {
        LogFormatted("Handed %ld arguments to the running program", int64_t(mArguments.size()));
        mForwarder.reset();
        return true;
    }
    LogFormatted("No running program took the arguments; starting without the single-instance socket");
    mForwarder.reset();
    return false;
}

void CTWApplication::OpenStartupArguments()
{
    // Takes the same route as forwarded arguments, with this program's own working directory as
    // the folder.
    if (!mArguments.isEmpty())
        mOpenRequests->OpenArguments(mArguments, QDir::currentPath());
}
