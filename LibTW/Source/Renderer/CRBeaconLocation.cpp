/*
 * Shows a beacon's marker through an image obtained from the scene by cache key, and takes the
 * view's size from that image.
 */
#include "CRBeaconLocation.h"

#include "CLocationBeacon.h"
#include "CScene.h"
#include "CSceneImage.h"

CRBeaconLocation::CRBeaconLocation(CMapRenderer* renderer, CLocationBeacon* beacon)
    : CRBeaconView(renderer, beacon)
{
    SetCacheMode(kCSCacheItem);
}

void CRBeaconLocation::ApplyFix()
{
    if (GetBeacon() != nullptr)
    {
        CSceneImage* image = MakeSceneImage();
        // Must precede the base's ApplyFix, whose layout asks GetMarkerSize for the size of the
        // image set here. The reference from MakeSceneImage is dropped afterwards.
        SetImage(image);
        if (image != nullptr)
            image->Release();
    }
    CRBeaconView::ApplyFix();
}

NSize CRBeaconLocation::GetMarkerSize() const
{
    CSceneImage* image = GetImage();
    return image != nullptr ? image->GetBounds().size : NSize();
}

CSceneImage* CRBeaconLocation::MakeSceneImage() const
{
    CLocationBeacon* beacon = GetBeacon();
    if (beacon == nullptr)
        return nullptr;
    const CImage image = beacon->GetImage();
    if (!image.IsValid())
        return nullptr;
    return GetScene()->GetSceneImage(image, beacon->GetImageCacheKey());
}
