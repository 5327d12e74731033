#include "CRouteServer.h"
#include "CTaskRoute.h"
#include "LogCapture.h"
#include "RouteServerSupport.h"

#include <gtest/gtest.h>

namespace
{
// A route of n points along the chain's latitude.
std::unique_ptr<CFeatureRoute> ChainRoute(uint32_t type, int32_t points)
{
    std::vector<CCoordinate> coordinates;
    for (int32_t i = 0; i < points; ++i)
        coordinates.push_back(ChainNetwork::Position(i));
    return MakeTestRoute(type, coordinates);
}

std::vector<RouteRequest> AllRequests(const CFeatureRoute& route)
{
    std::vector<RouteRequest> requests;
    for (CRouteSegment* segment : route.GetSegments())
        if (segment->GetNextSegment() != nullptr)
            requests.push_back({int32_t(segment->GetIndex()), segment->GetRoutePoint()->GetCoordinate(),
                                segment->GetNextSegment()->GetRoutePoint()->GetCoordinate()});
    return requests;
}

// Runs tasks straight on a server's pool (no timer) over chain networks.
class CTaskRouteTest : public ::testing::Test
{
protected:
    CTaskRouteTest()
    {
        server.SetNetworkFactory([this] { return std::make_unique<ChainNetwork>(control); });
    }
    ~CTaskRouteTest() override { server.Stop(); }

    CTaskRoute* Push(CFeatureRoute& route)
    {
        CTaskRoute* task = new CTaskRoute(&server, route.GetType(), &route, AllRequests(route));
        server.GetPool().PushTask(task);
        return task;
    }

    bool WaitUntilIdle()
    {
        return ServeUntil([this] { return IsIdle(server.GetPool()); });
    }

    RoutingWorld world;
    ScopedManualClock clock{100.0};
    std::shared_ptr<ChainControl> control = std::make_shared<ChainControl>();
    CRouteServer server;
};
} // namespace

// A straight route of n segments is one update holding n segment updates.
TEST_F(CTaskRouteTest, DirectRouteIsOneUpdate)
{
    auto route = ChainRoute(kRouteTypeDirect, 4);
    RouteWatcher watcher(route.get());
    Push(*route);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(watcher.snapshots.size(), 1u);
    EXPECT_EQ(watcher.snapshots[0].states, (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(watcher.snapshots[0].links, (std::vector<size_t>{1, 1, 1, 0}));
}

// Ends that find no node: one final update without links, state routed.
TEST_F(CTaskRouteTest, RequestWithoutNodes)
{
    control->noNodes = true;
    auto route = ChainRoute(kRouteTypeVehicle, 2);
    RouteWatcher watcher(route.get());
    LogCapture log;
    Push(*route);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(watcher.snapshots.size(), 1u);
    EXPECT_EQ(watcher.snapshots[0].states, (std::vector<int32_t>{1, 0}));
    ASSERT_EQ(route->GetSegment(0)->GetLinks().size(), 1u);
    EXPECT_TRUE(route->GetSegment(0)->GetLinks()[0]->IsSet(kRouteLinkStraight));
    EXPECT_EQ(log.Find("Unable to find a start/end node").size(), 1u);
    EXPECT_EQ(control->partialRoutes.load(), 0);
}

// Every expansion takes 0.3 s: partial routes come at most once a second
// (the first at once), each request's final at once, and the next request
// starts its partial reports afresh.
TEST_F(CTaskRouteTest, PartialRoutesAtMostOncePerSecond)
{
    control->count = 25;
    control->stepTime = 0.3;
    auto route = ChainRoute(kRouteTypeVehicle, 3);
    RouteWatcher watcher(route.get());
    Push(*route);
    ASSERT_TRUE(WaitUntilIdle());

    const double stepsPerRequest = 24 * 0.3;
    double previousFinal = 0.0;
    for (int32_t segment = 0; segment < 2; ++segment)
    {
        std::vector<double> partials;
        double finalTime = -1.0;
        for (const RouteWatcher::Snapshot& snapshot : watcher.snapshots)
        {
            if (snapshot.states[size_t(segment)] == kRouteSegmentWaiting && finalTime < 0.0 &&
                (segment == 0 || snapshot.states[0] == kRouteSegmentRouted))
                partials.push_back(snapshot.time);
            else if (snapshot.states[size_t(segment)] == kRouteSegmentRouted && finalTime < 0.0)
            {
                finalTime = snapshot.time;
                EXPECT_EQ(snapshot.links[size_t(segment)], 24u);
            }
        }
        // The framework's own short waits move the manual clock a little too.
        const double begin = segment == 0 ? 100.0 : previousFinal;
        ASSERT_GE(partials.size(), 5u) << segment;
        EXPECT_NEAR(partials.front(), begin + 0.3, 0.05) << segment;
        for (size_t i = 1; i < partials.size(); ++i)
            EXPECT_GE(partials[i] - partials[i - 1], 1.0 - 1e-9) << segment << " " << i;
        EXPECT_NEAR(finalTime, begin + stepsPerRequest, 0.05) << segment;
        previousFinal = finalTime;
    }
    EXPECT_EQ(control->finalRoutes.load(), 2);
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{1, 1, 0}));
}

// A task cancelled during its search posts nothing after the step it is in;
// the partial route that step still makes is dropped with its links.
TEST_F(CTaskRouteTest, CancelDuringTheSearch)
{
    control->count = 20;
    control->blockAt = 5;
    auto route = ChainRoute(kRouteTypeVehicle, 2);
    RouteWatcher watcher(route.get());
    CTaskRoute* task = Push(*route);
    ASSERT_TRUE(ServeUntil([this] { return control->blocked.load(); }));
    ASSERT_EQ(watcher.snapshots.size(), 1u);
    EXPECT_EQ(watcher.snapshots[0].states, (std::vector<int32_t>{kRouteSegmentWaiting, 0}));
    EXPECT_EQ(control->partialRoutes.load(), 1);

    task->Cancel();
    NMainLoop::AdvanceClock(1.0);
    control->Open();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(control->partialRoutes.load(), 2);
    EXPECT_EQ(control->finalRoutes.load(), 0);
    EXPECT_EQ(watcher.snapshots.size(), 1u);
    EXPECT_EQ(route->GetSegment(0)->GetLinks().size(), 1u);
}
