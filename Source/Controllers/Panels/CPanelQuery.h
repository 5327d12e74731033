// The places panel: the map and the feature list of one place (or folder) or
// of the whole library, one above the other in a splitter. The map shows the
// list's features, the two keep one selection, and the library window's
// filter narrows both. Editors and feature commands are hosted through the
// protected hooks below.
#pragma once

#include "CLibraryPanel.h"

#include <QPointer>

#include <vector>

class CBrowserQueryFeatures;
class CDeviceManager;
class CFeature;
class CFeatureGroup;
class CLibraryAccess;
class CMapView;
class CMapWidget;
class CModelQueryFeatures;
class CQuery;
class CSplitter;
class QStackedWidget;

// The map centre of a panel with no stored state.
inline constexpr double kPanelQueryDefaultLatitude = 35.640559;
inline constexpr double kPanelQueryDefaultLongitude = -105.992829;

// The panel's state keys.
inline constexpr const char* kPanelStateMap = "MapState";
inline constexpr const char* kPanelStateBrowser = "BrowserState";
inline constexpr const char* kPanelStateSplitter = "SplitterState";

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
    QStackedWidget* GetStack() const { return mStack; }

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
    // not one of them). Editors go onto the stack over the browser, with
    // SetEditorOpen telling the base while one is shown.
    virtual ActionFunctor GetFeatureCommandAction(CCommandAction* action);

private:
    void RestoreDefaultCentre();

    CLibraryAccess* mLibrary;
    CQuery* mQuery;
    CSplitter* mSplitter = nullptr;
    CMapWidget* mMapWidget = nullptr;
    QStackedWidget* mStack = nullptr;
    CBrowserQueryFeatures* mBrowser = nullptr;
    CModelQueryFeatures* mModel = nullptr;
    CFeatureGroup* mGroup = nullptr;
    CDeviceManager* mDeviceManager = nullptr;
    NString mFilter;
    bool mSheetOpen = false;
};

// Sorts places in place, keeping the order of equals: folders (class 5), then
// simple places (6), then smart places (7); within a kind by name, ignoring
// case, with runs of digits compared by value.
void SortQueries(std::vector<CQuery*>& queries);
