// An A* search over a route network, stepped one node per call so that the
// caller can test for cancellation and publish the best path so far between
// steps.
//
// Open nodes come out by f = g + h ascending; when two f values are equal
// within 1e-9 the node with the smaller h comes first. A closed node that is
// reached more cheaply is opened again. Failures are log lines and an empty
// path:
//     "Unable to find a start/end node for (%g, %g) and (%g, %g)!"
//     "Unable to calculate a route between (%g, %g) and (%g, %g)!"
//     "   visited %d nodes, %d open (%d bytes)"
#pragma once

#include "CCoordinate.h"
#include "CDataLog.h"
#include "CRouteNetwork.h"
#include "CRouteNodeIndex.h"
#include "CRoutePodArray.h"

#include <cstdint>
#include <vector>

// States of a node record.
inline constexpr int32_t kRouteNodeUnvisited = 0;
inline constexpr int32_t kRouteNodeOpen = 1;
inline constexpr int32_t kRouteNodeClosed = 2;

struct RouteNodeRecord
{
    double g = 0.0;
    double h = 0.0;
    int32_t state = kRouteNodeUnvisited;
    int64_t parent = kRouteNodeNone;
};

class CRouteFinder : public CDataLogger
{
public:
    CRouteFinder() = default;
    CRouteFinder(const CRouteFinder&) = delete;
    CRouteFinder& operator=(const CRouteFinder&) = delete;
    ~CRouteFinder() override = default;

    // The network searched (not owned); set before Start.
    void SetNetwork(CRouteNetwork* network) { mNetwork = network; }
    CRouteNetwork* GetNetwork() const { return mNetwork; }

    // Begins a search between the two coordinates (altitudes dropped).
    void Start(const CCoordinate& from, const CCoordinate& to);
    // One step; true while the search goes on, false once it has ended
    // (found, failed or never started).
    bool Step();
    // The network's route over the node path ending at the best open node:
    // kRoutePathPartial or kRoutePathFinal. Empty without both end nodes or
    // without an open node.
    RouteLinkList GetPath(int32_t kind);
    // The node ids of that path, start first.
    std::vector<int64_t> GetNodePath() const;
    // Ends the request on the network, logs the statistics line and goes back
    // to idle.
    void LogStatistics();

    int64_t GetStartNode() const { return mStartNode; }
    int64_t GetEndNode() const { return mEndNode; }
    // True once Step found the end node.
    bool HasFoundEnd() const { return mFound; }
    size_t GetNodeCount() const { return mMetCount; }
    size_t GetOpenCount() const { return mHeap.size(); }
    // Nodes taken from the open set since Start.
    int64_t GetExpansionCount() const { return mExpansions; }
    // The record of a node; null when the search has not met it.
    const RouteNodeRecord* GetRecord(int64_t node) const;

private:
    struct Entry
    {
        int64_t id = kRouteNodeNone;
        RouteNodeRecord record;
        // Position in the heap, -1 when not in it.
        int32_t heapIndex = -1;
        // False for the entries of network numbers the search has not met.
        bool met = false;
    };

    int32_t FindOrAdd(int64_t node);
    // The entry of a node met; -1 otherwise.
    int32_t Lookup(int64_t node) const;
    bool Before(int32_t a, int32_t b) const;
    void Push(int32_t entry);
    int32_t Pop();
    void SiftUp(int32_t position);
    void SiftDown(int32_t position);
    void Clear();

    CRouteNetwork* mNetwork = nullptr;
    CRoutePodArray<Entry> mEntries;
    // Node id to its entry: the network's numbers when it gives them (then
    // entries are kept by those), else the finder's own.
    CRouteNodeIndex mRecords;
    const CRouteNodeIndex* mNetworkIndex = nullptr;
    size_t mMetCount = 0;
    std::vector<int32_t> mHeap;
    CCoordinate mStart;
    int64_t mStartNode = kRouteNodeNone;
    CCoordinate mEnd;
    int64_t mEndNode = kRouteNodeNone;
    int64_t mExpansions = 0;
    bool mFound = false;
};
