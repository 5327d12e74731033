// The graph that the A* route finder searches. A network turns two
// coordinates into a start node and an end node, lists the nodes reachable
// from a node, prices the link between two neighbours, estimates the cost
// left to the end and turns a node path into route links. Nodes are the
// 64-bit identifiers of road-network nodes; -1 means no node.
//
// The base class holds the request (both ends, the start time, the target and
// the hazards to avoid), the cost model shared by every network, and a cache
// of the transport link identifiers near a place.
//
// The estimate is not a lower bound of the remaining cost (it prices the
// straight distance at 12 m/s for time, and at up to twice its length for
// distance, while roads may be faster or cheaper): the search it steers
// trades exactness for speed.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CDataLog.h"
#include "CMapLayer.h"
#include "CRouteNodeIndex.h"
#include "NTimeUtilities.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CRouteLink;

// What a route minimises: 'time' (the default) or 'dist'.
using RouteTarget = uint32_t;
inline constexpr RouteTarget kRouteTargetTime = 'time';
inline constexpr RouteTarget kRouteTargetDistance = 'dist';

// Bit mask of the links a route avoids.
using RouteHazards = uint32_t;
inline constexpr RouteHazards kRouteHazardTolls = 1;
inline constexpr RouteHazards kRouteHazardClass0 = 2;
inline constexpr RouteHazards kRouteHazardUnpaved = 4;
inline constexpr RouteHazards kRouteHazardsDefault = kRouteHazardUnpaved;

inline constexpr int64_t kRouteNodeNone = -1;

// The kinds of route MakeRoute builds: geometry only, or with names and
// times.
inline constexpr int32_t kRoutePathPartial = 1;
inline constexpr int32_t kRoutePathFinal = 2;

// Multiplier of a link that hits an avoided hazard.
inline constexpr double kRouteHazardFactor = 100.0;

// One entry of the link cache.
struct RouteLinkID
{
    CMapLayer* layer = nullptr;
    int64_t id = 0;
    uint8_t flags = 0;
};

// The transport layers that cover an area and hold a routing network.
using RouteLayerFinder = std::function<std::vector<CMapLayer*>(const CCoordinateRect& area)>;

using RouteLinkList = std::vector<std::unique_ptr<CRouteLink>>;

class CRouteNetwork : public CDataLogger
{
public:
    CRouteNetwork();
    CRouteNetwork(const CRouteNetwork&) = delete;
    CRouteNetwork& operator=(const CRouteNetwork&) = delete;
    ~CRouteNetwork() override;

    // Keeps both coordinates, sets both nodes to -1, notes the time, and
    // reads the target and hazards from the route server's preferences
    // ("RouteServerDefaultTarget", 'time'; "RouteServerDefaultHazards", 4).
    virtual void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
                       int64_t& endNode);
    // Drops the link cache and logs "calculated route in %.2g seconds".
    virtual void End();
    virtual std::vector<int64_t> GetNeighbours(int64_t node) = 0;
    virtual double GetLinkCost(int64_t fromNode, int64_t toNode) = 0;
    virtual double EstimateCost(int64_t node) = 0;
    // New links owned by the caller; kind kRoutePathPartial or
    // kRoutePathFinal.
    virtual RouteLinkList MakeRoute(const std::vector<int64_t>& path, int32_t kind) = 0;
    // A network that numbers the nodes it meets densely answers its table
    // here: every node it hands out (the ends from Begin, the neighbours from
    // GetNeighbours) has a number until the next Begin, and the finder keeps
    // its records by those numbers. Null (the default) when it does not.
    virtual const CRouteNodeIndex* GetNodeIndex() const { return nullptr; }

    // The links whose features touch the square of the radius (degrees)
    // around the coordinate. The layers are asked for a square grown by 1.1
    // times the radius, and a later square inside it is answered from the
    // cache.
    const std::vector<RouteLinkID>& GetLinksNear(const CCoordinate& coordinate, double radius);
    // The points of a link's feature from one index to the other, either way
    // round; -1 stands for the last point. Empty when the feature is missing.
    std::vector<CCoordinate> GetLinkPoints(const RouteLinkID& link, int32_t fromIndex, int32_t toIndex);

    const CCoordinate& GetStart() const { return mStart; }
    const CCoordinate& GetEnd() const { return mEnd; }
    NTime GetStartTime() const { return mStartTime; }
    RouteTarget GetTarget() const { return mTarget; }
    RouteHazards GetHazards() const { return mHazards; }
    // Replace what Begin read (callers that choose for themselves, tests).
    void SetTarget(RouteTarget target) { mTarget = ValidateTarget(target); }
    void SetHazards(RouteHazards hazards) { mHazards = hazards; }
    // Makes every Begin take this target and these hazards in place of the
    // preferences (tools and benchmarks that choose for themselves).
    void SetFixedOptions(RouteTarget target, RouteHazards hazards)
    {
        mHasFixedOptions = true;
        mFixedTarget = target;
        mFixedHazards = hazards;
    }

    // Which layers the link cache asks; by default the map server's
    // transport layers with a routing network.
    void SetLayerFinder(const RouteLayerFinder& finder) { mLayerFinder = finder; }
    // How many times the link cache asked the layers.
    int64_t GetLinkQueryCount() const { return mLinkQueryCount; }

    // The target and hazards the route server's preferences hold now.
    static RouteTarget ReadPreferredTarget();
    static RouteHazards ReadPreferredHazards();
    // 'time' and 'dist' as they are; any other value is logged and becomes
    // 'time'.
    static RouteTarget ValidateTarget(RouteTarget target);

    // Whether travelling the link (backward: from END to START) meets a
    // hazard of the mask.
    static bool IsHazard(RouteHazards hazards, const TransportInfoRoute& route, bool backward);
    // The cost of travelling a link under the target, times 100 on a hazard.
    static double ComputeLinkCost(RouteTarget target, RouteHazards hazards, const TransportInfoRoute& route,
                                  bool backward);
    // The estimate for a straight distance left of distance metres when the
    // whole route's straight distance is straightDistance metres.
    static double ComputeEstimate(RouteTarget target, double distance, double straightDistance);
    // The single-precision factor of a road class under 'dist'.
    static float GetClassFactor(int32_t roadClass);

protected:
    std::vector<CMapLayer*> FindNetworkLayers(const CCoordinateRect& area) const;
    void ClearLinkCache();

private:
    CCoordinate mStart;
    CCoordinate mEnd;
    NTime mStartTime = 0.0;
    RouteTarget mTarget = kRouteTargetTime;
    bool mHasFixedOptions = false;
    RouteTarget mFixedTarget = kRouteTargetTime;
    RouteHazards mFixedHazards = kRouteHazardsDefault;
    RouteHazards mHazards = kRouteHazardsDefault;
    std::vector<RouteLinkID> mLinkCache;
    CCoordinateRect mCacheRect;
    bool mCacheValid = false;
    RouteLayerFinder mLayerFinder;
    int64_t mLinkQueryCount = 0;
};
