// Random 4 KiB reads through block files beside pread on the unpacked file,
// and R-tree searches beside SQLite's own R*Tree on the same rectangles.
#include "CBlockFile.h"
#include "CRTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Sets two storage structures beside a known yardstick on the same generated data. The file
// benchmarks take their files from GetFiles, which writes a plain file and its block file on first
// use, and the random ones read them at the offsets of MakeOffsets. The R-tree benchmarks take
// rectangles from GetRects and windows from MakeQueries, and fill a CRTree and an SQLite table
// with the same identifiers. Fixed seeds make the data alike from run to run, and the search and
// read benchmarks prepare it before their timed loops.
constexpr uint32_t kReadSize = 4096;
// 32 MiB, exactly 8,192 reads of kReadSize. MakeOffsets and the sequential benchmark count on it
// being a whole multiple.
constexpr uint64_t kFileSize = uint64_t(32) << 20;

std::string GetFolder()
{
    // Emptied once per process, on first use, so files of an earlier run are never measured. Doing
    // this on each call would delete files already made.
    static const std::string sFolder = []
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-storage").string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }();
    return sFolder;
}

// Map-like content: rows of text and numbers that zlib packs to about a third.
std::string MakeCompressible()
{
    std::mt19937 random(7);
    std::string data;
    data.reserve(kFileSize);
    while (data.size() < kFileSize)
        data += "feature " + std::to_string(random() % 100000) + " name Street " +
                std::to_string(random() % 977) + " x=" + std::to_string(int32_t(random())) + "\n";
    // The last row usually runs past the end; the cut gives exactly kFileSize bytes, which the
    // offsets rely on.
    data.resize(kFileSize);
    return data;
}

// Random bytes: every block is stored raw.
std::string MakeIncompressible()
{
    std::mt19937_64 random(8);
    std::string data(kFileSize, '\0');
    // Eight bytes a turn; kFileSize is a multiple of 8, so no zero bytes are left at the end.
    for (size_t i = 0; i + 8 <= data.size(); i += 8)
    {
        uint64_t v = random();
        memcpy(data.data() + i, &v, 8);
    }
    return data;
}

struct BenchFiles
{
    // Also tells whether the pair has been made: GetFiles builds it while this is empty.
    std::string plain;
    // Empty when the block file could not be written.
    std::string packed;
};

// kind 0: compressible content, packed blocks; kind 1: random content, raw blocks.
const BenchFiles& GetFiles(int kind)
{
    // Indexed by kind, which must be 0 or 1. The table has no lock; the threaded benchmark calls
    // in from thread 0 alone.
    static BenchFiles sFiles[2];
    BenchFiles& files = sFiles[kind];
    if (files.plain.empty())
    {
        std::string folder = GetFolder();
        files.plain = folder + (kind == 0 ? "/text.bin" : "/random.bin");
        files.packed = files.plain + ".blok";
        std::string data = kind == 0 ? MakeCompressible() : MakeIncompressible();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the writer below opens the file by its path.
        std::ofstream(files.plain, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        CBlockFile writer;
        // The plain path stays set after a failure, so the write isn't tried again and the pread
        // benchmark can still run.
        if (writer.Write(NFile(files.plain.c_str()), NFile(files.packed.c_str())) != kNoErr)
            files.packed.clear();
    }
    return files;
}

std::vector<uint64_t> MakeOffsets()
{
    // The fixed seed gives each caller the same list, so block file and pread are measured on
    // identical reads.
    std::mt19937_64 random(3);
    std::vector<uint64_t> offsets(4096);
    // Multiples of 4,096 from 0 to 8191 * 4096 = 33,550,336, where the read ends exactly at the
    // end of the file. An offset may occur more than once.
    for (uint64_t& offset : offsets)
        offset = (random() % (kFileSize / kReadSize)) * kReadSize;
    return offsets;
}

void BM_BlockFileRandomRead(benchmark::State& state)
{
    const BenchFiles& files = GetFiles(int(state.range(0)));
    if (files.packed.empty())
    {
        state.SkipWithError("the block file could not be written");
        return;
    }
    CBlockFile file;
    file.SetFile(NFile(files.packed.c_str()));
    // Makes sure the reads below go through blocks; otherwise the figure would be filed under the
    // wrong label.
    if (!file.IsBlockFile())
    {
        state.SkipWithError("not a block file");
        return;
    }
    const std::vector<uint64_t> offsets = MakeOffsets();
    std::vector<uint8_t> buffer(kReadSize);
    size_t at = 0;
    for (auto _ : state)
    {
        if (!file.Read(offsets[at], kReadSize, buffer.data()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
        // The list starts over after 4,096 reads, so a long run comes back to the same offsets, at
        // most half of the file's 8,192 pages.
        at = (at + 1) % offsets.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
    state.SetLabel(state.range(0) == 0 ? "zlib blocks" : "raw blocks");
}
BENCHMARK(BM_BlockFileRandomRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PreadRandomRead(benchmark::State& state)
{
    const BenchFiles& files = GetFiles(int(state.range(0)));
    int fd = open(files.plain.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        state.SkipWithError("open failed");
        return;
    }
    const std::vector<uint64_t> offsets = MakeOffsets();
    std::vector<uint8_t> buffer(kReadSize);
    size_t at = 0;
    for (auto _ : state)
    {
        // pread takes its offset as an argument, so no seek is timed. A short read counts as a
        // failure, as does -1.
        if (pread(fd, buffer.data(), kReadSize, off_t(offsets[at])) != ssize_t(kReadSize))
            state.SkipWithError("pread failed");
        benchmark::DoNotOptimize(buffer.data());
        at = (at + 1) % offsets.size();
    }
    close(fd);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
    state.SetLabel(state.range(0) == 0 ? "unpacked text" : "unpacked random");
}
BENCHMARK(BM_PreadRandomRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One block file shared by several threads, each reading its own offsets.
void BM_BlockFileSharedRandomRead(benchmark::State& state)
{
    // The loop's start waits for every thread, so the others see the file.
    static CBlockFile* sFile = nullptr;
    // Thread 0 makes and deletes the file for each run, so the runs with one and with four threads
    // each open their own.
    if (state.thread_index() == 0)
    {
        sFile = new CBlockFile;
        sFile->SetFile(NFile(GetFiles(0).packed.c_str()));
    }
    std::vector<uint64_t> offsets = MakeOffsets();
    // Each thread walks the same offsets from another start: 0, 97, 194 and 291 for four threads.
    // The start must stay within the 4,096 entries, which holds up to thread index 42.
    std::rotate(offsets.begin(), offsets.begin() + state.thread_index() * 97, offsets.end());
    std::vector<uint8_t> buffer(kReadSize);
    size_t at = 0;
    for (auto _ : state)
    {
        if (!sFile->Read(offsets[at], kReadSize, buffer.data()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
        at = (at + 1) % offsets.size();
    }
    // Each thread reports its own iterations and the library adds them up, so the rate is that of
    // all threads together.
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
    // The library lets no thread leave the loop until all have finished it, so no read is under
    // way when the file is deleted.
    if (state.thread_index() == 0)
    {
        delete sFile;
        sFile = nullptr;
    }
}
// Rates are taken from wall-clock time, which shows whether four threads get more reads done than
// one.
BENCHMARK(BM_BlockFileSharedRandomRead)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Reads that stay inside one block after another, as SQLite's page reads of
// a table scan do: the thread's cached run serves all but the first.
void BM_BlockFileSequentialRead(benchmark::State& state)
{
    const BenchFiles& files = GetFiles(int(state.range(0)));
    CBlockFile file;
    file.SetFile(NFile(files.packed.c_str()));
    std::vector<uint8_t> buffer(kReadSize);
    uint64_t offset = 0;
    for (auto _ : state)
    {
        if (!file.Read(offset, kReadSize, buffer.data()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
        // Wraps to 0 after the read at 33,550,336, so no read crosses the end of the file.
        offset = (offset + kReadSize) % kFileSize;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
    state.SetLabel(state.range(0) == 0 ? "zlib blocks" : "raw blocks");
}
BENCHMARK(BM_BlockFileSequentialRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// R-tree: 1,000,000 rectangles of up to 1,000 units a side in a square of
// 10,000,000 units, as map feature bounds are; the query windows are squares
// of 100,000 units (about 100 hits) and 1,000,000 units (about 10,000 hits).

constexpr int kRectCount = 1000000;
// The hit counts follow from the areas: a window of 100,000 covers 1/100 of each side, 1/10,000 of
// the square, and so meets about 100 of the 1,000,000 rectangles.
constexpr int64_t kWorld = 10000000;
constexpr int kQueryCount = 1000;

const std::vector<CRTree::Rect>& GetRects()
{
    // Both indexes are filled from this one list, in its order, so a difference in time or hits
    // comes from the index and not from the data.
    static const std::vector<CRTree::Rect> sRects = []
    {
        std::mt19937_64 random(11);
        std::vector<CRTree::Rect> rects(kRectCount);
        for (CRTree::Rect& r : rects)
        {
            int64_t x = int64_t(random() % kWorld), y = int64_t(random() % kWorld);
            r.m_min[0] = x;
            r.m_min[1] = y;
            // Sides run from 0 to 999, so a rectangle may shrink to a line or a point. The largest
            // coordinate is 9,999,999 + 999 = 10,000,998, a little outside the square and well
            // within 32 bits.
            r.m_max[0] = x + int64_t(random() % 1000);
            r.m_max[1] = y + int64_t(random() % 1000);
        }
        return rects;
    }();
    return sRects;
}

std::vector<CRTree::Rect> MakeQueries(int64_t side)
{
    // Seeded with the side, so each benchmark asking for the same size gets the same windows in
    // the same order.
    std::mt19937_64 random{uint64_t(side)};
    std::vector<CRTree::Rect> queries(kQueryCount);
    for (CRTree::Rect& q : queries)
    {
        // Leaves room for the window: with a side of 1,000,000 the corner is at most 8,999,999 and
        // the far edge 9,999,999. The side must be smaller than kWorld, or the remainder has no
        // valid divisor.
        int64_t x = int64_t(random() % uint64_t(kWorld - side)),
                y = int64_t(random() % uint64_t(kWorld - side));
        q.m_min[0] = x;
        q.m_min[1] = y;
        q.m_max[0] = x + side;
        q.m_max[1] = y + side;
    }
    return queries;
}

const CRTree& GetTree()
{
    // Built by the first benchmark that needs it and kept until the process ends; the search
    // benchmarks share it and must not change it.
    static const CRTree* sTree = []
    {
        CRTree* tree = new CRTree;
        const std::vector<CRTree::Rect>& rects = GetRects();
        // Identifiers start at 1, as in GetDatabase. CountSQLite counts rows whose identifier
        // isn't 0, so numbering from 0 would lose a hit.
        for (int i = 0; i < kRectCount; i++)
            tree->Insert(uint32_t(i + 1), rects[size_t(i)]);
        return tree;
    }();
    return *sTree;
}

// An in-memory database holding the same rectangles in 32-bit integer form.
sqlite3* GetDatabase()
{
    static sqlite3* sDatabase = []
    {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        // A negative cache_size is in KiB, so this allows about 1 GB of pages.
        sqlite3_exec(db, "PRAGMA cache_size=-1000000", nullptr, nullptr, nullptr);
        // rtree_i32 keeps coordinates as 32-bit integers where plain rtree keeps floats, so they
        // are compared exactly.
        sqlite3_exec(db, "CREATE VIRTUAL TABLE boxes USING rtree_i32(id, minX, maxX, minY, maxY)", nullptr,
                     nullptr, nullptr);
        // One transaction around the inserts; without it SQLite would commit after each of the
        // 1,000,000 rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO boxes VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
        const std::vector<CRTree::Rect>& rects = GetRects();
        for (int i = 0; i < kRectCount; i++)
        {
            const CRTree::Rect& r = rects[size_t(i)];
            sqlite3_bind_int64(insert, 1, i + 1);
            // The table wants minimum and maximum side by side for each axis, while Rect holds the
            // two minimums and the two maximums together, hence the crossed order.
            sqlite3_bind_int64(insert, 2, r.m_min[0]);
            sqlite3_bind_int64(insert, 3, r.m_max[0]);
            sqlite3_bind_int64(insert, 4, r.m_min[1]);
            sqlite3_bind_int64(insert, 5, r.m_max[1]);
            sqlite3_step(insert);
            // A stepped statement has to be reset before it takes new values.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return db;
    }();
    return sDatabase;
}

int64_t CountSQLite(sqlite3_stmt* query, const CRTree::Rect& q)
{
    // Two boxes meet when each begins no later than the other ends, so the window's maximum is
    // bound against minX and its minimum against maxX. Touching edges count: a window from 100 to
    // 200 finds a box from 200 to 250.
    sqlite3_bind_int64(query, 1, q.m_max[0]);
    sqlite3_bind_int64(query, 2, q.m_min[0]);
    sqlite3_bind_int64(query, 3, q.m_max[1]);
    sqlite3_bind_int64(query, 4, q.m_min[1]);
    int64_t count = 0;
    while (sqlite3_step(query) == SQLITE_ROW)
        count += sqlite3_column_int64(query, 0) != 0;
    sqlite3_reset(query);
    return count;
}

int64_t CountTree(const CRTreeBase& tree, const CRTree::Rect& q)
{
    int64_t count = 0;
    // The lambda captures nothing and gets the counter through the context pointer, so a hit costs
    // an increment and no storage.
    tree.Search(
        q.m_min, q.m_max,
        [](uint32_t, void* context)
        {
            ++*static_cast<int64_t*>(context);
            return true;
        },
        &count);
    return count;
}

void BM_RTreeSearch(benchmark::State& state)
{
    // Fetched ahead of the loop, so the first build of the tree isn't timed.
    const CRTree& tree = GetTree();
    const std::vector<CRTree::Rect> queries = MakeQueries(state.range(0));
    int64_t hits = 0;
    size_t at = 0;
    for (auto _ : state)
    {
        hits += CountTree(tree.GetTree(), queries[at]);
        at = (at + 1) % queries.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // The mean over the windows visited. With fewer than 1,000 iterations that is just the first
    // part of the list, so compare it between benchmarks with this in mind.
    state.counters["hits/query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RTreeSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same through CRTree::Search, which gathers the identifiers in a vector.
void BM_CRTreeSearch(benchmark::State& state)
{
    const CRTree& tree = GetTree();
    const std::vector<CRTree::Rect> queries = MakeQueries(state.range(0));
    int64_t hits = 0;
    size_t at = 0;
    for (auto _ : state)
    {
        // Includes making and freeing the vector for each query; set against BM_RTreeSearch, this
        // shows what gathering costs.
        hits += int64_t(tree.Search(queries[at]).size());
        at = (at + 1) % queries.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hits/query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_CRTreeSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_SQLiteRTreeSearch(benchmark::State& state)
{
    sqlite3* db = GetDatabase();
    const CRTree& tree = GetTree();
    sqlite3_stmt* query = nullptr;
    // Prepared once and reset by CountSQLite after each window, so parsing the SQL stays out of
    // the times.
    sqlite3_prepare_v2(db, "SELECT id FROM boxes WHERE minX <= ? AND maxX >= ? AND minY <= ? AND maxY >= ?",
                       -1, &query, nullptr);
    const std::vector<CRTree::Rect> queries = MakeQueries(state.range(0));
    // Both indexes must answer the same windows alike.
    for (size_t i = 0; i < 100; i++)
        if (CountSQLite(query, queries[i]) != CountTree(tree.GetTree(), queries[i]))
        {
            state.SkipWithError("SQLite and the R-tree disagree");
            // This way out needs its own finalize, as the one after the loop isn't reached.
            sqlite3_finalize(query);
            return;
        }
    int64_t hits = 0;
    size_t at = 0;
    for (auto _ : state)
    {
        hits += CountSQLite(query, queries[at]);
        at = (at + 1) % queries.size();
    }
    sqlite3_finalize(query);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hits/query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_SQLiteRTreeSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_RTreeInsert(benchmark::State& state)
{
    const std::vector<CRTree::Rect>& rects = GetRects();
    for (auto _ : state)
    {
        // A new tree each time, whose release at the end of the iteration is also timed, as is the
        // closing of the database in BM_SQLiteRTreeInsert.
        CRTree tree;
        for (int i = 0; i < kRectCount; i++)
            tree.Insert(uint32_t(i + 1), rects[size_t(i)]);
        benchmark::DoNotOptimize(tree.IsEmpty());
    }
    // Counts rectangles rather than iterations, so the report gives inserts per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kRectCount);
}
// One iteration already makes 1,000,000 inserts, so the library isn't left to choose a count.
BENCHMARK(BM_RTreeInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SQLiteRTreeInsert(benchmark::State& state)
{
    const std::vector<CRTree::Rect>& rects = GetRects();
    for (auto _ : state)
    {
        // The database is made anew inside the loop, so opening it, creating the table and the
        // commit are part of the time. The statements mirror GetDatabase; change both together to
        // keep the searched and the timed table alike.
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "PRAGMA cache_size=-1000000", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE VIRTUAL TABLE boxes USING rtree_i32(id, minX, maxX, minY, maxY)", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO boxes VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRectCount; i++)
        {
            const CRTree::Rect& r = rects[size_t(i)];
            sqlite3_bind_int64(insert, 1, i + 1);
            sqlite3_bind_int64(insert, 2, r.m_min[0]);
            sqlite3_bind_int64(insert, 3, r.m_max[0]);
            sqlite3_bind_int64(insert, 4, r.m_min[1]);
            sqlite3_bind_int64(insert, 5, r.m_max[1]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has a
        // prepared statement.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRectCount);
}
BENCHMARK(BM_SQLiteRTreeInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
