// The route network over the transport layers of the installed maps. Begin
// snaps both route ends onto the nearest passable link (searching squares
// of 0.001 degree doubling up to 0.512) and picks a node of that link; the
// graph is then discovered node by node through the layers' link queries,
// links are priced by the cost model of CRouteNetwork, and MakeRoute builds
// the finished route as CRouteLink objects, with the partial links from the
// route ends to their nodes.
//
// A node that touches the edge of its layer also takes the links of other
// layers that meet at its position, so a route crosses from one layer into
// the next.
//
// The links at a node come from its map block (CRouteLinkBlocks: the links
// of a square of the map read in one query and kept for this route); a
// layer without the area query, or a node its block does not answer, is
// asked node by node.
#pragma once

#include "CRouteLinkBlocks.h"
#include "CRouteNetwork.h"
#include "CRouteNodeIndex.h"
#include "CRoutePodArray.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

// Time and calls spent in layer queries since the network was made (or the
// counters were reset).
struct RouteNetworkStatistics
{
    int64_t layerCalls = 0;
    double layerSeconds = 0.0;
    int64_t nodesLoaded = 0;
};

class CNetworkNW : public CRouteNetwork
{
public:
    // One link as seen from a node. Bit 0 of reverse: the link is travelled
    // from END to START.
    struct LinkEntry
    {
        CMapLayer* layer = nullptr;
        int64_t linkID = 0;
        uint8_t reverse = 0;
        TransportInfoLink info;
        // The link's TransportInfoRoute once read (shared by both ends), or
        // as its map block holds it (the blocks keep it for the route).
        const TransportInfoRoute* route = nullptr;
    };

    // The snapped end of a route.
    struct RouteEnd
    {
        LinkEntry link;
        int64_t node = kRouteNodeNone;
        // The link's points from the snap point towards START and towards
        // END, each followed by the snap point and the route end itself.
        std::vector<CCoordinate> towardsStart;
        std::vector<CCoordinate> towardsEnd;
        CCoordinate snapPoint;
    };

    CNetworkNW();
    ~CNetworkNW() override;

    void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
               int64_t& endNode) override;
    void End() override;
    std::vector<int64_t> GetNeighbours(int64_t node) override;
    double GetLinkCost(int64_t fromNode, int64_t toNode) override;
    double EstimateCost(int64_t node) override;
    RouteLinkList MakeRoute(const std::vector<int64_t>& path, int32_t kind) override;
    const CRouteNodeIndex* GetNodeIndex() const override { return &mNodeIndex; }

    // The nearest passable link of a coordinate; false when none lies within
    // the largest square. index and fraction place the snap point on the
    // polyline (segment index, 0..1 along it).
    bool FindNearestLink(const CCoordinate& coordinate, RouteLinkID& link, TransportInfoLink& info,
                         int32_t& index, float& fraction, CCoordinate& snapPoint);

    const RouteEnd& GetStartEnd() const { return mStartEnd; }
    const RouteEnd& GetEndEnd() const { return mEndEnd; }
    double GetStraightDistance() const { return mStraightDistance; }
    // The position of a node the network knows; false otherwise.
    bool GetNodePosition(int64_t node, CCoordinate& position) const;

    // The side (degrees) and link limit of the map blocks whose links are
    // read in one query, and the threads reading blocks ahead; a side of 0
    // asks the layers node by node.
    void SetLinkBlocks(double blockSize, size_t linkLimit = kRouteLinkBlockLinkLimit,
                       int32_t readAheadThreads = kRouteLinkBlockReadAheadThreads)
    {
        mBlocks = CRouteLinkBlocks(blockSize, linkLimit, readAheadThreads);
    }
    const CRouteLinkBlocks& GetLinkBlocks() const { return mBlocks; }

    const RouteNetworkStatistics& GetStatistics() const { return mStatistics; }
    void ResetStatistics() { mStatistics = RouteNetworkStatistics(); }

private:
    // A link from a node to a neighbour, as the node's links keep it: the
    // layer by its place in mLayers.
    struct NeighbourLink
    {
        int64_t neighbour = kRouteNodeNone;
        int64_t linkID = 0;
        const TransportInfoRoute* route = nullptr;
        uint16_t layer = 0;
        uint8_t reverse = 0;
    };

    // A node met by the search. Its links are mLinks[firstLink, firstLink +
    // linkCount) by ascending neighbour id once loaded (the first link added
    // to a neighbour is kept).
    struct NodeEntry
    {
        CMapLayer* layer = nullptr;
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
        uint32_t firstLink = 0;
        uint32_t linkCount = 0;
        bool loaded = false;
        CCoordinate GetPosition() const { return CCoordinate(latitude, longitude, altitude); }
    };

    // Times layer calls into the statistics.
    class StLayerTimer
    {
    public:
        explicit StLayerTimer(RouteNetworkStatistics& statistics);
        ~StLayerTimer();
        StLayerTimer(const StLayerTimer&) = delete;
        StLayerTimer& operator=(const StLayerTimer&) = delete;

    private:
        RouteNetworkStatistics& mStatistics;
        std::chrono::steady_clock::time_point mBegin;
    };

    bool SnapEnd(const CCoordinate& coordinate, RouteEnd& end);
    void LoadNeighbours(int64_t node, uint32_t index);
    // The node's entry, loading its links first; null for a node never met.
    NodeEntry* FindLoadedNode(int64_t node);
    // The link of a loaded node to the neighbour; null when there is none.
    NeighbourLink* FindNeighbourLink(const NodeEntry& entry, int64_t neighbour);
    uint16_t GetLayerNumber(CMapLayer* layer);
    LinkEntry ToLinkEntry(int64_t node, const NeighbourLink& link) const;
    // The links at the node from its map block; false when the block does
    // not answer (then the layer is asked).
    bool CollectBlockLinks(int64_t node, CMapLayer* layer, const CCoordinate& position,
                           std::vector<LinkEntry>& collected,
                           std::vector<const TransportLinkRecord*>& sources, bool& edge);
    // Adds a node not met before; false (nothing changed) otherwise.
    bool AddNode(int64_t node, CMapLayer* layer, const CCoordinate& position);
    void ClearNodes();
    bool GetLinkInfo(CMapLayer* layer, int64_t linkID, TransportInfoLink* link, TransportInfoRoute* route,
                     TransportInfoFull* full);
    // The link between two neighbours; false when there is none.
    bool FindLink(int64_t fromNode, int64_t toNode, LinkEntry& link);
    const TransportInfoRoute& GetRoute(CMapLayer* layer, int64_t linkID, const TransportInfoRoute*& route);
    // The link's points in travel direction.
    std::vector<CCoordinate> GetTravelPoints(const LinkEntry& link);
    std::unique_ptr<CRouteLink> MakeLink(const LinkEntry& link, const std::vector<CCoordinate>& points,
                                         bool partial, int32_t kind);
    // The partial polyline of a route end that reaches the node.
    const std::vector<CCoordinate>& GetPartial(const RouteEnd& end, int64_t node) const;
    // The other end node of the link of a route end.
    static int64_t OtherNode(const RouteEnd& end, int64_t node);
    void MakeShortRoute(RouteLinkList& links, int32_t kind);

    struct LinkKeyHash
    {
        size_t operator()(const std::pair<CMapLayer*, int64_t>& key) const
        {
            return std::hash<int64_t>()(key.second) ^ (std::hash<const void*>()(key.first) << 1);
        }
    };

    // The nodes met, numbered densely as they are met, and the links of the
    // loaded ones in one pooled list.
    CRouteNodeIndex mNodeIndex;
    CRoutePodArray<NodeEntry> mNodes;
    CRoutePodArray<NeighbourLink> mLinks;
    // The layers of the links held.
    std::vector<CMapLayer*> mLayers;
    // TransportInfoRoute of every link priced so far, by layer and link id.
    std::unordered_map<std::pair<CMapLayer*, int64_t>, TransportInfoRoute, LinkKeyHash> mRoutes;
    // The links of the map blocks the search reached, for this route.
    CRouteLinkBlocks mBlocks;
    std::vector<const TransportLinkRecord*> mBlockLinks;
    // Scratch lists of LoadNeighbours.
    std::vector<LinkEntry> mCollected;
    std::vector<const TransportLinkRecord*> mSources;
    RouteEnd mStartEnd;
    RouteEnd mEndEnd;
    double mStraightDistance = 0.0;
    RouteNetworkStatistics mStatistics;
};
