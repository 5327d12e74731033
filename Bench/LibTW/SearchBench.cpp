// Search latency for one place name on a places layer of 1,000,000 names (or
// TW_SEARCH_BENCH_PLACES), built by MakeMapPack into the benchmark data
// folder once. Each name is two words, each word shared by 1,000 names, so
// a search for a full name narrows two doclists of 1,000 rows to one row.
//
//   SearchLayerPlace   the layer's place search (parse, FTS query, rows)
//   SearchServerPlace  a whole search: CSearchServer::Search until the result
//                      is finished, on the pumped main loop
//   SearchFTSAnchor    the layer's own statement and phrases run bare on its
//                      connection pool (no row decoding): the SQLite floor
//
// Each reports the median and 95th percentile of its iterations (ms).
#include "CMapLayer_2_0.h"
#include "CMapServer.h"
#include "CSearchServer.h"
#include "CThreadSearch.h"
#include "NDBHandle.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Writes a made-up places file, has it packed, loads the pack into the map server and times
// searches for its names. The pack is prepared once per process, when the first benchmark asks for
// the layer through GetPack. Measure then drives the benchmarks: it picks the names, times each
// call of a body that returns a hit count, and turns the times into counters. Since each run of
// Measure starts from the same first name, the benchmarks search the same sequence and their
// figures can be set side by side.
constexpr int64_t kWordsPerPart = 1000;
const CCoordinateRect kArea(CCoordinate(61.0, -1.0), CCoordinate(50.0, 10.0));

// A made-up word for a number below 1,000, unlike any other.
std::string Word(int64_t n, bool second)
{
    // The units digit picks the head, the tens the middle and the hundreds the tail, so numbers
    // below 1,000 give distinct words: 123 gives Dun + di + by, "Dundiby". As a second word it
    // becomes "Dundibyen", and since no tail ends in "en" the two sets of words never meet.
    static const char* const heads[] = {"Al", "Bre", "Cor", "Dun", "El", "Fen", "Gal", "Har", "Ink", "Jor"};
    static const char* const middles[] = {"ba", "ce", "di", "fo", "gu", "ha", "ke", "li", "mo", "nu"};
    static const char* const tails[] = {"ton",   "by",  "ham",   "ford", "wick",
                                        "stead", "ley", "worth", "dale", "mere"};
    std::string word = std::string(heads[n % 10]) + middles[(n / 10) % 10] + tails[(n / 100) % 10];
    return second ? word + "en" : word;
}

std::string PlaceName(int64_t i)
{
    // The last three digits choose the first word and the thousands the second: 123456 gives
    // Word(456) and Word(123), "Galhawick Dundibyen". Names are distinct up to 1,000,000 places;
    // from there the second word starts over.
    return Word(i % kWordsPerPart, false) + " " + Word(i / kWordsPerPart, true);
}

struct BenchPack
{
    int64_t places = 1000000;
    std::string bundle;
    // Stays false on each early return in GetPack, and GetLayer then gives null.
    bool ok = false;
};

const BenchPack& GetPack()
{
    // The initializer runs once and its outcome is kept, a failure included, so later calls in the
    // process don't try again.
    static const BenchPack pack = []
    {
        BenchPack p;
        // A count below 1,000, or text that atoll reads as 0, becomes 1,000. The count is part of
        // the folder name, so packs of different sizes lie side by side.
        if (const char* count = getenv("TW_SEARCH_BENCH_PLACES"))
            p.places = std::max<int64_t>(kWordsPerPart, atoll(count));
        const std::string folder = std::string(TW_BENCH_DATA) + "/Search" + std::to_string(p.places);
        p.bundle = folder + "/Search.twmap";
        std::filesystem::create_directories(folder);
        const std::string source = folder + "/places.geojson";
        // The pack's presence alone decides whether it is built. After a change to the names or
        // properties written below, an existing pack must be deleted to take effect.
        if (!std::filesystem::exists(p.bundle))
        {
            FILE* out = fopen(source.c_str(), "w");
            if (out == nullptr)
                return p;
            fputs("{\"type\":\"FeatureCollection\",\"features\":[\n", out);
            for (int64_t i = 0; i < p.places; i++)
            {
                const std::string name = PlaceName(i);
                // Places fill rows of 1,000 from south to north, 0.01 degrees apart: index 123456
                // lies at longitude 4.56, latitude 52.23. The millionth is at 9.99, 60.99, still
                // within kArea. The separator goes before each feature but the first, which keeps
                // the JSON array free of a trailing comma.
                fprintf(
                    out,
                    "%s{\"type\":\"Feature\",\"id\":%lld,\"properties\":{\"CLASS\":5,\"NAME\":\"%s\","
                    "\"WITHIN\":\"%s,Benchland\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.6f,%.6f]}}",
                    i == 0 ? "" : ",\n", static_cast<long long>(i + 1), name.c_str(), name.c_str(),
                    0.0 + double(i % 1000) * 0.01, 51.0 + double(i / 1000) * 0.01);
            }
            fputs("\n]}\n", out);
            // Closing flushes what stdio still buffers, so it has to come before the pack tool
            // reads the file.
            fclose(out);
            const ProgramRun run = RunProgram(
                {TW_MAKEMAPPACK, "pack", p.bundle, "--identifier", "map.bench.search", "--name", "Search",
                 "--copyright", "Bench", "--info-url", "https://example.invalid/search", "--region",
                 "Search,search.region", "--layer", "search.places.1,Places,Places," + source},
                3600.0);
            // Removed before the result is looked at, so the large source goes after a failed run
            // too.
            std::filesystem::remove(source);
            if (!run.Succeeded())
            {
                fprintf(stderr, "MakeMapPack failed: %s%s\n", run.output.c_str(), run.error.c_str());
                return p;
            }
        }
        p.ok = GetMapServer()->LoadMapPack(NFile(p.bundle.c_str())) == kNoErr;
        return p;
    }();
    return pack;
}

CMapLayer_2_0* GetLayer()
{
    if (!GetPack().ok)
        return nullptr;
    // GetPack has to come first, as it loads the pack whose layer is looked up here. The first
    // layer found is taken, and one of another class ends as null through the dynamic_cast.
    const std::vector<CMapLayer*> layers = CThreadSearch::FindAddressLayers(kArea);
    return layers.empty() ? nullptr : dynamic_cast<CMapLayer_2_0*>(layers.front());
}

CMapLayer_2_0* LayerOrSkip(benchmark::State& state)
{
    CMapLayer_2_0* layer = GetLayer();
    if (layer == nullptr)
        state.SkipWithError("no benchmark data");
    return layer;
}

// The names searched, spread over the layer, cycled through.
std::string NameFor(int64_t iteration)
{
    // The product steps by 1,037,389, which for 1,000,000 places is 37,389 a turn: indexes 0,
    // 37389, 74778. Both words change from one search to the next, and no name returns before
    // every place has had its turn.
    const int64_t i = (iteration * 7919 * 131) % GetPack().places;
    return PlaceName(i);
}

// Runs the body (layer, name) -> hits once per iteration.
template <typename Body> void Measure(benchmark::State& state, Body body)
{
    CMapLayer_2_0* layer = LayerOrSkip(state);
    if (layer == nullptr)
        return;
    std::vector<double> times;
    int64_t found = 0, iteration = 0;
    for (auto _ : state)
    {
        // Percentiles need the time of each iteration, which the library's own timer doesn't give.
        // Making the name falls inside the interval, alike for each body.
        const auto start = std::chrono::steady_clock::now();
        found += body(layer, NameFor(iteration++));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    if (times.empty())
        return;
    // Taken by rank from the sorted times: of 20 samples, p50 is at index 10 and p95 at index 19,
    // the slowest.
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    // Divided by the iterations, so searches that each find their one place show 1.
    state.counters["hits"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void BM_SearchLayerPlace(benchmark::State& state)
{
    Measure(state,
            [](CMapLayer_2_0* layer, const std::string& name)
            {
                // Added up over the callbacks, so rows may come in several batches. The sum is
                // read as soon as SearchPlaces returns.
                int64_t hits = 0;
                layer->SearchPlaces(NString(name.c_str()), nullptr,
                                    [&hits](const std::vector<AddressResult>& rows)
                                    { hits += int64_t(rows.size()); });
                return hits;
            });
}

void BM_SearchServerPlace(benchmark::State& state)
{
    Measure(state,
            [](CMapLayer_2_0*, const std::string& name)
            {
                CSearchQuery query;
                query.SetArea(kArea);
                query.SetText(NString(name.c_str()));
                std::unique_ptr<CSearchResult> result = GetSearchServer()->Search(query);
                // The result is held here while the loop runs, and its release at the end of the
                // body is part of the measured time.
                NMainLoop::RunUntil([&] { return result->IsFinished(); }, 60.0);
                return int64_t(result->GetItems().size());
            });
    // Lets search threads still running end outside the timed loop, so they don't take time from
    // what runs next.
    NMainLoop::RunUntil([] { return CThreadSearch::GetRunningCount() == 0; }, 60.0);
}

void BM_SearchFTSAnchor(benchmark::State& state)
{
    // The statement the layer's place search runs, taken from the layer.
    static const NString sql = []
    {
        NString text;
        CMapLayer_2_0* layer = GetLayer();
        if (layer == nullptr)
            return text;
        // The observer writes to a local of this lambda, so it must be taken off again before the
        // return. With no layer the text is left unset, but Measure then skips and the statement
        // is never run.
        layer->SetStatementObserver([&text](const NString& statement) { text = statement; });
        layer->SearchPlaces(NString(PlaceName(0).c_str()), nullptr, [](const std::vector<AddressResult>&) {});
        layer->SetStatementObserver(nullptr);
        return text;
    }();
    Measure(state,
            [](CMapLayer_2_0* layer, const std::string& name)
            {
                int64_t hits = 0;
                CPostalAddress address;
                NString words;
                NDBHandle* handle = nullptr;
                // The handle is asked for after the text is built, so neither failure leaves one
                // to give back.
                if (!layer->BuildSearchText(NString(name.c_str()), address, words) ||
                    !layer->GetPool().AcquireHandle(handle))
                    return hits;
                NDBQuery query(sql);
                query.SetString("words", CMapLayer_2_0::BuildMatchText(words));
                handle->Execute(
                    query, [&hits](const NDBResult&) { hits++; }, kNDBWaitForever);
                // Each acquired handle goes back before the next iteration asks for one.
                layer->GetPool().ReleaseHandle(handle);
                return hits;
            });
}
} // namespace

// The library may call a benchmark several times while it looks for an iteration count that fills
// the two seconds; the statics above keep the pack and the statement from being prepared again.
BENCHMARK(BM_SearchFTSAnchor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchLayerPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchServerPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0);
