/*
 * Runs one search at a time over the map's area and shows the results on the map and in a list
 * below it. A changed query reaches DoMessage, which calls StartSearch; that works out the area
 * and listens to the search it gets from the server. Each update then passes through ShowResults
 * into the model's feature group, which the map view draws from too. While the map has no size the
 * search is put off until its bounds change. The search owns the result features, so the group
 * must be emptied before a search is dropped.
 */
#include "CPanelSearch.h"

#include "CAppShell.h"
#include "CBrowserSearchResults.h"
#include "CFeatureWaypoint.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CMapWidgetFactory.h"
#include "CModelSearchResults.h"
#include "CProgressIndicator.h"
#include "CScene.h"
#include "CSearchResult.h"
#include "CSearchServer.h"
#include "CSplitter.h"
#include "CStatusBar.h"
#include "CTWApplication.h"
#include "CViewSearchBounds.h"
#include "CWidgetSearchShelf.h"
#include "Geodesy.h"
#include "NMathUtilities.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// The panel's state keys.
constexpr const char* kSearchStateMap = "MapState";
constexpr const char* kSearchStateBrowser = "BrowserState";
constexpr const char* kSearchStateSplitter = "SplitterState";

// The map's index in the splitter, which holds only while BuildLayout adds the map before the
// browser.
constexpr int kMapPane = 0;
} // namespace

CPanelSearch::CPanelSearch(QWidget* parent, CSearchServer* server)
    : CLibraryPanel(parent), mServer(server != nullptr ? server : GetSearchServer())
{
    mModel = new CModelSearchResults();
    mModel->setParent(this);
    BuildLayout();
    // Set-up: no search; the panel hears its map and the query.
    GetMapView()->AddListener(this);
    mModel->GetQuery()->AddListener(this);
}

// The order matters: cancelling and deactivating still use the model, the indicator and the status
// bar, so both come before any deletion. Deleting the splitter takes the map and the browser with
// it as its children, and the model goes last because the shelf and the views were built on it.
CPanelSearch::~CPanelSearch()
{
    CancelSearch();
    if (IsActive())
        PanelDeactivated();
    RemoveAllBroadcasters();
    // The views let go of the model and the group before they go.
    mBrowser->SetModel(nullptr);
    mMapWidget->GetMapView()->SetFeatureGroup(nullptr);
    delete mShelf;
    delete mSplitter;
    delete mProgress;
    delete mModel;
}

void CPanelSearch::BuildLayout()
{
    mMapWidget = CMapWidgetFactory::Instance()->CreateMapWidget();
    CMapView* view = mMapWidget->GetMapView();
    view->SetFeatureGroup(mModel->GetFeatureGroup());
    view->SetAttributes(0, kPanelSearchMapClearedBits);

    mBounds = new CViewSearchBounds(mMapWidget, mModel);
    mMapWidget->GetScene()->GetRootView()->AddSubview(mBounds);

    mBrowser = new CBrowserSearchResults();
    mBrowser->SetModel(mModel);
    mSplitter = new CSplitter(Qt::Vertical, this);
    mSplitter->addWidget(mMapWidget);
    mSplitter->addWidget(mBrowser);
    // The map can't be dragged shut, since a map without height gives no search area. It also
    // takes the extra height when the panel grows.
    mSplitter->setCollapsible(kMapPane, false);
    mSplitter->setStretchFactor(kMapPane, 1);
    GetLayout()->addWidget(mSplitter, 1);

    mShelf = new CWidgetSearchShelf(this);
    mShelf->SetModel(mModel);
    GetLayout()->addWidget(mShelf, 0);

    // Made without a parent, because it lives in the status bar while the panel is active; the
    // destructor deletes it.
    mProgress = new CProgressIndicator();
    mProgress->hide();
}

CMapView* CPanelSearch::GetMapView() { return mMapWidget->GetMapView(); }

// Searching ----------------------------------------------------------------------------

void CPanelSearch::StartSearch()
{
    // The old search goes first, even when no new one follows, so an address query with empty text
    // leaves an empty list.
    CancelSearch();
    mWaitingForMap = false;
    mNoResultsShown = false;
    CSearchQuery* query = mModel->GetQuery();
    const bool address = query->IsCategory(kSearchCategoryAddress);
    // The circle shows for category searches only (and not over an address
    // search that searches nothing).
    mBounds->SetVisible(!address);
    mBounds->Invalidate();
    if (address && query->GetText().IsEmpty())
        return;
    // An address search passes radius 0, which GetSearchArea takes as the whole visible map.
    const CCoordinateRect area = GetSearchArea(address ? 0.0 : query->GetRadius());
    if (area.IsEmpty())
    {
        // Not laid out yet: the search starts once the map has its size.
        mWaitingForMap = true;
        return;
    }
    query->SetArea(area);
    mSearch = mServer->Search(*query);
    if (mSearch != nullptr)
        mSearch->AddListener(this);
    UpdateProgress();
    mBounds->Invalidate();
}

// Also does for a panel without a search: the count and the indicator are reset either way. The
// zero count makes the next search's first results differ from what is shown, so ShowResults hands
// them on.
void CPanelSearch::CancelSearch()
{
    if (mSearch != nullptr)
    {
        // The group lets go of the result features before the search
        // deletes them.
        mModel->Clear();
        mSearch.reset();
    }
    mShownCount = 0;
    UpdateProgress();
}

// Gives the visible map for radius 0, otherwise a rectangle around its centre reaching the radius
// to each side. An empty result means that no area can be worked out yet.
CCoordinateRect CPanelSearch::GetSearchArea(double radius) const
{
    CMapView* view = mMapWidget->GetMapView();
    const NRectangle frame = view->GetViewBounds();
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(frame.size.width > 0.0f) || !(frame.size.height > 0.0f))
        return CCoordinateRect();
    const CCoordinateRect visible = view->GetVisibleBounds(0.0f);
    if (visible.IsEmpty() || NMathUtilities::IsZero(radius))
        return visible;

    const CCoordinate top = visible.GetTopCenter(), bottom = visible.GetBottomCenter();
    const CCoordinate left = visible.GetLeftCenter(), right = visible.GetRightCenter();
    const double height = GetCoordinateDistance(top, bottom);
    const double width = GetCoordinateDistance(left, right);
    if (!(height > 0.0) || !(width > 0.0) || !std::isfinite(radius))
        return CCoordinateRect();
    // Scales the visible span in degrees by radius over distance. With 0.2 degrees of latitude
    // covering 20 km and a radius of 5 km, 0.2 / (20 / 5) = 0.05, so the area runs 0.05 degrees
    // north and south of the centre. A radius above half the map's height reaches beyond the
    // visible part.
    const double dLat = (top.GetLatitude() - bottom.GetLatitude()) / (height / radius);
    const double dLon = (right.GetLongitude() - left.GetLongitude()) / (width / radius);
    const CCoordinate middle = visible.GetCenter();
    return CCoordinateRect(CCoordinate(middle.GetLatitude() + dLat, middle.GetLongitude() - dLon, 0.0),
                           CCoordinate(middle.GetLatitude() - dLat, middle.GetLongitude() + dLon, 0.0));
}

bool CPanelSearch::IsProgressPlaced() const
{
    return mStatusBar != nullptr && mStatusBar->GetLeftWidget() == mProgress;
}

void CPanelSearch::UpdateProgress()
{
    const bool running = mSearch != nullptr && !mSearch->IsFinished();
    // Never shown outside the status bar (it would be a window of its own).
    mProgress->setVisible(IsActive() && running && IsProgressPlaced());
}

// Takes the row at half the viewport's height, so y 200 in a list 400 high; a list too short to
// reach that point gives an invalid index.
CFeature* CPanelSearch::GetMiddleFeature() const
{
    const QModelIndex index = mBrowser->indexAt(QPoint(0, mBrowser->viewport()->height() / 2));
    return mModel->GetFeatureOfIndex(index);
}

void CPanelSearch::ShowResults()
{
    if (mSearch == nullptr)
        return;
    CFeatureGroup* group = mModel->GetFeatureGroup();
    const bool wasEmpty = group->IsEmpty(false);
    // Must be read before SetFeatures changes the rows; it is the anchor that keeps the list from
    // jumping when results are added.
    CFeature* middle = wasEmpty ? nullptr : GetMiddleFeature();
    const int horizontal = mBrowser->horizontalScrollBar()->value();
    // The user's choice among the results outlives the batch.
    const std::vector<CFeature*> selection = group->GetSelection();

    const std::vector<CFeatureWaypoint*> items = mSearch->GetItems();
    // A batch that brought nothing new leaves the list and the map alone.
    if (items.size() != mShownCount)
    {
        group->SetFeatures(std::vector<CFeature*>(items.begin(), items.end()));
        if (!selection.empty())
            group->SetSelection(selection);
        mShownCount = items.size();
    }

    if (middle != nullptr)
    {
        const QModelIndex index = mModel->GetIndexOfFeature(middle);
        if (index.isValid())
        {
            mBrowser->scrollTo(index, QAbstractItemView::PositionAtCenter);
            // Scrolling to the index may also move the list sideways, so the horizontal position
            // is put back afterwards.
            mBrowser->horizontalScrollBar()->setValue(horizontal);
        }
    }
    UpdateProgress();
    if (items.empty() && mSearch->IsFinished())
    {
        if (!mNoResultsShown)
            CTWApplication::ShowStatusMessage(CAppShell::GetString("SearchNoResults"), 0);
        // Keeps the message to one showing per search; StartSearch clears the flag.
        mNoResultsShown = true;
    }
    else if (!items.empty() && wasEmpty)
        GetMapView()->ShowFeatures(std::vector<CFeature*>(items.begin(), items.end()));
}

void CPanelSearch::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgSearchQueryModified:
        // The sender is compared so that a late message from a search already replaced is ignored.
        if (param == mModel->GetQuery())
            StartSearch();
        break;
    case kMsgSearchResultsUpdated:
        if (param == mSearch.get())
            ShowResults();
        break;
    case kMsgMapViewBounds:
        // Asks with radius 0, which tests just whether the map has a usable size.
        if (mWaitingForMap && param == GetMapView() && !GetSearchArea(0.0).IsEmpty())
            StartSearch();
        break;
    default:
        CLibraryPanel::DoMessage(message, param);
        break;
    }
}

// Activation and state ------------------------------------------------------------------

void CPanelSearch::PanelActivated(LibraryPanelActivation* activation)
{
    CLibraryPanel::PanelActivated(activation);
    mStatusBar = activation != nullptr ? activation->statusBar : nullptr;
    // The hover text holds the right-hand place: the indicator takes the
    // left-hand one when it is free.
    if (mStatusBar != nullptr && mStatusBar->GetLeftWidget() == nullptr)
        mStatusBar->SetLeftWidget(mProgress);
    if (activation != nullptr && activation->centre.IsSet())
        GetMapView()->ShowCoordinate(activation->centre, activation->zoom);
    mShelf->SetFocus(Qt::OtherFocusReason);
    UpdateProgress();
}

// Takes the indicator out of the status bar only if it is the one placed there, leaving another
// panel's widget alone. The test needs the status bar pointer, so that is cleared afterwards.
void CPanelSearch::PanelDeactivated()
{
    CLibraryPanel::PanelDeactivated();
    if (IsProgressPlaced())
        mStatusBar->SetLeftWidget(nullptr);
    mStatusBar = nullptr;
    mProgress->hide();
}

NDictionary CPanelSearch::GetState()
{
    NDictionary map;
    GetMapView()->SaveState(map);
    NDictionary state;
    state.SetValue(kSearchStateMap, map);
    state.SetValue(kSearchStateBrowser, mBrowser->SaveHeaderState());
    state.SetValue(kSearchStateSplitter, mSplitter->SaveState());
    return state;
}

// Each part is restored on its own, and one success is enough for kNoErr; a state with none of the
// keys gives kNErrParam. The restoring call stands left of the || so that it still runs after an
// earlier part has succeeded.
NStatus CPanelSearch::SetState(const NDictionary& state)
{
    bool restored = false;
    if (state.HasKey(kSearchStateMap))
        restored = GetMapView()->RestoreState(state.GetDictionary(kSearchStateMap)) || restored;
    if (state.HasKey(kSearchStateBrowser))
        restored = mBrowser->RestoreHeaderState(state.GetData(kSearchStateBrowser)) || restored;
    if (state.HasKey(kSearchStateSplitter))
        restored = mSplitter->RestoreState(state.GetData(kSearchStateSplitter)) || restored;
    return restored ? kNoErr : kNErrParam;
}
