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
    std::vector<std::string> probes = keys;
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const std::string& key : probes)
        {
            auto found = m.find(key);
            sum += found != m.end() ? found->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);
} // namespace
