// Pre-render tiles per second: zooms 0 to 8 of a synthetic grid city made by
// the MakeMapPack tool (100,000 road links with their land-use blocks and
// places) rendered into a fresh tile-cache file through the whole mode
// (tile stack, renderer pipeline on every core, PNG encoding, the file's
// rows, the per-zoom waits), with the PNG optimiser (optipng) off and on,
// beside the tile renderer's own speed on the very same tile locations: the
// vector renderer queued on the render pool and waited for, nothing stored.
// The three are registered interleaved; run with --benchmark_repetitions=5
// for medians. Goal: the pre-render without the optimiser within 1.5x of the
// renderer.
//
// The pack is built once into the bench data folder.
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTile.h"
#include "CTileCacheCreator.h"
#include "CTileRenderer.h"
#include "CTileServer.h"
#include "CTileStack.h"
#include "CVectorTileRenderer.h"
#include "NListener.h"
#include "NThread.h"
#include "ReferenceProgram.h"
#include "SyntheticCity.h"
#include "TempFolder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kRoads = 100000;

struct Fixture
{
    CMapPack pack;
    bool ok = false;
};

Fixture& GetFixture()
{
    static int argc = 1;
    static char name[] = "TarnwickAppBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = QCoreApplication::instance() != nullptr
                                               ? QCoreApplication::instance()
                                               : new QCoreApplication(argc, argv);
    (void)application;
    static Fixture fixture;
    static const bool built = [](Fixture& f)
    {
        const std::string folder = std::string(TW_BENCH_DATA) + "/PreRender" + std::to_string(kRoads);
        const std::string pack = folder + "/City.twmap";
        if (!MakeSyntheticCityPack(TW_MAKEMAPPACK, folder, kRoads, pack, "map.road.bench.city", "Bench City"))
            return false;
        f.ok = f.pack.Read(NFile(pack.c_str())) == kNoErr && !f.pack.GetRegions().empty();
        CTileStack::SetDefaultLoaderFactory(CreateTileRendererLoader);
        return f.ok;
    }(fixture);
    (void)built;
    return fixture;
}

// The locations the mode renders: zooms 0 to 8 of the pack's bounds.
std::vector<CTileLocation> PackTiles(CMapPack& pack)
{
    std::vector<CTileLocation> tiles;
    CTileServer* server = GetTileServer();
    for (int32_t zoom = 0; zoom <= kTileCacheLastZoom; zoom++)
    {
        const NRectangle rect = server->GetTileRect(pack.GetBounds(), zoom);
        for (int32_t y = int32_t(std::floor(rect.GetMinY() / 256.0f));
             y <= int32_t(std::floor(rect.GetMaxY() / 256.0f)); y++)
            for (int32_t x = int32_t(std::floor(rect.GetMinX() / 256.0f));
                 x <= int32_t(std::floor(rect.GetMaxX() / 256.0f)); x++)
                tiles.push_back(CTileLocation(x, y, zoom));
    }
    return tiles;
}

class CompletionCounter : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message == kMsgTileComplete)
            count++;
    }
    std::atomic<int32_t> count{0};
};

void BM_Renderer(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the pack could not be built");
        return;
    }
    const std::vector<CTileLocation> locations = PackTiles(fixture.pack);
    CMapRegion* region = fixture.pack.GetRegions().front();
    int64_t rendered = 0;
    for (auto _ : state)
    {
        CompletionCounter counter;
        std::vector<CTile*> tiles;
        for (const CTileLocation& location : locations)
        {
            auto* tile = new CTile(location, 1);
            tile->AddListener(&counter);
            tiles.push_back(tile);
            GetTileServer()->QueueRender(new CVectorTileRenderer(region, tile, false));
        }
        NThread::WaitFor([&] { return counter.count.load() == int32_t(tiles.size()); }, -1.0, 0.0001);
        for (CTile* tile : tiles)
        {
            tile->RemoveListener(&counter);
            tile->Release();
        }
        rendered += int64_t(tiles.size());
    }
    state.counters["tiles/s"] = benchmark::Counter(double(rendered), benchmark::Counter::kIsRate);
}

void BM_PreRender(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the pack could not be built");
        return;
    }
    const bool optimise = state.range(0) != 0;
    const NString optimiser = optimise ? CTileCacheCreator::FindOptimiser() : NString();
    if (optimise && optimiser.IsEmpty())
    {
        state.SkipWithError("optipng is not installed");
        return;
    }
    TempFolder folder;
    int64_t stored = 0;
    for (auto _ : state)
    {
        CTileCacheCreator creator;
        creator.SetWindow(nullptr);
        creator.SetMapPacks({&fixture.pack});
        creator.SetOptimiser(optimiser);
        creator.SetTarget(folder.File("Tiles.sq3"));
        if (creator.CreateTileCache() != kNoErr)
        {
            state.SkipWithError("the pre-render failed");
            return;
        }
        stored += creator.GetStoredTiles();
    }
    state.counters["tiles/s"] = benchmark::Counter(double(stored), benchmark::Counter::kIsRate);
}

// Interleaved: the renderer, the mode without and with the optimiser.
void RegisterAll()
{
    benchmark::RegisterBenchmark("BM_Renderer", BM_Renderer)->UseRealTime()->Unit(benchmark::kMillisecond);
    for (int64_t optimise : {0, 1})
        benchmark::RegisterBenchmark("BM_PreRender", BM_PreRender)
            ->Arg(optimise)
            ->ArgName("optimiser")
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = (RegisterAll(), true);
} // namespace
