/*
 * Gives a location beacon its view for this layer. The layer's type chooses between accuracy disc
 * and marker, so one beacon can have a view in each of two layers. The beacon handed on comes from
 * the map view's list, since the content itself tells no type.
 */
#include "CRBeaconLayer.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRBeaconAccuracy.h"
#include "CRBeaconLocation.h"

#include <algorithm>

CRBeaconLayer::CRBeaconLayer(CMapRenderer* renderer, int32_t type)
    : CRContentLayer(renderer->GetScene(), type), mRenderer(renderer)
{
}

CRContentView* CRBeaconLayer::CreateView(CRContent content)
{
    // Contents carry no kind: a beacon is what the map view lists as one.
    const std::vector<CLocationBeacon*> beacons = mRenderer->GetMapView()->GetBeacons();
    auto found = std::find_if(beacons.begin(), beacons.end(),
                              [content](CLocationBeacon* beacon) { return beacon == content; });
    if (content == nullptr || found == beacons.end())
        return nullptr;
    if (GetType() == kCRBeaconAccuracyLayerType)
        return new CRBeaconAccuracy(mRenderer, *found);
    if (GetType() == kCRBeaconLocationLayerType)
        return new CRBeaconLocation(mRenderer, *found);
    return nullptr;
}
