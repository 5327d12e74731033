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
    // The features the filter lets through, in the list's order.
    const std::vector<CFeature*>& GetVisibleFeatures() const { return mVisible; }

    // A sheet open over the panel ('psop' .. 'pscl').
    void SetSheetOpen(bool open) { mSheetOpen = open; }
    bool IsSheetOpen() const { return mSheetOpen; }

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
    // Extension points for hosting editors and feature commands: the
    // commands a subclass answers before the panel's own (empty: not
    // handled), and whether an editor is open (disables map commands).
    virtual ActionFunctor GetFeatureCommandAction(CCommandAction* action);
    virtual bool IsEditorOpen() const { return false; }

private:
    void Reload();
    void ApplyFilter();

    CLibraryAccess* mLibrary;
    CQuery* mQuery;
    CSplitter* mSplitter = nullptr;
    CMapWidget* mMapWidget = nullptr;
    QStackedWidget* mStack = nullptr;
    CBrowserQueryFeatures* mBrowser = nullptr;
    CModelQueryFeatures* mModel = nullptr;
    CFeatureGroup* mGroup = nullptr;
    NString mFilter;
    std::vector<CFeature*> mVisible;
    bool mSheetOpen = false;
};
