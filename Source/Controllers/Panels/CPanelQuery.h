// The places panel: the map and the feature list of one place (or folder) or
// of the whole library, one above the other in a splitter. The map shows the
// list's features, the two keep one selection, and the library window's
// filter narrows both. Editors and feature commands are hosted through the
// protected hooks below.
#pragma once

#include "CLibraryPanel.h"

#include "ActionFunctor.h"
#include "CEditorContext.h"
#include "MapContextInfo.h"

#include <QPointer>

#include <memory>
#include <vector>

class CBrowserQueryFeatures;
class CDeviceManager;
class CFeature;
class CFeatureCommands;
class CFeatureEditor;
class CFeatureGroup;
class CLibraryAccess;
class CMapView;
class CMapWidget;
class CModelQueryFeatures;
class CQuery;
class CSplitter;
class CStackedWidget;
class CStatusBar;
class QMenu;

// The map centre of a panel with no stored state.
inline constexpr double kPanelQueryDefaultLatitude = 35.640559;
inline constexpr double kPanelQueryDefaultLongitude = -105.992829;

// The panel's state keys.
inline constexpr const char* kPanelStateMap = "MapState";
inline constexpr const char* kPanelStateBrowser = "BrowserState";
inline constexpr const char* kPanelStateSplitter = "SplitterState";

// The browser's height while an editor is shown, and the time it takes to
// get there.
inline constexpr float kPanelQueryEditorHeight = 300.0f;
inline constexpr double kPanelQueryEditorSeconds = 0.1;

// One entry of a context menu: its string-table key, whether it may be
// chosen, and what it does.
struct PanelMenuItem
{
    NString key;
    bool enabled = false;
    ActionFunctor action;
};

class CPanelQuery : public CLibraryPanel
{
    Q_OBJECT

public:
    // Shows the place, or every feature of the library when none. The
    // library is the application's when none is given.
    explicit CPanelQuery(QWidget* parent = nullptr, CQuery* query = nullptr,
                         CLibraryAccess* library = nullptr);
    ~CPanelQuery() override;

    CQuery* GetQuery() const { return mQuery; }
    CMapWidget* GetMapWidget() const { return mMapWidget; }
    CBrowserQueryFeatures* GetBrowser() const { return mBrowser; }
    CModelQueryFeatures* GetModel() const { return mModel; }
    CSplitter* GetSplitter() const { return mSplitter; }
    // The stack over the browser; editors are pushed onto it.
    CStackedWidget* GetStack() const { return mStack; }
    CFeatureCommands* GetFeatureCommands() const { return mCommands.get(); }

    // Opens the editor of the feature's kind (for a route the point's when
    // the index is 0 or more) over the browser; beeps and gives null while
    // an editor is open or for a kind without an editor.
    CFeatureEditor* OpenEditor(CFeature* feature, bool reveal = true, NIndex routePointIndex = -1);
    CFeatureEditor* GetEditor() const;
    bool IsEditorOpen() const;

    // The entries of the map's context menu for a request of the map view,
    // and of the browser's for its selection; empty while an editor is open.
    std::vector<PanelMenuItem> GetMapContextItems(const MapContextInfo& info);
    std::vector<PanelMenuItem> GetBrowserContextItems();

    // Replaces the system beep (tests).
    void SetBeep(const std::function<void()>& beep);

    // Shows only the features whose texts contain the text (all when empty),
    // in the list and on the map.
    void SetFilter(const NString& text);
    const NString& GetFilter() const { return mFilter; }

    // A sheet shown over the panel: one the panel opened (set while it is
    // open), or a sheet of its window.
    void SetSheetOpen(bool open) { mSheetOpen = open; }
    bool IsSheetOpen() const;

    // The device manager told of the map view; the process's when none.
    void SetDeviceManager(CDeviceManager* manager) { mDeviceManager = manager; }
    CDeviceManager* GetDeviceManager() const;

    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    // Puts back what the editor changed in the panel, then, once the stack
    // is back on the browser, detaches and deletes it.
    void EditorClosed(bool didCancel);

    CMapView* GetMapView() override;
    CFeatureGroup* GetMapContent() override;
    CFeature* GetSelectedFeatures() override;
    void PanelActivated(LibraryPanelActivation* activation) override;
    void PanelDeactivated() override;
    NDictionary GetState() override;
    NStatus SetState(const NDictionary& state) override;
    ActionFunctor GetCommandAction(CCommandAction* action) override;

protected:
    // The feature commands, asked before the panel's own commands (empty:
    // not one of them); disabled while an editor is open.
    virtual ActionFunctor GetFeatureCommandAction(CCommandAction* action);
    // A new editor for the class code and route point index; null when the
    // kind has none.
    virtual CFeatureEditor* CreateEditor(int32_t classCode, NIndex routePointIndex);

    void showEvent(QShowEvent* event) override;

private:
    // The end of SetState or the first show: the map makes its feature views
    // and the list sorts, once, by the order it has then.
    void LetGoOfHeldContent();
    void RestoreDefaultCentre();
    // The first time the panel shows without a stored view, the map frames
    // the place's features (an empty place keeps the default centre).
    void RevealContent();
    void Beep() const;
    void ShowMenu(const std::vector<PanelMenuItem>& items, const QPoint& globalPosition);
    void ShowMapContextMenu(const MapContextInfo& info);
    void ShowBrowserContextMenu(const QPoint& position);
    void FinishEditorClose();
    // Selects the features in the browser and scrolls to the first.
    void SelectInBrowser(const std::vector<CFeature*>& features);
    void RenameInBrowser(CFeature* feature);

    CLibraryAccess* mLibrary;
    CQuery* mQuery;
    CSplitter* mSplitter = nullptr;
    CMapWidget* mMapWidget = nullptr;
    CStackedWidget* mStack = nullptr;
    CBrowserQueryFeatures* mBrowser = nullptr;
    CModelQueryFeatures* mModel = nullptr;
    CFeatureGroup* mGroup = nullptr;
    CDeviceManager* mDeviceManager = nullptr;
    std::unique_ptr<CFeatureCommands> mCommands;
    QPointer<CFeatureEditor> mEditor;
    CEditorContext mEditorContext;
    uint32_t mMapBitsCleared = 0;
    CStatusBar* mStatusBar = nullptr;
    std::function<void()> mBeep;
    NString mFilter;
    bool mSheetOpen = false;
    bool mRevealContent = true;
    bool mSortingHeld = false;
};

// Sorts places in place, keeping the order of equals: folders (class 5), then
// simple places (6), then smart places (7); within a kind by name, ignoring
// case, with runs of digits compared by value.
void SortQueries(std::vector<CQuery*>& queries);
