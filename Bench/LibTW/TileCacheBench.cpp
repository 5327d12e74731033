// The disk tile cache's read path (find the row, read it on the render pool,
// decode the PNG, hand the image to the tile on the main thread) and write
// path (PNG encode, DELETE and INSERT) for batches of 256 tiles with 1, 4 and
// all workers, beside the same SELECT of the blob and PNG decode done
// directly on as many threads (the lower bound). Run with
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and compare the medians.
#include "CImageEncoder.h"
#include "CTile.h"
#include "CTileCacheDisk.h"
#include "CTileServer.h"
#include "NThread.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Three benchmarks time 256 tiles per iteration, all keyed by X = 0 to 255 with Y 0, Z 10 and
// tileset 1; the hand-written SQL must keep matching those keys. The two read benchmarks share one
// file, filled on first use, while the write benchmark works on its own. The cache benchmarks run
// on the tile server's render pool, whose thread limit each of them sets before its timed loop;
// the direct one starts its own threads.
constexpr int32_t kTiles = 256;

// A tile of smooth gradients and some noise: a PNG of a few tens of KiB,
// like a rendered map tile.
CImage MakeImage(int32_t seed)
{
    NData data(256 * 256 * 4);
    uint8_t* bytes = data.GetMutableBytes();
    uint32_t noise = uint32_t(seed) * 2654435761u + 1u;
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++)
        {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* pixel = bytes + (y * 256 + x) * 4;
            pixel[0] = uint8_t(x + seed);
            pixel[1] = uint8_t(y);
            // Blue takes its high four bits from x ^ y and its low two from the noise: x = 0x35
            // and y = 0x12 give 0x27, masked to 0x20, and noise with a top nibble of 0xB adds 3,
            // so 0x23.
            pixel[2] = uint8_t((x ^ y) & 0xF0) | uint8_t((noise >> 28) & 0x3);
            pixel[3] = 255;
        }
    return CImage(256, 256, 256 * 4, kCImageFormatRGBA32, data);
}

const std::string& GetCacheFile()
{
    // Built once per process by whichever read benchmark asks first, before its timed loop, so
    // filling the file is never measured.
    static const std::string path = []
    {
        const std::string folder = std::string(TW_BENCH_DATA) + "/TileCache";
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/Tiles.sq3";
        std::filesystem::remove(file);
        CTileCacheDisk disk;
        disk.Open(NFile(file.c_str()), false);
        for (int32_t i = 0; i < kTiles; i++)
            disk.WriteRow(CTileCacheKey(CTileLocation(i, 0, 10), 1), kTileOpaque,
                          CImageEncoder().EncodePNG(MakeImage(i), NUTI("public.png")), NData());
        return file;
    }();
    return path;
}

int32_t Workers(const benchmark::State& state)
{
    // 4 gives 4 workers; 0 stands for as many as the hardware reports.
    return state.range(0) > 0 ? int32_t(state.range(0)) : int32_t(std::thread::hardware_concurrency());
}

void BM_TileCacheRead(benchmark::State& state)
{
    CTileCacheDisk disk;
    disk.Open(NFile(GetCacheFile().c_str()), true);
    NThreadPoolLIFO* pool = GetTileServer()->GetRenderPool();
    pool->SetThreadLimit(Workers(state));
    for (auto _ : state)
    {
        std::vector<CTile*> tiles;
        for (int32_t i = 0; i < kTiles; i++)
        {
            CTile* tile = disk.FindTile(CTileCacheKey(CTileLocation(i, 0, 10), 1));
            // Every load is started before the wait below, so up to the thread limit can overlap.
            tile->StartLoading();
            tiles.push_back(tile);
        }
        pool->WaitForTasks(-1.0);
        for (CTile* tile : tiles)
        {
            if (!tile->IsComplete() || tile->HasAttribute(kTileFailed))
                state.SkipWithError("a tile was not read");
            tile->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTiles);
}

void BM_DirectRead(benchmark::State& state)
{
    const int32_t workers = Workers(state);
    const std::string& file = GetCacheFile();
    for (auto _ : state)
    {
        // Starting the threads, opening the connections and preparing the statements all fall
        // inside the timed iteration.
        std::vector<std::thread> threads;
        for (int32_t w = 0; w < workers; w++)
            threads.emplace_back(
                [w, workers, &file]()
                {
                    // Each thread has its own connection and statement, so the threads share only
                    // the path.
                    sqlite3* db = nullptr;
                    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                    sqlite3_stmt* statement = nullptr;
                    sqlite3_prepare_v2(db,
                                       "SELECT TILE FROM cache WHERE X=?1 AND Y=0 AND Z=10 AND TILESET=1;",
                                       -1, &statement, nullptr);
                    // The stride splits the tiles without overlap: with 4 workers, worker 1 reads
                    // 1, 5, 9 and so on to 253, 64 tiles.
                    for (int32_t i = w; i < kTiles; i += workers)
                    {
                        sqlite3_bind_int(statement, 1, i);
                        if (sqlite3_step(statement) == SQLITE_ROW)
                        {
                            // SQLite's blob pointer holds only until the statement is stepped or
                            // reset, so the decoding comes before the reset.
                            const NData blob(sqlite3_column_bytes(statement, 0),
                                             sqlite3_column_blob(statement, 0));
                            benchmark::DoNotOptimize(CImageEncoder().Decode(blob));
                        }
                        // A stepped statement must be reset before the next bind, which SQLite
                        // otherwise refuses.
                        sqlite3_reset(statement);
                    }
                    // Finalized first, because sqlite3_close fails with SQLITE_BUSY while a
                    // statement is open.
                    sqlite3_finalize(statement);
                    sqlite3_close(db);
                });
        for (std::thread& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kTiles);
}

void BM_TileCacheWrite(benchmark::State& state)
{
    const std::string file = std::string(TW_BENCH_DATA) + "/TileCache/Written.sq3";
    std::filesystem::remove(file);
    CTileCacheDisk disk;
    disk.Open(NFile(file.c_str()), false);
    GetTileServer()->GetRenderPool()->SetThreadLimit(Workers(state));
    // The images are made once, outside the timing, and the same tiles are queued in every
    // iteration; after the first, each write meets a row already stored under its key.
    std::vector<CTile*> tiles;
    for (int32_t i = 0; i < kTiles; i++)
    {
        auto* tile = new CTile(CTileLocation(i, 0, 10), 1);
        tile->SetAttributes(kTileOpaque, ~NBitfield(0));
        tile->SetImage(MakeImage(i));
        tile->SetComplete();
        tiles.push_back(tile);
    }
    for (auto _ : state)
    {
        for (CTile* tile : tiles)
            disk.QueueWrite(CTileCacheKey(*tile), tile);
        // Without this wait an iteration would time only the queueing, and the tiles could be
        // released below with writes still pending.
        GetTileServer()->GetRenderPool()->WaitForTasks(-1.0);
    }
    for (CTile* tile : tiles)
        tile->Release();
    state.SetItemsProcessed(state.iterations() * kTiles);
}
} // namespace

// Real time is used because the work runs on other threads, which the main thread's CPU time would
// miss.
BENCHMARK(BM_TileCacheRead)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectRead)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileCacheWrite)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
