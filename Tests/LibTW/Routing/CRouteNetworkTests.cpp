// The cost model, the estimate and the link cache of the route network.
#include "CNetworkNW.h"
#include "CRouteNetwork.h"
#include "LogCapture.h"
#include "RoutingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TransportInfoRoute MakeRoute(int32_t charge, int32_t surface, int32_t roadClass)
{
    TransportInfoRoute route;
    route.charge = charge;
    route.distance = 100.0;
    route.duration = 10.0;
    route.surface = surface;
    route.roadClass = roadClass;
    return route;
}
} // namespace

// One table over target, hazards, charge code, direction of travel, surface
// and road class (codes as the layer delivers them; 100 m in 10 s).
TEST(CRouteNetwork, LinkCostTable)
{
    struct Case
    {
        RouteTarget target;
        RouteHazards hazards;
        int32_t charge;
        bool backward;
        int32_t surface;
        int32_t roadClass;
        double cost;
    };
    const double d = 100.0;
    const Case cases[] = {
        // Default hazards, by time: paved DURATION, unpaved 100 times.
        {kRouteTargetTime, kRouteHazardsDefault, 1, false, 0, 3, 10.0},
        {kRouteTargetTime, kRouteHazardsDefault, 1, false, 1, 3, 1000.0},
        {kRouteTargetTime, kRouteHazardsDefault, 1, true, 3, 3, 1000.0},
        {kRouteTargetTime, 0, 1, false, 2, 0, 10.0},
        // Tolls: code 0 both ways, 2 only forward, 3 only backward, 1 free.
        {kRouteTargetTime, kRouteHazardTolls, 0, false, 0, 3, 1000.0},
        {kRouteTargetTime, kRouteHazardTolls, 0, true, 0, 3, 1000.0},
        {kRouteTargetTime, kRouteHazardTolls, 2, false, 0, 3, 1000.0},
        {kRouteTargetTime, kRouteHazardTolls, 2, true, 0, 3, 10.0},
        {kRouteTargetTime, kRouteHazardTolls, 3, false, 0, 3, 10.0},
        {kRouteTargetTime, kRouteHazardTolls, 3, true, 0, 3, 1000.0},
        {kRouteTargetTime, kRouteHazardTolls, 1, false, 0, 3, 10.0},
        {kRouteTargetTime, kRouteHazardsDefault, 0, false, 0, 3, 10.0},
        // Class 0 avoided only with bit 2.
        {kRouteTargetTime, kRouteHazardClass0, 1, false, 0, 0, 1000.0},
        {kRouteTargetTime, kRouteHazardClass0, 1, false, 1, 1, 10.0},
        // By distance: the single-precision class factors.
        {kRouteTargetDistance, 0, 1, false, 0, 0, d * double(0.4f)},
        {kRouteTargetDistance, 0, 1, false, 0, 1, d * 0.5},
        {kRouteTargetDistance, 0, 1, false, 0, 2, d * double(0.9f)},
        {kRouteTargetDistance, 0, 1, false, 0, 3, d},
        {kRouteTargetDistance, 0, 1, false, 0, 4, d * 1.5},
        {kRouteTargetDistance, 0, 1, false, 0, 5, d * 2.0},
        {kRouteTargetDistance, 0, 1, false, 0, 6, d * 200.0},
        {kRouteTargetDistance, kRouteHazardsDefault, 1, false, 0, 6, d * 200.0},
        // Several hazards at once still multiply once.
        {kRouteTargetDistance, 7, 0, false, 2, 0, d * double(0.4f) * 100.0},
        {kRouteTargetDistance, kRouteHazardTolls, 2, false, 0, 3, d * 100.0},
    };
    for (const Case& c : cases)
    {
        const TransportInfoRoute route = MakeRoute(c.charge, c.surface, c.roadClass);
        EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeLinkCost(c.target, c.hazards, route, c.backward), c.cost)
            << "target " << (c.target == kRouteTargetTime ? "time" : "dist") << " hazards " << c.hazards
            << " charge " << c.charge << " backward " << c.backward << " surface " << c.surface << " class "
            << c.roadClass;
    }
}

// A stored target other than 'time' or 'dist' prices by time and is logged,
// never zero.
TEST(CRouteNetwork, UnknownTargetFallsBackToTime)
{
    LogCapture log;
    EXPECT_EQ(CRouteNetwork::ValidateTarget('abcd'), kRouteTargetTime);
    EXPECT_EQ(log.Find("unknown route target 0x61626364, routing by time").size(), 1u);
    EXPECT_EQ(CRouteNetwork::ValidateTarget(kRouteTargetDistance), kRouteTargetDistance);
    EXPECT_EQ(CRouteNetwork::ValidateTarget(kRouteTargetTime), kRouteTargetTime);
    EXPECT_EQ(log.Find("unknown route target").size(), 1u);
    CNetworkNW network;
    network.SetTarget(0);
    EXPECT_EQ(network.GetTarget(), kRouteTargetTime);
    EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeLinkCost('abcd', 0, MakeRoute(1, 0, 3), false), 10.0);
    EXPECT_GT(CRouteNetwork::ComputeEstimate('abcd', 1200.0, 1200.0), 0.0);
}

// Fixed options replace what every Begin reads from the preferences; an
// unknown fixed target still falls back to 'time'.
TEST(CRouteNetwork, FixedOptionsReplaceThePreferences)
{
    CNetworkNW network;
    network.SetLayerFinder([](const CCoordinateRect&) { return std::vector<CMapLayer*>{}; });
    int64_t start = 0, end = 0;
    const CCoordinate from(51.5, -0.1, 0.0), to(51.6, -0.2, 0.0);
    network.Begin(from, to, start, end);
    const RouteTarget preferred = network.GetTarget();
    const RouteHazards preferredHazards = network.GetHazards();
    network.End();
    const RouteTarget other = preferred == kRouteTargetTime ? kRouteTargetDistance : kRouteTargetTime;
    network.SetFixedOptions(other, preferredHazards ^ 3);
    for (int pass = 0; pass < 2; pass++)
    {
        network.Begin(from, to, start, end);
        EXPECT_EQ(network.GetTarget(), other);
        EXPECT_EQ(network.GetHazards(), preferredHazards ^ 3);
        EXPECT_EQ(start, kRouteNodeNone);
        network.End();
    }
    LogCapture log;
    network.SetFixedOptions('abcd', 0);
    network.Begin(from, to, start, end);
    EXPECT_EQ(network.GetTarget(), kRouteTargetTime);
    EXPECT_EQ(network.GetHazards(), 0u);
    network.End();
}

// The estimate: 'dist' 1.1 (single precision) times below 50 km of straight
// route, twice from 50 km on; 'time' at 12 m/s in single precision.
TEST(CRouteNetwork, EstimateAroundFiftyKilometres)
{
    const double d = 1000.0;
    EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeEstimate(kRouteTargetDistance, d, 49999.0),
                     d * 1.10000002384185791);
    EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeEstimate(kRouteTargetDistance, d, 50000.0), d * 2.0);
    EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeEstimate(kRouteTargetDistance, d, 60000.0), d * 2.0);
    for (const double straight : {49999.0, 50000.0, 60000.0})
        EXPECT_DOUBLE_EQ(CRouteNetwork::ComputeEstimate(kRouteTargetTime, d, straight),
                         d * 0.0833333358168601990);
}

// A second look inside the square grown by 1.1 times the radius is answered
// from the cache; one reaching outside asks the layers again; End drops it.
TEST(CRouteNetwork, LinkCacheAnswersInsideGrownSquare)
{
    TestRoadLayers layers;
    ASSERT_TRUE(layers.AddLayer("test.tnet.1", {{1, 1, 2, {{-0.100, 51.5}, {-0.0995, 51.5}, {-0.099, 51.5}}},
                                                {2, 2, 3, {{-0.099, 51.5}, {-0.099, 51.501}}},
                                                {3, 7, 8, {{-0.090, 51.5}, {-0.089, 51.5}}}}));
    CNetworkNW network;
    network.SetLayerFinder([&](const CCoordinateRect&) { return layers.GetLayers(); });
    const CCoordinate centre(51.5, -0.0995);
    const std::vector<RouteLinkID>& first = network.GetLinksNear(centre, 0.001);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(network.GetLinkQueryCount(), 1);
    // 0.00009 degree off: still inside the 0.0011 square.
    EXPECT_EQ(network.GetLinksNear(CCoordinate(51.50009, -0.09941), 0.001).size(), 2u);
    EXPECT_EQ(network.GetLinksNear(centre, 0.0005).size(), 2u);
    EXPECT_EQ(network.GetLinkQueryCount(), 1);
    // 0.0002 degree off, or a larger radius: asked again.
    network.GetLinksNear(CCoordinate(51.5002, -0.0995), 0.001);
    EXPECT_EQ(network.GetLinkQueryCount(), 2);
    EXPECT_EQ(network.GetLinksNear(centre, 0.01).size(), 3u);
    EXPECT_EQ(network.GetLinkQueryCount(), 3);
    network.End();
    network.GetLinksNear(centre, 0.001);
    EXPECT_EQ(network.GetLinkQueryCount(), 4);
}

// Link points either way round, -1 for the last; a missing feature gives
// none.
TEST(CRouteNetwork, LinkPointsInBothDirections)
{
    TestRoadLayers layers;
    ASSERT_TRUE(
        layers.AddLayer("test.tnet.1", {{1, 1, 2, {{-0.100, 51.5}, {-0.0995, 51.5}, {-0.099, 51.5}}}}));
    CNetworkNW network;
    const RouteLinkID link{layers.GetLayer(0), 1, 0};
    layers.GetLayer(0)->EnsureOpen();
    const std::vector<CCoordinate> forward = network.GetLinkPoints(link, 0, -1);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_NEAR(forward[2].GetLongitude(), -0.099, 1e-6);
    const std::vector<CCoordinate> backward = network.GetLinkPoints(link, -1, 1);
    ASSERT_EQ(backward.size(), 2u);
    EXPECT_NEAR(backward[0].GetLongitude(), -0.099, 1e-6);
    EXPECT_NEAR(backward[1].GetLongitude(), -0.0995, 1e-6);
    EXPECT_TRUE(network.GetLinkPoints(RouteLinkID{layers.GetLayer(0), 77, 0}, 0, -1).empty());
    EXPECT_TRUE(network.GetLinkPoints(RouteLinkID{nullptr, 1, 0}, 0, -1).empty());
}
