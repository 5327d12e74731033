/*
 * Times how fast a bit vector grows, by appends of mixed lengths and by single bits, with
 * std::vector<bool> as the baseline for the mixed lengths. Each iteration fills a new container,
 * so its growth is part of the time. The item rates count appends, not bits.
 */
#include "NBitVector.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kAppends = 1000000;

// One million appends of 1 to 32 bits each, the geometry codec's pattern.
void BM_NBitVectorAppendBits(benchmark::State& state)
{
    for (auto _ : state)
    {
        NBitVector v;
        // The lengths run from 1 to 32 and start again, so a pass appends 31,250 rounds of 528
        // bits, 16,500,000 in all. The product wraps at 32 bits.
        for (int i = 0; i < kAppends; i++)
            v.AppendBits(uint32_t(i) * 2654435761u, NIndex(1 + i % 32));
        benchmark::DoNotOptimize(v.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_NBitVectorAppendBits)->Unit(benchmark::kMillisecond);

// One million single-bit appends.
void BM_NBitVectorAppendBit(benchmark::State& state)
{
    for (auto _ : state)
    {
        NBitVector v;
        for (int i = 0; i < kAppends; i++)
            v.AppendBit(uint32_t(i) & 1u);
        benchmark::DoNotOptimize(v.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_NBitVectorAppendBit)->Unit(benchmark::kMillisecond);

// Baseline: the same bits pushed into std::vector<bool>.
void BM_VectorBoolAppendBits(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<bool> v;
        for (int i = 0; i < kAppends; i++)
        {
            uint32_t value = uint32_t(i) * 2654435761u;
            int n = 1 + i % 32;
            // Pushes the low n bits, highest first. For i = 2, n is 3 and the low bits of the
            // value are 010, pushed as 0, 1, 0.
            for (int b = n - 1; b >= 0; b--)
                v.push_back(((value >> b) & 1u) != 0);
        }
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_VectorBoolAppendBits)->Unit(benchmark::kMillisecond);
} // namespace
