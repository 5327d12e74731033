/*
 * Joins a map, two overlay views and a shelf to one route navigator and starts guidance to a
 * feature. The navigator is created first and passed by plain pointer to the others, so they must
 * be gone before it is destroyed. NavigateTo is the way in: it takes a route as it is or has
 * MakeRouteTo build one from the device's position, selects it in the shelf and lets the shelf
 * start the guidance.
 */
#include "CPanelNavigate.h"

#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CMapWidgetFactory.h"
#include "CRouteNavigator.h"
#include "CRouteSegment.h"
#include "CScene.h"
#include "CViewNavigateInfo.h"
#include "CViewNavigateTurn.h"
#include "CWidgetNavigateShelf.h"
#include "NBundle.h"

#include <QVBoxLayout>

namespace
{
// Map view bits the navigation map clears (feature picking and editing).
constexpr NBitfield kNavigateMapClearedBits = 8 | 16 | 32 | 64;
} // namespace

CPanelNavigate::CPanelNavigate(QWidget* parent, CFeatureLibrary* library, CLocationServer* server,
                               const CTextSpeaker::VoiceFactory& voice)
    : CLibraryPanel(parent), mLibrary(library != nullptr ? library : CLibrary::Instance()),
      mNavigator(std::make_unique<CRouteNavigator>(voice))
{
    mMapWidget = CMapWidgetFactory::Instance()->CreateMapWidget();
    GetLayout()->addWidget(mMapWidget, 1);
    mShelf = new CWidgetNavigateShelf(mNavigator.get(), mLibrary, server, this);
    GetLayout()->addWidget(mShelf, 0);

    CScene* scene = mMapWidget->GetScene();
    // Both overlays lie in the map's own scene as subviews of its root view and read from the same
    // navigator.
    mTurnView = new CViewNavigateTurn(scene, mNavigator.get());
    mInfoView = new CViewNavigateInfo(scene, mNavigator.get());
    scene->GetRootView()->AddSubview(mTurnView);
    scene->GetRootView()->AddSubview(mInfoView);

    CMapView* view = mMapWidget->GetMapView();
    // The tracker and the feature group belong to the navigator but work on this map, so the
    // destructor has to undo both links before the map goes.
    mNavigator->GetMapTracker()->SetMapView(view);
    view->SetFeatureGroup(mNavigator->GetFeatureGroup());
    // The first argument sets bits and the second clears them; here 8 + 16 + 32 + 64 = 120 is
    // cleared and nothing is set.
    view->SetAttributes(0, kNavigateMapClearedBits);
    view->AddListener(this);
}

// Child widgets would otherwise be deleted by the QWidget base, which runs after the members are
// destroyed and so after mNavigator has gone. That is why the shelf and the map are deleted by
// hand.
CPanelNavigate::~CPanelNavigate()
{
    // The map and the shelf go before the navigator they show.
    if (mNavigator->IsNavigating())
        mNavigator->Stop();
    mNavigator->GetMapTracker()->SetMapView(nullptr);
    mMapWidget->GetMapView()->SetFeatureGroup(nullptr);
    delete mShelf;
    delete mMapWidget;
}

CMapView* CPanelNavigate::GetMapView() { return mMapWidget->GetMapView(); }

// The map does show the navigator's feature group, but the panel does not offer it as content or
// as a selection to its callers.
CFeatureGroup* CPanelNavigate::GetMapContent() { return nullptr; }

CFeature* CPanelNavigate::GetSelectedFeatures() { return nullptr; }

void CPanelNavigate::PanelActivated(LibraryPanelActivation* activation)
{
    CLibraryPanel::PanelActivated(activation);
    mShelf->RefreshDevices();
    mShelf->RefreshRoutes();
}

NDictionary CPanelNavigate::GetState()
{
    NDictionary state;
    NDictionary map;
    state.SetValue("MapState", NVariant(mMapWidget->GetMapView()->SaveState(map)));
    return state;
}

NStatus CPanelNavigate::SetState(const NDictionary& state)
{
    // A state without a map entry counts as success. When the map refuses its entry the error is
    // kept for the caller, yet the shelf lists and the routes are still brought up to date.
    NStatus status = kNoErr;
    if (state.HasKey("MapState"))
        status =
            mMapWidget->GetMapView()->RestoreState(state.GetDictionary("MapState")) ? kNoErr : kNErrParam;
    mShelf->RefreshDevices();
    mShelf->RefreshRoutes();
    mNavigator->SelectRoutes();
    return status;
}

void CPanelNavigate::NavigateTo(CFeature* feature)
{
    if (feature == nullptr)
        return;
    CFeatureRoute* route = nullptr;
    if (feature->IsClass(kLibraryClassRoute))
    {
        route = static_cast<CFeatureRoute*>(feature);
        // Already guiding along it: the command toggles guidance off.
        if (mNavigator->IsNavigating() && mNavigator->GetRoute() == route)
        {
            mShelf->CommandNavigate();
            return;
        }
    }
    else
    {
        route = MakeRouteTo(feature);
        if (route == nullptr)
            return;
        // The new route was added to the library a moment ago, so the shelf reads its lists again
        // before it is asked to select it.
        mShelf->RefreshDevices();
        mShelf->RefreshRoutes();
    }
    // Choosing another route stops running guidance; then it starts anew.
    if (!mShelf->SelectRoute(route))
        return;
    // CommandNavigate is a toggle, so calling it while guidance runs would end it.
    if (!mNavigator->IsNavigating())
        mShelf->CommandNavigate();
}

CFeatureRoute* CPanelNavigate::MakeRouteTo(CFeature* feature)
{
    CLocationDevice* device = mNavigator->GetDevice();
    CLocationBeacon* beacon = device != nullptr ? device->GetBeacon() : nullptr;
    if (feature == nullptr || beacon == nullptr || !beacon->IsValid())
        return nullptr;

    auto* start = new CFeatureWaypoint;
    start->SetType(kWaypointTypePinGreen);
    start->SetName(GetMainBundleString("NavigateRouteStart"));
    start->SetCoordinate(beacon->GetLocation().position);

    // A feature from elsewhere is cloned and the clone takes its place from here on, so the new
    // route never refers to an object of another database.
    CFeature* target = feature;
    CFeature* clone = nullptr;
    if (feature->GetDatabase() != mLibrary)
        target = clone = static_cast<CFeature*>(feature->Clone());

    auto* route = new CFeatureRoute;
    NString name;
    name.Format(GetMainBundleString("NavigateRouteToEnd"), target->GetName());
    route->SetName(name);
    // A waypoint becomes the end point itself; any other feature is reached at the centre of its
    // bounds.
    CRouteSegment* end = target->IsClass(kLibraryClassWaypoint)
                             ? new CRouteSegment(static_cast<CFeatureWaypoint*>(target))
                             : new CRouteSegment(target->GetBounds().GetCenter());
    route->InsertSegments({new CRouteSegment(start), end}, 0);

    // The start and the clone stand before the route, so the points it refers to come ahead of it
    // in the list given to the library.
    std::vector<CFeature*> added = {start};
    if (clone != nullptr)
        added.push_back(clone);
    added.push_back(route);
    mLibrary->AddFeatures(added);
    // What the store refused stays with us.
    if (route->GetDatabase() == nullptr)
    {
        // Going backwards deletes the route before the points it refers to. Whatever did get a
        // database belongs to the library and is left there.
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            if ((*it)->GetDatabase() == nullptr)
                delete *it;
        return nullptr;
    }
    return route;
}
