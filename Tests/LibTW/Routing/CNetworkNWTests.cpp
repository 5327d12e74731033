// The road network over real transport layers built by the map-pack tool:
// snapping, the choice of the end nodes, routes across layers and the links
// of the finished route.
#include "CMapServer.h"
#include "CNetworkNW.h"
#include "CRouteFinder.h"
#include "CRouteLink.h"
#include "LogCapture.h"
#include "RoutingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A network over the given layers whose target and hazards do not depend on
// the machine's preferences.
class TestNetwork : public CNetworkNW
{
public:
    explicit TestNetwork(const TestRoadLayers& layers, RouteTarget target = kRouteTargetTime,
                         RouteHazards hazards = kRouteHazardsDefault)
        : mTarget(target), mHazards(hazards)
    {
        SetLayerFinder([&layers](const CCoordinateRect&) { return layers.GetLayers(); });
    }
    void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
               int64_t& endNode) override
    {
        CNetworkNW::Begin(start, end, startNode, endNode);
        SetTarget(mTarget);
        SetHazards(mHazards);
    }

private:
    RouteTarget mTarget;
    RouteHazards mHazards;
};

struct Routed
{
    bool found = false;
    std::vector<int64_t> nodes;
    RouteLinkList links;
    double cost = 0.0;
};

Routed Route(CRouteNetwork& network, const CCoordinate& from, const CCoordinate& to,
             int32_t kind = kRoutePathFinal)
{
    Routed routed;
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(from, to);
    for (int guard = 0; guard < 100000 && finder.Step(); guard++)
    {
    }
    routed.found = finder.HasFoundEnd();
    routed.nodes = finder.GetNodePath();
    if (!routed.nodes.empty() && finder.GetRecord(routed.nodes.back()) != nullptr)
        routed.cost = finder.GetRecord(routed.nodes.back())->g;
    routed.links = finder.GetPath(kind);
    finder.LogStatistics();
    return routed;
}

// A street along latitude 51.5: nodes 1, 2, 3 at longitudes -0.100,
// -0.099, -0.098, links 10 and 11 of three points each.
std::vector<TestRoad> Street(int32_t direction = 0)
{
    TestRoad a{10, 1, 2, {{-0.100, 51.5}, {-0.0995, 51.5}, {-0.099, 51.5}}};
    TestRoad b{11, 2, 3, {{-0.099, 51.5}, {-0.0985, 51.5}, {-0.098, 51.5}}};
    a.direction = b.direction = direction;
    a.distance = b.distance = 69.4;
    a.duration = b.duration = 7.0;
    return {a, b};
}
} // namespace

// The snapping square doubles from 0.001 degree: a road 0.0015 degree away
// is found on the second try, at the foot of the perpendicular.
TEST(CNetworkNW, SnapsWithDoublingRadius)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", Street()));
    TestNetwork network(layers);
    RouteLinkID link;
    TransportInfoLink info;
    int32_t index = -1;
    float fraction = -1.0f;
    CCoordinate snap;
    ASSERT_TRUE(network.FindNearestLink(CCoordinate(51.5015, -0.09975), link, info, index, fraction, snap));
    EXPECT_EQ(network.GetLinkQueryCount(), 2);
    EXPECT_EQ(link.id, 10);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(fraction, 0.5, 0.01);
    EXPECT_NEAR(snap.GetLatitude(), 51.5, 1e-9);
    EXPECT_NEAR(snap.GetLongitude(), -0.09975, 1e-6);
    EXPECT_EQ(info.startID, 1);
    EXPECT_EQ(info.endID, 2);
}

// Start or end in the sea (farther than the last square of 0.512 degree):
// ten tries, no node, the finder's message and an empty route.
TEST(CNetworkNW, EndInTheSeaGivesNoNode)
{
    LogCapture log;
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", Street()));
    TestNetwork network(layers);
    RouteLinkID link;
    TransportInfoLink info;
    int32_t index = 0;
    float fraction = 0.0f;
    CCoordinate snap;
    EXPECT_FALSE(network.FindNearestLink(CCoordinate(50.9, -0.0995), link, info, index, fraction, snap));
    EXPECT_EQ(network.GetLinkQueryCount(), 10);
    // 0.5 degree away lies within the last square.
    EXPECT_TRUE(network.FindNearestLink(CCoordinate(51.0, -0.0995), link, info, index, fraction, snap));
    for (const bool seaAtEnd : {true, false})
    {
        const CCoordinate land(51.5001, -0.0995), sea(49.0, -3.0);
        const Routed routed = Route(network, seaAtEnd ? land : sea, seaAtEnd ? sea : land);
        EXPECT_FALSE(routed.found);
        EXPECT_TRUE(routed.links.empty());
    }
    EXPECT_EQ(log.Find("Unable to find a start/end node for (51.5001, -0.0995) and (49, -3)!").size(), 1u);
    EXPECT_EQ(log.Find("Unable to find a start/end node for (49, -3) and (51.5001, -0.0995)!").size(), 1u);
}

// The node of a route end: START when backward travel is allowed and
// forward travel is not or START is nearer; else END. So an end on a
// one-way link (direction 2) takes its END node, a start on a link of
// direction 3 its START node, wherever they lie along the link.
TEST(CNetworkNW, ChoosesEndNodesByDirectionAndDistance)
{
    struct Case
    {
        int32_t direction;
        double longitude;
        int64_t start;
        int64_t end;
    };
    // Points on link 10 (nodes 1 and 2): near node 1 or near node 2.
    const Case cases[] = {
        {0, -0.0998, 1, 1}, {0, -0.0992, 2, 2}, {2, -0.0998, 2, 2},
        {2, -0.0992, 2, 2}, {3, -0.0998, 1, 1}, {3, -0.0992, 1, 1},
    };
    for (const Case& c : cases)
    {
        TestRoadLayers layers;
        ASSERT_TRUE(layers.AddLayer("test.tnet.1", {Street(c.direction)[0]}));
        TestNetwork network(layers);
        int64_t startNode = 0, endNode = 0;
        const CCoordinate point(51.5001, c.longitude);
        network.Begin(point, CCoordinate(51.4999, c.longitude), startNode, endNode);
        EXPECT_EQ(startNode, c.start) << c.direction << " " << c.longitude;
        EXPECT_EQ(endNode, c.end) << c.direction << " " << c.longitude;
        EXPECT_EQ(network.GetEndEnd().link.reverse, 1);
        EXPECT_EQ(network.GetStartEnd().link.reverse, 0);
    }
}

// Start and end on the same link, each nearer a different node: three links
// (the start's partial, the link, the end's partial), named in the final
// route and unnamed in the partial one; the partials carry their share of
// the link's distance and time.
TEST(CNetworkNW, SameLinkGivesThreeLinks)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", Street()));
    TestNetwork network(layers);
    const CCoordinate from(51.5001, -0.0998), to(51.5001, -0.0992);
    const Routed routed = Route(network, from, to);
    ASSERT_TRUE(routed.found);
    EXPECT_EQ(routed.nodes, std::vector<int64_t>({1, 2}));
    ASSERT_EQ(routed.links.size(), 3u);
    EXPECT_EQ(routed.links[1]->GetRoadName(), NString("High Street"));
    EXPECT_DOUBLE_EQ(routed.links[1]->GetDistance(), 69.4);
    EXPECT_DOUBLE_EQ(routed.links[1]->GetDuration(), 7.0);
    // The start's partial runs from the start point to node 1.
    const std::vector<CCoordinate>& first = routed.links[0]->GetPoints();
    ASSERT_GE(first.size(), 3u);
    EXPECT_NEAR(first.front().GetLatitude(), 51.5001, 1e-9);
    EXPECT_NEAR(first.back().GetLongitude(), -0.100, 1e-6);
    const double partial = routed.links[0]->GetDistance();
    EXPECT_NEAR(partial, 0.0002 * 111320.0 * std::cos(51.5 * M_PI / 180.0), 0.5);
    EXPECT_NEAR(routed.links[0]->GetDuration(), partial / 69.4 * 7.0, 1e-9);
    // The end's partial runs from node 2 to the end point.
    const std::vector<CCoordinate>& last = routed.links[2]->GetPoints();
    EXPECT_NEAR(last.front().GetLongitude(), -0.099, 1e-6);
    EXPECT_NEAR(last.back().GetLatitude(), 51.5001, 1e-9);

    const Routed sketch = Route(network, from, to, kRoutePathPartial);
    ASSERT_EQ(sketch.links.size(), 3u);
    EXPECT_TRUE(sketch.links[1]->GetRoadName().IsEmpty());
    EXPECT_EQ(sketch.links[1]->GetPoints().size(), 3u);
}

// Along the street: the start partial reaches node 2 directly when the path
// begins along the start link, the end partial leaves from node 2 likewise;
// an empty name becomes "Unnamed road" in the final route; types 20 and 21
// are slip road and roundabout; a link of stored distance 0 takes no time.
TEST(CNetworkNW, MakeRouteAlongSeveralLinks)
{
    std::vector<TestRoad> roads = Street();
    roads[1].name = "";
    roads[1].type = 20;
    TestRoad third{12, 3, 4, {{-0.098, 51.5}, {-0.0975, 51.5}, {-0.097, 51.5}}};
    third.distance = 0.0;
    third.duration = 5.0;
    third.type = 21;
    TestRoad fourth{13, 4, 5, {{-0.097, 51.5}, {-0.096, 51.5}}};
    roads.push_back(third);
    roads.push_back(fourth);
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", roads));
    TestNetwork network(layers);
    const Routed routed = Route(network, CCoordinate(51.5001, -0.0998), CCoordinate(51.5001, -0.0962));
    ASSERT_TRUE(routed.found);
    EXPECT_EQ(routed.nodes, std::vector<int64_t>({1, 2, 3, 4, 5}));
    // Partial to 2 (replacing the first link), links 11 and 12, partial from 4.
    ASSERT_EQ(routed.links.size(), 4u);
    EXPECT_NEAR(routed.links[0]->GetPoints().back().GetLongitude(), -0.099, 1e-6);
    EXPECT_EQ(routed.links[1]->GetRoadName(), NString("Unnamed road"));
    EXPECT_EQ(routed.links[1]->GetFunction(), kRouteLinkSlipRoad);
    EXPECT_EQ(routed.links[2]->GetFunction(), kRouteLinkRoundabout);
    EXPECT_DOUBLE_EQ(routed.links[2]->GetDistance(), 0.0);
    EXPECT_DOUBLE_EQ(routed.links[2]->GetDuration(), 0.0);
    EXPECT_NEAR(routed.links[3]->GetPoints().front().GetLongitude(), -0.097, 1e-6);
    for (const auto& link : routed.links)
        EXPECT_TRUE(std::isfinite(link->GetDuration()));
    EXPECT_DOUBLE_EQ(routed.cost, 7.0 + 7.0 + 5.0 + 10.0);
}

// Two layers meet at node 3, whose links carry the edge flag: the route
// crosses into the second layer through the links near the node. Without
// the flag the second layer stays out of reach.
TEST(CNetworkNW, RoutesAcrossTwoLayersJoinedAtAnEdge)
{
    for (const int32_t edge : {1, 0})
    {
        LogCapture log;
        std::vector<TestRoad> west = Street();
        west[1].edge = edge;
        TestRoad east1{20, 3, 4, {{-0.098, 51.5}, {-0.097, 51.5}}};
        TestRoad east2{21, 4, 5, {{-0.097, 51.5}, {-0.096, 51.5}}};
        east1.edge = edge;
        TestRoadLayers layers;
        ASSERT_TRUE(layers.AddLayer("west.tnet.1", west));
        ASSERT_TRUE(layers.AddLayer("east.tnet.1", {east1, east2}));
        TestNetwork network(layers);
        const Routed routed = Route(network, CCoordinate(51.5001, -0.0998), CCoordinate(51.5001, -0.0962));
        EXPECT_EQ(routed.found, edge == 1);
        if (edge == 1)
        {
            EXPECT_EQ(routed.nodes, std::vector<int64_t>({1, 2, 3, 4, 5}));
            ASSERT_EQ(routed.links.size(), 4u);
            EXPECT_DOUBLE_EQ(routed.links[2]->GetDistance(), 100.0);
        }
        else
        {
            EXPECT_TRUE(routed.links.empty());
            EXPECT_EQ(log.Find("Unable to calculate a route between").size(), 1u);
        }
    }
}

// Links that point at nodes nothing else knows, one without geometry: the
// search walks what there is, ends, and logs; no crash, no endless loop.
TEST(CNetworkNW, LinksToMissingNodesEndInAnEmptyRoute)
{
    LogCapture log;
    std::vector<TestRoad> roads = Street();
    TestRoad dangling{30, 3, 999, {}};
    TestRoad lost{31, 2, 888, {{-0.099, 51.5}, {-0.099, 51.502}}};
    TestRoad island{40, 50, 51, {{-0.090, 51.5}, {-0.089, 51.5}}};
    roads.push_back(dangling);
    roads.push_back(lost);
    roads.push_back(island);
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", roads));
    TestNetwork network(layers);
    const Routed routed = Route(network, CCoordinate(51.5001, -0.0998), CCoordinate(51.5001, -0.0895));
    EXPECT_FALSE(routed.found);
    EXPECT_TRUE(routed.links.empty());
    EXPECT_EQ(
        log.Find("Unable to calculate a route between (51.5001, -0.0998) and (51.5001, -0.0895)!").size(),
        1u);
    // Nodes 1, 2, 3, 999, 888 and the end's node 50.
    EXPECT_EQ(log.Find("   visited 6 nodes, 0 open (192 bytes)").size(), 1u);
}

// Under 'time' with the default hazards an unpaved short cut is avoided;
// without hazards it is taken. By distance the road class factors decide.
TEST(CNetworkNW, HazardsAndTargetChooseTheWay)
{
    // Two ways from node 1 to node 4: north via 2 (paved, class 3) or south
    // via 3 (unpaved, class 0 motorway).
    TestRoad n1{1, 1, 2, {{-0.100, 51.5}, {-0.099, 51.501}}};
    TestRoad n2{2, 2, 4, {{-0.099, 51.501}, {-0.098, 51.5}}};
    TestRoad s1{3, 1, 3, {{-0.100, 51.5}, {-0.099, 51.499}}};
    TestRoad s2{4, 3, 4, {{-0.099, 51.499}, {-0.098, 51.5}}};
    s1.surface = s2.surface = 1;
    s1.routeLink = s2.routeLink = 0;
    s1.duration = s2.duration = 9.0;
    s1.distance = s2.distance = 150.0;
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", {n1, n2, s1, s2}));
    struct Case
    {
        RouteTarget target;
        RouteHazards hazards;
        int64_t via;
        double cost;
    };
    const Case cases[] = {
        {kRouteTargetTime, kRouteHazardsDefault, 2, 20.0},
        {kRouteTargetTime, 0, 3, 18.0},
        {kRouteTargetDistance, 0, 3, 2 * 150.0 * double(0.4f)},
        {kRouteTargetDistance, kRouteHazardClass0, 2, 200.0},
    };
    for (const Case& c : cases)
    {
        TestNetwork network(layers, c.target, c.hazards);
        const Routed routed = Route(network, CCoordinate(51.5, -0.1002), CCoordinate(51.5, -0.0978));
        ASSERT_TRUE(routed.found);
        ASSERT_EQ(routed.nodes.size(), 3u);
        EXPECT_EQ(routed.nodes[1], c.via) << c.target << " " << c.hazards;
        EXPECT_DOUBLE_EQ(routed.cost, c.cost) << c.target << " " << c.hazards;
    }
}

// Without a layer finder the network asks the map server for the transport
// layers of the installed packs: a pack built by the tool and loaded into
// the server routes, its land layer is left out.
TEST(CNetworkNW, RoutesOverTheMapServersPacks)
{
    TempFolder folder;
    folder.Write("roads.geojson", TestRoadLayers::ToGeoJSON(Street()));
    folder.Write("land.geojson",
                 "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"id\":1,"
                 "\"properties\":{\"CLASS\":20},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"
                 "[[[-0.101,51.499],[-0.097,51.499],[-0.097,51.501],[-0.101,51.499]]]}}]}");
    const std::string pack = folder / "Route.twmap";
    ASSERT_TRUE(
        RunProgram({TW_MAKEMAPPACK, "pack", pack, "--identifier", "map.route.test", "--name", "Route",
                    "--copyright", "Test", "--info-url", "https://example.invalid/route", "--region",
                    "Town,town.region", "--layer", "town.land.1,Land,Land," + (folder / "land.geojson"),
                    "--layer", "town.tnet.1,Transport,Roads," + (folder / "roads.geojson")})
            .Succeeded());
    CMapServer* server = GetMapServer();
    ASSERT_EQ(server->LoadMapPack(NFile(pack.c_str())), kNoErr);
    CNetworkNW network;
    const Routed routed = Route(network, CCoordinate(51.5001, -0.0998), CCoordinate(51.5001, -0.0982));
    server->Stop();
    EXPECT_TRUE(routed.found);
    EXPECT_EQ(routed.nodes, std::vector<int64_t>({1, 2, 3}));
    EXPECT_EQ(routed.links.size(), 2u);
}
