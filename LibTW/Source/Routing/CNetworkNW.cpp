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
    constexpr double kMaxLatitude = 85.05112877980659;
    const double latitude = std::clamp(c.GetLatitude(), -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    const double x = (c.GetLongitude() + 180.0) / 360.0 * kSnapWorldSize;
    const double y =
        (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / M_PI) / 2.0 * kSnapWorldSize;
    return WorldPoint{x, y};
}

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
    mStatistics.layerCalls++;
    mStatistics.layerSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - mBegin).count();
}

CNetworkNW::CNetworkNW() = default;
CNetworkNW::~CNetworkNW() = default;

void CNetworkNW::Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode, int64_t& endNode)
{
    CRouteNetwork::Begin(start, end, startNode, endNode);
    mBlocks.Clear();
    mNodes.clear();
    mRoutes.clear();
    mStartEnd = RouteEnd();
    mEndEnd = RouteEnd();
    mStraightDistance = GetCoordinateDistance(start, end);
    SnapEnd(end, mEndEnd);
    SnapEnd(start, mStartEnd);
    // The route runs from the end's node to the end point.
    mEndEnd.link.reverse = 1;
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
    mNodes.clear();
    mRoutes.clear();
    mStartEnd = RouteEnd();
    mEndEnd = RouteEnd();
}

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

bool CNetworkNW::FindNearestLink(const CCoordinate& coordinate, RouteLinkID& link, TransportInfoLink& info,
                                 int32_t& index, float& fraction, CCoordinate& snapPoint)
{
    const WorldPoint p = ToWorld(coordinate);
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
                double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double fx = a.x + t * dx - p.x, fy = a.y + t * dy - p.y;
                const double distance = std::sqrt(fx * fx + fy * fy);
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
    const double position = double(index) + double(fraction);
    std::vector<CCoordinate> toStart = GetLinkPoints(link, int32_t(std::floor(position)), 0);
    std::vector<CCoordinate> toEnd = GetLinkPoints(link, int32_t(std::ceil(position)), -1);
    const double d1 = GetPathDistance(toStart), d2 = GetPathDistance(toEnd);
    const bool forward = AllowsForward(info.direction), backward = AllowsBackward(info.direction);
    const bool chooseStart = backward && (!forward || d2 > d1);
    end.node = chooseStart ? info.startID : info.endID;
    // In travel order from the route end: the end, the snap point, then the
    // link's points towards the node.
    end.towardsStart = {CCoordinate(coordinate.GetLatitude(), coordinate.GetLongitude(), 0.0), snap};
    end.towardsStart.insert(end.towardsStart.end(), toStart.begin(), toStart.end());
    end.towardsEnd = {end.towardsStart[0], snap};
    end.towardsEnd.insert(end.towardsEnd.end(), toEnd.begin(), toEnd.end());
    const std::vector<CCoordinate>& towardsNode = chooseStart ? toStart : toEnd;
    if (!towardsNode.empty())
        AddNode(end.node, link.layer, towardsNode.back());
    return true;
}

void CNetworkNW::AddNode(int64_t node, CMapLayer* layer, const CCoordinate& position)
{
    auto [entry, added] = mNodes.try_emplace(node);
    if (added)
    {
        entry->second.layer = layer;
        entry->second.position = position;
    }
}

bool CNetworkNW::GetNodePosition(int64_t node, CCoordinate& position) const
{
    auto found = mNodes.find(node);
    if (found == mNodes.end())
        return false;
    position = found->second.position;
    return true;
}

void CNetworkNW::LoadNeighbours(int64_t node, NodeEntry& entry)
{
    entry.loaded = true;
    mStatistics.nodesLoaded++;
    if (entry.layer == nullptr)
        return;
    std::vector<LinkEntry>& collected = mCollected;
    // The block record of each collected link (null when the layer was
    // asked).
    std::vector<const TransportLinkRecord*>& sources = mSources;
    collected.clear();
    sources.clear();
    bool edge = false;
    if (!CollectBlockLinks(node, entry, collected, sources, edge))
    {
        StLayerTimer timer(mStatistics);
        edge = entry.layer->GetLinksAtNode(node,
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
        const std::vector<RouteLinkID> near = GetLinksNear(entry.position, kEdgeRadius);
        for (const RouteLinkID& id : near)
        {
            LinkEntry link;
            link.layer = id.layer;
            link.linkID = id.id;
            if (GetLinkInfo(id.layer, id.id, &link.info, nullptr, nullptr))
                collected.push_back(link);
        }
    }
    sources.resize(collected.size(), nullptr);
    entry.neighbours.Reserve(collected.size());
    for (size_t i = 0; i < collected.size(); i++)
    {
        LinkEntry& link = collected[i];
        int64_t neighbour = kRouteNodeNone;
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
        if (!entry.neighbours.Add(neighbour, link))
            continue;
        if (sources[i] != nullptr && sources[i]->hasPoints)
        {
            // The far end of the block's record; a node met before keeps
            // its place.
            auto [far, added] = mNodes.try_emplace(neighbour);
            if (added)
            {
                far->second.layer = link.layer;
                far->second.position =
                    CCoordinate(link.reverse ? sources[i]->firstPoint : sources[i]->lastPoint);
            }
            continue;
        }
        if (mNodes.count(neighbour) != 0)
            continue;
        std::vector<CCoordinate> end;
        {
            StLayerTimer timer(mStatistics);
            const int32_t index = link.reverse ? 0 : -1;
            end = GetLinkPoints(RouteLinkID{link.layer, link.linkID, 0}, index, index);
        }
        // A link without geometry still leads on; its far node sits at the
        // node's own position.
        AddNode(neighbour, link.layer, end.empty() ? entry.position : end.front());
    }
}

bool CNetworkNW::CollectBlockLinks(int64_t node, const NodeEntry& entry, std::vector<LinkEntry>& collected,
                                   std::vector<const TransportLinkRecord*>& sources, bool& edge)
{
    {
        StLayerTimer timer(mStatistics);
        if (!mBlocks.FindLinksAtNode(entry.layer, node, entry.position, mBlockLinks))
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
        link.route = &record->route;
        collected.push_back(link);
        sources.push_back(record);
    }
    return true;
}

std::vector<int64_t> CNetworkNW::GetNeighbours(int64_t node)
{
    std::vector<int64_t> ids;
    auto found = mNodes.find(node);
    if (found == mNodes.end())
        return ids;
    if (!found->second.loaded)
        LoadNeighbours(node, found->second);
    ids.reserve(found->second.neighbours.size());
    for (const auto& [id, link] : found->second.neighbours)
        ids.push_back(id);
    return ids;
}

const TransportInfoRoute& CNetworkNW::GetRoute(LinkEntry& link)
{
    if (link.route == nullptr)
    {
        auto [found, added] = mRoutes.try_emplace(std::make_pair(link.layer, link.linkID));
        if (added)
            GetLinkInfo(link.layer, link.linkID, nullptr, &found->second, nullptr);
        link.route = &found->second;
    }
    return *link.route;
}

double CNetworkNW::GetLinkCost(int64_t fromNode, int64_t toNode)
{
    auto found = mNodes.find(fromNode);
    if (found == mNodes.end())
        return 0.0;
    LinkEntry* link = found->second.neighbours.Find(toNode);
    if (link == nullptr)
        return 0.0;
    return ComputeLinkCost(GetTarget(), GetHazards(), GetRoute(*link), (link->reverse & 1) != 0);
}

double CNetworkNW::EstimateCost(int64_t node)
{
    CCoordinate position;
    if (!GetNodePosition(node, position))
        return 0.0;
    return ComputeEstimate(GetTarget(), GetCoordinateDistance(position, GetEnd()), mStraightDistance);
}

const CNetworkNW::LinkEntry* CNetworkNW::FindLink(int64_t fromNode, int64_t toNode)
{
    auto found = mNodes.find(fromNode);
    if (found == mNodes.end())
        return nullptr;
    if (!found->second.loaded)
        LoadNeighbours(fromNode, found->second);
    return found->second.neighbours.Find(toNode);
}

std::vector<CCoordinate> CNetworkNW::GetTravelPoints(const LinkEntry& link)
{
    const RouteLinkID id{link.layer, link.linkID, 0};
    return (link.reverse & 1) != 0 ? GetLinkPoints(id, -1, 0) : GetLinkPoints(id, 0, -1);
}

std::unique_ptr<CRouteLink> CNetworkNW::MakeLink(const LinkEntry& link,
                                                 const std::vector<CCoordinate>& points, bool partial,
                                                 int32_t kind)
{
    auto result = std::make_unique<CRouteLink>();
    result->SetPoints(points);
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
    if (partial)
    {
        // The share of the link actually travelled; nothing when the end
        // snapped onto the node itself.
        const double length = PartialLength(points, &link != &mEndEnd.link);
        duration = route.distance > 0.0 ? length / route.distance * route.duration : 0.0;
        distance = length;
    }
    result->SetDistance(distance);
    result->SetDuration(duration);
    return result;
}

const std::vector<CCoordinate>& CNetworkNW::GetPartial(const RouteEnd& end, int64_t node) const
{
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
    if (path.size() <= 2)
    {
        MakeShortRoute(links, kind);
        return links;
    }
    const auto sameLink = [](const LinkEntry* a, const LinkEntry& b)
    { return a != nullptr && a->layer == b.layer && a->linkID == b.linkID; };
    size_t first = 0;
    size_t last = path.size() - 1;
    // The start's partial runs to the first node, or to the second when the
    // path begins along the start link.
    if (path[1] == OtherNode(mStartEnd, path[0]) && sameLink(FindLink(path[0], path[1]), mStartEnd.link))
        first = 1;
    if (path[last - 1] == OtherNode(mEndEnd, path[last]) &&
        sameLink(FindLink(path[last - 1], path[last]), mEndEnd.link))
        last--;
    links.push_back(MakeLink(mStartEnd.link, GetPartial(mStartEnd, path[first]), true, kind));
    for (size_t i = first; i < last; i++)
    {
        const LinkEntry* link = FindLink(path[i], path[i + 1]);
        if (link != nullptr)
            links.push_back(MakeLink(*link, GetTravelPoints(*link), false, kind));
    }
    links.push_back(MakeLink(mEndEnd.link, GetPartial(mEndEnd, path[last]), true, kind));
    return links;
}

void CNetworkNW::MakeShortRoute(RouteLinkList& links, int32_t kind)
{
    const LinkEntry& startLink = mStartEnd.link;
    const LinkEntry& endLink = mEndEnd.link;
    int64_t from = kRouteNodeNone, to = kRouteNodeNone;
    const LinkEntry* connection = nullptr;
    if (startLink.layer == endLink.layer && startLink.linkID == endLink.linkID)
    {
        from = mStartEnd.node;
        to = mEndEnd.node;
        connection = from != to ? FindLink(from, to) : nullptr;
    }
    else
    {
        const int64_t starts[] = {startLink.info.startID, startLink.info.endID};
        const int64_t ends[] = {endLink.info.startID, endLink.info.endID};
        for (int64_t s : starts)
        {
            for (int64_t e : ends)
            {
                if (s == e || (connection = FindLink(s, e)) != nullptr)
                {
                    from = s;
                    to = e;
                    break;
                }
            }
            if (from != kRouteNodeNone)
                break;
        }
        if (from == kRouteNodeNone)
            return;
    }
    links.push_back(MakeLink(startLink, GetPartial(mStartEnd, from), true, kind));
    if (connection != nullptr)
        links.push_back(MakeLink(*connection, GetTravelPoints(*connection), false, kind));
    links.push_back(MakeLink(endLink, GetPartial(mEndEnd, to), true, kind));
}
