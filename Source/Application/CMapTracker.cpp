/*
 * Listens to the first beacon of a device and turns its change messages into recentring of the map
 * view. The setters may be called in whatever order, since Update checks that every part is in
 * place.
 */
#include "CMapTracker.h"

#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CMapView.h"

#include <QGuiApplication>

void CMapTracker::SetDevice(CLocationDevice* device)
{
    // The old beacon has to be left before mBeacon is overwritten, or its messages would keep
    // arriving here.
    if (mBeacon != nullptr)
        mBeacon->RemoveListener(this);
    mDevice = device;
    mBeacon = nullptr;
    if (device != nullptr)
    {
        const std::vector<CLocationBeacon*> beacons = device->GetBeacons();
        mBeacon = beacons.empty() ? nullptr : beacons.front();
    }
    if (mBeacon != nullptr)
        mBeacon->AddListener(this);
}

void CMapTracker::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    Update();
}

void CMapTracker::SetMapView(CMapView* view)
{
    mMapView = view;
    Update();
}

void CMapTracker::Update()
{
    if (!mEnabled || mMapView == nullptr || mBeacon == nullptr ||
        QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const LocationFix fix = mBeacon->GetLocation();
    // Without a valid position the view stays where it is.
    if ((fix.flags & kLocationFixPosition) != 0)
        mMapView->SetCentre(fix.position);
}

void CMapTracker::DoMessage(NBroadcastMsg message, void* param)
{
    if (param != mBeacon)
        return;
    if (message == kMsgLocationBeaconModified)
        Update();
    else if (message == kMsgLocationBeaconRemoved)
        SetDevice(nullptr);
}
