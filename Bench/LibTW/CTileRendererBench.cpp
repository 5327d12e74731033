// Raster tiles per second through the renderer pipeline (layer search, the
// stored tile's blob read, PNG decode, drawing into the tile, pixel analysis
// and the main-thread hand-over) on 1, 4 and all cores, beside the lower
// bound: the same SQLite blob reads and PNG decodes done directly in a loop on
// as many threads. "Exact" tiles are stored in the layer; "Children" tiles are
// combined from their four stored children (four reads and decodes each, a
// 512-pixel composition and the halving).
//
// The main thread serves the workers' hand-overs while it waits, polling
// every 0.1 ms as a busy event loop would.
//
// The layer is built once by the MakeMapPack tool found beside this program.
#include "CImageEncoder.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CRasterTileRenderer.h"
#include "CTile.h"
#include "NListener.h"
#include "NThread.h"
#include "NThreadPoolLIFO.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Builds a raster layer from patterned PNG tiles, then measures batches of 256 tiles by two routes
// that read the same database. The fixture is built on first use, and both benchmarks skip when
// its ok flag is false. The pipeline queues one renderer task per tile and waits for as many
// completion messages, while the direct route shares the same tile numbers among plain threads.
// FirstColumn picks the stored columns or those that have only children, and must agree with the
// columns the fixture writes.
constexpr int32_t kZoom = 10;
constexpr int32_t kSide = 16; // tiles per side of each batch

std::string MakePNG(int32_t tileX, int32_t tileY)
{
    CImage image(256, 256, 1024, kCImageFormatRGBA32, NData(256 * 1024));
    uint8_t* p = image.GetData().GetMutableBytes();
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++, p += 4)
        {
            // The cast keeps the low 8 bits, and the tile numbers make the images differ: x = 10,
            // y = 5, tileX = 2 gives (30 + 34) ^ 5 = 69.
            p[0] = uint8_t((x * 3 + tileX * 17) ^ y);
            p[1] = uint8_t(y + ((x * y) >> 6) + tileY * 5);
            // Stripes 8 pixels wide: columns 8 to 15 are 200, while columns 0 to 7 take 40 + (x ^
            // tileY).
            p[2] = uint8_t(((x >> 3) & 1) != 0 ? 200 : 40 + (x ^ tileY));
            p[3] = 255;
        }
    const NData png = CImageEncoder().EncodePNG(image);
    // The size is passed explicitly because PNG data contains zero bytes.
    return std::string(reinterpret_cast<const char*>(png.GetBytes()), size_t(png.GetSize()));
}

void Write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // pack tool reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ProgramFolder()
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length; on
    // failure the current folder is used.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::filesystem::path(std::string(buffer, size_t(n))).parent_path().string() : ".";
}

// Exact tiles at zoom 10 in columns 0 to 15; children at zoom 11 under the
// zoom-10 columns 32 to 47.
struct Fixture
{
    Fixture()
    {
        // The process id keeps the folders of simultaneous runs apart.
        folder =
            (std::filesystem::temp_directory_path() / ("tw-tilerenderer-bench-" + std::to_string(getpid())))
                .string();
        for (int32_t y = 0; y < kSide; y++)
            for (int32_t x = 0; x < kSide; x++)
            {
                Write(folder + "/tiles/10/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                      MakePNG(x, y));
                for (int32_t c = 0; c < 4; c++)
                {
                    // Bit 0 of c picks the child's column and bit 1 its row: x = 3, y = 5, c = 2
                    // gives tile 70, 11. The direct benchmark repeats this mapping when it looks
                    // children up.
                    const int32_t cx = (32 + x) * 2 + (c & 1);
                    const int32_t cy = y * 2 + (c >> 1);
                    Write(folder + "/tiles/11/" + std::to_string(cx) + "/" + std::to_string(cy) + ".png",
                          MakePNG(cx, cy));
                }
            }
        const std::string pack = folder + "/Bench.twmap";
        const std::string command =
            ProgramFolder() + "/MakeMapPack pack " + pack +
            " --identifier map.bench.raster --name Bench --copyright Bench"
            " --info-url https://x.invalid --region Region,bench.region --layer raster,Raster,raster," +
            folder + "/tiles > /dev/null";
        // Returning early leaves ok false but the object complete, so the destructor still removes
        // the folder.
        if (system(command.c_str()) != 0)
            return;
        const std::string plist = pack + "/Contents/Resources/Region.twregion/Contents/Info.plist";
        std::string text;
        {
            std::ifstream in(plist);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string key = "<key>TWLayerIdentifier</key>";
        const size_t at = text.find(key);
        if (at == std::string::npos)
            return;
        // Inserting before an existing key keeps every key next to its value. The edit must come
        // before mapPack.Read, which would otherwise load the pack without these bounds.
        text.insert(at, "<key>TWLayerBounds</key><string>{{85.0, -180.0, 0}, {-85.0, 180.0, 0}}</string>");
        std::ofstream(plist, std::ios::trunc) << text;
        layerFile = pack + "/Contents/Resources/Region.twregion/Contents/Resources/Layers/raster.twdb";
        ok = mapPack.Read(NFile(pack.c_str())) == kNoErr && !mapPack.GetRegions().empty();
    }
    ~Fixture()
    {
        // With an error code, remove_all reports a failure there and does not throw it out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string folder;
    std::string layerFile;
    CMapPack mapPack;
    bool ok = false;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Out of line: inlined here, the virtual deletion through the reference
// count's base reads to GCC as freeing a pointer at an offset.
[[gnu::noinline]] void ReleaseTile(NRefCounted* tile) { tile->Release(); }

int32_t FirstColumn(bool children) { return children ? 32 : 0; }

class CompletionCounter : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message == kMsgTileComplete)
        {
            // The count goes up before the wake-up, so a waiter that checks again sees the new
            // value.
            count++;
            NThread::NotifyWaiters();
        }
    }
    std::atomic<int32_t> count{0};
};

void BM_RasterPipeline(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the layer could not be built");
        return;
    }
    const bool children = state.range(1) != 0;
    // The pool lives across iterations, so its set-up stays outside the timed loop.
    NThreadPoolLIFO pool;
    pool.SetThreadLimit(NIndex(state.range(0)));
    CMapRegion* region = fixture.mapPack.GetRegions().front();
    for (auto _ : state)
    {
        CompletionCounter counter;
        std::vector<CTile*> tiles;
        for (int32_t y = 0; y < kSide; y++)
            for (int32_t x = 0; x < kSide; x++)
            {
                CTile* tile = new CTile(CTileLocation(FirstColumn(children) + x, y, kZoom), 1);
                // The listener is attached before the task is queued; otherwise a quick worker
                // could complete the tile unheard, and the count would never reach 256.
                tile->AddListener(&counter);
                tiles.push_back(tile);
                pool.PushTask(new CRasterTileRenderer(region, tile, false));
            }
        NThread::WaitFor([&counter, &tiles] { return counter.count.load() == int32_t(tiles.size()); }, -1.0,
                         0.0001);
        for (CTile* tile : tiles)
        {
            // The counter ends with this iteration, so it is detached before the benchmark gives
            // up its reference to the tile.
            tile->RemoveListener(&counter);
            ReleaseTile(tile);
        }
    }
    state.counters["tiles/s"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
}

void BM_RasterDirect(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ok)
    {
        state.SkipWithError("the layer could not be built");
        return;
    }
    const bool children = state.range(1) != 0;
    const int32_t threads = int32_t(state.range(0));
    for (auto _ : state)
    {
        std::vector<std::thread> workers;
        // The thread number is captured by value, since t changes while the workers are starting.
        for (int32_t t = 0; t < threads; t++)
            workers.emplace_back(
                [&fixture, t, threads, children]
                {
                    // Each worker has its own connection, which never leaves its thread; that is
                    // what permits SQLITE_OPEN_NOMUTEX.
                    sqlite3* db = nullptr;
                    sqlite3_open_v2(fixture.layerFile.c_str(), &db,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
                    sqlite3_stmt* select = nullptr;
                    sqlite3_prepare_v2(db, "SELECT TILE FROM tiles WHERE X=?1 AND Y=?2 AND Z=?3", -1, &select,
                                       nullptr);
                    const CImageEncoder decoder;
                    // Workers take every threads-th tile: with 4 threads, worker 1 takes 1, 5, 9
                    // and so on to 253.
                    for (int32_t i = t; i < kSide * kSide; i += threads)
                    {
                        // Tile i = 37 is column 5, row 2 of the batch. For children that is column
                        // 37, whose child c = 3 is stored at 75, 5 in zoom 11.
                        const int32_t x = FirstColumn(children) + i % kSide;
                        const int32_t y = i / kSide;
                        for (int32_t c = 0; c < (children ? 4 : 1); c++)
                        {
                            sqlite3_bind_int(select, 1, children ? x * 2 + (c & 1) : x);
                            sqlite3_bind_int(select, 2, children ? y * 2 + (c >> 1) : y);
                            sqlite3_bind_int(select, 3, children ? kZoom + 1 : kZoom);
                            if (sqlite3_step(select) == SQLITE_ROW)
                            {
                                const NData data(sqlite3_column_bytes(select, 0),
                                                 sqlite3_column_blob(select, 0));
                                // Decoding finishes before the reset below, after which SQLite's
                                // blob pointer is no longer valid.
                                benchmark::DoNotOptimize(decoder.Decode(data));
                            }
                            // A statement that has been stepped must be reset before new values
                            // can be bound to it.
                            sqlite3_reset(select);
                        }
                    }
                    // The statement goes first, because sqlite3_close refuses to close a
                    // connection that still has one.
                    sqlite3_finalize(select);
                    sqlite3_close(db);
                });
        // Starting the threads, opening the database and joining are all inside the measured time.
        for (std::thread& worker : workers)
            worker.join();
    }
    state.counters["tiles/s"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
}

// Interleaved: the pipeline and its bound for each path and thread count.
void RegisterAll()
{
    // hardware_concurrency may return 0 when the number is unknown; 1 is used then.
    const int64_t all = int64_t(std::max(1u, std::thread::hardware_concurrency()));
    for (int64_t children : {0, 1})
        for (int64_t threads : {int64_t(1), int64_t(4), all})
        {
            // Real time is used for both because the work happens on other threads, which the main
            // thread's CPU time would not show.
            benchmark::RegisterBenchmark("BM_RasterPipeline", BM_RasterPipeline)
                ->Args({threads, children})
                ->ArgNames({"threads", "children"})
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_RasterDirect", BM_RasterDirect)
                ->Args({threads, children})
                ->ArgNames({"threads", "children"})
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
}

// Initialising this constant runs the registration before main starts; the comma expression only
// supplies its value.
const bool kRegistered = (RegisterAll(), true);
} // namespace
