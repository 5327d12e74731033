#include "CLocationBeacon.h"

#include "NTimeUtilities.h"
#include "RendererGeometry.h"

#include <cstdint>

namespace
{
int32_t Low(const void* pointer) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(pointer))); }
int32_t High(const void* pointer)
{
    return int32_t(uint32_t(uint64_t(reinterpret_cast<uintptr_t>(pointer)) >> 32));
}
} // namespace

CLocationBeacon::CLocationBeacon() : mImage(GetDefaultImage()) {}

CLocationBeacon::~CLocationBeacon() { BroadcastMessage(kMsgLocationBeaconRemoved, this); }

void CLocationBeacon::SetLocation(const LocationFix& fix)
{
    mFix = fix;
    mFixTime = NTimeUtilities::GetTime();
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

void CLocationBeacon::SetName(const NString& name)
{
    mName = name;
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

void CLocationBeacon::SetImage(const CImage& image)
{
    mImage = image;
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

NCacheKey CLocationBeacon::GetImageCacheKey() const
{
    const void* pixels = mImage.GetData().GetBytes();
    return NCacheKey(Low(this), High(this), Low(pixels), High(pixels), 'lbcn', 'imag', -1, -1);
}

CImage CLocationBeacon::GetDefaultImage()
{
    static const CImage image(GetResourceFile("ABeacon.png", NString(), "GeoServer"));
    return image;
}
