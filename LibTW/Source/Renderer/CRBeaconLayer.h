// The content layer of the location beacons: type 1 (under the features)
// holds their accuracy discs, type 5 (over them) their markers.
#pragma once

#include "CRContentLayer.h"

class CMapRenderer;

inline constexpr int32_t kCRBeaconAccuracyLayerType = 1;
inline constexpr int32_t kCRBeaconLocationLayerType = 5;

class CRBeaconLayer : public CRContentLayer
{
public:
    CRBeaconLayer(CMapRenderer* renderer, int32_t type);
    ~CRBeaconLayer() override = default;

    // A view for a content that is one of the map view's beacons: a disc in
    // layer type 1, a marker in type 5, none in any other type.
    CRContentView* CreateView(CRContent content) override;

private:
    CMapRenderer* mRenderer;
};
