// The links of map blocks read in one area query: they answer as the layer's
// node queries do, the cache keeps within its link limit, and routes found
// through the blocks are the routes found node by node.
#include "CMapLayer_2_0.h"
#include "CNetworkNW.h"
#include "CRouteFinder.h"
#include "CRouteLink.h"
#include "CRouteLinkBlocks.h"
#include "LogCapture.h"
#include "MapPackSupport.h"
#include "RoutingTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace
{
constexpr double kLon0 = -0.1005, kLat0 = 51.4965, kSpacing = 0.001;
constexpr int64_t kSide = 7;

int64_t GridNode(int64_t row, int64_t column) { return row * kSide + column + 1; }

std::pair<double, double> GridPoint(int64_t row, int64_t column)
{
    return {kLon0 + double(column) * kSpacing, kLat0 + double(row) * kSpacing};
}

// A 7 x 7 street grid across several 0.002-degree blocks (and across the
// 0.01-degree side at latitude 51.5): one-way streets, a slow unpaved
// stretch, two parallel links between the same nodes, a loop at one node and
// a link at the layer's edge.
std::vector<TestRoad> GridRoads()
{
    std::vector<TestRoad> roads;
    int64_t id = 1;
    for (int64_t row = 0; row < kSide; row++)
    {
        for (int64_t column = 0; column < kSide; column++)
        {
            const auto here = GridPoint(row, column);
            if (column + 1 < kSide)
            {
                const auto east = GridPoint(row, column + 1);
                TestRoad road{id++,
                              GridNode(row, column),
                              GridNode(row, column + 1),
                              {here, {(here.first + east.first) / 2.0, here.second}, east}};
                road.distance = 69.4;
                road.duration = row == 3 ? 4.0 : 7.0;
                road.direction = row == 1 ? 2 : row == 5 ? 3 : 0;
                roads.push_back(road);
            }
            if (row + 1 < kSide)
            {
                const auto north = GridPoint(row + 1, column);
                TestRoad road{id++, GridNode(row, column), GridNode(row + 1, column), {here, north}};
                road.distance = 111.0;
                road.duration = 11.0 + double((row * 3 + column) % 4);
                road.surface = column == 2 ? 1 : 0;
                roads.push_back(road);
            }
        }
    }
    // A second, slower link beside the first between nodes 1 and 2, a loop
    // at node 25, and an edge link at node 49.
    TestRoad parallel{500, GridNode(0, 0), GridNode(0, 1), {GridPoint(0, 0), GridPoint(0, 1)}};
    parallel.duration = 30.0;
    TestRoad loop{501,
                  GridNode(3, 3),
                  GridNode(3, 3),
                  {GridPoint(3, 3),
                   {GridPoint(3, 3).first + 0.0002, GridPoint(3, 3).second + 0.0002},
                   GridPoint(3, 3)}};
    TestRoad edge{502, GridNode(6, 6), 9999, {GridPoint(6, 6), {GridPoint(6, 6).first + 0.0005, kLat0}}};
    edge.edge = 1;
    roads.push_back(parallel);
    roads.push_back(loop);
    roads.push_back(edge);
    return roads;
}

CCoordinate NodePosition(int64_t node)
{
    const auto point = GridPoint((node - 1) / kSide, (node - 1) % kSide);
    return CCoordinate(point.second, point.first, 0.0);
}

// The node query's answer, as (link id, start, end, direction).
using LinkRow = std::tuple<int64_t, int64_t, int64_t, int32_t>;

bool NodeQuery(CMapLayer* layer, int64_t node, std::vector<LinkRow>& rows)
{
    rows.clear();
    return layer->GetLinksAtNode(node,
                                 [&](const std::vector<TransportNeighbourResult>& found)
                                 {
                                     for (const TransportNeighbourResult& r : found)
                                         rows.emplace_back(r.linkID, r.startID, r.endID, r.direction);
                                 });
}

// The blocks' answer in the same form, with the edge rule of the node query.
bool BlockQuery(CRouteLinkBlocks& blocks, CMapLayer* layer, int64_t node, std::vector<LinkRow>& rows)
{
    rows.clear();
    std::vector<const TransportLinkRecord*> links;
    EXPECT_TRUE(blocks.FindLinksAtNode(layer, node, NodePosition(node), links)) << node;
    for (const TransportLinkRecord* link : links)
    {
        if (link->edge)
        {
            rows.clear();
            return true;
        }
        rows.emplace_back(link->linkID, link->link.startID, link->link.endID, link->link.direction);
    }
    return false;
}

class TestNetwork : public CNetworkNW
{
public:
    TestNetwork(const TestRoadLayers& layers, RouteTarget target) : mTarget(target)
    {
        SetLayerFinder([&layers](const CCoordinateRect&) { return layers.GetLayers(); });
    }
    void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
               int64_t& endNode) override
    {
        CNetworkNW::Begin(start, end, startNode, endNode);
        SetTarget(mTarget);
        SetHazards(kRouteHazardsDefault);
    }

private:
    RouteTarget mTarget;
};

// What a route gives: the node path, its cost, the expansions, the links
// of the finished route and the log lines (without the time taken).
struct RouteOutcome
{
    std::vector<int64_t> nodes;
    double cost = -1.0;
    int64_t expansions = 0;
    std::vector<std::string> links;
    std::vector<std::string> log;
};

RouteOutcome RouteWith(TestNetwork& network, const CCoordinate& from, const CCoordinate& to)
{
    RouteOutcome outcome;
    LogCapture log;
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(from, to);
    for (int guard = 0; guard < 100000 && finder.Step(); guard++)
    {
        // The partial route a task would publish along the way.
        if (guard % 7 == 0)
            outcome.links.push_back(std::to_string(finder.GetPath(kRoutePathPartial).size()));
    }
    outcome.nodes = finder.GetNodePath();
    if (const RouteNodeRecord* end = finder.GetRecord(finder.GetEndNode()); end != nullptr)
        outcome.cost = end->g;
    outcome.expansions = finder.GetExpansionCount();
    for (const std::unique_ptr<CRouteLink>& link : finder.GetPath(kRoutePathFinal))
    {
        std::string text = std::string(link->GetRoadName().GetUTF8()) + " " +
                           std::to_string(link->GetDistance()) + " " + std::to_string(link->GetDuration());
        for (const CCoordinate& point : link->GetPoints())
            text += " " + std::to_string(point.GetLatitude()) + "," + std::to_string(point.GetLongitude());
        outcome.links.push_back(text);
    }
    finder.LogStatistics();
    for (const std::string& line : log.Find(""))
        if (line.find("calculated route in") == std::string::npos)
            outcome.log.push_back(line.substr(line.find(']') + 1)); // without the time stamp
    return outcome;
}
} // namespace

// Every node of the grid: the blocks give the links, directions and edge
// flag of the node query, and each link's pricing, nodes and end points as
// the link query and the feature's geometry hold them.
TEST(CRouteLinkBlocks, AnswerAsTheNodeQueries)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", GridRoads()));
    CMapLayer* layer = layers.GetLayer(0);
    layer->EnsureOpen();
    CRouteLinkBlocks blocks(0.002);
    for (int64_t node = 1; node <= kSide * kSide; node++)
    {
        std::vector<LinkRow> expected, found;
        const bool edge = NodeQuery(layer, node, expected);
        EXPECT_EQ(BlockQuery(blocks, layer, node, found), edge) << node;
        EXPECT_EQ(found, expected) << node;
        EXPECT_EQ(edge, node == kSide * kSide) << node;

        std::vector<const TransportLinkRecord*> links;
        ASSERT_TRUE(blocks.FindLinksAtNode(layer, node, NodePosition(node), links));
        for (const TransportLinkRecord* link : links)
        {
            TransportInfoLink info;
            TransportInfoRoute route;
            layer->GetLink(link->linkID, &info, &route, nullptr);
            EXPECT_EQ(link->link.startID, info.startID);
            EXPECT_EQ(link->link.endID, info.endID);
            EXPECT_EQ(link->route.charge, route.charge);
            EXPECT_EQ(link->route.distance, route.distance);
            EXPECT_EQ(link->route.duration, route.duration);
            EXPECT_EQ(link->route.speed, route.speed);
            EXPECT_EQ(link->route.surface, route.surface);
            EXPECT_EQ(link->route.roadClass, route.roadClass);
            const FeatureRecord* feature = layer->AcquireFeature(link->linkID);
            ASSERT_NE(feature, nullptr);
            ASSERT_TRUE(link->hasPoints);
            EXPECT_EQ(link->firstPoint.x, feature->points.front().x);
            EXPECT_EQ(link->firstPoint.y, feature->points.front().y);
            EXPECT_EQ(link->lastPoint.x, feature->points.back().x);
            EXPECT_EQ(link->lastPoint.y, feature->points.back().y);
            layer->ReleaseFeature(feature);
        }
    }
    // A node no link of its block touches is not answered.
    std::vector<const TransportLinkRecord*> none;
    EXPECT_FALSE(blocks.FindLinksAtNode(layer, 12345, NodePosition(1), none));
    EXPECT_TRUE(none.empty());
}

// A layer with a link that has no geometry cannot be read by area (the
// link would be missed): the area query answers nothing, and so do the
// blocks. So is a layer not opened yet.
TEST(CRouteLinkBlocks, LayersWithLinksWithoutBoxesAreNotReadByArea)
{
    const CCoordinateRect everything(CCoordinate(52.0, -1.0, 0.0), CCoordinate(51.0, 1.0, 0.0));
    int calls = 0;
    auto count = [&](const std::vector<TransportLinkRecord>&) { calls++; };
    {
        ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
        MapTestRegion region;
        CMapLayer* roads = region.Find("city.tnet.1");
        ASSERT_NE(roads, nullptr);
        EXPECT_FALSE(roads->FindLinksInArea(everything, count)) << "not opened";
        roads->EnsureOpen();
        EXPECT_FALSE(roads->FindLinksInArea(everything, count)) << "link 22 has no geometry";
    }
    std::vector<TestRoad> roads = GridRoads();
    roads.push_back(TestRoad{600, GridNode(0, 0), 7777, {}});
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", roads));
    layers.GetLayer(0)->EnsureOpen();
    EXPECT_FALSE(layers.GetLayer(0)->FindLinksInArea(everything, count));
    CRouteLinkBlocks blocks(0.002);
    std::vector<const TransportLinkRecord*> links;
    EXPECT_FALSE(blocks.FindLinksAtNode(layers.GetLayer(0), 1, NodePosition(1), links));
    EXPECT_EQ(calls, 0);
}

// With a limit of 20 links the cache drops the least recently used blocks:
// it never holds more than the limit and one block, reads a dropped block
// again when asked, and still answers as the node queries.
TEST(CRouteLinkBlocks, StaysWithinItsLinkLimit)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", GridRoads()));
    CMapLayer* layer = layers.GetLayer(0);
    layer->EnsureOpen();
    CRouteLinkBlocks blocks(0.002, 20);
    size_t largest = 0;
    for (int pass = 0; pass < 2; pass++)
    {
        for (int64_t node = 1; node <= kSide * kSide; node++)
        {
            std::vector<LinkRow> expected, found;
            EXPECT_EQ(BlockQuery(blocks, layer, node, found), NodeQuery(layer, node, expected));
            EXPECT_EQ(found, expected) << node;
            largest = std::max(largest, blocks.GetLinkCount());
        }
    }
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 20u + 24u) << "the limit and the newest block (at most 24 links here)";
    CRouteLinkBlocks unbounded(0.002);
    std::vector<const TransportLinkRecord*> links;
    for (int64_t node = 1; node <= kSide * kSide; node++)
        unbounded.FindLinksAtNode(layer, node, NodePosition(node), links);
    EXPECT_GT(blocks.GetLoadCount(), 2 * int64_t(unbounded.GetBlockCount()))
        << "dropped blocks are read again";
    EXPECT_LT(blocks.GetBlockCount(), unbounded.GetBlockCount());
    blocks.Clear();
    EXPECT_EQ(blocks.GetBlockCount(), 0u);
    EXPECT_EQ(blocks.GetLinkCount(), 0u);
}

// The first block a search reaches has the blocks around it read ahead into
// the layer's cache: once they are read, the search takes them from the
// layer without a statement (only the reads ahead of the blocks around
// those run one), and every node still answers as the node query does.
// Clearing with reads under way ends them.
TEST(CRouteLinkBlocks, ReadsTheBlocksAroundAhead)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", GridRoads()));
    auto* layer = static_cast<CMapLayer_2_0*>(layers.GetLayer(0));
    layer->EnsureOpen();
    const int64_t centre = GridNode(3, 3);
    auto awaitReadAhead = [](const CRouteLinkBlocks& blocks, int64_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (blocks.GetReadAheadCount() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return blocks.GetReadAheadCount();
    };
    {
        constexpr int64_t kRing = kRouteLinkBlockReadAheadRing;
        const int64_t around = (2 * kRing + 1) * (2 * kRing + 1) - 1;
        const int64_t beyond = (2 * kRing + 3) * (2 * kRing + 3) - (2 * kRing + 1) * (2 * kRing + 1);
        CRouteLinkBlocks blocks(0.002, kRouteLinkBlockLinkLimit, 2);
        std::vector<const TransportLinkRecord*> links;
        ASSERT_TRUE(blocks.FindLinksAtNode(layer, centre, NodePosition(centre), links));
        EXPECT_EQ(blocks.GetLoadCount(), 1);
        ASSERT_EQ(awaitReadAhead(blocks, around), around);
        const int32_t statements = layer->GetStatementCount();
        // A node in each of the eight blocks (0.002 degree) around the centre.
        const std::vector<int64_t> nodes = {GridNode(1, 1), GridNode(1, 3), GridNode(1, 5), GridNode(3, 1),
                                            GridNode(3, 5), GridNode(5, 1), GridNode(5, 3), GridNode(5, 5)};
        std::vector<std::vector<LinkRow>> found(nodes.size());
        std::vector<bool> edges(nodes.size());
        for (size_t i = 0; i < nodes.size(); i++)
            edges[i] = BlockQuery(blocks, layer, nodes[i], found[i]);
        EXPECT_EQ(blocks.GetLoadCount(), 9);
        ASSERT_EQ(awaitReadAhead(blocks, around + beyond), around + beyond);
        EXPECT_EQ(layer->GetStatementCount() - statements, beyond)
            << "the blocks around came from the layer's cache; each block is read ahead once";
        for (size_t i = 0; i < nodes.size(); i++)
        {
            std::vector<LinkRow> expected;
            EXPECT_EQ(edges[i], NodeQuery(layer, nodes[i], expected));
            EXPECT_EQ(found[i], expected) << nodes[i];
        }
    }
    // Every node, with reads ahead under way from the first one on, and a
    // cache cleared (or destroyed) while they run.
    for (int pass = 0; pass < 2; pass++)
    {
        TestRoadLayers fresh;
        ASSERT_TRUE(fresh.AddLayer("grid.tnet.1", GridRoads()));
        CMapLayer* freshLayer = fresh.GetLayer(0);
        freshLayer->EnsureOpen();
        CRouteLinkBlocks blocks(0.001, kRouteLinkBlockLinkLimit, 3);
        for (int64_t node = 1; node <= kSide * kSide; node++)
        {
            std::vector<LinkRow> expected, found;
            EXPECT_EQ(BlockQuery(blocks, freshLayer, node, found), NodeQuery(freshLayer, node, expected));
            EXPECT_EQ(found, expected) << node;
            if (pass == 1 && node == 20)
                blocks.Clear();
        }
    }
}

// Routes between many pairs of places, by time and by distance, across the
// blocks' sides and across two layers joined at an edge: the node path, its
// cost, the expansions, the partial and final links and every log line are
// those of the node-by-node search, with small blocks, a tight limit and the
// default blocks alike, with and without blocks read ahead on threads.
TEST(CRouteLinkBlocks, RoutesEqualTheNodeByNodeRoutes)
{
    TestRoadLayers layers;
    std::vector<TestRoad> roads = GridRoads();
    roads.pop_back(); // the edge link goes to the second layer
    TestRoad edge{
        502, GridNode(6, 6), 9001, {GridPoint(6, 6), {GridPoint(6, 6).first + 0.001, kLat0 + 0.006}}};
    edge.edge = 1;
    roads.push_back(edge);
    TestRoad east1{700, 9001, 9002, {edge.points.back(), {edge.points.back().first + 0.001, kLat0 + 0.006}}};
    TestRoad east2{701, 9002, 9003, {east1.points.back(), {east1.points.back().first, kLat0 + 0.007}}};
    east1.edge = 1;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", roads));
    ASSERT_TRUE(layers.AddLayer("east.tnet.1", {east1, east2}));
    const std::vector<std::pair<CCoordinate, CCoordinate>> routes = {
        {CCoordinate(kLat0 + 0.00002, kLon0 + 0.0001), CCoordinate(kLat0 + 0.00598, kLon0 + 0.0059)},
        {CCoordinate(kLat0 + 0.0059, kLon0 + 0.00003), CCoordinate(kLat0 + 0.00003, kLon0 + 0.0058)},
        {CCoordinate(kLat0 + 0.0031, kLon0 + 0.0002), CCoordinate(kLat0 + 0.0049, kLon0 + 0.0061)},
        {CCoordinate(kLat0 + 0.00002, kLon0 + 0.0001), CCoordinate(kLat0 + 0.0069, kLon0 + 0.0075)},
        {CCoordinate(kLat0 + 0.0011, kLon0 + 0.0024), CCoordinate(kLat0 + 0.0011, kLon0 + 0.0027)},
    };
    for (const RouteTarget target : {kRouteTargetTime, kRouteTargetDistance})
    {
        for (const auto& [from, to] : routes)
        {
            TestNetwork nodeByNode(layers, target);
            nodeByNode.SetLinkBlocks(0.0);
            const RouteOutcome expected = RouteWith(nodeByNode, from, to);
            EXPECT_EQ(nodeByNode.GetLinkBlocks().GetLoadCount(), 0);
            for (const auto& [size, limit, threads] : std::vector<std::tuple<double, size_t, int32_t>>{
                     {kRouteLinkBlockSize, kRouteLinkBlockLinkLimit, kRouteLinkBlockReadAheadThreads},
                     {0.002, kRouteLinkBlockLinkLimit, 0},
                     {0.002, kRouteLinkBlockLinkLimit, 3},
                     {0.002, 10, 0},
                     {0.002, 10, 3}})
            {
                TestNetwork network(layers, target);
                network.SetLinkBlocks(size, limit, threads);
                const RouteOutcome found = RouteWith(network, from, to);
                EXPECT_EQ(found.nodes, expected.nodes);
                EXPECT_EQ(found.cost, expected.cost);
                EXPECT_EQ(found.expansions, expected.expansions);
                EXPECT_EQ(found.links, expected.links);
                EXPECT_EQ(found.log, expected.log);
                EXPECT_TRUE(found.expansions <= 1 || network.GetLinkBlocks().GetLoadCount() > 0);
                if (threads == 0)
                {
                    EXPECT_EQ(network.GetLinkBlocks().GetReadAheadCount(), 0);
                }
            }
        }
    }
    // The fourth route crosses into the second layer.
    TestNetwork network(layers, kRouteTargetTime);
    const RouteOutcome across = RouteWith(network, routes[3].first, routes[3].second);
    EXPECT_NE(std::find(across.nodes.begin(), across.nodes.end(), 9002), across.nodes.end());
}

// The layer keeps the links of the areas it read: an area asked again runs
// no statement and gives the same records, from several threads at once;
// beyond its limit the least recently used areas go (the newest stays).
TEST(CRouteLinkBlocks, LayerKeepsTheAreasItReadWithinItsLimit)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("grid.tnet.1", GridRoads()));
    auto* layer = static_cast<CMapLayer_2_0*>(layers.GetLayer(0));
    layer->EnsureOpen();
    auto area = [](int64_t row, int64_t column)
    {
        const auto corner = GridPoint(row, column);
        return CCoordinateRect(CCoordinate(corner.second + 0.0021, corner.first - 0.0001, 0.0),
                               CCoordinate(corner.second - 0.0001, corner.first + 0.0021, 0.0));
    };
    auto read = [&](const CCoordinateRect& box)
    {
        std::vector<int64_t> ids;
        EXPECT_TRUE(layer->FindLinksInArea(box,
                                           [&](const std::vector<TransportLinkRecord>& found)
                                           {
                                               for (const TransportLinkRecord& r : found)
                                                   ids.push_back(r.linkID * 1000 + r.link.startID);
                                           }));
        return ids;
    };
    const std::vector<int64_t> first = read(area(0, 0));
    EXPECT_FALSE(first.empty());
    const int32_t statements = layer->GetStatementCount();
    std::vector<std::thread> threads;
    std::vector<std::vector<int64_t>> again(4);
    for (size_t i = 0; i < again.size(); i++)
        threads.emplace_back([&, i] { again[i] = read(area(0, 0)); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<int64_t>& ids : again)
        EXPECT_EQ(ids, first);
    EXPECT_EQ(layer->GetStatementCount(), statements);

    layer->SetLinkAreaCacheLimit(first.size());
    const std::vector<int64_t> other = read(area(3, 3));
    EXPECT_EQ(layer->GetLinkAreaRecordCount(), other.size()) << "the older area went";
    EXPECT_EQ(read(area(0, 0)), first);
    EXPECT_EQ(layer->GetStatementCount(), statements + 2) << "it is read again";
    EXPECT_LE(layer->GetLinkAreaRecordCount(), std::max(first.size(), other.size()));
}
