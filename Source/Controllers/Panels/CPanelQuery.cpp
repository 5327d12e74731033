#include "CPanelQuery.h"

#include "CBrowserQueryFeatures.h"
#include "CCommandAction.h"
#include "CDeviceManager.h"
#include "CFeatureGroup.h"
#include "CLibrary.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CMapWidgetFactory.h"
#include "CModelQueryFeatures.h"
#include "CQuery.h"
#include "CSplitter.h"
#include "CWindow.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int32_t kCommandKeepVisible = 1212;

// The splitter's panes: the map above, the browser's stack below.
constexpr int kMapPane = 0;
constexpr int kStackPane = 1;

int32_t KindRank(const CQuery* query)
{
    switch (query->GetClass())
    {
    case kLibraryClassContainer:
        return 0;
    case kLibraryClassSimple:
        return 1;
    case kLibraryClassSmart:
        return 2;
    default:
        return 3;
    }
}
} // namespace

CPanelQuery::CPanelQuery(QWidget* parent, CQuery* query, CLibraryAccess* library)
    : CLibraryPanel(parent), mLibrary(library != nullptr ? library : CLibrary::Instance()), mQuery(query),
      mGroup(new CFeatureGroup())
{
    mMapWidget = CMapWidgetFactory::Instance()->CreateMapWidget();
    mMapWidget->GetMapView()->SetFeatureGroup(mGroup);

    mModel = new CModelQueryFeatures(mLibrary);
    mModel->setParent(this);
    mModel->SetGroup(mGroup);
    mModel->SetQuery(mQuery);

    mBrowser = new CBrowserQueryFeatures();
    mBrowser->SetModel(mModel);
    mStack = new QStackedWidget();
    mStack->addWidget(mBrowser);

    mSplitter = new CSplitter(Qt::Vertical, this);
    mSplitter->addWidget(mMapWidget);
    mSplitter->addWidget(mStack);
    mSplitter->setCollapsible(kMapPane, false);
    mSplitter->setStretchFactor(kMapPane, 1);
    mSplitter->SetTargetIndex(kStackPane);
    GetLayout()->addWidget(mSplitter);

    RestoreDefaultCentre();
}

CPanelQuery::~CPanelQuery()
{
    if (IsActive())
        PanelDeactivated();
    // The views let go of the model and the group before they go.
    mBrowser->SetModel(nullptr);
    delete mModel;
    mMapWidget->GetMapView()->SetFeatureGroup(nullptr);
    delete mGroup;
}

void CPanelQuery::RestoreDefaultCentre()
{
    GetMapView()->SetCentre(CCoordinate(kPanelQueryDefaultLatitude, kPanelQueryDefaultLongitude));
}

void CPanelQuery::SetFilter(const NString& text)
{
    mFilter = text;
    mGroup->SetFilter(text.IsEmpty() ? CFeatureGroupFilter() : FeatureDoesNotMatchText(text));
}

bool CPanelQuery::IsSheetOpen() const
{
    if (mSheetOpen)
        return true;
    auto* owner = qobject_cast<CWindow*>(window());
    return owner != nullptr && owner->HasSheet();
}

CDeviceManager* CPanelQuery::GetDeviceManager() const
{
    return mDeviceManager != nullptr ? mDeviceManager : CDeviceManager::Instance();
}

void CPanelQuery::DoMessage(NBroadcastMsg message, void* param) { CLibraryPanel::DoMessage(message, param); }

CMapView* CPanelQuery::GetMapView() { return mMapWidget->GetMapView(); }

CFeatureGroup* CPanelQuery::GetMapContent() { return mGroup; }

CFeature* CPanelQuery::GetSelectedFeatures() { return CLibraryPanel::GetSelectedFeatures(); }

void CPanelQuery::PanelActivated(LibraryPanelActivation* activation)
{
    CLibraryPanel::PanelActivated(activation);
    GetDeviceManager()->SetMapView(GetMapView());
}

void CPanelQuery::PanelDeactivated()
{
    GetDeviceManager()->SetMapView(nullptr);
    CLibraryPanel::PanelDeactivated();
}

NDictionary CPanelQuery::GetState()
{
    NDictionary map;
    GetMapView()->SaveState(map);
    NDictionary state;
    state.SetValue(kPanelStateMap, map);
    state.SetValue(kPanelStateBrowser, mBrowser->GetState());
    state.SetValue(kPanelStateSplitter, mSplitter->SaveState());
    return state;
}

NStatus CPanelQuery::SetState(const NDictionary& state)
{
    if (state.HasKey(kPanelStateSplitter))
        mSplitter->RestoreState(state.GetData(kPanelStateSplitter));
    if (state.HasKey(kPanelStateBrowser))
        mBrowser->SetState(state.GetDictionary(kPanelStateBrowser));
    if (!GetMapView()->RestoreState(state.GetDictionary(kPanelStateMap)))
        RestoreDefaultCentre();
    return kNoErr;
}

ActionFunctor CPanelQuery::GetCommandAction(CCommandAction* action)
{
    if (action == nullptr)
        return {};
    if (ActionFunctor functor = GetFeatureCommandAction(action))
        return functor;
    if (action->GetCommandID() == kCommandKeepVisible)
    {
        if (IsSheetOpen())
            return {};
        return [this] { GetDeviceManager()->TrackDevice(nullptr); };
    }
    return CLibraryPanel::GetCommandAction(action);
}

ActionFunctor CPanelQuery::GetFeatureCommandAction(CCommandAction*) { return {}; }

void SortQueries(std::vector<CQuery*>& queries)
{
    std::stable_sort(queries.begin(), queries.end(),
                     [](const CQuery* a, const CQuery* b)
                     {
                         const int32_t rankA = KindRank(a), rankB = KindRank(b);
                         if (rankA != rankB)
                             return rankA < rankB;
                         return a->GetName().CompareCharacters(b->GetName(),
                                                               kNStringNoCase | kNStringNumeric) < 0;
                     });
}
