// NDictionary insert and look-up of 100,000 keys beside
// std::unordered_map<std::string, int>.
#include "NDictionary.h"
#include "NSystemUtilities.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kKeys = 100000;

// Builds the key texts on the first call and keeps them, so every benchmark uses the same set. Key
// 2 is "feature/15838/name". The largest number, 99,999 x 7,919 = 791,892,081, still fits an int,
// and no two keys are equal.
const std::vector<std::string>& StdKeys()
{
    static const std::vector<std::string> keys = []
    {
        std::vector<std::string> result;
        for (int i = 0; i < kKeys; i++)
            result.push_back("feature/" + std::to_string(i * 7919) + "/name");
        return result;
    }();
    return keys;
}

// Makes new NString objects from the same texts on every call, so two calls give keys that are
// equal but separate.
std::vector<NString> MakeKeys()
{
    std::vector<NString> keys;
    for (const std::string& key : StdKeys())
        keys.emplace_back(key.data(), NIndex(key.size()), kNStringEncodingUTF8);
    return keys;
}

void BM_NDictionaryInsert(benchmark::State& state)
{
    std::vector<NString> keys = MakeKeys();
    for (auto _ : state)
    {
        // The dictionary lives for one pass, so growing it from empty and destroying it are both
        // in the time. The same holds for the map below.
        NDictionary d;
        for (int i = 0; i < kKeys; i++)
            d.SetValue(keys[size_t(i)], NVariant(i));
        benchmark::DoNotOptimize(d.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NDictionaryInsert)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapInsert(benchmark::State& state)
{
    const std::vector<std::string>& keys = StdKeys();
    for (auto _ : state)
    {
        // Storing under a new key copies the std::string into the map, so those copies are timed
        // too.
        std::unordered_map<std::string, int> m;
        for (int i = 0; i < kKeys; i++)
            m[keys[size_t(i)]] = i;
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapInsert)->Unit(benchmark::kMillisecond);

void BM_NDictionaryLookup(benchmark::State& state)
{
    std::vector<NString> keys = MakeKeys();
    NDictionary d;
    for (int i = 0; i < kKeys; i++)
        d.SetValue(keys[size_t(i)], NVariant(i));
    // Separate key objects, as callers hold their own handles.
    std::vector<NString> probes = MakeKeys();
    for (auto _ : state)
    {
        // The sum of 0 to 99,999 is 4,999,950,000, too large for 32 bits.
        int64_t sum = 0;
        for (const NString& key : probes)
            sum += d.GetInt32(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NDictionaryLookup)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const std::vector<std::string>& keys = StdKeys();
    std::unordered_map<std::string, int> m;
    for (int i = 0; i < kKeys; i++)
        m[keys[size_t(i)]] = i;
    // Copies of the keys, to match the separate probe objects of the NDictionary benchmark.
    std::vector<std::string> probes = keys;
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const std::string& key : probes)
        {
            // find leaves the map as it is, where operator[] would insert a missing key. Every
            // probe is present here.
            auto found = m.find(key);
            sum += found != m.end() ? found->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// Insertion followed by one walk in hash order: the order of a large
// dictionary is built when first needed.
void BM_NDictionaryInsertAndWalk(benchmark::State& state)
{
    std::vector<NString> keys = MakeKeys();
    for (auto _ : state)
    {
        NDictionary d;
        for (int i = 0; i < kKeys; i++)
            d.SetValue(keys[size_t(i)], NVariant(i));
        int64_t sum = 0;
        // The pointer from GetValue is used without a test, which relies on each value having been
        // stored from an int above.
        for (const auto& [key, value] : d.Get())
            sum += *value.GetValue<int32_t>();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NDictionaryInsertAndWalk)->Unit(benchmark::kMillisecond);

void BM_StdMapInsertAndWalk(benchmark::State& state)
{
    const std::vector<std::string>& keys = StdKeys();
    for (auto _ : state)
    {
        // The container is an unordered_map despite the benchmark's name, so this walk follows its
        // hash order too, not sorted keys.
        std::unordered_map<std::string, int> m;
        for (int i = 0; i < kKeys; i++)
            m[keys[size_t(i)]] = i;
        int64_t sum = 0;
        for (const auto& [key, value] : m)
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapInsertAndWalk)->Unit(benchmark::kMillisecond);

// A shared dictionary changed through one handle: the whole body is copied.
void BM_NDictionaryCopyOnWrite(benchmark::State& state)
{
    std::vector<NString> keys = MakeKeys();
    NDictionary d;
    for (int i = 0; i < kKeys; i++)
        d.SetValue(keys[size_t(i)], NVariant(i));
    for (auto _ : state)
    {
        // d stays alive and unchanged, so in every pass the copy starts out as a second handle to
        // the full dictionary. If d were written to instead, there would be no other handle to
        // copy for.
        NDictionary copy(d);
        // This key is already present, so the write replaces a value and the size stays at
        // 100,000.
        copy.SetValue(keys[0], NVariant(-1));
        benchmark::DoNotOptimize(copy.GetSize());
    }
    // Counts every entry of the dictionary as an item, although only one value is set in a pass.
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NDictionaryCopyOnWrite)->Unit(benchmark::kMillisecond);

// A small dictionary made, filled and dropped, as for one row of named
// database arguments.
void BM_NDictionarySmall(benchmark::State& state)
{
    // Made once, so a pass covers only the dictionary and its values, not the strings.
    NString nameKey("name"), xKey("x"), nKey("n"), name("a point name");
    int64_t i = 0;
    for (auto _ : state)
    {
        NDictionary arguments;
        arguments.SetValue(nameKey, name);
        arguments.SetValue(xKey, double(i) * 0.5);
        // The increment comes after x has been set, so both values belong to the same row: with i
        // = 3, x is 1.5 and n is 3.
        arguments.SetValue(nKey, i++);
        benchmark::DoNotOptimize(arguments.GetValue(xKey).IsValid());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NDictionarySmall);

void BM_NVariantMakeAndDrop(benchmark::State& state)
{
    NString text("a point name");
    int64_t i = 0;
    for (auto _ : state)
    {
        // The variables are initialised from left to right, so b already sees the raised i: the
        // first pass makes 0, 0.5 and the text. That covers an integer, a floating-point number
        // and a string.
        NVariant a(i++), b(0.5 * double(i)), c(text);
        benchmark::DoNotOptimize(a.GetData());
        benchmark::DoNotOptimize(b.GetData());
        benchmark::DoNotOptimize(c.GetData());
    }
    // Three variants are made in each pass, so the rate is per variant.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_NVariantMakeAndDrop);
} // namespace
