// Naming many new objects alike: adding 10,000 unnamed waypoints to a library
// (each gets the default name made unique), and the unique names alone beside
// the same names found by trying 2, 3, 4, ... afresh for every object.
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CLibraryNameSet.h"
#include "NPropertyList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_set>

namespace
{
constexpr int kWaypoints = 10000;

// An empty property-list library, whose store keeps additions in memory.
NFile EmptyLibrary()
{
    static const NFile file = []
    {
        const std::string path = (std::filesystem::temp_directory_path() / "tw-bench-empty.plist").string();
        NDictionary root;
        root.SetValue("Version", 1.0);
        NPropertyList().EncodeFile(NFile(path.c_str()), root);
        return NFile(path.c_str());
    }();
    return file;
}
} // namespace

static void BM_AddUnnamedWaypoints(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFeatureLibrary library;
        if (library.Open(EmptyLibrary()) != kNoErr)
        {
            state.SkipWithError("no fixture");
            return;
        }
        std::vector<CFeature*> waypoints;
        for (int i = 0; i < kWaypoints; ++i)
            waypoints.push_back(new CFeatureWaypoint());
        library.AddFeatures(waypoints);
        benchmark::DoNotOptimize(waypoints.back()->GetName());
    }
    state.SetItemsProcessed(state.iterations() * kWaypoints);
}
BENCHMARK(BM_AddUnnamedWaypoints)->Unit(benchmark::kMillisecond);

static void BM_UniqueNamesCached(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        CLibraryNameSet names;
        for (int64_t i = 0; i < count; ++i)
            names.Insert(CFeatureLibrary::MakeUniqueName(names, NString("Waypoint")));
        benchmark::DoNotOptimize(names.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UniqueNamesCached)->Arg(1000)->Arg(2000)->Arg(kWaypoints)->Unit(benchmark::kMillisecond);

static void BM_UniqueNamesRetriedFromTwo(benchmark::State& state)
{
    const NString wanted("Waypoint");
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        std::unordered_set<NString, NStringHash> names;
        for (int64_t i = 0; i < count; ++i)
        {
            NString name = wanted;
            for (long n = 2; names.count(name) != 0; ++n)
                name.Format("%@ %ld", wanted, n);
            names.insert(name);
        }
        benchmark::DoNotOptimize(names.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Quadratic: 10,000 names take about a minute, so only the smaller counts.
BENCHMARK(BM_UniqueNamesRetriedFromTwo)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
