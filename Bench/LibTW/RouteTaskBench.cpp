// A corner-to-corner route over the synthetic grid city (500 x 500
// crossings) calculated the way the application does it, by a route task on
// the route server's pool handing its partial and final routes to the main
// loop, beside the bare route finder stepping the same search on the
// calling thread. Reports the medians of interleaved rounds: the time to the
// first partial route on the main thread, the whole time, and the task's
// time over the bare search (the cost of the reports and hand-overs).
//
// The grid's road layer is the one the route finder benchmark makes in
// BenchData/Route<roads>; it is made here when missing.
#include "CFeatureRoute.h"
#include "CMapLayer.h"
#include "CNetworkNW.h"
#include "CRouteFinder.h"
#include "CRouteSegment.h"
#include "CRouteServer.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "NListener.h"
#include "NMainLoop.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int64_t kRoads = 499000;
constexpr int64_t kSide = 500;

struct GridLayer
{
    std::string bundle;
    bool ok = false;
};

const GridLayer& GetGridLayer()
{
    static const GridLayer grid = []
    {
        GridLayer g;
        const std::string folder = std::string(TW_BENCH_DATA) + "/Route" + std::to_string(kRoads);
        g.bundle = folder + "/Grid";
        const std::string layer = g.bundle + "/Contents/Resources/Layers/Roads.twdb";
        if (!std::filesystem::exists(layer))
        {
            std::filesystem::create_directories(g.bundle + "/Contents/Resources/Layers");
            // Fixed paths of the build tree only.
            const std::string tool = TW_MAKEMAPPACK;
            if (std::system(
                    ("'" + tool + "' synthetic '" + folder + "' " + std::to_string(kRoads)).c_str()) != 0 ||
                std::system(("'" + tool + "' layer Transport '" + folder + "/roads.geojson' '" + layer +
                             "' >/dev/null")
                                .c_str()) != 0)
                return g;
        }
        g.ok = true;
        return g;
    }();
    return grid;
}

std::unique_ptr<CMapLayer> OpenGridLayer()
{
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("grid.tnet.1"));
    description.SetValue(kMapLayerCategoryKey, NString("Transport"));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString("Roads"));
    return CMapLayer::CreateLayer(nullptr, NBundle(NFile(GetGridLayer().bundle.c_str())), NString("2.0"),
                                  description);
}

std::unique_ptr<CRouteNetwork> MakeNetwork(CMapLayer* layer)
{
    auto network = std::make_unique<CNetworkNW>();
    network->SetLayerFinder([layer](const CCoordinateRect&) { return std::vector<CMapLayer*>{layer}; });
    return network;
}

// Just inside the south-west and the north-east crossing.
CCoordinate Corner(bool far)
{
    const double offset = far ? double(kSide - 1) * 0.001 : 0.0;
    return CCoordinate(51.0 + offset + (far ? -0.00002 : 0.00002), -1.0 + offset + (far ? -0.00003 : 0.00003),
                       0.0);
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double BareSearch(CMapLayer* layer)
{
    const Clock::time_point begin = Clock::now();
    std::unique_ptr<CRouteNetwork> network = MakeNetwork(layer);
    CRouteFinder finder;
    finder.SetNetwork(network.get());
    finder.Start(Corner(false), Corner(true));
    while (finder.Step())
    {
    }
    const RouteLinkList links = finder.GetPath(kRoutePathFinal);
    benchmark::DoNotOptimize(links.size());
    finder.LogStatistics();
    return Seconds(begin, Clock::now());
}

// The times at which the route's segment was first waiting with links (a
// partial route) and routed.
class SegmentClock : public NListener
{
public:
    explicit SegmentClock(CFeatureRoute* route) : mRoute(route) { route->AddListener(this); }
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message != kMsgFeatureMoved)
            return;
        const int32_t state = mRoute->GetSegment(0)->GetState();
        if (state == kRouteSegmentWaiting && !partial)
        {
            partial = true;
            partialTime = Clock::now();
        }
        else if (state == kRouteSegmentRouted)
        {
            routed = true;
            routedTime = Clock::now();
        }
    }
    bool partial = false;
    bool routed = false;
    Clock::time_point partialTime;
    Clock::time_point routedTime;

private:
    CFeatureRoute* mRoute;
};

struct TaskTimes
{
    double firstPartial = 0.0;
    double total = 0.0;
    bool ok = false;
};

TaskTimes TaskSearch(CMapLayer* layer)
{
    CRouteServer server;
    server.SetNetworkFactory([layer] { return MakeNetwork(layer); });
    CFeatureRoute route;
    route.SetType(kRouteTypeVehicle);
    route.SetSegments({new CRouteSegment(Corner(false)), new CRouteSegment(Corner(true))});
    SegmentClock clock(&route);
    server.AddRoute(&route);
    // Straight to the calculation, without the second of delay.
    const Clock::time_point begin = Clock::now();
    server.OnTimer();
    TaskTimes times;
    times.ok = NMainLoop::RunUntil([&] { return clock.routed; }, 600.0);
    times.total = Seconds(begin, clock.routedTime);
    times.firstPartial = clock.partial ? Seconds(begin, clock.partialTime) : 0.0;
    server.Stop();
    return times;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_RouteTaskOnTheGrid(benchmark::State& state)
{
    if (!GetGridLayer().ok)
    {
        state.SkipWithError("no grid data");
        return;
    }
    std::unique_ptr<CMapLayer> layer = OpenGridLayer();
    BareSearch(layer.get()); // warms the page and geometry caches
    std::vector<double> bare, task, partial;
    for (auto _ : state)
    {
        bare.push_back(BareSearch(layer.get()));
        const TaskTimes times = TaskSearch(layer.get());
        if (!times.ok)
        {
            state.SkipWithError("the task did not finish");
            return;
        }
        task.push_back(times.total);
        partial.push_back(times.firstPartial);
    }
    state.counters["bare_s"] = Median(bare);
    state.counters["task_s"] = Median(task);
    state.counters["first_partial_s"] = Median(partial);
    state.counters["task/bare"] = Median(task) / Median(bare);
}
BENCHMARK(BM_RouteTaskOnTheGrid)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();
} // namespace
