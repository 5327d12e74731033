/*
 * Supplies a route search with a road graph read on demand from map layers, and turns the path
 * found into links with geometry, name, distance and duration. Begin snaps both route ends to
 * nearby links and adds a node for each; a node's neighbours are loaded when first asked for,
 * which adds the far nodes in turn. GetLinkCost and EstimateCost work from what is loaded by then.
 * MakeRoute joins a partial link at each end to the whole links between them. Nodes, links, blocks
 * and route records belong to one route and are dropped together by Begin and End.
 */
#include "CNetworkNW.h"

#include "CRouteLink.h"
#include "Geodesy.h"
#include "NBundle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Snapping squares: from 0.001 degree, doubled while at most 1.0.
constexpr double kSnapFirstRadius = 0.001;
constexpr double kSnapLastRadius = 1.0;
// Links of other layers meeting at an edge node lie within this radius.
constexpr double kEdgeRadius = 0.001;
// World pixels of zoom 18 (256-pixel tiles).
constexpr double kSnapWorldSize = 256.0 * 262144.0;

// A direction is relative to the link's own start and end node, not to the way of travel. Values
// other than these three, such as the 1 that GetLinkInfo puts into an unread record, allow neither
// way.
constexpr int32_t kDirectionBoth = 0;
constexpr int32_t kDirectionForward = 2;
constexpr int32_t kDirectionBackward = 3;

// Transport types as the layer delivers them.
constexpr int32_t kTypeSlipRoad = 1;
constexpr int32_t kTypeRoundabout = 2;

bool AllowsForward(int32_t direction)
{
    return direction == kDirectionBoth || direction == kDirectionForward;
}
bool AllowsBackward(int32_t direction)
{
    return direction == kDirectionBoth || direction == kDirectionBackward;
}

// Spherical Mercator at zoom 18 in double precision: the distances compared
// while snapping are a few pixels, finer than the plane's float points hold
// at world scale.
struct WorldPoint
{
    double x = 0.0;
    double y = 0.0;
};

WorldPoint ToWorld(const CCoordinate& c)
{
    // Mercator's y grows without bound towards the poles; at this latitude it reaches the edge of
    // the square world, so clamping keeps y finite. Latitude 0 and longitude 0 land in the middle,
    // at 33554432 on both axes.
    constexpr double kMaxLatitude = 85.05112877980659;
    const double latitude = std::clamp(c.GetLatitude(), -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    const double x = (c.GetLongitude() + 180.0) / 360.0 * kSnapWorldSize;
    const double y =
        (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / M_PI) / 2.0 * kSnapWorldSize;
    return WorldPoint{x, y};
}

// Measures the part of a partial link that lies on the road. With legs of 30, 100 and 50 and
// snapLegFirst set, the result is 150. The end's partial is stored reversed, so there the leg to
// leave out is the last one. With just two points nothing remains, and the maximum keeps rounding
// from making that negative.
double PartialLength(const std::vector<CCoordinate>& points, bool snapLegFirst)
{
    // The leg between the route end and its snap point is off the road.
    double length = GetPathDistance(points);
    if (points.size() >= 2)
        length -= snapLegFirst ? GetCoordinateDistance(points[0], points[1])
                               : GetCoordinateDistance(points[points.size() - 2], points.back());
    return std::max(length, 0.0);
}
} // namespace

CNetworkNW::StLayerTimer::StLayerTimer(RouteNetworkStatistics& statistics)
    : mStatistics(statistics), mBegin(std::chrono::steady_clock::now())
{
}

CNetworkNW::StLayerTimer::~StLayerTimer()
{
    // Counted on leaving the scope, early returns included; the narrow blocks around the layer
    // calls keep other work out of the time.
    mStatistics.layerCalls++;
    mStatistics.layerSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - mBegin).count();
}

CNetworkNW::CNetworkNW() = default;
CNetworkNW::~CNetworkNW() = default;

void CNetworkNW::Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode, int64_t& endNode)
{
    CRouteNetwork::Begin(start, end, startNode, endNode);
    // Loaded links can point at route records inside the blocks, so the blocks, the nodes with
    // their links, and mRoutes have to be emptied together.
    mBlocks.Clear();
    ClearNodes();
    mRoutes.clear();
    mStartEnd = RouteEnd();
    mEndEnd = RouteEnd();
    mStraightDistance = GetCoordinateDistance(start, end);
    // The result is not needed here: an end that finds no link keeps the RouteEnd reset above, and
    // MakeRoute returns an empty list when either node is kRouteNodeNone.
    SnapEnd(end, mEndEnd);
    SnapEnd(start, mStartEnd);
    // The route runs from the end's node to the end point.
    mEndEnd.link.reverse = 1;
    // SnapEnd lists the points from the route end towards the node. Reversed, a list of end, snap
    // point, A becomes A, snap point, end, which is the order of travel at this side.
    std::reverse(mEndEnd.towardsStart.begin(), mEndEnd.towardsStart.end());
    std::reverse(mEndEnd.towardsEnd.begin(), mEndEnd.towardsEnd.end());
    startNode = mStartEnd.node;
    endNode = mEndEnd.node;
}

void CNetworkNW::End()
{
    CRouteNetwork::End();
    mBlocks.Clear();
    mBlockLinks.clear();
    ClearNodes();
    mRoutes.clear();
    mStartEnd = RouteEnd();
    mEndEnd = RouteEnd();
}

// Reads whichever records the caller passes, skipping null pointers, and returns true only when
// each requested one was filled.
bool CNetworkNW::GetLinkInfo(CMapLayer* layer, int64_t linkID, TransportInfoLink* link,
                             TransportInfoRoute* route, TransportInfoFull* full)
{
    if (layer == nullptr)
        return false;
    // A link the layer does not hold leaves the records untouched: mark them.
    if (link != nullptr)
        link->direction = -1;
    if (route != nullptr)
        route->charge = -1;
    if (full != nullptr)
        full->type = -1;
    {
        StLayerTimer timer(mStatistics);
        layer->GetLink(linkID, link, route, full);
    }
    // A record that still holds its -1 was not written and is reset to defaults. Its direction
    // becomes 1, so that neither AllowsForward nor AllowsBackward accepts the link.
    bool found = true;
    if (link != nullptr && link->direction < 0)
    {
        *link = TransportInfoLink();
        link->direction = 1;
        found = false;
    }
    if (route != nullptr && route->charge < 0)
    {
        *route = TransportInfoRoute();
        route->charge = 1;
        found = false;
    }
    if (full != nullptr && full->type < 0)
    {
        *full = TransportInfoFull();
        found = false;
    }
    return found;
}

// Projects the coordinate onto each leg of the nearby links and keeps the closest foot. The
// outputs are written only when a leg is found, so a false result leaves them as they were.
bool CNetworkNW::FindNearestLink(const CCoordinate& coordinate, RouteLinkID& link, TransportInfoLink& info,
                                 int32_t& index, float& fraction, CCoordinate& snapPoint)
{
    const WorldPoint p = ToWorld(coordinate);
    // The radius runs 0.001, 0.002 and so on to 0.512, ten passes at most, since 1.024 is past the
    // limit. The first square with a usable link ends the search; one that holds only closed or
    // unreadable links leads on to the next.
    for (double radius = kSnapFirstRadius; radius <= kSnapLastRadius; radius *= 2.0)
    {
        // A copy: reading the links below must not see the cache change.
        const std::vector<RouteLinkID> candidates = GetLinksNear(coordinate, radius);
        double best = std::numeric_limits<double>::infinity();
        for (const RouteLinkID& candidate : candidates)
        {
            TransportInfoLink candidateInfo;
            if (!GetLinkInfo(candidate.layer, candidate.id, &candidateInfo, nullptr, nullptr) ||
                candidateInfo.direction == 1)
                continue;
            std::vector<CCoordinate> points;
            {
                StLayerTimer timer(mStatistics);
                points = GetLinkPoints(candidate, 0, -1);
            }
            for (size_t i = 0; i + 1 < points.size(); i++)
            {
                const WorldPoint a = ToWorld(points[i]), b = ToWorld(points[i + 1]);
                const double dx = b.x - a.x, dy = b.y - a.y;
                const double length2 = dx * dx + dy * dy;
                // The foot of the perpendicular from p as a share of the leg, 0 at a and 1 at b.
                // For a (0, 0), b (10, 0) and p (4, 3), t is 0.4 and the distance 3. A leg of zero
                // length would divide by zero and uses a instead; the clamp below keeps the foot
                // on the leg.
                double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double fx = a.x + t * dx - p.x, fy = a.y + t * dy - p.y;
                const double distance = std::sqrt(fx * fx + fy * fy);
                // On an exact tie the leg found first stays.
                if (distance < best)
                {
                    best = distance;
                    link = candidate;
                    info = candidateInfo;
                    index = int32_t(i);
                    fraction = float(t);
                    const CCoordinate& ca = points[i];
                    const CCoordinate& cb = points[i + 1];
                    snapPoint =
                        CCoordinate(ca.GetLatitude() + t * (cb.GetLatitude() - ca.GetLatitude()),
                                    ca.GetLongitude() + t * (cb.GetLongitude() - ca.GetLongitude()), 0.0);
                }
            }
        }
        if (best < std::numeric_limits<double>::infinity())
            return true;
    }
    return false;
}

// Fills one route end: the link it snapped to, the node where the search begins or stops, and the
// points from the route end to both nodes of the link.
bool CNetworkNW::SnapEnd(const CCoordinate& coordinate, RouteEnd& end)
{
    RouteLinkID link;
    TransportInfoLink info;
    int32_t index = 0;
    float fraction = 0.0f;
    CCoordinate snap;
    if (!FindNearestLink(coordinate, link, info, index, fraction, snap))
        return false;
    end.link.layer = link.layer;
    end.link.linkID = link.id;
    end.link.reverse = 0;
    end.link.info = info;
    end.snapPoint = snap;
    // Counted in link points: index 2 with fraction 0.25 is 2.25, so the list towards the start
    // begins at point 2 and the one towards the end at point 3. A snap exactly on a point puts
    // that point into both lists. As an index, -1 stands for the last point.
    const double position = double(index) + double(fraction);
    std::vector<CCoordinate> toStart = GetLinkPoints(link, int32_t(std::floor(position)), 0);
    std::vector<CCoordinate> toEnd = GetLinkPoints(link, int32_t(std::ceil(position)), -1);
    const double d1 = GetPathDistance(toStart), d2 = GetPathDistance(toEnd);
    const bool forward = AllowsForward(info.direction), backward = AllowsBackward(info.direction);
    // On a two-way link the node nearer along the road wins: with 40 to the start and 60 to the
    // end it is the start, and equal lengths give the end. On a one-way link the direction alone
    // decides.
    const bool chooseStart = backward && (!forward || d2 > d1);
    end.node = chooseStart ? info.startID : info.endID;
    // In travel order from the route end: the end, the snap point, then the
    // link's points towards the node.
    end.towardsStart = {CCoordinate(coordinate.GetLatitude(), coordinate.GetLongitude(), 0.0), snap};
    end.towardsStart.insert(end.towardsStart.end(), toStart.begin(), toStart.end());
    // Both lists are kept whichever node was chosen, because MakeRoute may need the partial that
    // runs to the other one.
    end.towardsEnd = {end.towardsStart[0], snap};
    end.towardsEnd.insert(end.towardsEnd.end(), toEnd.begin(), toEnd.end());
    const std::vector<CCoordinate>& towardsNode = chooseStart ? toStart : toEnd;
    // The position comes from the last point on the way to the node. Without points no node is
    // added, and GetNeighbours then returns nothing for it.
    if (!towardsNode.empty())
        AddNode(end.node, link.layer, towardsNode.back());
    return true;
}

// Nodes refer to links by position, and links to layers by number, so none of these containers may
// be emptied alone.
void CNetworkNW::ClearNodes()
{
    // Swapped out, so a finished route gives its memory back.
    mNodeIndex.Clear();
    mNodes.Release();
    mLinks.Release();
    mLayers.clear();
}

bool CNetworkNW::AddNode(int64_t node, CMapLayer* layer, const CCoordinate& position)
{
    bool added = false;
    // The number the index gives a node is also its position in mNodes, so exactly one entry must
    // be pushed for each new node. A node already known keeps its first layer and position.
    mNodeIndex.FindOrAdd(node, added);
    if (added)
    {
        NodeEntry entry;
        entry.layer = layer;
        entry.latitude = position.GetLatitude();
        entry.longitude = position.GetLongitude();
        entry.altitude = position.GetAltitude();
        mNodes.push_back(entry);
    }
    return added;
}

bool CNetworkNW::GetNodePosition(int64_t node, CCoordinate& position) const
{
    const uint32_t index = mNodeIndex.Find(node);
    if (index == CRouteNodeIndex::kNone)
        return false;
    position = mNodes[index].GetPosition();
    return true;
}

// The number is a position in mLayers. It stays valid until ClearNodes because layers are only
// appended, and 16 bits hold 65536 of them.
uint16_t CNetworkNW::GetLayerNumber(CMapLayer* layer)
{
    for (size_t i = 0; i < mLayers.size(); i++)
    {
        if (mLayers[i] == layer)
            return uint16_t(i);
    }
    mLayers.push_back(layer);
    return uint16_t(mLayers.size() - 1);
}

// Restores the link's own start and end from the way of travel: going from node 5 to 9 over a
// reversed link gives start 9 and end 5. The direction states only the way travelled, so a two-way
// link comes back as one-way.
CNetworkNW::LinkEntry CNetworkNW::ToLinkEntry(int64_t node, const NeighbourLink& link) const
{
    LinkEntry entry;
    entry.layer = mLayers[link.layer];
    entry.linkID = link.linkID;
    entry.reverse = link.reverse;
    entry.route = link.route;
    entry.info.startID = link.reverse ? link.neighbour : node;
    entry.info.endID = link.reverse ? node : link.neighbour;
    entry.info.direction = link.reverse ? kDirectionBackward : kDirectionForward;
    return entry;
}

// Builds the node's run of entries in mLinks: gathers candidate links, keeps those that may be
// driven away from the node, and adds their far nodes. The node is marked loaded first, so one
// without a layer is not tried again.
void CNetworkNW::LoadNeighbours(int64_t node, uint32_t index)
{
    // Entries move as nodes are added below: held by number.
    mNodes[index].loaded = true;
    mStatistics.nodesLoaded++;
    CMapLayer* const layer = mNodes[index].layer;
    if (layer == nullptr)
        return;
    const CCoordinate position = mNodes[index].GetPosition();
    std::vector<LinkEntry>& collected = mCollected;
    // The block record of each collected link (null when the layer was
    // asked).
    std::vector<const TransportLinkRecord*>& sources = mSources;
    collected.clear();
    sources.clear();
    bool edge = false;
    // False means that the blocks cannot answer, and the layer itself is asked.
    if (!CollectBlockLinks(node, layer, position, collected, sources, edge))
    {
        StLayerTimer timer(mStatistics);
        edge = layer->GetLinksAtNode(node,
                                     [&](const std::vector<TransportNeighbourResult>& rows)
                                     {
                                         for (const TransportNeighbourResult& row : rows)
                                         {
                                             LinkEntry link;
                                             link.layer = row.layer;
                                             link.linkID = row.linkID;
                                             link.info = {row.startID, row.endID, row.direction};
                                             collected.push_back(link);
                                         }
                                     });
    }
    if (edge)
    {
        // At a layer's edge the road may go on in another layer, so links are also searched by
        // position. Those that merely pass nearby drop out below, where one end has to be this
        // very node.
        const std::vector<RouteLinkID> near = GetLinksNear(position, kEdgeRadius);
        for (const RouteLinkID& id : near)
        {
            LinkEntry link;
            link.layer = id.layer;
            link.linkID = id.id;
            if (GetLinkInfo(id.layer, id.id, &link.info, nullptr, nullptr))
                collected.push_back(link);
        }
    }
    // Links from the edge search or from the layer have no block record; the padding keeps sources
    // and collected matched by index.
    sources.resize(collected.size(), nullptr);
    const size_t first = mLinks.size();
    for (size_t i = 0; i < collected.size(); i++)
    {
        LinkEntry& link = collected[i];
        int64_t neighbour = kRouteNodeNone;
        // A link from 5 to 9 leads node 5 to 9 if it allows forward travel, and node 9 to 5 if it
        // allows backward travel; otherwise it is left out.
        if (link.info.startID == node && AllowsForward(link.info.direction))
        {
            neighbour = link.info.endID;
            link.reverse = 0;
        }
        else if (link.info.endID == node && AllowsBackward(link.info.direction))
        {
            neighbour = link.info.startID;
            link.reverse = 1;
        }
        else
            continue;
        // Keeps this node's run sorted by neighbour, as the binary search in FindNeighbourLink
        // requires: 9 goes between 7 and 12. The search starts at first because the entries before
        // it belong to other nodes.
        auto at =
            std::lower_bound(mLinks.begin() + std::ptrdiff_t(first), mLinks.end(), neighbour,
                             [](const NeighbourLink& item, int64_t key) { return item.neighbour < key; });
        // One link is kept per neighbour, the first one collected.
        if (at != mLinks.end() && at->neighbour == neighbour)
            continue;
        mLinks.insert(
            at, NeighbourLink{neighbour, link.linkID, link.route, GetLayerNumber(link.layer), link.reverse});
        if (sources[i] != nullptr && sources[i]->hasPoints)
        {
            // The far end of the block's record; a node met before keeps
            // its place.
            AddNode(neighbour, link.layer,
                    CCoordinate(link.reverse ? sources[i]->firstPoint : sources[i]->lastPoint));
            continue;
        }
        // A known node keeps its position anyway, so the layer call for the geometry can be
        // spared.
        if (mNodeIndex.Find(neighbour) != CRouteNodeIndex::kNone)
            continue;
        std::vector<CCoordinate> end;
        {
            StLayerTimer timer(mStatistics);
            // Only the far point is fetched, by giving the same index as first and last: point 0
            // when travelling backward, the last point when travelling forward.
            const int32_t farIndex = link.reverse ? 0 : -1;
            end = GetLinkPoints(RouteLinkID{link.layer, link.linkID, 0}, farIndex, farIndex);
        }
        // A link without geometry still leads on; its far node sits at the
        // node's own position.
        AddNode(neighbour, link.layer, end.empty() ? position : end.front());
    }
    // Recorded once the run is complete: entries 120 to 123 give firstLink 120 and linkCount 4.
    mNodes[index].firstLink = uint32_t(first);
    mNodes[index].linkCount = uint32_t(mLinks.size() - first);
}

// Returns false when the blocks cannot answer. True with edge set also leaves collected empty, and
// the caller then relies on its search by position.
bool CNetworkNW::CollectBlockLinks(int64_t node, CMapLayer* layer, const CCoordinate& position,
                                   std::vector<LinkEntry>& collected,
                                   std::vector<const TransportLinkRecord*>& sources, bool& edge)
{
    {
        StLayerTimer timer(mStatistics);
        if (!mBlocks.FindLinksAtNode(layer, node, position, mBlockLinks))
            return false;
    }
    // As the layer answers: a node at the layer's edge delivers no links.
    edge = std::any_of(mBlockLinks.begin(), mBlockLinks.end(),
                       [](const TransportLinkRecord* record) { return record->edge; });
    if (edge)
        return true;
    for (const TransportLinkRecord* record : mBlockLinks)
    {
        LinkEntry link;
        link.layer = record->layer;
        link.linkID = record->linkID;
        link.info = record->link;
        // Points into the block's record, which spares GetRoute a call to the layer but ties the
        // link to the life of the blocks.
        link.route = &record->route;
        collected.push_back(link);
        sources.push_back(record);
    }
    return true;
}

// Null for a node that was never added. The pointer holds only until further nodes are added,
// since the entries can move, so it must not be kept across another load.
CNetworkNW::NodeEntry* CNetworkNW::FindLoadedNode(int64_t node)
{
    const uint32_t index = mNodeIndex.Find(node);
    if (index == CRouteNodeIndex::kNone)
        return nullptr;
    if (!mNodes[index].loaded)
        LoadNeighbours(node, index);
    return &mNodes[index];
}

CNetworkNW::NeighbourLink* CNetworkNW::FindNeighbourLink(const NodeEntry& entry, int64_t neighbour)
{
    NeighbourLink* const begin = mLinks.begin() + entry.firstLink;
    NeighbourLink* const end = begin + entry.linkCount;
    NeighbourLink* at = std::lower_bound(
        begin, end, neighbour, [](const NeighbourLink& item, int64_t key) { return item.neighbour < key; });
    return at != end && at->neighbour == neighbour ? at : nullptr;
}

std::vector<int64_t> CNetworkNW::GetNeighbours(int64_t node)
{
    std::vector<int64_t> ids;
    const NodeEntry* entry = FindLoadedNode(node);
    if (entry == nullptr)
        return ids;
    ids.reserve(entry->linkCount);
    for (uint32_t i = 0; i < entry->linkCount; i++)
        ids.push_back(mLinks[entry->firstLink + i].neighbour);
    return ids;
}

// Resolves a link's route record once. A link from a block already has its pointer; for others the
// record goes into mRoutes, and the pointer is stored in the link through the reference parameter.
// This relies on entries of mRoutes keeping their address while others are added.
const TransportInfoRoute& CNetworkNW::GetRoute(CMapLayer* layer, int64_t linkID,
                                               const TransportInfoRoute*& route)
{
    if (route == nullptr)
    {
        // Both directions of a link share one entry, and a failed read leaves its reset record
        // there, so the layer is asked once per link.
        auto [found, added] = mRoutes.try_emplace(std::make_pair(layer, linkID));
        if (added)
            GetLinkInfo(layer, linkID, nullptr, &found->second, nullptr);
        route = &found->second;
    }
    return *route;
}

double CNetworkNW::GetLinkCost(int64_t fromNode, int64_t toNode)
{
    // The links of a node the search has not expanded are not loaded here.
    const uint32_t index = mNodeIndex.Find(fromNode);
    if (index == CRouteNodeIndex::kNone)
        return 0.0;
    NeighbourLink* link = FindNeighbourLink(mNodes[index], toNode);
    // An unknown pair costs 0 and reports no failure, so the cost means something only for
    // neighbours that GetNeighbours returned.
    if (link == nullptr)
        return 0.0;
    return ComputeLinkCost(GetTarget(), GetHazards(),
                           GetRoute(mLayers[link->layer], link->linkID, link->route),
                           (link->reverse & 1) != 0);
}

double CNetworkNW::EstimateCost(int64_t node)
{
    CCoordinate position;
    if (!GetNodePosition(node, position))
        return 0.0;
    return ComputeEstimate(GetTarget(), GetCoordinateDistance(position, GetEnd()), mStraightDistance);
}

bool CNetworkNW::FindLink(int64_t fromNode, int64_t toNode, LinkEntry& link)
{
    const NodeEntry* entry = FindLoadedNode(fromNode);
    if (entry == nullptr)
        return false;
    const NeighbourLink* found = FindNeighbourLink(*entry, toNode);
    if (found == nullptr)
        return false;
    link = ToLinkEntry(fromNode, *found);
    return true;
}

std::vector<CCoordinate> CNetworkNW::GetTravelPoints(const LinkEntry& link)
{
    const RouteLinkID id{link.layer, link.linkID, 0};
    // A reversed link is read from its last point to its first, so the points come in the order of
    // travel.
    return (link.reverse & 1) != 0 ? GetLinkPoints(id, -1, 0) : GetLinkPoints(id, 0, -1);
}

std::unique_ptr<CRouteLink> CNetworkNW::MakeLink(const LinkEntry& link,
                                                 const std::vector<CCoordinate>& points, bool partial,
                                                 int32_t kind)
{
    auto result = std::make_unique<CRouteLink>();
    result->SetPoints(points);
    // Other kinds need only the line, and stopping here spares the layer call for name, distance
    // and duration.
    if (kind != kRoutePathFinal)
        return result;
    TransportInfoRoute route;
    TransportInfoFull full;
    GetLinkInfo(link.layer, link.linkID, nullptr, &route, &full);
    result->SetRoadName(
        full.name.IsEmpty()
            ? GetMainBundleString(NString("RouteUnnamedRoad"), NString("Unnamed road"), NString("GeoServer"))
            : full.name);
    result->SetFunction(full.type == kTypeSlipRoad     ? kRouteLinkSlipRoad
                        : full.type == kTypeRoundabout ? kRouteLinkRoundabout
                                                       : kRouteLinkRoad);
    double distance = route.distance;
    double duration = route.distance > 0.0 ? route.duration : 0.0;
    // The route's end is recognised by the address of its link, so a partial must be made from
    // mStartEnd.link or mEndEnd.link itself. A copy of the end's link would have its first leg
    // taken off instead of the last.
    if (partial)
    {
        // The share of the link actually travelled; nothing when the end
        // snapped onto the node itself.
        const double length = PartialLength(points, &link != &mEndEnd.link);
        // The duration shrinks with the length: 100 travelled on a link of 400 that takes 40 gives
        // 10. A link without distance gets 0 and avoids the division.
        duration = route.distance > 0.0 ? length / route.distance * route.duration : 0.0;
        distance = length;
    }
    result->SetDistance(distance);
    result->SetDuration(duration);
    return result;
}

const std::vector<CCoordinate>& CNetworkNW::GetPartial(const RouteEnd& end, int64_t node) const
{
    // A node that is not the link's start counts as its end, so callers must pass one of the
    // link's own two nodes.
    return node == end.link.info.startID ? end.towardsStart : end.towardsEnd;
}

int64_t CNetworkNW::OtherNode(const RouteEnd& end, int64_t node)
{
    return node == end.link.info.startID ? end.link.info.endID : end.link.info.startID;
}

RouteLinkList CNetworkNW::MakeRoute(const std::vector<int64_t>& path, int32_t kind)
{
    RouteLinkList links;
    if (mStartEnd.node == kRouteNodeNone || mEndEnd.node == kRouteNodeNone || path.empty())
        return links;
    // With two nodes the trimming below could move first to 1 and last to 0, past each other. From
    // three nodes on they can meet but not cross.
    if (path.size() <= 2)
    {
        MakeShortRoute(links, kind);
        return links;
    }
    LinkEntry link;
    // Equal nodes are not enough, as another link may join the same two. The lambda reads what
    // FindLink last stored in link, so FindLink has to stand before it in the conditions below.
    const auto sameLink = [&link](const LinkEntry& b)
    { return link.layer == b.layer && link.linkID == b.linkID; };
    // For a path 1, 2, 3, 4 whose step from 1 to 2 runs along the start link, the start's partial
    // goes straight to 2 and first becomes 1; otherwise the route would run to node 1 and back
    // over the snap point. The end is trimmed in the same way.
    size_t first = 0;
    size_t last = path.size() - 1;
    // The start's partial runs to the first node, or to the second when the
    // path begins along the start link.
    if (path[1] == OtherNode(mStartEnd, path[0]) && FindLink(path[0], path[1], link) &&
        sameLink(mStartEnd.link))
        first = 1;
    if (path[last - 1] == OtherNode(mEndEnd, path[last]) && FindLink(path[last - 1], path[last], link) &&
        sameLink(mEndEnd.link))
        last--;
    links.push_back(MakeLink(mStartEnd.link, GetPartial(mStartEnd, path[first]), true, kind));
    for (size_t i = first; i < last; i++)
    {
        if (FindLink(path[i], path[i + 1], link))
            links.push_back(MakeLink(link, GetTravelPoints(link), false, kind));
    }
    links.push_back(MakeLink(mEndEnd.link, GetPartial(mEndEnd, path[last]), true, kind));
    return links;
}

void CNetworkNW::MakeShortRoute(RouteLinkList& links, int32_t kind)
{
    const LinkEntry& startLink = mStartEnd.link;
    const LinkEntry& endLink = mEndEnd.link;
    int64_t from = kRouteNodeNone, to = kRouteNodeNone;
    LinkEntry connection;
    bool connected = false;
    if (startLink.layer == endLink.layer && startLink.linkID == endLink.linkID)
    {
        from = mStartEnd.node;
        to = mEndEnd.node;
        connected = from != to && FindLink(from, to, connection);
    }
    else
    {
        // Looks for a node of the start link that is also on the end link, or that one link joins
        // to it. The pairs are tried with startID before endID on both sides, and the first match
        // is taken.
        const int64_t starts[] = {startLink.info.startID, startLink.info.endID};
        const int64_t ends[] = {endLink.info.startID, endLink.info.endID};
        for (int64_t s : starts)
        {
            for (int64_t e : ends)
            {
                // A shared node is tested first and leaves connected false, so the two partials
                // meet there with no link between them.
                if (s == e || (connected = FindLink(s, e, connection)))
                {
                    from = s;
                    to = e;
                    break;
                }
            }
            if (from != kRouteNodeNone)
                break;
        }
        // No pair fits, so the list stays empty.
        if (from == kRouteNodeNone)
            return;
    }
    links.push_back(MakeLink(startLink, GetPartial(mStartEnd, from), true, kind));
    if (connected)
        links.push_back(MakeLink(connection, GetTravelPoints(connection), false, kind));
    links.push_back(MakeLink(endLink, GetPartial(mEndEnd, to), true, kind));
}
