/*
 * Reads one credit line and its areas from a dictionary and tests whether the credit applies to a
 * rectangle at a zoom. Decoding brings the zooms into range, so the test compares them as they
 * stand.
 */
#include "CMapCredit.h"

#include "CMapLayer.h"
#include "NArray.h"
#include "NDictionary.h"

#include <algorithm>

namespace
{
int32_t ClampZoom(int32_t zoom) { return std::clamp<int32_t>(zoom, 0, kMapCreditMaxZoom); }
} // namespace

void CMapCredit::Decode(const NDictionary& dictionary)
{
    mText = dictionary.GetString(kMapCreditTextKey);
    mAreas.clear();
    NArray areas = dictionary.GetArray(kMapCreditAreasKey);
    for (NIndex i = 0; i < areas.GetSize(); i++)
    {
        NDictionary description = areas.GetDictionary(i);
        CMapCreditArea area;
        area.area = CMapLayer::ParseBoundsText(description.GetString(kMapCreditAreaKey));
        area.minZoom = description.GetInt32(kMapCreditMinZKey);
        area.maxZoom = description.GetInt32(kMapCreditMaxZKey);
        // The default goes in before the clamp, which would keep a 0: a minimum of 5 without a
        // maximum gives 5..18, not 5..0.
        if (area.maxZoom == 0)
            area.maxZoom = kMapCreditMaxZoom;
        area.minZoom = ClampZoom(area.minZoom);
        area.maxZoom = ClampZoom(area.maxZoom);
        mAreas.push_back(area);
    }
}

bool CMapCredit::AppliesTo(const CCoordinateRect& area, int32_t zoom) const
{
    for (const CMapCreditArea& entry : mAreas)
    {
        if (entry.minZoom <= zoom && zoom <= entry.maxZoom && entry.area.Intersects(area))
            return true;
    }
    return false;
}
