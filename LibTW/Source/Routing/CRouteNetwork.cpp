/*
 * Holds what route networks share: the request and its options, the price of a link, the estimate
 * of the remaining cost, and access to links and their points in the map layers. Begin sets the
 * options for a request and End closes it, while the pricing functions are static and depend only
 * on their arguments. GetLinksNear answers from one cached square, which it refills through
 * FindNetworkLayers when a request falls outside; End empties it.
 */
#include "CRouteNetwork.h"

#include "CMapServer.h"
#include "CRouteLink.h"
#include "NDebug.h"
#include "NPreferences.h"
#include "NStringFormatter.h"

namespace
{
constexpr const char* kPrefDefaultTarget = "RouteServerDefaultTarget";
constexpr const char* kPrefDefaultHazards = "RouteServerDefaultHazards";

// Beyond this straight distance the 'dist' estimate doubles the distance.
constexpr double kLongRouteDistance = 50000.0;
constexpr float kShortRouteFactor = 1.1f;
constexpr double kLongRouteFactor = 2.0;
// Seconds per metre at 12 m/s.
constexpr float kTimePerMetre = 1.0f / 12.0f;

// Charge codes as the layer delivers them.
constexpr int32_t kChargeBoth = 0;
constexpr int32_t kChargeForward = 2;
constexpr int32_t kChargeBackward = 3;

// The one test for layers from either source, the map server or a caller's own finder.
bool AcceptNetworkLayer(CMapLayer* layer, void*)
{
    return layer->GetKind() == kLayerKindTransport && layer->HasRoutingNetwork();
}

// The negative inset grows the single point by the radius on each side. The radius is in degrees
// both ways, so away from the equator the area is narrower on the ground from west to east.
CCoordinateRect SquareAround(const CCoordinate& coordinate, double radius)
{
    CCoordinateRect square;
    square.SetCoordinate(CCoordinate(coordinate.GetLatitude(), coordinate.GetLongitude(), 0.0));
    square.Inset(-radius, -radius);
    return square;
}
} // namespace

CRouteNetwork::CRouteNetwork() = default;
CRouteNetwork::~CRouteNetwork() = default;

void CRouteNetwork::Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
                          int64_t& endNode)
{
    mStart = start;
    mEnd = end;
    startNode = kRouteNodeNone;
    endNode = kRouteNodeNone;
    mStartTime = NTimeUtilities::GetTime();
    // Fixed options are applied anew by each Begin, so a SetTarget or SetHazards made after Begin
    // lasts for that request only.
    if (mHasFixedOptions)
    {
        SetTarget(mFixedTarget);
        SetHazards(mFixedHazards);
        return;
    }
    mTarget = ReadPreferredTarget();
    mHazards = ReadPreferredHazards();
}

void CRouteNetwork::End()
{
    ClearLinkCache();
    NDebug::Get().Log(
        __FILE__, __LINE__,
        NStringFormatter::Format("calculated route in %.2g seconds", NTimeUtilities::GetTime() - mStartTime));
}

RouteTarget CRouteNetwork::ReadPreferredTarget()
{
    NPreferences* preferences = NPreferences::Get();
    if (preferences == nullptr || !preferences->HasValue(kPrefDefaultTarget))
        return kRouteTargetTime;
    return ValidateTarget(RouteTarget(preferences->GetValueInt32(kPrefDefaultTarget)));
}

RouteHazards CRouteNetwork::ReadPreferredHazards()
{
    NPreferences* preferences = NPreferences::Get();
    if (preferences == nullptr || !preferences->HasValue(kPrefDefaultHazards))
        return kRouteHazardsDefault;
    // A stored 0 is a valid choice that avoids nothing; the default applies only when no value is
    // stored.
    return RouteHazards(preferences->GetValueInt32(kPrefDefaultHazards));
}

RouteTarget CRouteNetwork::ValidateTarget(RouteTarget target)
{
    if (target == kRouteTargetTime || target == kRouteTargetDistance)
        return target;
    NDebug::Get().Log(__FILE__, __LINE__,
                      NStringFormatter::Format("unknown route target 0x%08X, routing by time", target));
    return kRouteTargetTime;
}

bool CRouteNetwork::IsHazard(RouteHazards hazards, const TransportInfoRoute& route, bool backward)
{
    if ((hazards & kRouteHazardTolls) != 0)
    {
        // Code 0 charges both ways, 2 only from START to END, 3 only from END to START; any other
        // code counts as free. A link with code 3 is therefore a hazard only when backward is
        // true.
        const bool charged = route.charge == kChargeBoth || (route.charge == kChargeForward && !backward) ||
                             (route.charge == kChargeBackward && backward);
        if (charged)
            return true;
    }
    if ((hazards & kRouteHazardClass0) != 0 && route.roadClass == 0)
        return true;
    return (hazards & kRouteHazardUnpaved) != 0 && route.surface != 0;
}

float CRouteNetwork::GetClassFactor(int32_t roadClass)
{
    // Lower classes are made cheaper so that 'dist' routes prefer them: 1000 m cost about 400 in
    // class 0 and 1500 in class 4. A class outside 0 to 5 costs 200000, which leaves it as a last
    // resort.
    static constexpr float kFactors[] = {0.4f, 0.5f, 0.9f, 1.0f, 1.5f, 2.0f};
    return roadClass >= 0 && roadClass < 6 ? kFactors[roadClass] : 200.0f;
}

double CRouteNetwork::ComputeLinkCost(RouteTarget target, RouteHazards hazards,
                                      const TransportInfoRoute& route, bool backward)
{
    // Targets are validated when read: anything but 'dist' prices time.
    double cost = target == kRouteTargetDistance ? route.distance * double(GetClassFactor(route.roadClass))
                                                 : route.duration;
    // The factor applies once however many hazards the link meets: a duration of 30 becomes 3000.
    // The link stays usable, so a route can still be found where no other way exists.
    if (IsHazard(hazards, route, backward))
        cost *= kRouteHazardFactor;
    return cost;
}

// The 'dist' factor depends on the length of the whole route, not on what is left, so it does not
// change as the search nears the end. With 10000 m left the estimate is 20000 on a 60000 m route
// and about 11000 on a 40000 m one. For time, 12000 m give about 1000 seconds.
double CRouteNetwork::ComputeEstimate(RouteTarget target, double distance, double straightDistance)
{
    if (target == kRouteTargetDistance)
        return distance *
               (straightDistance >= kLongRouteDistance ? kLongRouteFactor : double(kShortRouteFactor));
    return distance * double(kTimePerMetre);
}

// The reference is to the cache itself, so its content changes with the next refill or End. The
// list may hold links outside the asked square, because the whole cached area is returned.
const std::vector<RouteLinkID>& CRouteNetwork::GetLinksNear(const CCoordinate& coordinate, double radius)
{
    const CCoordinateRect square = SquareAround(coordinate, radius);
    if (mCacheValid && mCacheRect.Contains(square))
        return mLinkCache;
    // The margin lets nearby requests share one query: with a radius of 0.01 the layers are asked
    // for 0.011, so the centre can shift by nearly 0.001 degrees before the next query.
    mCacheRect = SquareAround(coordinate, 1.1 * radius);
    mLinkCache.clear();
    mLinkQueryCount++;
    for (CMapLayer* layer : FindNetworkLayers(mCacheRect))
    {
        layer->FindFeatureIDs(mCacheRect,
                              [this](const std::vector<TransportIDResult>& rows)
                              {
                                  for (const TransportIDResult& row : rows)
                                      mLinkCache.push_back(RouteLinkID{row.layer, row.id, 0});
                              });
    }
    // Set even when no link was found, so an empty area is not queried again.
    mCacheValid = true;
    return mLinkCache;
}

std::vector<CCoordinate> CRouteNetwork::GetLinkPoints(const RouteLinkID& link, int32_t fromIndex,
                                                      int32_t toIndex)
{
    std::vector<CCoordinate> points;
    if (link.layer == nullptr)
        return points;
    const FeatureRecord* record = link.layer->AcquireFeature(link.id);
    if (record == nullptr)
        return points;
    const int32_t count = int32_t(record->points.size());
    if (count > 0)
    {
        // Any index out of range stands for the last point, not just -1: with 5 points, both -1
        // and 9 become 4.
        auto clamp = [count](int32_t index) { return index < 0 || index >= count ? count - 1 : index; };
        const int32_t from = clamp(fromIndex), to = clamp(toIndex);
        const int32_t step = from <= to ? 1 : -1;
        points.reserve(size_t(std::abs(to - from) + 1));
        // Both indexes are in range and the step leads from one to the other, so the loop ends
        // exactly at the second. Equal indexes give one point.
        for (int32_t i = from;; i += step)
        {
            points.emplace_back(record->points[size_t(i)]);
            if (i == to)
                break;
        }
    }
    // Pairs with AcquireFeature; the record is read only before this, and the returned points are
    // coordinates of their own.
    link.layer->ReleaseFeature(record);
    return points;
}

std::vector<CMapLayer*> CRouteNetwork::FindNetworkLayers(const CCoordinateRect& area) const
{
    // A caller's finder replaces the map server entirely, but its layers are still filtered, and
    // null entries are skipped.
    if (mLayerFinder)
    {
        std::vector<CMapLayer*> layers;
        for (CMapLayer* layer : mLayerFinder(area))
            if (layer != nullptr && AcceptNetworkLayer(layer, nullptr))
                layers.push_back(layer);
        return layers;
    }
    CMapServer* server = GetMapServer();
    return server->FindLayers(server->GetMapPacks(), area, AcceptNetworkLayer, nullptr);
}

void CRouteNetwork::ClearLinkCache()
{
    mLinkCache.clear();
    mCacheRect = CCoordinateRect();
    // Clearing the flag is what forces the next GetLinksNear to ask the layers again.
    mCacheValid = false;
}
