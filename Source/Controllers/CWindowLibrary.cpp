/*
 * Runs a window with a source list on the left and one visible panel on the right. Selecting a row
 * leads through SourceItemSelected to ActivateItem, which makes the row's panel on first use,
 * keeps it in mPanels under the row's key and moves the listeners, status bar and map position
 * over to it. Whatever changes the rows calls RebuildSourceList, which resets the model, selects a
 * key again and removes panels whose rows are gone. Files, pasted text and links become library
 * objects through AddImportedFeatures or AddLinkedPlace. Messages from the library's helpers,
 * devices and panels meet in DoMessage, and UpdateCommands refreshes the menus and toolbar. SetUp
 * must run before the window is of use, and closeEvent saves the state before it takes the panels
 * down.
 */
#include "CWindowLibrary.h"

#include "CAppConstants.h"
#include "CAssetInstaller.h"
#include "CAppShell.h"
#include "CApplication.h"
#include "CCommandCentre.h"
#include "CCoordinateRect.h"
#include "CDeviceManager.h"
#include "CEncoderURL.h"
#include "CFeature.h"
#include "CFeatureEncoder.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CItemLibraryPanel.h"
#include "CLibrary.h"
#include "CLibraryEncoder.h"
#include "CListenerFunction.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CMapServer.h"
#include "CMapState.h"
#include "CMapView.h"
#include "CPanelDevice.h"
#include "CPanelMaps.h"
#include "CPanelNavigate.h"
#include "CPanelQuery.h"
#include "CPanelSearch.h"
#include "CPanelStore.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CSearchField.h"
#include "CSheetFile.h"
#include "CSheetPageSetup.h"
#include "CSourceList.h"
#include "CSplitter.h"
#include "CStatusBarLibrary.h"
#include "CToolBarItem.h"
#include "CToolBarLibrary.h"
#include "CWidget.h"
#include "NBundle.h"
#include "NPreferences.h"
#include "QtConversions.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace
{
// Window attribute bits.
constexpr NBitfield kAttributeBase = 1u << 1;
// SettingUp stops SetUp from being entered again while it runs, and SetUpFinished from running
// twice. SetUpFinished also opens the command handling and the saving on close. FirstShown limits
// the initial selection to the first show.
constexpr NBitfield kAttributeSetUpFinished = 1u << 20;
constexpr NBitfield kAttributeSettingUp = 1u << 21;
constexpr NBitfield kAttributeFirstShown = 1u << 22;

// Command ids the window answers.
constexpr int32_t kCommandNewPlace = 1000;
constexpr int32_t kCommandNewPlaceFolder = 1001;
constexpr int32_t kCommandImport = 1002;
constexpr int32_t kCommandExport = 1003;
constexpr int32_t kCommandInstallMaps = 1004;
constexpr int32_t kCommandRevealMaps = 1005;
constexpr int32_t kCommandPageSetup = 1006;
constexpr int32_t kCommandUndo = 1100;
constexpr int32_t kCommandRedo = 1101;
constexpr int32_t kCommandViewLocations = 1200;
constexpr int32_t kCommandViewSearch = 1201;
constexpr int32_t kCommandViewNavigate = 1202;
constexpr int32_t kCommandViewStore = 1203;
constexpr int32_t kCommandNavigateTo = 1419;

// Status codes.
constexpr NStatus kStatusCancelled = -2;
// OpenURL returns this for text the URL encoder does not recognise, before anything has been
// decoded.
constexpr NStatus kStatusNotRead = -15;

// A panel opened and closed a sheet.
constexpr NBroadcastMsg kWindowMsgPanelSheetOpen = 'psop';
constexpr NBroadcastMsg kWindowMsgPanelSheetShut = 'pscl';

CWindowLibrary* gInstance = nullptr;
// In seconds. Zero or less makes DoMessage apply the filter at once instead of starting the timer.
double gFilterDelay = kLibraryFilterDelay;
// These three replace the shared services when set. The constructor reads them once, so a change
// made later has no effect on a window that already exists.
CFeatureLibrary* gLibrary = nullptr;
CDeviceManager* gDevices = nullptr;
CLocationServer* gServer = nullptr;

// Source-list keys and other constants as texts.
NString Text(const char* text) { return NString(text, -1, kNStringEncodingUTF8); }

double SteadySeconds()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed, so differences between two
    // readings stay meaningful.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CWindowLibrary::Clock& GetClock()
{
    static CWindowLibrary::Clock clock;
    return clock;
}

// An empty clock falls back to the steady one. mCreatedAt is taken from here and DeviceAdded
// subtracts it from a later reading, so both must come from the same clock: set a replacement
// before the window is made.
double Now() { return GetClock() ? GetClock()() : SteadySeconds(); }

CWindowLibrary::PanelFactory& GetFactory()
{
    static CWindowLibrary::PanelFactory factory;
    return factory;
}

CWindowLibrary::ModifiersFunction& GetModifiers()
{
    static CWindowLibrary::ModifiersFunction modifiers;
    return modifiers;
}

CWindowLibrary::MapInstaller& GetInstaller()
{
    static CWindowLibrary::MapInstaller installer;
    return installer;
}

CWindowLibrary::URLOpener& GetOpener()
{
    static CWindowLibrary::URLOpener opener;
    return opener;
}

CWindowLibrary::PageSetupRunner& GetPageSetup()
{
    static CWindowLibrary::PageSetupRunner runner;
    return runner;
}

CWindowLibrary::StoreSearch& GetStoreSearch()
{
    static CWindowLibrary::StoreSearch search;
    return search;
}

CWindowLibrary::NavigateHandler& GetNavigate()
{
    static CWindowLibrary::NavigateHandler handler;
    return handler;
}

Qt::KeyboardModifiers HeldModifiers()
{
    // queryKeyboardModifiers asks the window system for the keys held at this moment, not those of
    // the last event Qt delivered, which matters when the call comes from a menu or a callback.
    if (GetModifiers())
        return GetModifiers()();
    return QGuiApplication::queryKeyboardModifiers();
}

// The text of a key in the application's table, else in the default table.
NString Localised(const char* key)
{
    // A result equal to the key is taken to mean that the application's table lacks it, and the
    // default table is asked instead. The key itself is handed along as the fallback text.
    const NString text = CAppShell::GetString(key);
    if (text != Text(key))
        return text;
    return GetMainBundleString(Text(key), Text(key), NString());
}

// The id of a "query.%lld" key; false for any other text.
bool ParseQueryKey(const NString& key, int64_t& id)
{
    const NString prefix(Text(kSourceQueryPrefix));
    if (!key.StartsWith(prefix))
        return false;
    // The copy must outlive the parsing, because first and last point into it.
    const std::string text = key.GetUTF8();
    const char* first = text.data() + std::strlen(kSourceQueryPrefix);
    const char* last = text.data() + text.size();
    if (first == last)
        return false;
    // The whole rest must be a number: 42 after the prefix gives 42, while "4x", an empty rest or
    // a value too large for 64 bits give false. For "4x" the id has already been set to 4, so it
    // may be used only when the result is true.
    auto [end, error] = std::from_chars(first, last, id);
    return error == std::errc() && end == last;
}

} // namespace

// Instance and seams ---------------------------------------------------------

CWindowLibrary* CWindowLibrary::Instance(bool create, bool initialise)
{
    // With create false and no window the result is null, and initialise then does nothing. SetUp
    // runs after gInstance is filled, so code called during the set-up can already find the window
    // here.
    if (create && gInstance == nullptr)
        NSingletonGet(&gInstance);
    if (gInstance != nullptr && initialise)
        gInstance->SetUp();
    return gInstance;
}

void CWindowLibrary::SetClock(const Clock& clock) { GetClock() = clock; }
void CWindowLibrary::SetPanelFactory(const PanelFactory& factory) { GetFactory() = factory; }
void CWindowLibrary::SetModifiersFunction(const ModifiersFunction& modifiers) { GetModifiers() = modifiers; }
void CWindowLibrary::SetMapInstaller(const MapInstaller& installer) { GetInstaller() = installer; }
void CWindowLibrary::SetURLOpener(const URLOpener& opener) { GetOpener() = opener; }
void CWindowLibrary::SetPageSetupRunner(const PageSetupRunner& runner) { GetPageSetup() = runner; }
void CWindowLibrary::SetNavigateHandler(const NavigateHandler& handler) { GetNavigate() = handler; }
void CWindowLibrary::SetStoreSearch(const StoreSearch& search) { GetStoreSearch() = search; }
void CWindowLibrary::SetFilterDelay(double seconds) { gFilterDelay = seconds; }
void CWindowLibrary::SetLibrary(CFeatureLibrary* library) { gLibrary = library; }

void CWindowLibrary::SetDeviceServices(CDeviceManager* manager, CLocationServer* server)
{
    gDevices = manager;
    gServer = server;
}

CLibraryPanel* CWindowLibrary::CreateDefaultPanel(CWindowLibrary* window, CItemLibraryPanel* item)
{
    const NString& key = item->GetKey();
    // Locations and the saved queries share one panel class; Locations is the one with a null
    // query. Casts to CPanelQuery elsewhere therefore match both, and GetCurrentFolder has to test
    // the query as well.
    auto places = [window](CQuery* query)
    {
        auto* panel = new CPanelQuery(nullptr, query, window->GetLibrary());
        panel->SetDeviceManager(window->GetDevices());
        return panel;
    };
    if (key == Text(kSourceLocations))
        return places(nullptr);
    if (key == Text(kSourceNavigate))
        return new CPanelNavigate(nullptr, window->GetLibrary(), window->GetServer());
    if (key == Text(kSourceSearch))
        return new CPanelSearch();
    if (key == Text(kSourceMaps))
        return new CPanelMaps();
    if (key == Text(kSourceStoreHome))
        return new CPanelStore();
    // A row that has lost its device gives null. CreatePanel stores nothing in that case, so a
    // later selection tries again.
    if (key.StartsWith(Text(kSourceDevicePrefix)))
        return item->GetDevice() != nullptr ? new CPanelDevice(item->GetDevice()) : nullptr;
    if (key.StartsWith(Text(kSourceQueryPrefix)))
        return item->GetQuery() != nullptr ? places(item->GetQuery()) : nullptr;
    return nullptr;
}

// Construction ----------------------------------------------------------------

CWindowLibrary::CWindowLibrary()
    : mLibrary(gLibrary != nullptr ? gLibrary : CLibrary::Instance()), mCreatedAt(Now())
{
    mDevices = gDevices != nullptr ? gDevices : CDeviceManager::Instance();
    // Single-shot, so that one pause in typing gives one ApplyFilter; each further change of the
    // search text starts the wait afresh.
    mFilterTimer.setSingleShot(true);
    connect(&mFilterTimer, &QTimer::timeout, this, &CWindowLibrary::ApplyFilter);
    mServer = gServer != nullptr ? gServer : GetLocationServer();
    // DoMessage is not told who sent a message. Separate listeners for the server and the device
    // manager let each source pass on its own set, so an arrival that both announce rebuilds the
    // list once.
    mServerListener = std::make_unique<CListenerFunction>(
        [this](NBroadcastMsg message, void* param)
        {
            if (message == kMsgLocationDeviceAdded || message == kMsgLocationDeviceRemoved ||
                message == kMsgLocationScanTimedOut)
                DoMessage(message, param);
        });
    // The manager passes the server's arrivals and removals on too: only its
    // own messages are taken from it.
    mDeviceListener = std::make_unique<CListenerFunction>(
        [this](NBroadcastMsg message, void* param)
        {
            if (message == kMsgDeviceModified || message == kMsgDeviceUnejected)
                DoMessage(message, param);
        });
}

CWindowLibrary::~CWindowLibrary()
{
    // Listening ends before anything is taken apart, so that no message arrives while the panels
    // are being deleted.
    RemoveAllBroadcasters();
    mServerListener.reset();
    mDeviceListener.reset();
    if (CAppShell::GetLibraryWindow() == this)
        CAppShell::SetLibraryWindow(nullptr);
    // The panels go before the model whose items they may refer to.
    while (!mPanels.empty())
    {
        CLibraryPanel* panel = mPanels.begin()->second;
        // The entry leaves the map before its panel is deleted, so a lookup made during the
        // deletion cannot find a half-destroyed panel. After a normal close the map is already
        // empty.
        mPanels.erase(mPanels.begin());
        panel->RemoveAllBroadcasters();
        delete panel;
    }
    mCurrentPanel = nullptr;
    // The view is a child widget, destroyed by the base class after this class's members, the
    // model among them, are gone. It lets go of the model here while both still exist.
    if (mSourceList != nullptr)
        mSourceList->setModel(nullptr);
}

void CWindowLibrary::SetUp()
{
    // A second call returns at once, and so does one that arrives from inside the set-up.
    if (IsSet(kAttributeSetUpFinished) || IsSet(kAttributeSettingUp))
        return;
    SetAttributes(kAttributeSettingUp);

    setWindowTitle(ToQString(Localised("LibraryTitle")));
    setMinimumSize(kLibraryWindowMinWidth, kLibraryWindowMinHeight);
    SetAttributes(kAttributeBase);
    SetUpWidgets();

    // Taken before the clipboard signal is connected, as PasteboardUpdated acts only on a
    // difference from this value.
    mClipboardReadable = CLibraryEncoder::CanPaste();
    mActivation = LibraryPanelActivation();
    mActivation.statusBar = mStatusBar;
    connect(mSourceList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CWindowLibrary::SourceItemSelected);
    connect(mSourceList, &CTreeView::deleted, this, &CWindowLibrary::SourceItemDeleted);
    connect(mSourceList, &QWidget::customContextMenuRequested, this, &CWindowLibrary::SourceContextMenu);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CWindowLibrary::PasteboardUpdated);

    // The window is its own undo manager, so it listens to itself to hear that the undo stack has
    // changed.
    AddListener(this);
    mPanelsModel->AddListener(this);
    mToolBar->GetSearchField()->AddListener(this);
    if (CLocationServer* server = GetServer())
        server->AddListener(mServerListener.get());
    GetDevices()->AddListener(mDeviceListener.get());
    CMapState::Instance()->AddListener(this);
    CAppShell::SetLibraryWindow(this);

    // The order matters. The panels' saved states come first, because CreatePanel reads them as
    // soon as a panel is made. The rows are built next, and the state of the window, splitter and
    // source list follows, when there are rows for the list's state to apply to.
    RestoreState(true);
    RebuildSourceList(NString());
    RestoreState(false);

    // From here on GetCommandAction answers, the first show selects a row, and closing saves the
    // state.
    SetAttributes(kAttributeSetUpFinished, kAttributeSettingUp);
}

void CWindowLibrary::SetUpWidgets()
{
    mToolBar = new CToolBarLibrary();
    addToolBar(mToolBar);
    mStatusBar = new CStatusBarLibrary();

    mPanelsModel = std::make_unique<CModelLibraryPanels>(mLibrary, GetDevices());
    mPanelsModel->SetUndoManager(this);
    mPanelsModel->SetSelectPanelHandler([this](const NString& key) { SelectPanel(key); });
    // The model reaches the window through these handlers. The last flag is ignored, and named is
    // passed as false: features dropped without a target query go into a new place with an empty
    // name.
    mPanelsModel->SetAddFeaturesHandler([this](const std::vector<CFeature*>& features, CQuery* target, bool)
                                        { AddImportedFeatures(features, target, false); });
    mPanelsModel->SetImportHandler(
        [this](const QList<QUrl>& urls, CQuery* target)
        {
            // Web addresses in a drop are skipped. A drop of three entries with one local file
            // imports that file, and a drop without local files does nothing.
            std::vector<NFile> files;
            for (const QUrl& url : urls)
                if (url.isLocalFile())
                    files.emplace_back(ToNString(url.toLocalFile()));
            if (!files.empty())
                ImportFiles(files, target);
        });

    mSourceList = new CSourceList();
    mSourceList->setModel(mPanelsModel.get());
    mSourceList->setMaximumWidth(500);
    mSourceList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    mSourceList->setDragDropMode(QAbstractItemView::DragDrop);
    mSourceList->setDragDropOverwriteMode(true);
    mSourceList->setDropIndicatorShown(true);
    // With this policy Qt emits customContextMenuRequested instead of showing a menu itself; SetUp
    // connects that signal to SourceContextMenu.
    mSourceList->setContextMenuPolicy(Qt::CustomContextMenu);

    mPanelHost = new CWidget();
    // CreatePanel adds the panels to this layout. Hidden widgets take no room in it, so the one
    // visible panel fills the host.
    auto* hostLayout = new QVBoxLayout(mPanelHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    mPanelHost->setMinimumSize(50, 50);
    mPanelHost->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    mSplitter = new CSplitter(Qt::Horizontal);
    mSplitter->addWidget(mSourceList);
    mSplitter->addWidget(mPanelHost);
    // Pane 1 is the panel host. It cannot be collapsed, and its stretch factor gives it the extra
    // width when the window grows while the list keeps its own.
    mSplitter->setCollapsible(1, false);
    mSplitter->setStretchFactor(1, 1);

    auto* central = new QWidget();
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mSplitter, 1);
    layout->addWidget(mStatusBar);
    setCentralWidget(central);
}

CDeviceManager* CWindowLibrary::GetDevices() const { return mDevices; }

CLocationServer* CWindowLibrary::GetServer() const { return mServer; }

QSize CWindowLibrary::sizeHint() const { return QSize(kLibraryWindowWidth, kLibraryWindowHeight); }

// Panels -----------------------------------------------------------------------

NString CWindowLibrary::GetKind(const NString& key)
{
    // Rows of a family share one kind: two saved queries with ids 7 and 12 have different keys but
    // both count as kSourceLibraryQueries, which lets a command be allowed for all of them with
    // one comparison. A fixed row's key is its own kind.
    if (key.StartsWith(Text(kSourceDevicePrefix)))
        return Text(kSourceLibraryDevices);
    if (key.StartsWith(Text(kSourceQueryPrefix)))
        return Text(kSourceLibraryQueries);
    return key;
}

NString CWindowLibrary::GetPanelKey(const CLibraryPanel* panel) const
{
    // The map runs from key to panel, so the reverse search walks through it. A null or unlisted
    // panel gives an empty key, which callers read as no current panel.
    if (panel != nullptr)
        for (const auto& [key, candidate] : mPanels)
            if (candidate == panel)
                return key;
    return NString();
}

NString CWindowLibrary::GetCurrentKey() const { return GetPanelKey(mCurrentPanel); }

NString CWindowLibrary::GetCurrentKind() const
{
    const NString key = GetCurrentKey();
    return key.IsEmpty() ? NString() : GetKind(key);
}

CLibraryPanel* CWindowLibrary::CreatePanel(CItemLibraryPanel* item)
{
    if (item == nullptr)
        return nullptr;
    const NString key = item->GetKey();
    // Read before the panel exists, so that the panel starts from what it had saved when the
    // window last closed. A replacement factory gets the first say; null from either source leaves
    // mPanels untouched.
    const NDictionary state = mPanelStates.GetDictionary(key);
    CLibraryPanel* panel = GetFactory() ? GetFactory()(this, item) : CreateDefaultPanel(this, item);
    if (panel == nullptr)
        return nullptr;
    // Hidden before it joins the layout, so it neither flashes up nor takes room beside the
    // current panel. ActivateItem shows it when its turn comes.
    panel->hide();
    mPanelHost->layout()->addWidget(panel);
    panel->SetState(state);
    mPanels[key] = panel;
    return panel;
}

CLibraryPanel* CWindowLibrary::GetPanel(CItemLibraryPanel* item)
{
    if (item == nullptr)
        return nullptr;
    auto found = mPanels.find(item->GetKey());
    return found != mPanels.end() ? found->second : CreatePanel(item);
}

// Null, or an item for which no panel can be made, leaves the window without a current panel.
// Choosing the panel that is already current does nothing, so its search text and filter stay as
// they are.
void CWindowLibrary::ActivateItem(CItemLibraryPanel* item)
{
    CLibraryPanel* panel = GetPanel(item);
    if (panel == mCurrentPanel)
        return;
    CMapView* oldMap = mCurrentPanel != nullptr ? mCurrentPanel->GetMapView() : nullptr;

    mActivation.zoom = 0;
    // An unset centre marks that there is no position to carry over. Going from one map panel to
    // another keeps the place and zoom, but after a panel without a map the next map keeps its own
    // position.
    mActivation.centre = CCoordinate();
    if (oldMap != nullptr)
    {
        mActivation.zoom = oldMap->GetZoom();
        mActivation.centre = oldMap->GetCentre();
    }

    if (mCurrentPanel != nullptr)
    {
        // mListenedMap is the map the window really joined, so joining and leaving stay paired
        // without asking the panel for its view again.
        if (mListenedMap != nullptr)
            mListenedMap->RemoveListener(this);
        mListenedMap = nullptr;
        mCurrentPanel->RemoveListener(this);
        mCurrentPanel->PanelDeactivated();
        // RemovePanel may delete this panel straight afterwards, so the status bar must not go on
        // referring to its group. Content that belongs to something else is left alone.
        if (mStatusBar->GetContent() == mCurrentPanel->GetMapContent())
            mStatusBar->SetContent(nullptr);
        mCurrentPanel->hide();
    }

    mCurrentPanel = panel;
    if (mCurrentPanel != nullptr)
    {
        // The panel is already recorded as current when listening starts, so a sheet it opens
        // during its activation is counted for it.
        mCurrentPanel->AddListener(this);
        CMapView* newMap = mCurrentPanel->GetMapView();
        if (newMap != nullptr && mActivation.centre.IsSet())
        {
            // Set before PanelActivated, so the panel starts work with its map in place.
            newMap->SetZoom(mActivation.zoom);
            newMap->SetCentre(mActivation.centre);
        }
        mCurrentPanel->PanelActivated(&mActivation);
        if (mStatusBar->GetContent() != mCurrentPanel->GetMapContent())
            mStatusBar->SetContent(mCurrentPanel->GetMapContent());
        mCurrentPanel->show();
        if (newMap != nullptr)
        {
            // The map is joined last, so the zoom and centre set above do not come back from it as
            // messages.
            newMap->AddListener(this);
            mListenedMap = newMap;
        }
        // A new panel begins unfiltered. If the change of text has started the filter timer,
        // ApplyFilterNow stops it and does the work at once.
        mToolBar->GetSearchField()->SetSearchText(NString());
        ApplyFilterNow();
        UpdateCommands();
    }
}

void CWindowLibrary::RemovePanel(const NString& key)
{
    auto found = mPanels.find(key);
    if (found == mPanels.end())
        return;
    CLibraryPanel* panel = found->second;
    // The current panel is deactivated first. This takes the window off its listener lists and
    // clears mCurrentPanel, which would otherwise point to a deleted object.
    if (panel == mCurrentPanel)
        ActivateItem(nullptr);
    mPanels.erase(found);
    // The sheet counts are keyed by address. An entry left behind could be taken over by a new
    // panel allocated in the same place, whose commands would then stay disabled.
    mPanelSheets.erase(panel);
    mPanelHost->layout()->removeWidget(panel);
    panel->RemoveAllBroadcasters();
    delete panel;
    // The saved state goes with the panel, so a row that comes back under the same key starts
    // fresh. Anything worth keeping must be saved before this call, as closeEvent does.
    mPanelStates.RemoveValue(key);
}

void CWindowLibrary::SelectPanel(const NString& key)
{
    if (mSourceList == nullptr)
        return;
    const QModelIndex index = mSourceList->GetIndexForKey(ToQString(key));
    if (!index.isValid())
        return;
    // The selection signal runs SourceItemSelected before this call returns, so callers can use
    // mCurrentPanel on their next line. When the row is already selected, no signal comes and the
    // panel stays.
    mSourceList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CWindowLibrary::RebuildSourceList(const NString& wanted)
{
    if (mPanelsModel == nullptr)
        return;
    // An empty argument means to stay on the current row. Its key is taken before the reset, while
    // the panel is still listed.
    const NString key = wanted.IsEmpty() ? GetCurrentKey() : wanted;
    {
        // The reset clears the selection; the current panel stays until the
        // key is selected again.
        const QSignalBlocker blocker(mSourceList->selectionModel());
        mPanelsModel->ResetModel();
    }
    if (!key.IsEmpty())
    {
        // When the wanted row has vanished nothing is selected. If the current panel's own row is
        // gone too, the loop below removes that panel and the window is left without one.
        if (mPanelsModel->GetItemForKey(key) != nullptr)
            SelectPanel(key);
    }
    // The keys are collected first, because RemovePanel erases from the map that is being walked.
    std::vector<NString> gone;
    for (const auto& [panelKey, panel] : mPanels)
        if (mPanelsModel->GetItemForKey(panelKey) == nullptr)
            gone.push_back(panelKey);
    for (const NString& panelKey : gone)
        RemovePanel(panelKey);
}

void CWindowLibrary::SourceItemSelected(const QItemSelection& selected, const QItemSelection& /*deselected*/)
{
    // A change that only deselects is ignored, so the panel stays visible when the list loses its
    // selection.
    if (selected.isEmpty())
        return;
    const QModelIndex index = selected.first().topLeft();
    ActivateItem(mPanelsModel->GetItemForKey(ToNString(index.data(kCItemKeyRole).toString())));
}

// Showing things -----------------------------------------------------------------

void CWindowLibrary::ShowStatusMessage(const NString& key) { ShowStatusMessage(Localised(key.GetUTF8()), 0); }

void CWindowLibrary::ShowStatusMessage(const NString& text, int32_t kind)
{
    // Before SetUp there is no status bar, and the message is dropped.
    if (mStatusBar != nullptr)
        mStatusBar->ShowMessage(text, kind);
}

void CWindowLibrary::ShowArea(const CCoordinateRect& area)
{
    // The switch to Locations happens even for an empty area; just the moving of the map is
    // skipped then.
    SelectPanel(Text(kSourceLocations));
    if (area.IsEmpty() || mCurrentPanel == nullptr)
        return;
    if (CMapView* view = mCurrentPanel->GetMapView())
        view->ShowRect(area);
}

void CWindowLibrary::ShowFeatures(const std::vector<CFeature*>& features)
{
    SelectPanel(Text(kSourceLocations));
    // Cleared explicitly, because ActivateItem does so only when the panel changes. With Locations
    // already open, an old filter could keep the wanted features hidden. The filter is applied at
    // once so that they are visible before they are selected.
    mToolBar->GetSearchField()->SetSearchText(NString());
    ApplyFilterNow();
    if (mCurrentPanel == nullptr)
        return;
    if (CFeatureGroup* group = mCurrentPanel->GetMapContent())
    {
        group->SetSelection(features);
        group->NotifyChanged();
    }
}

void CWindowLibrary::ShowFeature(CFeature* feature)
{
    if (feature != nullptr)
        ShowFeatures({feature});
}

// Commands ---------------------------------------------------------------------------

bool CWindowLibrary::HasPanelSheet() const
{
    if (mCurrentPanel == nullptr)
        return false;
    // The sheets are counted per panel, so one open in a panel that is not current does not block
    // the commands of the current one.
    auto found = mPanelSheets.find(mCurrentPanel);
    return found != mPanelSheets.end() && found->second > 0;
}

bool CWindowLibrary::HasMap() const
{
    return mCurrentPanel != nullptr && mCurrentPanel->GetMapView() != nullptr;
}

void CWindowLibrary::UpdateCommands()
{
    if (mCurrentPanel == nullptr)
        return;
    const NString kind = GetCurrentKind();
    // The store keeps its tools without any map content, since its search goes through the same
    // toolbar. Elsewhere there must be a feature group to work on, and an open sheet turns the
    // tools off everywhere.
    const bool toolsEnabled =
        !HasSheet() && (kind == Text(kSourceStoreHome) || mCurrentPanel->GetMapContent() != nullptr);
    CCommandCentre::Get()->UpdateActions();
    mToolBar->UpdateItems(toolsEnabled);
}

// Returns what the command would do now; an empty functor means that it is not available. Some
// cases also set the action's title or check mark, and do so before they decide, so a command that
// is refused still shows the right text. Until the set-up has finished, every command is refused.
ActionFunctor CWindowLibrary::GetCommandAction(CCommandAction* action)
{
    if (!IsSet(kAttributeSetUpFinished) || action == nullptr)
        return ActionFunctor();
    const bool noSheet = !HasPanelSheet();
    const NString kind = GetCurrentKind();
    // The returned functor runs later, so it holds its own copy of the key.
    auto select = [this](const NString& key) { return [this, key]() { SelectPanel(key); }; };
    switch (action->GetCommandID())
    {
    case kCommandNewPlace:
        if (!noSheet)
            return ActionFunctor();
        // The new place goes into the folder shown at the moment, if there is one, and its name
        // opens for editing in the list.
        return [this]() { AddQuery(new CQuerySimple(), false, NString(), true); };
    case kCommandNewPlaceFolder:
        if (!noSheet)
            return ActionFunctor();
        return [this]() { AddQuery(new CQueryContainer(), false, NString(), true); };
    case kCommandImport:
        if (!noSheet || !HasMap())
            return ActionFunctor();
        return [this]() { CommandImport(); };
    case kCommandExport:
        // Offered for Locations and for any saved query, whose differing keys share one kind.
        if (!noSheet || (kind != Text(kSourceLocations) && kind != Text(kSourceLibraryQueries)))
            return ActionFunctor();
        return [this]() { CommandExport(); };
    case kCommandInstallMaps:
        return [this]() { CommandInstallMaps(); };
    case kCommandRevealMaps:
        return [this]() { CommandRevealMaps(); };
    case kCommandPageSetup:
        return [this]() { CommandPageSetup(); };
    case kCommandPaste:
        if (!noSheet || !HasMap() || !mClipboardReadable)
            return ActionFunctor();
        return [this]() { CommandPaste(); };
    case kCommandUndo:
        // Without a step to undo, the title returns to the plain one, so that the name of an
        // earlier step does not linger. Otherwise the step's name is put into the title.
        if (!CanUndo())
        {
            action->SetTitle(Localised("MenuEditUndo"));
            return ActionFunctor();
        }
        {
            NString title;
            title.Format(Localised("MenuEditUndoAction"), GetUndoName());
            action->SetTitle(title);
        }
        return [this]() { NUndoManager::Undo(); };
    case kCommandRedo:
        if (!CanRedo())
        {
            action->SetTitle(Localised("MenuEditRedo"));
            return ActionFunctor();
        }
        {
            NString title;
            title.Format(Localised("MenuEditRedoAction"), GetRedoName());
            action->SetTitle(title);
        }
        return [this]() { NUndoManager::Redo(); };
    case kCommandViewLocations:
        // Unlike the three views that follow, Locations stays reachable while the current panel
        // has a sheet open.
        action->SetChecked(kind == Text(kSourceLocations));
        return select(Text(kSourceLocations));
    case kCommandViewSearch:
        action->SetChecked(kind == Text(kSourceSearch));
        return noSheet ? select(Text(kSourceSearch)) : ActionFunctor();
    case kCommandViewNavigate:
        action->SetChecked(kind == Text(kSourceNavigate));
        return noSheet ? select(Text(kSourceNavigate)) : ActionFunctor();
    case kCommandViewStore:
        action->SetChecked(kind == Text(kSourceStoreHome));
        return noSheet ? select(Text(kSourceStoreHome)) : ActionFunctor();
    case kCommandNavigateTo:
        if (!noSheet || mCurrentPanel == nullptr || mCurrentPanel->GetSelectedFeatures() == nullptr)
            return ActionFunctor();
        return [this]() { CommandNavigateTo(); };
    default:
        break;
    }
    // Commands the window does not know go to the current panel, which may answer with an empty
    // functor itself.
    return mCurrentPanel != nullptr ? mCurrentPanel->GetCommandAction(action) : ActionFunctor();
}

CQuery* CWindowLibrary::GetCurrentFolder() const
{
    // The cast also matches Locations, whose query is null, and places that are not folders; both
    // give null, so a new query stays at the top level.
    auto* panel = dynamic_cast<CPanelQuery*>(mCurrentPanel);
    if (panel == nullptr || panel->GetQuery() == nullptr ||
        !panel->GetQuery()->IsClass(kLibraryClassContainer))
        return nullptr;
    return panel->GetQuery();
}

// Takes over the query. When the library does not accept it, it is deleted here and -1 returned,
// so the caller must not touch it after an error. A null query counts as success.
NStatus CWindowLibrary::AddQuery(CQuery* query, bool topLevel, const NString& name, bool rename)
{
    if (query == nullptr)
        return kNoErr;
    query->SetName(name);
    mLibrary->AddQueries({query});
    // Having a database is the sign that the library has taken the query.
    if (query->GetDatabase() == nullptr)
    {
        delete query;
        return -1;
    }
    if (!topLevel)
        if (auto* folder = dynamic_cast<CQueryContainer*>(GetCurrentFolder()))
            folder->AddObjects(std::vector<CQuery*>{query});
    // The row has to exist before it can be selected or edited. The current key is kept here, so
    // without rename the view does not move.
    RebuildSourceList(NString());
    if (rename)
    {
        const NString key = CModelLibraryPanels::GetQueryKey(query);
        SelectPanel(key);
        const QModelIndex index = mSourceList->GetIndexForKey(ToQString(key));
        if (index.isValid())
        {
            mSourceList->scrollTo(index);
            mSourceList->edit(index);
        }
    }
    return kNoErr;
}

std::vector<NUTI> CWindowLibrary::GetFileTypes(bool reading)
{
    std::vector<NUTI> types = CFeatureEncoder::GetSupportedTypes(reading);
    // Case is ignored and digits compare as numbers, so "Map 2" comes before "Map 10". Types with
    // the same description are ordered by identifier, which keeps the order the same from one call
    // to the next.
    std::stable_sort(types.begin(), types.end(),
                     [](const NUTI& a, const NUTI& b)
                     {
                         constexpr NStringFlags flags = kNStringNoCase | kNStringNumeric;
                         const NComparison byDescription =
                             a.GetDescription().CompareCharacters(b.GetDescription(), flags);
                         if (byDescription != 0)
                             return byDescription < 0;
                         return a.GetIdentifier().CompareCharacters(b.GetIdentifier(), flags) < 0;
                     });
    return types;
}

NStatus CWindowLibrary::ImportFiles(const std::vector<NFile>& files, CQuery* folder)
{
    std::vector<NFile> images;
    std::vector<NFile> dataFiles;
    for (const NFile& file : files)
    {
        // The extension is compared in lower case. Map images are installed and everything else is
        // read as data, so a mixed list does both; the returned status speaks for the data files
        // alone, and a list of nothing but map images gives kNoErr.
        if (file.GetExtension().GetLower() == Text(kMapImageExtension))
            images.push_back(file);
        else
            dataFiles.push_back(file);
    }
    if (!images.empty())
        InstallMaps(images);
    if (dataFiles.empty())
        return kNoErr;

    std::vector<CFeature*> features;
    NStatus status = TransferFeatures(dataFiles, features, true);
    // Reading that succeeds without finding anything ends quietly and makes no empty place.
    // Otherwise AddImportedFeatures takes over the features.
    if (status == kNoErr)
    {
        if (!features.empty())
            status = AddImportedFeatures(features, folder, true);
        return status;
    }
    // A failed reading can still have delivered some features. They belong to no library yet, so
    // they are freed here. Cancelling frees them too but shows no message.
    for (CFeature* feature : features)
        delete feature;
    if (status != kStatusCancelled)
        CAppShell::ShowMessage(Localised("LibraryImported0Major"), Localised("LibraryImported0Minor"));
    return status;
}

void CWindowLibrary::ImportFiles(const std::vector<NFile>& files) { ImportFiles(files, nullptr); }

NStatus CWindowLibrary::TransferFeatures(const std::vector<NFile>& files, std::vector<CFeature*>& features,
                                         bool importing)
{
    // Serves both directions: for an export features is the input, for an import the objects read
    // are appended to it. After an import the caller owns them, even when the status is an error.
    LibraryEncoderRequest request;
    request.files = files;
    if (!importing)
        request.objects.assign(features.begin(), features.end());
    // The key is read at the start of the transfer, before the encoder can show anything of its
    // own.
    if (HeldModifiers() & Qt::AltModifier)
        request.attributes |= kLibraryEncoderAlternate;
    request.window = this;
    BringToFront();

    CLibraryEncoder encoder;
    NStatus status = encoder.Begin(request, importing);
    if (status != kNoErr)
        return status;
    if (!importing)
        return encoder.Export(request);
    status = encoder.Import(request);
    // Runs whatever the status, so nothing the encoder has read is lost from sight. Objects that
    // are not features would have no owner after this and are deleted.
    for (CLibraryObject* object : request.objects)
    {
        if (auto* feature = dynamic_cast<CFeature*>(object))
            features.push_back(feature);
        else
            delete object;
    }
    return status;
}

// Takes over the features. Those the library accepts live on there and the rest are deleted, so
// the caller's pointers may be stale once this returns.
NStatus CWindowLibrary::AddImportedFeatures(const std::vector<CFeature*>& features, CQuery* folder,
                                            bool named)
{
    BringToFront();
    std::vector<CFeature*> fresh;
    // Features dragged from within the library already have a database. They are not added a
    // second time but merely become members of the target.
    for (CFeature* feature : features)
        if (feature->GetDatabase() == nullptr)
            fresh.push_back(feature);
    if (!fresh.empty())
        mLibrary->AddFeatures(fresh);
    // What the store could not take stays free: it is not kept.
    std::vector<CFeature*> members;
    for (CFeature* feature : features)
    {
        if (feature->GetDatabase() != nullptr)
            members.push_back(feature);
        else
            delete feature;
    }

    CQuery* target = folder;
    if (target == nullptr)
    {
        // Without a target the features get a place of their own at the top level, even when a
        // folder is open. If AddQuery fails it has already deleted the place.
        auto* place = new CQuerySimple();
        if (AddQuery(place, true, named ? Localised("LibraryImportedPlaces") : NString(), false) != kNoErr)
            return -1;
        target = place;
    }
    if (auto* simple = dynamic_cast<CQuerySimple*>(target))
        simple->AddObjects(members);
    else if (auto* container = dynamic_cast<CQueryContainer*>(target))
        container->AddObjects(members);
    // Selecting the target's key makes its panel current, so the user sees where the features
    // went.
    RebuildSourceList(CModelLibraryPanels::GetQueryKey(target));
    return kNoErr;
}

NStatus CWindowLibrary::OpenURL(const NString& text)
{
    CEncoderURL encoder;
    const char* utf8 = text.GetUTF8();
    // The length leaves out the terminating zero, so the encoder sees just the characters of the
    // address. The UTF-8 pointer is borrowed from text, which must stay unchanged meanwhile.
    const NData bytes(NIndex(std::strlen(utf8)), utf8);
    if (!encoder.CanDecode(bytes))
        return kStatusNotRead;
    std::vector<CFeature*> features;
    const NStatus status = encoder.Decode(bytes, features);
    // On this path the features pass to AddImportedFeatures. On any other they are freed below,
    // and an address that decodes to nothing returns kNoErr.
    if (status == kNoErr && !features.empty())
        return AddImportedFeatures(features, nullptr, true);
    for (CFeature* feature : features)
        delete feature;
    return status;
}

// Works in steps, each of which takes back the earlier one when it fails: a waypoint the library
// refuses is deleted, and one already stored is removed again when its place cannot be made.
void CWindowLibrary::AddLinkedPlace(const MapSiteLocation& location)
{
    if (!location.coordinate.IsSet())
    {
        ShowStatusMessage(NString("MessageLinkUnreadable"));
        return;
    }
    auto* waypoint = new CFeatureWaypoint();
    waypoint->SetCoordinate(location.coordinate);
    // An empty name is not set, so the waypoint keeps whatever name it was constructed with.
    if (!location.name.IsEmpty())
        waypoint->SetName(location.name);
    mLibrary->AddFeatures({waypoint});
    if (waypoint->GetDatabase() == nullptr)
    {
        delete waypoint;
        return;
    }
    auto* place = new CQuerySimple();
    // AddQuery deletes the place itself on failure, which leaves the waypoint to take back.
    if (AddQuery(place, true, Localised("LibraryImportedPlaces"), false) != kNoErr)
    {
        mLibrary->RemoveFeatures({waypoint});
        return;
    }
    place->AddObjects(std::vector<CFeature*>{waypoint});

    // One step takes both back; the library frees them.
    const int64_t placeId = place->GetId();
    const int64_t waypointId = waypoint->GetId();
    NUndoManager::BeginGroup();
    NUndoManager::RecordUndo(
        [this, placeId, waypointId]()
        {
            for (CQuery* query : mLibrary->GetQueries(nullptr))
                if (query->GetId() == placeId)
                {
                    mLibrary->RemoveQueries({query});
                    break;
                }
            const std::vector<CFeature*> found = mLibrary->GetFeatures({waypointId});
            if (!found.empty())
            {
                mLibrary->RemoveFeatures(found);
            }
            // The panel of the removed place loses its row in this rebuild and is deleted, and
            // Locations takes over.
            RebuildSourceList(Text(kSourceLocations));
        });
    NUndoManager::SetActionName(Localised("UndoAddLinkedPlace"));
    NUndoManager::EndGroup();

    RebuildSourceList(CModelLibraryPanels::GetQueryKey(place));
    if (mCurrentPanel != nullptr)
        if (CFeatureGroup* group = mCurrentPanel->GetMapContent())
        {
            group->SetSelection({waypoint});
            group->NotifyChanged();
        }
    // Comes after the rebuild on purpose: switching panels carries the former map's centre over,
    // and this replaces it with the linked spot.
    if (mCurrentPanel != nullptr)
        if (CMapView* view = mCurrentPanel->GetMapView())
            view->SetCentre(location.coordinate);
}

NStatus CWindowLibrary::ExportFeatures(const NFile& file)
{
    std::vector<CFeature*> features;
    // A selection limits the export to itself. Without one, the features that pass the filter are
    // written: with 3 of 20 visible, those 3.
    if (mCurrentPanel != nullptr)
        if (CFeatureGroup* group = mCurrentPanel->GetMapContent())
            features = group->HasSelection() ? group->GetSelection() : group->GetFeatures(true);
    return TransferFeatures({file}, features, false);
}

void CWindowLibrary::InstallMaps(const std::vector<NFile>& files)
{
    // An empty list ends here, so the callback of the file sheet can pass on its result without a
    // test.
    if (files.empty())
        return;
    if (GetInstaller())
    {
        GetInstaller()(files);
        return;
    }
    CAssetInstaller installer;
    installer.Install(files);
}

void CWindowLibrary::CommandImport()
{
    auto* sheet = new CSheetFile(this);
    sheet->RunOpenPanel(
        Localised("LibraryImportFiles"), Localised("LibraryImport"), GetFileTypes(true),
        [this](const std::vector<NFile>& files)
        {
            if (!files.empty())
                ImportFiles(files, nullptr);
        },
        false);
}

void CWindowLibrary::CommandExport()
{
    NString title;
    if (CItemLibraryPanel* item = mPanelsModel->GetItemForKey(GetCurrentKey()))
        title = ToNString(item->text());
    NString name;
    name.Format("%@.kml", title);
    auto* sheet = new CSheetFile(this);
    // The answer may come after the window is gone. The QPointer becomes null then, and the
    // callback does nothing.
    QPointer<CWindowLibrary> self(this);
    sheet->RunSavePanel(Localised("LibraryExportFeatures"), Localised("LibraryExport"), GetFileTypes(false),
                        name,
                        [self](const std::vector<NFile>& files)
                        {
                            if (self != nullptr && files.size() == 1)
                                self->ExportFeatures(files.front());
                        });
}

void CWindowLibrary::CommandPaste()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // Files come first: when the clipboard has both files and text, the files are imported and the
    // text is ignored.
    const std::vector<NFile> files =
        clipboard != nullptr ? GetDroppedFiles(clipboard, true) : std::vector<NFile>();
    if (!files.empty())
    {
        ImportFiles(files, nullptr);
        return;
    }
    // Text on the clipboard: the encoder reads it when no files are given.
    std::vector<CFeature*> features;
    const NStatus status = TransferFeatures({}, features, true);
    // Text that was read but held no features ends without a message. Just a real failure is
    // reported, not a cancelled one.
    if (status == kNoErr && !features.empty())
        AddImportedFeatures(features, nullptr, true);
    else
    {
        for (CFeature* feature : features)
            delete feature;
        if (status != kNoErr && status != kStatusCancelled)
            CAppShell::ShowMessage(Localised("LibraryImported0Major"), Localised("LibraryImported0Minor"));
    }
}

void CWindowLibrary::PasteboardUpdated()
{
    const bool readable = CLibraryEncoder::CanPaste();
    // The clipboard changes often, but the commands depend merely on whether it can be read, so
    // they are refreshed when that flips.
    if (readable == mClipboardReadable)
        return;
    mClipboardReadable = readable;
    UpdateCommands();
}

void CWindowLibrary::CommandInstallMaps()
{
    auto* sheet = new CSheetFile(this);
    sheet->RunOpenPanel(
        Localised("LibraryInstallMaps"), Localised("LibraryInstall"), {NUTI(Text(kMapImageType))},
        [this](const std::vector<NFile>& files) { InstallMaps(files); }, false);
}

void CWindowLibrary::CommandRevealMaps()
{
    CMapServer* server = GetMapServer();
    if (server == nullptr)
        return;
    const NFile folder = server->GetUserMapsFolder();
    const QUrl url = QUrl::fromLocalFile(ToQString(folder.GetPath()));
    if (GetOpener())
        GetOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void CWindowLibrary::CommandPageSetup()
{
    // The printer belongs to the application and is lent to the sheet. Without an application
    // object or a printer the command does nothing.
    QPrinter* printer = CApplication::Get() != nullptr ? CApplication::Get()->GetPrinter() : nullptr;
    if (printer == nullptr)
        return;
    if (GetPageSetup())
    {
        GetPageSetup()(printer, this);
        return;
    }
    auto* sheet = new CSheetPageSetup(printer, this);
    sheet->open();
}

void CWindowLibrary::CommandNavigateTo()
{
    if (mCurrentPanel == nullptr)
        return;
    // The selection is read before the switch, because SelectPanel makes the navigation panel
    // current and the old selection could no longer be asked for.
    CFeature* target = mCurrentPanel->GetSelectedFeatures();
    SelectPanel(Text(kSourceNavigate));
    auto found = mPanels.find(Text(kSourceNavigate));
    // An installed handler takes precedence over the panel's own method. If the navigation row or
    // its panel does not exist, nothing happens.
    if (found != mPanels.end() && GetNavigate())
        GetNavigate()(found->second, target);
    else if (auto* navigate = found != mPanels.end() ? qobject_cast<CPanelNavigate*>(found->second) : nullptr)
        navigate->NavigateTo(target);
}

// Source list menus and deletion -------------------------------------------------------

QMenu* CWindowLibrary::CreateSourceMenu(const QModelIndex& index)
{
    // Three menus come from here: commands for the empty area below the rows, export, rename and
    // delete for a saved query, and rename and eject for a device other than type 1. Other rows
    // add nothing, and the result is then null.
    auto* menu = new QMenu(this);
    auto addCommand = [menu](int32_t id, const char* titleKey)
    {
        // A command the centre does not know still appears under its usual title, but disabled.
        CCommandAction* action = CCommandCentre::Get()->GetAction(id);
        if (action != nullptr)
            menu->addAction(action);
        else
            menu->addAction(ToQString(Localised(titleKey)))->setEnabled(false);
    };
    CItemLibraryPanel* item =
        index.isValid() ? mPanelsModel->GetItemForKey(ToNString(index.data(kCItemKeyRole).toString()))
                        : nullptr;
    if (!index.isValid())
    {
        // The states are brought up to date first, since import and export are left out of the
        // menu when they are not enabled.
        CCommandCentre::Get()->UpdateActions();
        addCommand(kCommandNewPlace, "MenuFileNewPlace");
        addCommand(kCommandNewPlaceFolder, "MenuFileNewPlaceFolder");
        menu->addSeparator();
        if (CCommandCentre::Get()->IsActionEnabled(kCommandImport))
            addCommand(kCommandImport, "MenuFileImport");
        if (CCommandCentre::Get()->IsActionEnabled(kCommandExport))
            addCommand(kCommandExport, "MenuFileExport");
    }
    else if (item != nullptr && item->GetQuery() != nullptr)
    {
        CQuery* query = item->GetQuery();
        // A persistent index follows its row when the list changes while the menu is open, and
        // becomes invalid when the row goes. The rename action tests for that before editing.
        QPersistentModelIndex row(index);
        // The export command's title, for this entry's place.
        CCommandAction* command = CCommandCentre::Get()->GetAction(kCommandExport);
        // The command's title alone is borrowed. The clicked row need not be the selected one, so
        // this entry selects it first and CommandExport then works on the right place.
        QAction* exportAction =
            menu->addAction(command != nullptr ? command->text() : ToQString(Localised("MenuFileExport")));
        connect(exportAction, &QAction::triggered, this,
                [this, key = item->GetKey()]()
                {
                    SelectPanel(key);
                    CommandExport();
                });
        menu->addSeparator();
        connect(menu->addAction(ToQString(Localised("LibraryPanelRename"))), &QAction::triggered, this,
                [this, row]()
                {
                    if (row.isValid())
                        mSourceList->edit(row);
                });
        menu->addSeparator();
        connect(menu->addAction(ToQString(Localised("LibraryPanelDelete"))), &QAction::triggered, this,
                [this, query]()
                {
                    mLibrary->RemoveQueries({query});
                    RebuildSourceList(Text(kSourceLocations));
                });
    }
    else if (item != nullptr && item->GetDevice() != nullptr && item->GetDevice()->GetDeviceType() != 1)
    {
        QPersistentModelIndex row(index);
        CLocationDevice* device = item->GetDevice();
        connect(menu->addAction(ToQString(Localised("LibraryPanelRename"))), &QAction::triggered, this,
                [this, row]()
                {
                    if (row.isValid())
                        mSourceList->edit(row);
                });
        menu->addSeparator();
        connect(menu->addAction(ToQString(Localised("LibraryPanelEject"))), &QAction::triggered, this,
                [this, device]() { GetDevices()->EjectDevice(device); });
    }
    // Trailing separators go.
    while (!menu->actions().isEmpty() && menu->actions().last()->isSeparator())
        menu->removeAction(menu->actions().last());
    if (menu->actions().isEmpty())
    {
        delete menu;
        return nullptr;
    }
    return menu;
}

void CWindowLibrary::SourceContextMenu(const QPoint& point)
{
    QMenu* menu = CreateSourceMenu(mSourceList->indexAt(point));
    if (menu == nullptr)
        return;
    // popup returns at once while the menu stays open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mSourceList->viewport()->mapToGlobal(point));
}

void CWindowLibrary::SourceItemDeleted(const QModelIndexList& indexes)
{
    if (indexes.isEmpty())
        return;
    // One row is deleted per call, the first of the list. Rows without a query, such as devices
    // and the fixed entries, are left alone.
    CItemLibraryPanel* item =
        mPanelsModel->GetItemForKey(ToNString(indexes.first().data(kCItemKeyRole).toString()));
    if (item == nullptr || item->GetQuery() == nullptr)
        return;
    mLibrary->RemoveQueries({item->GetQuery()});
    RebuildSourceList(Text(kSourceLocations));
}

// Filtering -------------------------------------------------------------------------------

void CWindowLibrary::ApplyFilterNow()
{
    // A pending timer would run the same filter a second time a moment later.
    mFilterTimer.stop();
    ApplyFilter();
}

void CWindowLibrary::ApplyFilter()
{
    if (mToolBar == nullptr)
        return;
    const NString text = mToolBar->GetSearchField()->GetText();
    NIndex visible = 0;
    NIndex all = 0;
    CFeatureGroup* group = mCurrentPanel != nullptr ? mCurrentPanel->GetMapContent() : nullptr;
    if (group != nullptr)
    {
        // A query panel has a filter method of its own. For other panels the group gets a test
        // that picks out what to hide, and an empty text gives an empty filter, which hides
        // nothing.
        if (auto* places = dynamic_cast<CPanelQuery*>(mCurrentPanel))
            places->SetFilter(text);
        else
            group->SetFilter(text.IsEmpty() ? CFeatureGroupFilter() : FeatureDoesNotMatchText(text));
        // Counted after the filter is set, so that the label below reflects it.
        visible = group->GetCount(true);
        all = group->GetCount(false);
    }
    NString label;
    // With 3 of 20 features visible the label gets both numbers. It stays plain when all are
    // visible or there are none at all.
    if (GetCurrentKind() == Text(kSourceStoreHome))
        label = Localised("ToolbarLibraryFilterStore");
    else if (visible != all && all != 0)
        label.Format(Localised("ToolbarLibraryFilterNofM"), long(visible), long(all));
    else
        label = Localised("ToolbarLibraryFilter");
    mFilterLabel = label;
    if (CToolBarItem* item = mToolBar->GetFilterItem())
        item->SetLabel(label);
}

// Messages ------------------------------------------------------------------------------------

void CWindowLibrary::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kNMsgUndoChanged:
    case kMsgMapStateModified:
    case kMsgMapViewTool:
        UpdateCommands();
        break;
    case kWindowMsgPanelSheetOpen:
        // The message does not name its panel, so it is credited to the current one. The count is
        // raised before SheetBegan refreshes the commands, which read it through HasPanelSheet.
        if (mCurrentPanel != nullptr)
            ++mPanelSheets[mCurrentPanel];
        SheetBegan();
        break;
    case kWindowMsgPanelSheetShut:
        // The test keeps a closing message without a matching opening one from taking the count
        // below zero, which would hide the next sheet.
        if (mCurrentPanel != nullptr && mPanelSheets[mCurrentPanel] > 0)
            --mPanelSheets[mCurrentPanel];
        SheetEnded();
        break;
    // Each change restarts the timer, so the filter runs once the typing stops. The delay is
    // turned into whole milliseconds: 0.25 gives 250.
    case kMsgSearchChanged:
        // While the user types, the filter waits for a pause.
        if (gFilterDelay > 0.0 && mCurrentPanel != nullptr)
            mFilterTimer.start(int(gFilterDelay * 1000.0));
        else
            ApplyFilterNow();
        break;
    // Confirming the search matters to the store alone, since other panels have been filtered by
    // the text already. An installed store search goes before the panel's own.
    case kMsgSearchApplied:
        if (GetCurrentKind() == Text(kSourceStoreHome) && GetStoreSearch())
            GetStoreSearch()(mCurrentPanel, mToolBar->GetSearchField()->GetText());
        else if (auto* store = dynamic_cast<CPanelStore*>(mCurrentPanel))
            store->Search(mToolBar->GetSearchField()->GetText());
        break;
    case kMsgLibraryPanelRenamed:
        // The parameter, when present, must point to an NString with the key to select after the
        // rename; null keeps the current row.
        RebuildSourceList(param != nullptr ? *static_cast<const NString*>(param) : NString());
        break;
    case kMsgDeviceModified:
        RebuildSourceList(NString());
        break;
    case kMsgDeviceUnejected:
        if (auto* device = static_cast<CLocationDevice*>(param))
        {
            NString text;
            text.Format(Localised("MessageDeviceRemoved"), device->GetDeviceName());
            ShowStatusMessage(text, 2);
        }
        break;
    case kMsgLocationScanTimedOut:
        ShowStatusMessage(Localised("MessageScanTimeout"), 1);
        break;
    case kMsgLocationDeviceAdded:
        DeviceAdded(param);
        break;
    case kMsgLocationDeviceRemoved:
        DeviceRemoved(param);
        break;
    default:
        break;
    }
}

void CWindowLibrary::DeviceAdded(void* param)
{
    RebuildSourceList(NString());
    auto* device = static_cast<CLocationDevice*>(param);
    // Devices found shortly after the window was made get a row but do not take the view away from
    // the user. Once kLibraryDeviceSelectDelay seconds have passed, a disk or USB device is
    // selected as it arrives.
    if (device == nullptr || Now() - mCreatedAt < kLibraryDeviceSelectDelay)
        return;
    const int32_t deviceClass = device->GetDeviceClass();
    if (deviceClass == kDeviceClassDisk || deviceClass == kDeviceClassUSB)
        SelectPanel(CModelLibraryPanels::GetDeviceKey(device));
}

void CWindowLibrary::DeviceRemoved(void* param)
{
    auto* device = static_cast<CLocationDevice*>(param);
    // Compared before the rebuild, which removes the device's panel and with it the current key.
    // If the user was looking at this device the window goes to Locations; otherwise the view
    // stays.
    const bool current = device != nullptr && mCurrentPanel != nullptr &&
                         GetCurrentKey() == CModelLibraryPanels::GetDeviceKey(device);
    RebuildSourceList(current ? Text(kSourceLocations) : NString());
}

// State ---------------------------------------------------------------------------------------

void CWindowLibrary::SaveState()
{
    NDictionary state;
    state.SetValue(Text(kLibraryWindowStateKey), CAbstractWindow::SaveState());
    state.SetValue(Text(kLibrarySplitterStateKey), mSplitter->SaveState());
    state.SetValue(Text(kLibrarySourceListStateKey), mSourceList->SaveState());
    // Starts from the states loaded earlier, so that panels not opened this time keep theirs, and
    // then lets the open panels overwrite their entries. Loaded device states are dropped unless
    // the device's panel is open now.
    NDictionary panels;
    for (const NString& key : mPanelStates.GetKeys())
        if (!key.StartsWith(Text(kSourceDevicePrefix)))
            panels.SetValue(key, mPanelStates.GetValue(key));
    for (const auto& [key, panel] : mPanels)
        panels.SetValue(key, panel->GetState());
    state.SetValue(Text(kLibraryPanelStateKey), panels);
    NPreferences::Get()->SetValue(Text(kLibraryWindowPreference), state);
    // Written out at once instead of waiting for a later save, as the application may be about to
    // end.
    NPreferences::Get()->Flush();
}

void CWindowLibrary::RestoreState(bool panelsOnly)
{
    const NVariant value = NPreferences::Get()->GetValue(Text(kLibraryWindowPreference));
    NDictionary state;
    // Without a stored dictionary, as on a first start, the window keeps its default layout and no
    // panel states.
    if (!value.GetValue(state))
        return;
    if (panelsOnly)
    {
        mPanelStates = state.GetDictionary(Text(kLibraryPanelStateKey));
        return;
    }
    if (state.HasKey(Text(kLibraryWindowStateKey)))
        CAbstractWindow::RestoreState(state.GetDictionary(Text(kLibraryWindowStateKey)));
    const bool splitterRestored = state.HasKey(Text(kLibrarySplitterStateKey)) &&
                                  mSplitter->RestoreState(state.GetData(Text(kLibrarySplitterStateKey)));
    if (state.HasKey(Text(kLibrarySourceListStateKey)))
        mSourceList->RestoreState(state.GetDictionary(Text(kLibrarySourceListStateKey)));
    // The host cannot be collapsed, so a collapsed pane is the source list, which is pane 0.
    if (splitterRestored && mSplitter->HasCollapsedPane())
    {
        mSplitter->SetTargetIndex(0);
        mSplitter->SetTargetSize(kLibrarySourceListCollapsedWidth);
        // Before the first layout there is no width to share: the panel
        // host takes what the window gives it later.
        if (mSplitter->sizes().value(1) <= 0)
            mSplitter->setSizes({kLibrarySourceListCollapsedWidth, kLibraryWindowWidth});
    }
    for (const NString& key : mPanelStates.GetKeys())
    {
        // Drops the states of queries that no longer exist, so they do not pile up in the
        // preferences. Keys of other kinds fail the parse and are kept.
        int64_t id = 0;
        if (ParseQueryKey(key, id) && !mLibrary->Contains(id))
            mPanelStates.RemoveValue(key);
    }
}

// Qt events ----------------------------------------------------------------------------------

void CWindowLibrary::showEvent(QShowEvent* event)
{
    CWindow::showEvent(event);
    // The first panel is made here and not during the set-up. Later shows leave the selection as
    // it is.
    if (IsSet(kAttributeSetUpFinished) && !IsSet(kAttributeFirstShown))
    {
        SelectPanel(Text(kSourceLocations));
        SetAttributes(kAttributeFirstShown);
    }
}

void CWindowLibrary::changeEvent(QEvent* event)
{
    CWindow::changeEvent(event);
    // Gaining or losing the focus refreshes the commands, so the menus match the window when the
    // user comes back to it.
    if (event->type() == QEvent::ActivationChange && mCurrentPanel != nullptr)
        UpdateCommands();
}

void CWindowLibrary::closeEvent(QCloseEvent* event)
{
    if (IsSet(kAttributeSetUpFinished))
    {
        // The state is saved before the panels go, because RemovePanel discards each panel's state
        // and a later save would find none. Stopping the timer keeps a delayed filter from running
        // on a window that has been emptied.
        SaveState();
        mFilterTimer.stop();
        ActivateItem(nullptr);
        hide();
        // RemovePanel takes the key by reference and uses it again after erasing the map entry, so
        // it is given a copy and not the key stored in that entry.
        while (!mPanels.empty())
            RemovePanel(NString(mPanels.begin()->first));
    }
    CWindow::closeEvent(event);
}

// DoMessage calls this and SheetEnded for the sheets of panels too. The refresh is needed both
// times, as the toolbar and many commands depend on whether a sheet is open.
void CWindowLibrary::SheetBegan() { UpdateCommands(); }

void CWindowLibrary::SheetEnded() { UpdateCommands(); }
