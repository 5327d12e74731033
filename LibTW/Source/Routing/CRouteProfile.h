// Chooses how a new route is calculated at a place: along the road network
// ('vehi') or in straight lines between its points ('dirt'). The preferred
// type is the route server's default type; 'auto' looks for roads near the
// place.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CFeatureRoute.h"

#include <cstdint>
#include <vector>

class CMapLayer;

// A route's type: 'auto' (decide by place), 'vehi' (along the road network)
// or 'dirt' (direct lines).
using RouteType = uint32_t;
inline constexpr RouteType kRouteTypeAuto = 'auto';

// The side of the square searched for roads, in pixels at the caller's zoom.
inline constexpr double kRouteProfileSquare = 100.0;
// The zoom whose road classes decide.
inline constexpr int32_t kRouteProfileClassZoom = 18;
// The transport class that counts as routable besides the road classes.
inline constexpr int32_t kRouteProfileExtraClass = 14;

class CRouteProfile
{
public:
    // The route server's default type; when that is 'auto', DetectType.
    static RouteType ResolveType(const CCoordinate& coordinate, int32_t zoom);

    // 'vehi' when a routable road lies within the square of 100 x 100 pixels
    // at the zoom around the coordinate, in any transport layer of the
    // installed maps; else 'dirt'.
    static RouteType DetectType(const CCoordinate& coordinate, int32_t zoom);

    // The square of DetectType.
    static CCoordinateRect GetSearchArea(const CCoordinate& coordinate, int32_t zoom);

    // DetectType's answer over the given transport layers and area.
    static RouteType DetectTypeInLayers(const std::vector<CMapLayer*>& layers, const CCoordinateRect& area);

    // Classes 0 to 9 and 14 make a place routable.
    static bool IsRoutableClass(int32_t transportClass);
};
