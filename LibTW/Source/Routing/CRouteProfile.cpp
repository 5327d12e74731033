/*
 * Decides between road routing and straight lines by looking for a routable road row near a place.
 * ResolveType returns a fixed preference unchanged and turns to DetectType only for 'auto'.
 * DetectType builds the search area, asks the map server for transport layers there and passes
 * both to DetectTypeInLayers, which stops at the first hit.
 */
#include "CRouteProfile.h"

#include "CMapLayer.h"
#include "CMapServer.h"
#include "CRouteServer.h"
#include "CTileServer.h"
#include "CVectorTileRenderer.h"

namespace
{
bool IsTransportLayer(CMapLayer* layer, void* context)
{
    (void)context;
    return layer->GetKind() == kLayerKindTransport;
}
} // namespace

RouteType CRouteProfile::ResolveType(const CCoordinate& coordinate, int32_t zoom)
{
    const RouteType preferred = CRouteServer::GetDefaultType();
    if (preferred == kRouteTypeAuto)
        return DetectType(coordinate, zoom);
    return preferred;
}

RouteType CRouteProfile::DetectType(const CCoordinate& coordinate, int32_t zoom)
{
    const CCoordinateRect area = GetSearchArea(coordinate, zoom);
    CMapServer* server = GetMapServer();
    return DetectTypeInLayers(server->FindLayers(server->GetMapPacks(), area, IsTransportLayer), area);
}

CCoordinateRect CRouteProfile::GetSearchArea(const CCoordinate& coordinate, int32_t zoom)
{
    const CTileServer* tiles = GetTileServer();
    const NPoint centre = tiles->CoordinateToPoint(coordinate, zoom);
    // The square reaches 50 pixels to each side of the place, so the ground it covers shrinks as
    // the zoom grows. Both conversions must use the same zoom.
    const float half = float(kRouteProfileSquare / 2.0);
    const NRectangle square(NPoint(centre.x - half, centre.y - half),
                            NSize(float(kRouteProfileSquare), float(kRouteProfileSquare)));
    return tiles->PixelRectToCoordinateRect(square, zoom);
}

RouteType CRouteProfile::DetectTypeInLayers(const std::vector<CMapLayer*>& layers,
                                            const CCoordinateRect& area)
{
    // The road classes the map shows at zoom 18, and the one other routable
    // class: rows of the remaining transport classes never make a place
    // routable, so they are not asked for.
    std::vector<int32_t> classes = RoadClassesAtZoom(kRouteProfileClassZoom);
    classes.push_back(kRouteProfileExtraClass);
    // Straight lines are the answer when there are no layers or no routable rows.
    RouteType answer = kRouteTypeDirect;
    for (CMapLayer* layer : layers)
    {
        // The return in the callback below leaves only that callback; this check is what ends the
        // search over the remaining layers.
        if (answer != kRouteTypeDirect)
            break;
        // Repeated here because callers may pass a list that was not filtered by IsTransportLayer.
        if (layer->GetKind() != kLayerKindTransport)
            continue;
        layer->FindTransport(area, classes,
                             [&answer](const std::vector<TransportResult>& rows)
                             {
                                 for (const TransportResult& row : rows)
                                     if (IsRoutableClass(row.classIndex))
                                     {
                                         answer = kRouteTypeVehicle;
                                         return;
                                     }
                             });
    }
    return answer;
}

bool CRouteProfile::IsRoutableClass(int32_t transportClass)
{
    // For example 9 and 14 pass, while 10 and -1 do not.
    return (transportClass >= 0 && transportClass <= 9) || transportClass == kRouteProfileExtraClass;
}
