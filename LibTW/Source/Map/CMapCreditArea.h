// One place where a map credit applies: a zoom range (0 to 18, both ends
// included) and an area.
#pragma once

#include "CCoordinateRect.h"

#include <cstdint>

inline constexpr int32_t kMapCreditMaxZoom = 18;

struct CMapCreditArea
{
    int32_t minZoom = 0;
    int32_t maxZoom = kMapCreditMaxZoom;
    CCoordinateRect area;
};
