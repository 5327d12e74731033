// The library window: a source list of the fixed panels, the devices and the
// places on the left, the selected entry's panel on the right, the library
// tool bar above and the library status bar below. Panels are made when
// first selected and kept while the window lives; the map position goes from
// one panel to the next; geometry, splitter, expanded rows and every panel's
// state are kept in the "LibraryWindow" preference. The window answers the
// application's library commands and hands the others to the current panel.
#pragma once

#include "CLibraryPanel.h"
#include "COpenRequestTarget.h"
#include "CModelLibraryPanels.h"
#include "CWindow.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NListener.h"
#include "NSingleton.h"
#include "NString.h"
#include "NUTI.h"

#include <QItemSelection>
#include <QModelIndexList>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CCoordinateRect;
class CDeviceManager;
class CFeature;
class CFeatureLibrary;
class CItemLibraryPanel;
class CListenerFunction;
class CLocationServer;
class CQuery;
class CSourceList;
class CSplitter;
class CStatusBarLibrary;
class CToolBarLibrary;
class CWidget;
class QMenu;
class QPrinter;
class QUrl;

// The preference holding the window's state, and its keys.
inline constexpr const char* kLibraryWindowPreference = "LibraryWindow";
inline constexpr const char* kLibraryWindowStateKey = "WindowState";
inline constexpr const char* kLibrarySplitterStateKey = "SplitterState";
inline constexpr const char* kLibrarySourceListStateKey = "SourceListState";
inline constexpr const char* kLibraryPanelStateKey = "PanelState";

// A newly arrived disk or USB device is selected only this long (seconds)
// after the window was made.
inline constexpr double kLibraryDeviceSelectDelay = 7.0;

// Typing in the filter field filters once the field has been still this long
// (seconds).
inline constexpr double kLibraryFilterDelay = 0.15;

// The width the source list gets back when a restored splitter hides a pane.
inline constexpr int kLibrarySourceListCollapsedWidth = 150;

class CWindowLibrary : public CWindow, public NSingleton, public NListener, public COpenRequestTarget
{
    Q_OBJECT

public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    // Makes the panel of an entry that is neither a place nor the locations
    // entry (search, navigation, maps, store, devices); null for none.
    using PanelFactory = std::function<CLibraryPanel*(CWindowLibrary* window, CItemLibraryPanel* item)>;
    // The keyboard modifiers held at the moment of the call.
    using ModifiersFunction = std::function<Qt::KeyboardModifiers()>;
    // Installs map images (archive files).
    using MapInstaller = std::function<void(const std::vector<NFile>& files)>;
    // Opens a local folder or a link in the desktop's program; true when it
    // started.
    using URLOpener = std::function<bool(const QUrl& url)>;
    // Shows the page set-up for the printer over the window.
    using PageSetupRunner = std::function<void(QPrinter* printer, QWidget* window)>;
    // Hands a navigation target to the navigation panel.
    using NavigateHandler = std::function<void(CLibraryPanel* navigatePanel, CFeature* target)>;
    // Runs a store search for the filter field's text on the store panel.
    using StoreSearch = std::function<void(CLibraryPanel* storePanel, const NString& text)>;

    // The window; with create, made when it does not exist; with
    // initialise, its set-up runs once. Null when none exists and create is
    // not set.
    static CWindowLibrary* Instance(bool create = true, bool initialise = true);

    CWindowLibrary();
    ~CWindowLibrary() override;

    // Makes the entry's row the only selected, current row (which activates
    // its panel); a key without a row does nothing.
    void SelectPanel(const NString& key) override;

    // The localised text of a string-table key as a message of kind 0.
    void ShowStatusMessage(const NString& key) override;
    // A text (already localised) in the status bar's message area.
    void ShowStatusMessage(const NString& text, int32_t kind);

    // Selects the locations entry and shows the area on its map when the
    // area is not empty.
    void ShowArea(const CCoordinateRect& area);
    // Selects the locations entry, clears the filter field and makes the
    // features the selection of its map content.
    void ShowFeatures(const std::vector<CFeature*>& features);
    void ShowFeature(CFeature* feature);

    // Panels by source-list item; none for group rows.
    CLibraryPanel* CreatePanel(CItemLibraryPanel* item);
    CLibraryPanel* GetPanel(CItemLibraryPanel* item);
    void ActivateItem(CItemLibraryPanel* item);
    void RemovePanel(const NString& key);
    // Rebuilds the panels model and selects the key (the current one when
    // empty); panels whose entry went are removed.
    void RebuildSourceList(const NString& key = NString());
    void UpdateCommands();

    // The "LibraryWindow" preference, written and flushed.
    void SaveState();
    // Reads the "LibraryWindow" preference: the panel states only, or the
    // rest (window, splitter, source list, stale place states dropped).
    void RestoreState(bool panelsOnly);

    // Adds a place or place folder to the library (inside the current
    // folder unless top level), rebuilds the list, and with rename selects
    // its row and opens its name for editing.
    NStatus AddQuery(CQuery* query, bool topLevel, const NString& name, bool rename);

    // The readable or writable exchange types, sorted by description.
    static std::vector<NUTI> GetFileTypes(bool reading);

    // Map images ("iso", any case) are installed; the data files are
    // imported into the folder or a new place. 0 when nothing was to import.
    NStatus ImportFiles(const std::vector<NFile>& files, CQuery* folder);
    void ImportFiles(const std::vector<NFile>& files) override;

    // Runs an import (decoded features appended) or an export of the
    // features through the library encoder with the window's progress.
    NStatus TransferFeatures(const std::vector<NFile>& files, std::vector<CFeature*>& features,
                             bool importing);

    // Adds the new features to the library and to the folder, or to a new
    // place (named "LibraryImportedPlaces" when named), and selects it.
    NStatus AddImportedFeatures(const std::vector<CFeature*>& features, CQuery* folder, bool named);

    // Decodes a link into a new place; -15 for a link no encoder reads.
    NStatus OpenURL(const NString& text);

    // One waypoint at the location in one new place, selected and shown;
    // one undoable step.
    void AddLinkedPlace(const MapSiteLocation& location) override;

    // Writes the current panel's selection (else its visible features) to
    // the file; a failed export leaves any existing file as it was.
    NStatus ExportFeatures(const NFile& file);

    // Hands map images to the installer.
    void InstallMaps(const std::vector<NFile>& files);

    // The source list's menu for a row (invalid: empty space); null when
    // it offers nothing. The caller owns it.
    QMenu* CreateSourceMenu(const QModelIndex& index);

    CLibraryPanel* GetCurrentPanel() const { return mCurrentPanel; }
    // The current panel's entry key and kind (empty without one).
    NString GetCurrentKey() const;
    NString GetCurrentKind() const;
    // A key's kind: the key, except "library.devices" for devices and
    // "library.queries" for places.
    static NString GetKind(const NString& key);

    CModelLibraryPanels* GetPanelsModel() const { return mPanelsModel.get(); }
    CSourceList* GetSourceList() const { return mSourceList; }
    CSplitter* GetSplitter() const { return mSplitter; }
    CWidget* GetPanelHost() const { return mPanelHost; }
    CToolBarLibrary* GetToolBar() const { return mToolBar; }
    CStatusBarLibrary* GetStatusBar() const { return mStatusBar; }
    const std::map<NString, CLibraryPanel*>& GetPanels() const { return mPanels; }
    const NDictionary& GetPanelStates() const { return mPanelStates; }
    CFeatureLibrary* GetLibrary() const { return mLibrary; }
    CDeviceManager* GetDevices() const;
    CLocationServer* GetServer() const;
    bool IsClipboardReadable() const { return mClipboardReadable; }
    // The filter item's label as last set.
    NString GetFilterLabel() const { return mFilterLabel; }

    // Seams: every empty function restores the default.
    static void SetClock(const Clock& clock);
    static void SetPanelFactory(const PanelFactory& factory);
    static void SetModifiersFunction(const ModifiersFunction& modifiers);
    static void SetMapInstaller(const MapInstaller& installer);
    static void SetURLOpener(const URLOpener& opener);
    static void SetPageSetupRunner(const PageSetupRunner& runner);
    static void SetNavigateHandler(const NavigateHandler& handler);
    static void SetStoreSearch(const StoreSearch& search);
    // The pause after typing before the filter runs; 0 filters at once.
    static void SetFilterDelay(double seconds);
    // The library the next window uses; null: the application's library.
    static void SetLibrary(CFeatureLibrary* library);
    // The device manager and location server the next window uses; null:
    // the process's.
    static void SetDeviceServices(CDeviceManager* manager, CLocationServer* server);

    // The default panel factory: an empty panel per entry.
    static CLibraryPanel* CreateDefaultPanel(CWindowLibrary* window, CItemLibraryPanel* item);

    void DoMessage(NBroadcastMsg message, void* param) override;

    QSize sizeHint() const override;

public slots:
    ActionFunctor GetCommandAction(CCommandAction* action);
    void SourceItemSelected(const QItemSelection& selected, const QItemSelection& deselected);
    void SourceItemDeleted(const QModelIndexList& indexes);
    void SourceContextMenu(const QPoint& point);
    void PasteboardUpdated();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void SheetBegan() override;
    void SheetEnded() override;

private:
    void SetUp();
    void SetUpWidgets();
    void ApplyFilter();
    // Filters now, dropping a pending delayed run.
    void ApplyFilterNow();
    bool HasPanelSheet() const;
    bool HasMap() const;
    NString GetPanelKey(const CLibraryPanel* panel) const;
    CQuery* GetCurrentFolder() const;
    void CommandImport();
    void CommandExport();
    void CommandPaste();
    void CommandInstallMaps();
    void CommandRevealMaps();
    void CommandPageSetup();
    void CommandNavigateTo();
    void DeviceAdded(void* device);
    void DeviceRemoved(void* device);

    CFeatureLibrary* mLibrary = nullptr;
    CToolBarLibrary* mToolBar = nullptr;
    CStatusBarLibrary* mStatusBar = nullptr;
    CSplitter* mSplitter = nullptr;
    CSourceList* mSourceList = nullptr;
    CWidget* mPanelHost = nullptr;
    CLibraryPanel* mCurrentPanel = nullptr;
    CMapView* mListenedMap = nullptr;
    std::unique_ptr<CListenerFunction> mServerListener;
    std::unique_ptr<CListenerFunction> mDeviceListener;
    CDeviceManager* mDevices = nullptr;
    CLocationServer* mServer = nullptr;
    // Sheets open over each panel ('psop' less 'pscl').
    std::map<const CLibraryPanel*, int> mPanelSheets;
    std::map<NString, CLibraryPanel*> mPanels;
    std::unique_ptr<CModelLibraryPanels> mPanelsModel;
    NDictionary mPanelStates;
    LibraryPanelActivation mActivation;
    double mCreatedAt = 0.0;
    bool mClipboardReadable = false;
    NString mFilterLabel;
    QTimer mFilterTimer;
};
