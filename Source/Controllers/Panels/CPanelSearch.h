// The library window's panel for finding addresses and points of interest
// on the installed maps: a map of the results over a list of them, the shelf
// that edits the query, the overlay that marks a category search's circle
// and a progress indicator in the status bar while a search runs. Every
// change of the query replaces the running search.
#pragma once

#include "CLibraryPanel.h"
#include "CCoordinateRect.h"
#include "NAttributes.h"

#include <QPointer>

#include <memory>

class CBrowserSearchResults;
class CMapWidget;
class CModelSearchResults;
class CProgressIndicator;
class CSearchResult;
class CSearchServer;
class CSplitter;
class CStatusBar;
class CViewSearchBounds;
class CWidgetSearchShelf;

// Map view bits the search map clears (dragging, creating, removing and
// editing features).
inline constexpr NBitfield kPanelSearchMapClearedBits = 8 | 16 | 32 | 64;

class CPanelSearch : public CLibraryPanel
{
    Q_OBJECT

public:
    // Searches through the server, the process's when none.
    explicit CPanelSearch(QWidget* parent = nullptr, CSearchServer* server = nullptr);
    // Cancels a running search first.
    ~CPanelSearch() override;

    // Replaces the running search by one for the query (or by none: an
    // address search without text searches nothing).
    void StartSearch();
    // Empties the results and deletes the running search.
    void CancelSearch();
    // The area searched for a radius in metres: the visible map for 0, else
    // a square of two radii around the map centre. Empty while the map has
    // no size.
    CCoordinateRect GetSearchArea(double radius) const;
    // Shows the indicator exactly while the panel is current and a search
    // runs.
    void UpdateProgress();
    // Takes the items of the search into the list and the map.
    void ShowResults();

    CModelSearchResults* GetModel() const { return mModel; }
    CSearchResult* GetSearch() const { return mSearch.get(); }
    CMapWidget* GetMapWidget() const { return mMapWidget; }
    CBrowserSearchResults* GetBrowser() const { return mBrowser; }
    CSplitter* GetSplitter() const { return mSplitter; }
    CWidgetSearchShelf* GetShelf() const { return mShelf; }
    CViewSearchBounds* GetBoundsView() const { return mBounds; }
    CProgressIndicator* GetProgressIndicator() const { return mProgress; }

    // 'sqmd' starts a search, 'srup' shows its items; a search that waited
    // for the map's size starts on 'Mcbn'.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    CMapView* GetMapView() override;
    void PanelActivated(LibraryPanelActivation* activation) override;
    void PanelDeactivated() override;
    NDictionary GetState() override;
    NStatus SetState(const NDictionary& state) override;

private:
    void BuildLayout();
    // The list's feature in the middle of its visible rows, or none.
    CFeature* GetMiddleFeature() const;
    bool IsProgressPlaced() const;

    CSearchServer* mServer;
    CModelSearchResults* mModel = nullptr;
    std::unique_ptr<CSearchResult> mSearch;
    CMapWidget* mMapWidget = nullptr;
    CViewSearchBounds* mBounds = nullptr;
    CBrowserSearchResults* mBrowser = nullptr;
    CSplitter* mSplitter = nullptr;
    CWidgetSearchShelf* mShelf = nullptr;
    CProgressIndicator* mProgress = nullptr;
    QPointer<CStatusBar> mStatusBar;
    // A query changed while the map had no size: searched once it has one.
    bool mWaitingForMap = false;
    bool mNoResultsShown = false;
    // The number of the search's items in the list and on the map.
    size_t mShownCount = 0;
};
