#include "CRouteServer.h"
#include "CTaskRoute.h"
#include "Geodesy.h"
#include "LogCapture.h"
#include "NPreferences.h"
#include "RouteServerSupport.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<CCoordinate> kThreePoints = {CCoordinate(51.4923, -0.1297, 0.0),
                                               CCoordinate(51.4923, -0.1277, 0.0),
                                               CCoordinate(51.4953, -0.1237, 0.0)};

bool IsRouted(const CFeatureRoute& route)
{
    return SegmentStates(route) == std::vector<int32_t>{kRouteSegmentRouted, kRouteSegmentRouted, 0};
}

// Waits, without serving the main loop, until a worker waits for it.
bool WaitForMainThreadCall()
{
    return SpinUntil([] { return NMainLoop::GetQueueSize() > 0; });
}

class CRouteServerTest : public ::testing::Test
{
protected:
    // A straight route handed to the server, its task started at once.
    static std::unique_ptr<CFeatureRoute> StartStraightRoute(CRouteServer& server)
    {
        auto route = MakeTestRoute(kRouteTypeDirect, kThreePoints);
        server.AddRoute(route.get());
        server.OnTimer();
        EXPECT_EQ(SegmentStates(*route),
                  (std::vector<int32_t>{kRouteSegmentWaiting, kRouteSegmentWaiting, 0}));
        return route;
    }

    RoutingWorld world;
    ScopedManualClock clock{100.0};
};

// A server whose tasks route over chain networks.
class CRouteServerNetworkTest : public CRouteServerTest
{
protected:
    CRouteServerNetworkTest()
    {
        server.SetNetworkFactory([this] { return std::make_unique<ChainNetwork>(control); });
    }
    ~CRouteServerNetworkTest() override { server.Stop(); }

    // A road route through the chain's nodes, handed to the server, once its
    // first task waits at the gate (null when it never does).
    std::unique_ptr<CFeatureRoute> StartBlockedRoute(const std::vector<int64_t>& nodes)
    {
        std::vector<CCoordinate> points;
        for (int64_t node : nodes)
            points.push_back(ChainNetwork::Position(node));
        auto route = MakeTestRoute(kRouteTypeVehicle, points);
        server.AddRoute(route.get());
        NMainLoop::RunFor(kRouteServerDelay);
        if (!ServeUntil([this] { return control->blocked.load(); }))
            return nullptr;
        return route;
    }

    std::shared_ptr<ChainControl> control = std::make_shared<ChainControl>();
    CRouteServer server;
};
} // namespace

TEST_F(CRouteServerTest, Preferences)
{
    NPreferences* preferences = NPreferences::Get();
    for (const char* key :
         {kPrefRouteServerDefaultType, kPrefRouteServerDefaultTarget, kPrefRouteServerDefaultHazards})
        preferences->RemoveValue(key);
    EXPECT_EQ(CRouteServer::GetDefaultType(), kRouteTypeAuto);
    EXPECT_EQ(CRouteServer::GetDefaultTarget(), uint32_t('time'));
    EXPECT_EQ(CRouteServer::GetDefaultHazards(), kRouteHazardsDefault);

    preferences->SetValue(kPrefRouteServerDefaultType, int32_t(kRouteTypeDirect));
    preferences->SetValue(kPrefRouteServerDefaultTarget, int32_t('dist'));
    preferences->SetValue(kPrefRouteServerDefaultHazards, int32_t(3));
    EXPECT_EQ(GetRouteServer()->GetDefaultType(), kRouteTypeDirect);
    EXPECT_EQ(GetRouteServer()->GetDefaultTarget(), uint32_t('dist'));
    EXPECT_EQ(GetRouteServer()->GetDefaultHazards(), 3u);

    // A target that prices nothing is not taken: routes are timed.
    LogCapture log;
    preferences->SetValue(kPrefRouteServerDefaultTarget, int32_t(0));
    EXPECT_EQ(CRouteServer::GetDefaultTarget(), uint32_t('time'));
    EXPECT_EQ(log.Find("unknown route target 0x00000000, routing by time").size(), 1u);
    for (const char* key :
         {kPrefRouteServerDefaultType, kPrefRouteServerDefaultTarget, kPrefRouteServerDefaultHazards})
        preferences->RemoveValue(key);
}

// Three changes within a second start one task, one second after the last;
// a straight route gets one link per segment.
TEST_F(CRouteServerTest, DebouncesChanges)
{
    auto route = MakeTestRoute(kRouteTypeDirect, kThreePoints);
    RouteWatcher watcher(route.get());
    CRouteServer server;
    server.AddRoute(route.get());
    NMainLoop::RunFor(0.5);
    route->GetRoutePoint(1)->SetCoordinate(CCoordinate(51.4924, -0.1277, 0.0));
    NMainLoop::RunFor(0.5);
    route->GetRoutePoint(2)->SetCoordinate(CCoordinate(51.4954, -0.1237, 0.0));
    // Each move changes two segments: the queue repeats the route.
    EXPECT_GE(server.GetQueue().size(), 3u);
    for (CFeatureRoute* queued : server.GetQueue())
        EXPECT_EQ(queued, route.get());
    NMainLoop::RunFor(0.99);
    EXPECT_EQ(server.GetStartedTaskCount(), 0);
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{0, 0, 0}));

    NMainLoop::RunFor(0.01);
    EXPECT_EQ(server.GetStartedTaskCount(), 1);
    ASSERT_TRUE(ServeUntil([&] { return IsRouted(*route); }));
    EXPECT_EQ(server.GetStartedTaskCount(), 1);
    EXPECT_TRUE(server.GetQueue().empty());
    EXPECT_TRUE(server.GetTasks().empty());
    ASSERT_FALSE(watcher.snapshots.empty());
    EXPECT_DOUBLE_EQ(watcher.snapshots.back().time, 102.0);
    // The server's own change is not heard as a new one.
    EXPECT_FALSE(server.IsTimerActive());
    for (NIndex i = 0; i < 2; ++i)
    {
        const std::vector<CRouteLink*>& links = route->GetSegment(i)->GetLinks();
        ASSERT_EQ(links.size(), 1u);
        const std::vector<CCoordinate> ends = {route->GetRoutePoint(i)->GetCoordinate(),
                                               route->GetRoutePoint(i + 1)->GetCoordinate()};
        EXPECT_EQ(links[0]->GetPoints(), ends);
        EXPECT_DOUBLE_EQ(links[0]->GetDistance(), GetPathDistance(ends));
    }

    // Routed segments are not calculated again.
    server.ScheduleRoute(route.get());
    NMainLoop::RunFor(2.0);
    EXPECT_EQ(server.GetStartedTaskCount(), 1);
    server.Stop();
}

// Types no task calculates leave the segments straight; so does a route of
// one point.
TEST_F(CRouteServerTest, RoutesWithoutWork)
{
    auto other = MakeTestRoute(kRouteTypeAuto, kThreePoints);
    auto single = MakeTestRoute(kRouteTypeDirect, {kThreePoints[0]});
    CRouteServer server;
    server.AddRoute(other.get());
    server.AddRoute(single.get());
    NMainLoop::RunFor(2.0);
    EXPECT_EQ(server.GetStartedTaskCount(), 0);
    EXPECT_EQ(SegmentStates(*other), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(SegmentStates(*single), (std::vector<int32_t>{0}));
}

// Removing a route, or destroying it, stops listening and drops it from the
// queue; later changes of a removed route are not heard.
TEST_F(CRouteServerTest, RemovedRoutesLeaveTheQueue)
{
    auto kept = MakeTestRoute(kRouteTypeDirect, kThreePoints);
    auto removed = MakeTestRoute(kRouteTypeDirect, kThreePoints);
    auto destroyed = MakeTestRoute(kRouteTypeDirect, kThreePoints);
    CRouteServer server;
    server.AddRoute(kept.get());
    server.AddRoute(removed.get());
    server.AddRoute(destroyed.get());
    server.ScheduleRoute(removed.get());
    server.RemoveRoute(removed.get());
    destroyed.reset();
    EXPECT_EQ(server.GetQueue(), std::vector<CFeatureRoute*>{kept.get()});
    EXPECT_FALSE(server.IsListeningTo(removed.get()));
    removed->GetRoutePoint(0)->SetCoordinate(CCoordinate(51.4925, -0.1297, 0.0));
    EXPECT_EQ(server.GetQueue(), std::vector<CFeatureRoute*>{kept.get()});

    NMainLoop::RunFor(kRouteServerDelay);
    ASSERT_TRUE(ServeUntil([&] { return IsRouted(*kept); }));
    EXPECT_EQ(server.GetStartedTaskCount(), 1);
    EXPECT_EQ(SegmentStates(*removed), (std::vector<int32_t>{0, 0, 0}));
}

// A route taken away while it is calculated (and not deleted) is left with
// straight segments, never waiting ones; the dropped task changes nothing.
TEST_F(CRouteServerTest, RemovedRouteIsLeftStraight)
{
    CRouteServer server;
    auto route = StartStraightRoute(server);
    server.RemoveRoute(route.get());
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{0, 0, 0}));
    ASSERT_TRUE(ServeUntil([&server] { return IsIdle(server.GetPool()); }));
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(route->GetSegment(0)->GetLinks()[0]->IsSet(kRouteLinkStraight));
}

// Stop cancels a task that waits for the main thread and waits for it
// without a deadlock: the wait serves the task's call, whose update is
// dropped. The segments it left waiting are routed by the next pass.
TEST_F(CRouteServerTest, StopServesTasksWaitingForTheMainThread)
{
    CRouteServer server;
    auto route = StartStraightRoute(server);
    ASSERT_TRUE(WaitForMainThreadCall());
    ASSERT_EQ(server.GetTasks().size(), 1u);

    server.Stop();
    EXPECT_TRUE(server.GetTasks().empty());
    EXPECT_EQ(server.GetPool().GetThreadCount(), 0);
    EXPECT_EQ(NMainLoop::GetQueueSize(), 0);
    EXPECT_FALSE(server.IsTimerActive());
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{kRouteSegmentWaiting, kRouteSegmentWaiting, 0}));
    EXPECT_EQ(route->GetSegment(0)->GetLinks().size(), 1u);
    EXPECT_TRUE(route->GetSegment(0)->GetLinks()[0]->IsSet(kRouteLinkStraight));

    server.ScheduleRoute(route.get());
    NMainLoop::RunFor(kRouteServerDelay);
    ASSERT_TRUE(ServeUntil([&] { return IsRouted(*route); }));
    EXPECT_EQ(server.GetStartedTaskCount(), 2);
}

// A change while a task runs cancels it. The segment it was still to route
// stays waiting, and the next pass routes it with the changed one: every
// segment ends routed.
TEST_F(CRouteServerNetworkTest, WaitingSegmentsOfACancelledTaskAreRoutedAgain)
{
    control->count = 12;
    control->blockAt = 4;
    auto route = StartBlockedRoute({0, 5, 11});
    ASSERT_TRUE(route != nullptr);
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{kRouteSegmentWaiting, kRouteSegmentWaiting, 0}));
    ASSERT_EQ(server.GetTasks().size(), 1u);

    route->GetRoutePoint(0)->SetCoordinate(ChainNetwork::Position(1));
    EXPECT_TRUE(server.GetTasks().empty());
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{0, kRouteSegmentWaiting, 0}));
    // The step it is in ends after a second: its partial route is still
    // posted, and dropped with its links.
    NMainLoop::AdvanceClock(1.0);
    const int32_t partials = control->partialRoutes.load();
    control->Open();
    ASSERT_TRUE(ServeUntil([&] { return control->partialRoutes.load() > partials; }));

    NMainLoop::RunFor(kRouteServerDelay);
    ASSERT_TRUE(ServeUntil([&] { return IsRouted(*route); }));
    EXPECT_EQ(server.GetStartedTaskCount(), 2);
    EXPECT_EQ(route->GetSegment(0)->GetLinks().size(), 11u);
    EXPECT_EQ(route->GetSegment(1)->GetLinks().size(), 11u);
}

// A task stays listed until its last request is done, although every
// request's final route is applied at once: a change after the first
// request still cancels the task, and only the segment it had not routed
// is calculated again.
TEST_F(CRouteServerNetworkTest, TaskStaysListedUntilItsLastRequest)
{
    control->count = 6;
    control->blockAtRequest = 1;
    auto route = StartBlockedRoute({0, 5, 10});
    ASSERT_TRUE(route != nullptr);
    EXPECT_EQ(SegmentStates(*route), (std::vector<int32_t>{kRouteSegmentRouted, kRouteSegmentWaiting, 0}));
    ASSERT_EQ(server.GetTasks().size(), 1u);

    route->GetRoutePoint(2)->SetCoordinate(ChainNetwork::Position(9));
    EXPECT_TRUE(server.GetTasks().empty());
    control->Open();
    NMainLoop::RunFor(kRouteServerDelay);
    ASSERT_TRUE(ServeUntil([&] { return IsRouted(*route); }));
    EXPECT_EQ(server.GetStartedTaskCount(), 2);
    // Two requests by the first task, one by the second.
    EXPECT_EQ(control->requests.load(), 3);
}
