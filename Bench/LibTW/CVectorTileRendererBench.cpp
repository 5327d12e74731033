// Vector tiles per second on one core at zooms 10, 13 and 16, on a synthetic
// grid city made by the MakeMapPack tool (100,000 road links, their land-use
// blocks and places: well over 100,000 features), drawn through the whole
// renderer pipeline (layer search, queries, geometry decode and projection
// through the shared feature cache, drawing, labels, pixel analysis and the
// hand-over) on the calling thread, the feature cache warmed by one pass
// first, as in a running map. Bench/vector-tiles.py runs it beside Mapnik.
//
// The pack is built once into the bench data folder.
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTile.h"
#include "CVectorTileRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kRoads = 100000;
constexpr double kOriginLatitude = 51.0;
constexpr double kOriginLongitude = -1.0;
constexpr double kSpacing = 0.001;

bool Run(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& argument : arguments)
        command += "'" + argument + "' ";
    return system((command + ">/dev/null 2>&1").c_str()) == 0;
}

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
        int64_t n = 2;
        while (2 * n * (n - 1) < kRoads)
            n++;
        f.size = double(n - 1) * kSpacing;
        std::filesystem::create_directories(folder);
        if (!std::filesystem::exists(folder + "/roads.geojson") &&
            !Run({TW_MAKEMAPPACK, "synthetic", folder, std::to_string(kRoads)}))
            return false;
        if (!std::filesystem::exists(pack) &&
            !Run({TW_MAKEMAPPACK, "pack", pack, "--identifier", "bench.vector", "--name", "Bench",
                  "--copyright", "Bench", "--info-url", "https://example.invalid/bench", "--region",
                  "City,bench.city", "--layer", "bench.tnet,Transport,Roads," + folder + "/roads.geojson",
                  "--layer", "bench.land,Land,Land," + folder + "/land.geojson", "--layer",
                  "bench.places,Places,Places," + folder + "/places.geojson"}))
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

void BM_VectorTile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the pack could not be built");
        return;
    }
    const int32_t zoom = int32_t(state.range(0));
    const std::vector<CTileLocation> tiles = CityTiles(zoom, fixture.size);
    CMapRegion* region = fixture.pack.GetRegions().front();
    auto render = [region](const CTileLocation& location, std::vector<VectorDrawStep>& trace)
    {
        CTile* tile = new CTile(location, 0, nullptr);
        auto* renderer = new CVectorTileRenderer(region, tile, true);
        renderer->SetTrace(&trace);
        renderer->Run();
        delete renderer;
        tile->Release();
    };
    // One pass first warms the feature cache, as a running map has it.
    std::vector<VectorDrawStep> warm;
    for (const CTileLocation& location : tiles)
        render(location, warm);
    int64_t rendered = 0;
    int64_t steps = 0;
    for (auto _ : state)
        for (const CTileLocation& location : tiles)
        {
            std::vector<VectorDrawStep> trace;
            render(location, trace);
            rendered++;
            steps += int64_t(trace.size());
        }
    state.counters["tiles/s"] = benchmark::Counter(double(rendered), benchmark::Counter::kIsRate);
    state.counters["features/tile"] =
        benchmark::Counter(double(steps) / double(std::max<int64_t>(rendered, 1)));
}
BENCHMARK(BM_VectorTile)->Arg(10)->Arg(13)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
