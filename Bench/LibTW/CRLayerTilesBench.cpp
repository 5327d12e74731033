// The tiles layer at a 3840 x 2160 view (about 150 tiles): one Refresh over
// tiles that are already rendered, and the number of tile views after 1,000
// pans across the map (the count after the first screen beside it).
#include "../../Tests/Graphics/FakeScene.h"
#include "CMapPack.h"
#include "CRLayerTiles.h"
#include "CTile.h"

#include <benchmark/benchmark.h>
#include <map>

namespace
{
// Synchronous tiles of one pack: a see-through top tile over an opaque one.
struct BenchTiles
{
    FakeScene scene;
    CMapPack pack;
    // The pan benchmark moves this rectangle directly; the layer sees the change because the
    // host's callback returns the current value each time it is called.
    CRTilesViewport viewport{14, NRectangle(-1000000, -1000000, 4194304, 4194304),
                             NRectangle(1000000, 1000000, 3840, 2160)};
    // Holds the creation reference of each tile, so a later request for the same location and
    // tileset gets the same finished tile.
    std::map<std::pair<CTileLocation, int32_t>, CTile*> tiles;
    CRLayerTiles* layer = nullptr;

    BenchTiles()
    {
        CRTilesHost host;
        host.viewport = [this] { return viewport; };
        host.maps = [this] { return std::vector<CMapPack*>{&pack}; };
        host.source = [this](const CTileLocation& location)
        {
            TileGroup group;
            group.pack = &pack;
            for (int32_t tileset : {1, 2})
            {
                // A new key yields a null pointer, and the reference lets the new tile be stored
                // in place.
                CTile*& tile = tiles[{location, tileset}];
                if (tile == nullptr)
                {
                    tile = new CTile(location, tileset);
                    tile->SetBackground(NColor(0.5f, 0.5f, 0.5f, tileset == 1 ? 1.0f : 0.5f));
                    tile->SetComplete();
                }
                // One more reference goes out with each group; the map's own is released only in
                // the destructor.
                tile->Retain();
                group.tiles.push_back(tile);
            }
            return std::vector<TileGroup>{group};
        };
        layer = new CRLayerTiles(&scene, host);
        scene.GetRootView()->AddSubview(layer);
        // The pan benchmark reads its first count straight after construction, so these calls have
        // to load the first screen without a Refresh.
        layer->MapsChanged();
        layer->ZoomChanged();
    }
    ~BenchTiles()
    {
        // The layer leaves the scene first, while the map still holds its references to the tiles.
        scene.GetRootView()->RemoveSubview(layer, true);
        for (auto& [key, tile] : tiles)
            tile->Release();
    }
};

void BM_RefreshAt4K(benchmark::State& state)
{
    BenchTiles bench;
    for (auto _ : state)
        bench.layer->Refresh();
    state.counters["tiles"] = double(bench.layer->GetTileViewCount());
}
BENCHMARK(BM_RefreshAt4K)->Unit(benchmark::kMicrosecond);

void BM_ViewsAfterThousandPans(benchmark::State& state)
{
    for (auto _ : state)
    {
        BenchTiles bench;
        double first = double(bench.layer->GetTileViewCount());
        for (int pan = 0; pan < 1000; pan++)
        {
            bench.viewport.visible.origin.x += 131.0f;
            // Moves 25 steps one way and 25 back, so y strays by at most 25 * 77 = 1925 and
            // returns every 50 pans, while x travels 131,000 in all.
            bench.viewport.visible.origin.y += (pan % 50 < 25) ? 77.0f : -77.0f;
            bench.layer->Refresh();
        }
        state.counters["first"] = first;
        state.counters["after"] = double(bench.layer->GetTileViewCount());
        // A ratio well above 1 would mean that views of tiles left behind pile up.
        state.counters["ratio"] = double(bench.layer->GetTileViewCount()) / first;
    }
}
// Building and tearing down the scene fall inside the timed loop, so the time is not that of the
// pans alone.
BENCHMARK(BM_ViewsAfterThousandPans)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
