// One guidance tick of the route navigator on a route of 10,000 links (a
// road of 100 km with a link every 10 m, the road name changing every 50
// links): the position moving along the route (window match), and the
// position jumping to a far part of the route (whole-route search). Goal:
// a tick under 2 ms. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include "CFeatureRoute.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CRouteLink.h"
#include "CRouteNavigator.h"
#include "CRouteSegment.h"
#include "CRouteServer.h"
#include "NDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kLinks = 10000;
constexpr double kStep = 10.0 / 71474.0; // 10 m of longitude at 50 N

CCoordinate At(double link) { return CCoordinate(50.0, 8.0 + link * kStep); }

std::unique_ptr<CFeatureRoute> MakeLongRoute()
{
    auto route = std::make_unique<CFeatureRoute>();
    auto* start = new CRouteSegment(At(0));
    std::vector<CRouteLink*> links;
    for (int i = 0; i < kLinks; ++i)
    {
        auto* link = new CRouteLink;
        NString road;
        road.Format("Road %d", i / 50);
        link->SetRoadName(road);
        link->SetPoints({At(i), At(i + 0.5), At(i + 1)});
        link->SetDistance(10.0);
        link->SetDuration(1.0);
        links.push_back(link);
    }
    start->SetLinks(links);
    start->SetState(kRouteSegmentRouted);
    route->InsertSegments({start, new CRouteSegment(At(kLinks))}, 0);
    return route;
}

struct Guidance
{
    Guidance() : route(MakeLongRoute()), device(nullptr, NDictionary()), navigator([] { return nullptr; })
    {
        navigator.SetRouteServer(&server);
        navigator.SetDevice(&device);
        navigator.SetRoute(route.get());
        navigator.Start();
        Move(1.25);
        navigator.Tick();
    }
    void Move(double link)
    {
        LocationFix fix;
        fix.flags = kLocationFixPosition;
        fix.position = CCoordinate(50.00001, At(link).GetLongitude());
        device.GetBeacon()->SetLocation(fix);
    }

    CRouteServer server;
    std::unique_ptr<CFeatureRoute> route;
    CLocationDevice device;
    CRouteNavigator navigator;
};

void BM_TickAlongTheRoute(benchmark::State& state)
{
    Guidance g;
    double link = 1.25;
    for (auto _ : state)
    {
        link += 0.3;
        if (link > kLinks - 100)
            link = 1.25;
        g.Move(link);
        g.navigator.Tick();
    }
    // The last tick matched the link under the position and guided along it
    // (no detour was asked for).
    if (g.navigator.GetCurrentLink() != int(link) || g.navigator.GetStatus().state != kNavigationInstruction)
        state.SkipWithError("the position was not matched to its link");
}
BENCHMARK(BM_TickAlongTheRoute)->Unit(benchmark::kMicrosecond);

void BM_TickJumpingAlongTheRoute(benchmark::State& state)
{
    Guidance g;
    bool far = false;
    for (auto _ : state)
    {
        far = !far;
        // Mid-link, so the link under the position is one.
        g.Move(far ? kLinks * 0.75 + 0.5 : kLinks * 0.25 + 0.5);
        g.navigator.Tick();
    }
    if (g.navigator.GetCurrentLink() != int(far ? kLinks * 0.75 : kLinks * 0.25) ||
        g.navigator.GetStatus().state != kNavigationInstruction)
        state.SkipWithError("the jump was not matched to its link");
}
BENCHMARK(BM_TickJumpingAlongTheRoute)->Unit(benchmark::kMicrosecond);
} // namespace
