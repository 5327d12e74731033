// The select tool's hover road name (CRToolSelect::RoadNameAt) on the main
// thread: the 10 x 10 pixel square under the pointer, the transport query of
// the pack's layers, the decode of each road found and its nearest segment,
// over the synthetic grid city of 100,000 road links made by MakeMapPack, at
// zoom 15 in a 1280 x 800 map view. Beside it the bare transport query of the
// same squares (no decode, no distances), the lower bound. The goal is under
// 5 ms a lookup at the 95th percentile; p50 and p95 are reported as counters.
//
// The pack is built once into the bench data folder (shared with the vector
// tile benchmark). Run with
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and compare the medians.
#include "../../Tests/Graphics/FakeScene.h"
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CRLayerContent.h"
#include "CRToolSelect.h"
#include "CRToolsLayer.h"
#include "CVectorTileRenderer.h"
#include "SyntheticCity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kRoads = 100000;
constexpr double kOriginLatitude = 51.0;
constexpr double kOriginLongitude = -1.0;
constexpr double kSpacing = 0.001;
constexpr int32_t kZoom = 15;

// The city pack, a map view on a recording scene over it, and its select
// tool.
struct HoverBench
{
    CMapPack pack;
    FakeScene scene;
    std::unique_ptr<CMapView> view;
    CRToolSelect* tool = nullptr;
    std::vector<NPoint> points; // in the tool's coordinates
    CCoordinateRect squareOf(const NPoint& point) const
    {
        return tool->ViewRectToCoordinateRect(NRectangle(point.x - 5.0f, point.y - 5.0f, 10.0f, 10.0f));
    }

    bool Build()
    {
        const std::string folder = std::string(TW_BENCH_DATA) + "/Vector" + std::to_string(kRoads);
        const std::string packPath = folder + "/City.twmap";
        const double size = double(SyntheticGridLines(kRoads) - 1) * kSpacing;
        if (!MakeSyntheticCityPack(TW_MAKEMAPPACK, folder, kRoads, packPath, "bench.vector", "Bench"))
            return false;
        if (pack.Read(NFile(packPath.c_str())) != kNoErr || pack.GetRegions().empty())
            return false;

        view = std::make_unique<CMapView>();
        view->SetTool(kMapToolSelect);
        view->SetScene(&scene);
        view->SetViewSize(NRectangle(0.0f, 0.0f, 1280.0f, 800.0f));
        view->ShowCoordinate(CCoordinate(kOriginLatitude + size / 2, kOriginLongitude + size / 2), kZoom);
        view->SetMaps({&pack});
        const auto holder = view->GetRenderer()->GetContentLayer()->GetSubviews();
        auto* content = holder.empty() ? nullptr : dynamic_cast<CRLayerContent*>(holder.front());
        auto* tools =
            content != nullptr ? dynamic_cast<CRToolsLayer*>(content->GetLayer(kCRToolsLayerType)) : nullptr;
        tool = tools != nullptr ? dynamic_cast<CRToolSelect*>(tools->GetTool(kMapToolSelect)) : nullptr;
        if (tool == nullptr)
            return false;
        // Pointer positions over the whole view, off the grid's own steps.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                points.push_back(
                    CSceneView::ConvertPoint(NPoint(37.0f + 76.3f * x, 23.0f + 47.9f * y), nullptr, tool));
        return true;
    }
    ~HoverBench() { view.reset(); }
};

HoverBench& GetBench()
{
    static HoverBench bench;
    static const bool built = bench.Build();
    (void)built;
    return bench;
}

// The time of each iteration, for the percentiles.
struct Percentiles
{
    std::vector<double> seconds;
    void Report(benchmark::State& state)
    {
        if (seconds.empty())
            return;
        std::sort(seconds.begin(), seconds.end());
        auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, size_t(q * seconds.size()))]; };
        state.counters["p50_ms"] = at(0.50) * 1e3;
        state.counters["p95_ms"] = at(0.95) * 1e3;
    }
};

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_HoverRoadName(benchmark::State& state)
{
    HoverBench& bench = GetBench();
    if (bench.tool == nullptr)
    {
        state.SkipWithError("no benchmark data");
        return;
    }
    Percentiles times;
    size_t next = 0, named = 0;
    for (auto _ : state)
    {
        const double start = Now();
        const NString name = bench.tool->RoadNameAt(bench.points[next++ % bench.points.size()]);
        times.seconds.push_back(Now() - start);
        named += name.IsEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(name);
    }
    times.Report(state);
    state.counters["named"] = benchmark::Counter(double(named), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverRoadName)->Unit(benchmark::kMicrosecond);

void BM_HoverBareTransportQuery(benchmark::State& state)
{
    HoverBench& bench = GetBench();
    if (bench.tool == nullptr)
    {
        state.SkipWithError("no benchmark data");
        return;
    }
    std::vector<CMapLayer*> layers;
    for (CMapRegion* region : bench.pack.GetRegions())
        for (CMapLayer* layer : region->GetLayers())
            if (layer->GetKind() == kLayerKindTransport)
                layers.push_back(layer);
    const std::vector<int32_t> classes = RoadClassesAtZoom(kZoom);
    Percentiles times;
    size_t next = 0;
    int64_t roads = 0;
    for (auto _ : state)
    {
        const CCoordinateRect area = bench.squareOf(bench.points[next++ % bench.points.size()]);
        const double start = Now();
        for (CMapLayer* layer : layers)
            layer->FindTransport(area, classes,
                                 [&](const std::vector<TransportResult>& found)
                                 { roads += int64_t(found.size()); });
        times.seconds.push_back(Now() - start);
    }
    times.Report(state);
    state.counters["roads"] = benchmark::Counter(double(roads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverBareTransportQuery)->Unit(benchmark::kMicrosecond);
} // namespace
