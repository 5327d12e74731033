// Folder walks beside std::filesystem, and file-map views beside pread.
#include "NFileIterator.h"
#include "NFileMap.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A tree of 10,000 files: 100 folders of 100 files, built once.
const std::string& GetTree()
{
    // The lambda runs on the first call only, and later calls return the same path. Callers that
    // ask for it before their timing loop therefore keep the building of the tree out of the
    // measurement.
    static const std::string sRoot = []
    {
        std::string root = (std::filesystem::temp_directory_path() / "vela-bench-tree").string();
        // A tree left by an earlier run is removed first, so the number of entries stays exactly
        // what the item counts below assume.
        std::filesystem::remove_all(root);
        for (int d = 0; d < 100; d++)
        {
            // Ten folders share a parent: d = 37 gives "/d3/e37". The tree thus holds 10 outer
            // folders, 100 inner folders and 10,000 files, 10,110 entries in all.
            std::string folder = root + "/d" + std::to_string(d / 10) + "/e" + std::to_string(d);
            std::filesystem::create_directories(folder);
            for (int f = 0; f < 100; f++)
                std::ofstream(folder + "/f" + std::to_string(f) + ".gpx");
        }
        return root;
    }();
    return sRoot;
}

const std::string& GetDataFile()
{
    static const std::string sPath = []
    {
        std::string path = (std::filesystem::temp_directory_path() / "vela-bench-map").string();
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'x');
        // 64 blocks of 1 MiB make 64 MiB, which must stay equal to kFileSize because the read
        // offsets are drawn from that constant.
        for (int i = 0; i < 64; i++)
            out << block;
        return path;
    }();
    return sPath;
}

constexpr uint32_t kViewSize = 4096;
constexpr int64_t kFileSize = int64_t(64) << 20;
} // namespace

static void BM_NFileIteratorWalk(benchmark::State& state)
{
    NFile root(GetTree().c_str());
    for (auto _ : state)
    {
        NFileIterator iterator;
        size_t count = iterator.GetFiles(root).size();
        benchmark::DoNotOptimize(count);
    }
    // 10110 is the number of files and folders under the root. It is a fixed figure, not the
    // measured count, so it has to follow a change to GetTree.
    state.SetItemsProcessed(state.iterations() * 10110);
}
BENCHMARK(BM_NFileIteratorWalk)->Unit(benchmark::kMillisecond);

static void BM_StdRecursiveDirectoryIterator(benchmark::State& state)
{
    for (auto _ : state)
    {
        size_t count = 0;
        for (auto& entry : std::filesystem::recursive_directory_iterator(GetTree()))
        {
            benchmark::DoNotOptimize(entry.is_directory());
            count++;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * 10110);
}
BENCHMARK(BM_StdRecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);

static void BM_NFileMapRandomViews(benchmark::State& state)
{
    NFileMap map;
    map.Open(NFile(GetDataFile().c_str()));
    // The same seed is used in the pread and whole-view benchmarks, so all three visit the same
    // sequence of offsets.
    std::mt19937_64 random(1);
    uint64_t sum = 0;
    for (auto _ : state)
    {
        // The remainder is below kFileSize - kViewSize, so offset + kViewSize stays inside the
        // file. Offsets are arbitrary bytes, not multiples of a page.
        int64_t offset = int64_t(random() % uint64_t(kFileSize - kViewSize));
        auto* view = static_cast<const uint8_t*>(map.MapView(offset, kViewSize));
        // One byte in every 64 is read, 64 reads per view, which touches the mapped memory without
        // the summing dominating the time.
        for (uint32_t i = 0; i < kViewSize; i += 64)
            sum += view[i];
        // Unmapping inside the loop makes each iteration pay for a full map and unmap, unlike
        // BM_NFileMapWholeView.
        map.UnmapView(const_cast<uint8_t*>(view));
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * kViewSize);
}
BENCHMARK(BM_NFileMapRandomViews);

static void BM_PreadRandomBlocks(benchmark::State& state)
{
    int fd = open(GetDataFile().c_str(), O_RDONLY);
    // One buffer serves every read, so the loop times the copy out of the file and not an
    // allocation.
    std::vector<uint8_t> buffer(kViewSize);
    std::mt19937_64 random(1);
    uint64_t sum = 0;
    for (auto _ : state)
    {
        int64_t offset = int64_t(random() % uint64_t(kFileSize - kViewSize));
        benchmark::DoNotOptimize(pread(fd, buffer.data(), kViewSize, offset));
        for (uint32_t i = 0; i < kViewSize; i += 64)
            sum += buffer[i];
    }
    close(fd);
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * kViewSize);
}
BENCHMARK(BM_PreadRandomBlocks);

// A view held open for the whole run, read in place.
static void BM_NFileMapWholeView(benchmark::State& state)
{
    NFileMap map;
    map.Open(NFile(GetDataFile().c_str()));
    auto* view = static_cast<const uint8_t*>(map.MapView(0, 0));
    std::mt19937_64 random(1);
    uint64_t sum = 0;
    for (auto _ : state)
    {
        // The view starts at file offset 0, so the file offset is also the index into it.
        int64_t offset = int64_t(random() % uint64_t(kFileSize - kViewSize));
        for (uint32_t i = 0; i < kViewSize; i += 64)
            sum += view[offset + i];
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * kViewSize);
}
BENCHMARK(BM_NFileMapWholeView);
