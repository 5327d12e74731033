// Vector tiles per second per core at zooms 10, 13 and 16, on a synthetic
// grid city made by the MakeMapPack tool (100,000 road links, their land-use
// blocks and places: well over 100,000 features), drawn through the whole
// renderer pipeline (layer search, queries, geometry decode and projection
// through the shared feature cache, drawing, labels, pixel analysis and the
// hand-over), the feature cache warmed by one pass first, as in a running map.
// BM_VectorTile draws on 1 or 4 worker threads at once while the main thread
// takes the hand-overs, as the map does, and reports tiles per second per
// worker; BM_VectorTilePhases draws on the calling thread with the renderer's
// phase timer set and reports the time per tile in query, decode and project,
// draw, labels and the rest (pixel analysis, hand-over, set-up).
// Bench/vector-tiles.py runs them beside Mapnik.
//
// The pack is built once into the bench data folder.
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTile.h"
#include "CVectorTileRenderer.h"
#include "SyntheticCity.h"

#include <benchmark/benchmark.h>

#include "NMainLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int64_t kRoads = 100000;
constexpr double kOriginLatitude = 51.0;
constexpr double kOriginLongitude = -1.0;
constexpr double kSpacing = 0.001;

struct Fixture
{
    CMapPack pack;
    bool ok = false;
    double size = 0.0;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    static const bool built = [](Fixture& f)
    {
        const std::string folder = std::string(TW_BENCH_DATA) + "/Vector" + std::to_string(kRoads);
        const std::string pack = folder + "/City.twmap";
        f.size = double(SyntheticGridLines(kRoads) - 1) * kSpacing;
        if (!MakeSyntheticCityPack(TW_MAKEMAPPACK, folder, kRoads, pack, "bench.vector", "Bench"))
            return false;
        f.ok = f.pack.Read(NFile(pack.c_str())) == kNoErr && !f.pack.GetRegions().empty();
        return f.ok;
    }(fixture);
    (void)built;
    return fixture;
}

// Tiles of the zoom inside the city, spread over it.
std::vector<CTileLocation> CityTiles(int32_t zoom, double size)
{
    std::vector<CTileLocation> tiles;
    const double n = double(1 << zoom);
    auto column = [n](double lon) { return int32_t((lon + 180.0) / 360.0 * n); };
    auto row = [n](double lat)
    {
        const double r = lat * M_PI / 180.0;
        return int32_t((1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / M_PI) / 2.0 * n);
    };
    const int steps = 4;
    for (int a = 0; a < steps; a++)
        for (int b = 0; b < steps; b++)
        {
            const CTileLocation t(column(kOriginLongitude + size * (a + 0.5) / steps),
                                  row(kOriginLatitude + size * (b + 0.5) / steps), zoom);
            if (std::find(tiles.begin(), tiles.end(), t) == tiles.end())
                tiles.push_back(t);
        }
    return tiles;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Render(CMapRegion* region, const CTileLocation& location, VectorPhaseTimes* times)
{
    CTile* tile = new CTile(location, 0, nullptr);
    auto* renderer = new CVectorTileRenderer(region, tile, true);
    renderer->SetPhaseTimes(times);
    renderer->Run();
    delete renderer;
    tile->Release();
}

// Draws on `threads` workers, each the whole tile list `rounds` times, while
// this thread serves the hand-overs; returns the wall time. With `times` set
// (one per worker) each worker adds up its phase times.
double RenderOnWorkers(CMapRegion* region, const std::vector<CTileLocation>& tiles, int threads, int rounds,
                       std::vector<VectorPhaseTimes>* times = nullptr)
{
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    const double start = Now();
    for (int t = 0; t < threads; t++)
        workers.emplace_back(
            [&, t]
            {
                VectorPhaseTimes* mine = times != nullptr ? &(*times)[size_t(t)] : nullptr;
                for (int r = 0; r < rounds; r++)
                    for (size_t i = 0; i < tiles.size(); i++)
                        Render(region, tiles[(i + size_t(t) * 5) % tiles.size()], mine);
                finished++;
                NMainLoop::WakeUp();
            });
    NMainLoop::RunUntil([&] { return finished.load() == threads; });
    const double elapsed = Now() - start;
    for (std::thread& worker : workers)
        worker.join();
    return elapsed;
}

void BM_VectorTile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the pack could not be built");
        return;
    }
    const int32_t zoom = int32_t(state.range(0));
    const int threads = int(state.range(1));
    const std::vector<CTileLocation> tiles = CityTiles(zoom, fixture.size);
    CMapRegion* region = fixture.pack.GetRegions().front();
    constexpr int kRounds = 4;
    RenderOnWorkers(region, tiles, threads, 1);
    int64_t rendered = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double elapsed = RenderOnWorkers(region, tiles, threads, kRounds);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        rendered += int64_t(threads) * kRounds * int64_t(tiles.size());
    }
    state.counters["tiles/s"] = double(rendered) / seconds;
    state.counters["tiles/s/core"] = double(rendered) / seconds / threads;
}
BENCHMARK(BM_VectorTile)
    ->ArgsProduct({{10, 13, 16}, {1, 4}})
    ->ArgNames({"zoom", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_VectorTilePhases(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the pack could not be built");
        return;
    }
    const int32_t zoom = int32_t(state.range(0));
    const int threads = int(state.range(1));
    const std::vector<CTileLocation> tiles = CityTiles(zoom, fixture.size);
    CMapRegion* region = fixture.pack.GetRegions().front();
    RenderOnWorkers(region, tiles, threads, 1);
    std::vector<VectorPhaseTimes> times(static_cast<size_t>(threads));
    int64_t rendered = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double elapsed = RenderOnWorkers(region, tiles, threads, 1, &times);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        rendered += int64_t(threads) * int64_t(tiles.size());
    }
    // Milliseconds of one core per tile.
    VectorPhaseTimes sum;
    for (const VectorPhaseTimes& t : times)
    {
        sum.query += t.query;
        sum.decode += t.decode;
        sum.draw += t.draw;
        sum.labels += t.labels;
    }
    const double n = double(std::max<int64_t>(rendered, 1));
    const double total = seconds * threads * 1e3 / n;
    state.counters["query_ms"] = double(sum.query) * 1e-6 / n;
    state.counters["decode_ms"] = double(sum.decode) * 1e-6 / n;
    state.counters["draw_ms"] = double(sum.draw) * 1e-6 / n;
    state.counters["labels_ms"] = double(sum.labels) * 1e-6 / n;
    state.counters["other_ms"] = total - double(sum.query + sum.decode + sum.draw + sum.labels) * 1e-6 / n;
    state.counters["total_ms"] = total;
}
BENCHMARK(BM_VectorTilePhases)
    ->ArgsProduct({{10, 13, 16}, {1, 4}})
    ->ArgNames({"zoom", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
} // namespace
