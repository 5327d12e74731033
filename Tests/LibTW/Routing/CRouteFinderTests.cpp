// The A* finder over small hand-built networks, where each rule of the search
// shows on a graph of a few nodes.
#include "CRouteFinder.h"
#include "CRouteLink.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Nodes with fixed estimates and directed links with fixed costs. Begin
// answers the nodes it was given; MakeRoute gives one link per node pair
// whose single point's latitude is the node id of its far end.
class GraphNetwork : public CRouteNetwork
{
public:
    GraphNetwork(int64_t startNode, int64_t endNode) : mStartNode(startNode), mEndNode(endNode) {}

    void Link(int64_t a, int64_t b, double cost) { mLinks[a].emplace_back(b, cost); }
    void Estimate(int64_t node, double h) { mEstimates[node] = h; }

    void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
               int64_t& endNode) override
    {
        CRouteNetwork::Begin(start, end, startNode, endNode);
        startNode = mStartNode;
        endNode = mEndNode;
    }
    std::vector<int64_t> GetNeighbours(int64_t node) override
    {
        expanded.push_back(node);
        std::vector<int64_t> ids;
        for (const auto& [id, cost] : mLinks[node])
            ids.push_back(id);
        return ids;
    }
    double GetLinkCost(int64_t from, int64_t to) override
    {
        for (const auto& [id, cost] : mLinks[from])
            if (id == to)
                return cost;
        return 0.0;
    }
    double EstimateCost(int64_t node) override { return mEstimates[node]; }
    RouteLinkList MakeRoute(const std::vector<int64_t>& path, int32_t kind) override
    {
        madeKind = kind;
        RouteLinkList links;
        for (int64_t node : path)
        {
            auto link = std::make_unique<CRouteLink>();
            link->SetPoints({CCoordinate(double(node), 1.0, 0.0)});
            links.push_back(std::move(link));
        }
        return links;
    }

    std::vector<int64_t> expanded;
    int32_t madeKind = 0;

private:
    int64_t mStartNode;
    int64_t mEndNode;
    std::map<int64_t, std::vector<std::pair<int64_t, double>>> mLinks;
    std::map<int64_t, double> mEstimates;
};

void RunToEnd(CRouteFinder& finder)
{
    for (int guard = 0; guard < 1000 && finder.Step(); guard++)
    {
    }
}

// From 1 to 5: 2 and 4 close early along the dear link 1 -> 2; the way
// through 3 reaches 2 more cheaply only after that.
void AddReopenGraph(GraphNetwork& network)
{
    network.Link(1, 2, 5.0);
    network.Link(1, 3, 1.0);
    network.Link(3, 2, 1.0);
    network.Link(2, 4, 1.0);
    network.Link(4, 5, 10.0);
    network.Estimate(2, 0.0);
    network.Estimate(3, 10.0); // over-estimate: 3 waits until 2 and 4 closed
    network.Estimate(4, 0.0);
    network.Estimate(5, 0.0);
}

const CCoordinate kFrom(51.5, -0.1);
const CCoordinate kTo(51.6, -0.2);
} // namespace

// Start and end on one node: the first step finds it, the path has that node.
TEST(CRouteFinder, StartEqualsEndGivesOneNodePath)
{
    GraphNetwork network(7, 7);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(kFrom, kTo);
    EXPECT_FALSE(finder.Step());
    EXPECT_TRUE(finder.HasFoundEnd());
    EXPECT_EQ(finder.GetNodePath(), std::vector<int64_t>({7}));
    EXPECT_EQ(finder.GetPath(kRoutePathFinal).size(), 1u);
    EXPECT_EQ(network.madeKind, kRoutePathFinal);
    EXPECT_TRUE(network.expanded.empty());
}

// 1 -> 2 and 1 -> 3 both reach f = 10; 3 has the smaller h and goes first.
TEST(CRouteFinder, EqualCostsExpandTheSmallerEstimateFirst)
{
    for (const bool swap : {false, true})
    {
        GraphNetwork network(1, 9);
        network.Link(1, 2, swap ? 7.0 : 4.0);
        network.Link(1, 3, swap ? 4.0 : 7.0);
        network.Estimate(2, swap ? 3.0 : 6.0);
        network.Estimate(3, swap ? 6.0 : 3.0);
        CRouteFinder finder;
        finder.SetNetwork(&network);
        finder.Start(kFrom, kTo);
        EXPECT_TRUE(finder.Step());
        EXPECT_TRUE(finder.Step());
        ASSERT_EQ(network.expanded.size(), 2u);
        EXPECT_EQ(network.expanded[1], swap ? 2 : 3) << swap;
    }
}

// A closed node reached more cheaply is opened again and its cheaper parent
// ends up on the path.
TEST(CRouteFinder, ReopensClosedNodeOnCheaperPath)
{
    GraphNetwork network(1, 5);
    AddReopenGraph(network);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(kFrom, kTo);
    RunToEnd(finder);
    ASSERT_TRUE(finder.HasFoundEnd());
    EXPECT_EQ(finder.GetNodePath(), std::vector<int64_t>({1, 3, 2, 4, 5}));
    ASSERT_NE(finder.GetRecord(2), nullptr);
    EXPECT_DOUBLE_EQ(finder.GetRecord(2)->g, 2.0);
    EXPECT_DOUBLE_EQ(finder.GetRecord(5)->g, 13.0);
    // Node 2 was expanded twice: once from 1, again after reopening.
    EXPECT_EQ(std::count(network.expanded.begin(), network.expanded.end(), 2), 2);
}

// An open node reached more cheaply is re-sifted in place (decrease-key).
TEST(CRouteFinder, DecreasesKeyOfOpenNode)
{
    GraphNetwork network(1, 4);
    network.Link(1, 2, 1.0);
    network.Link(1, 3, 10.0);
    network.Link(2, 3, 1.0);
    network.Link(3, 4, 1.0);
    network.Link(2, 5, 5.0);
    network.Estimate(5, 0.0);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(kFrom, kTo);
    RunToEnd(finder);
    EXPECT_EQ(finder.GetNodePath(), std::vector<int64_t>({1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(finder.GetRecord(4)->g, 3.0);
    // 3 (g 2) came out before 5 (g 6) once its key dropped.
    EXPECT_EQ(network.expanded, std::vector<int64_t>({1, 2, 3}));
}

// An unreachable end: the steps run until the open set is empty, then the
// failure is logged and the path is empty. The statistics line follows.
TEST(CRouteFinder, UnreachableEndLogsAndGivesEmptyPath)
{
    LogCapture log;
    GraphNetwork network(1, 9);
    network.Link(1, 2, 1.0);
    network.Link(2, 3, 1.0);
    network.Link(3, 1, 1.0);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(kFrom, kTo);
    int steps = 0;
    while (finder.Step())
        steps++;
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(finder.HasFoundEnd());
    EXPECT_TRUE(finder.GetPath(kRoutePathFinal).empty());
    EXPECT_EQ(log.Find("Unable to calculate a route between (51.5, -0.1) and (51.6, -0.2)!").size(), 1u);
    finder.LogStatistics();
    // Nodes 1, 9 (the end's record), 2 and 3; none open.
    EXPECT_EQ(log.Find("   visited 4 nodes, 0 open (128 bytes)").size(), 1u);
    EXPECT_EQ(log.Find("calculated route in ").size(), 1u);
    EXPECT_EQ(finder.GetStartNode(), kRouteNodeNone);
    EXPECT_FALSE(finder.Step());
}

// A missing end node: the start message, no steps, an empty path.
TEST(CRouteFinder, MissingEndNodeLogsStartMessage)
{
    LogCapture log;
    GraphNetwork network(1, kRouteNodeNone);
    network.Link(1, 2, 1.0);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(CCoordinate(51.5, -0.1, 120.0), kTo);
    EXPECT_FALSE(finder.Step());
    EXPECT_TRUE(finder.GetPath(kRoutePathPartial).empty());
    EXPECT_EQ(log.Find("Unable to find a start/end node for (51.5, -0.1) and (51.6, -0.2)!").size(), 1u);
    EXPECT_TRUE(log.Find("Unable to calculate").empty());
    EXPECT_EQ(finder.GetOpenCount(), 0u);
}

// The statistics line counts the records and the open ids.
TEST(CRouteFinder, StatisticsLineCountsRecordsAndOpenNodes)
{
    LogCapture log;
    GraphNetwork network(1, 4);
    network.Link(1, 2, 1.0);
    network.Link(1, 3, 3.0);
    network.Link(2, 4, 1.0);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(kFrom, kTo);
    RunToEnd(finder);
    EXPECT_EQ(finder.GetNodePath(), std::vector<int64_t>({1, 2, 4}));
    EXPECT_EQ(finder.GetPath(kRoutePathPartial).size(), 3u);
    finder.LogStatistics();
    // Records 1, 4, 2, 3; open: 3 and the end pushed back.
    EXPECT_EQ(log.Find("   visited 4 nodes, 2 open (128 bytes)").size(), 1u);
}

// A network that numbers its nodes (here in an order of its own, with
// numbers for nodes the search never meets) steers the same search as one
// that does not: the same expansions, path, costs and statistics line.
TEST(CRouteFinder, NetworkNumbersGiveTheSameSearch)
{
    class NumberedNetwork : public GraphNetwork
    {
    public:
        using GraphNetwork::GraphNetwork;
        void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
                   int64_t& endNode) override
        {
            GraphNetwork::Begin(start, end, startNode, endNode);
            mIndex.Clear();
            bool added = false;
            for (int64_t node : {99, 5, 4, 3, 98, 2, 1})
                mIndex.FindOrAdd(node, added);
        }
        const CRouteNodeIndex* GetNodeIndex() const override { return &mIndex; }

    private:
        CRouteNodeIndex mIndex;
    };
    struct Outcome
    {
        std::vector<int64_t> expanded;
        std::vector<int64_t> path;
        std::vector<double> costs;
        size_t records = 0;
        bool logged = false;
    };
    auto search = [](GraphNetwork& network)
    {
        AddReopenGraph(network);
        LogCapture log;
        CRouteFinder finder;
        finder.SetNetwork(&network);
        finder.Start(kFrom, kTo);
        RunToEnd(finder);
        Outcome outcome;
        outcome.expanded = network.expanded;
        outcome.path = finder.GetNodePath();
        for (int64_t node : outcome.path)
            outcome.costs.push_back(finder.GetRecord(node)->g);
        outcome.records = finder.GetNodeCount();
        EXPECT_EQ(finder.GetRecord(99), nullptr);
        finder.LogStatistics();
        outcome.logged = log.Find("   visited 5 nodes, 1 open (160 bytes)").size() == 1;
        return outcome;
    };
    GraphNetwork plain(1, 5);
    NumberedNetwork numbered(1, 5);
    const Outcome expected = search(plain), found = search(numbered);
    EXPECT_EQ(found.expanded, expected.expanded);
    EXPECT_EQ(found.path, std::vector<int64_t>({1, 3, 2, 4, 5}));
    EXPECT_EQ(found.path, expected.path);
    EXPECT_EQ(found.costs, expected.costs);
    EXPECT_EQ(found.records, 5u);
    EXPECT_TRUE(expected.logged);
    EXPECT_TRUE(found.logged);
}
