// A beacon's marker: its image centred on the position.
#pragma once

#include "CRBeaconView.h"

class CSceneImage;

class CRBeaconLocation : public CRBeaconView
{
public:
    // Item-cached.
    CRBeaconLocation(CMapRenderer* renderer, CLocationBeacon* beacon);
    ~CRBeaconLocation() override = default;

    // The beacon's image (kept while the view fades out without one), then
    // the base.
    void ApplyFix() override;
    // The size of the shown image; zero without one.
    NSize GetMarkerSize() const override;

    // The scene's shared image of the beacon's image and cache key; none
    // without a beacon or for an empty image. One reference for the caller.
    CSceneImage* MakeSceneImage() const;
};
