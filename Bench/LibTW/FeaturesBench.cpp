/*
 * Times the in-memory feature classes at large sizes: selecting and replacing the members of a
 * group, filling a track and inserting a route. The group benchmarks build their waypoints once,
 * before the timed loop, and lend raw pointers to the group. The track and route benchmarks build
 * fresh objects in each iteration, so allocating them, and destroying the local track or route, is
 * part of the measured time.
 */
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CRouteSegment.h"
#include "CFeatureWaypoint.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Selecting every member of a 10,000-feature group, then deselecting them
// from the front (the worst case of closing the order's gaps).
void BM_FeatureGroupSelectAll(benchmark::State& state)
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> owned;
    std::vector<CFeature*> features;
    for (int i = 0; i < 10000; ++i)
    {
        owned.push_back(std::make_unique<CFeatureWaypoint>());
        features.push_back(owned.back().get());
    }
    // Declared after the vector that owns the waypoints, so the group is destroyed first and never
    // outlives the features it points to.
    CFeatureGroup group;
    group.SetFeatures(features);
    for (auto _ : state)
    {
        group.SetSelection(features);
        benchmark::DoNotOptimize(group.GetSelection().size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(features.size()));
}
BENCHMARK(BM_FeatureGroupSelectAll)->Unit(benchmark::kMillisecond);

// Replacing the members of a group of 100,000 features (in shuffled order).
void BM_FeatureGroupSetFeatures(benchmark::State& state)
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> owned;
    std::vector<CFeature*> features;
    for (int i = 0; i < 100000; ++i)
    {
        owned.push_back(std::make_unique<CFeatureWaypoint>());
        features.push_back(owned.back().get());
    }
    std::mt19937 random(3);
    std::shuffle(features.begin(), features.end(), random);
    // Setting this first half after the full list makes the group drop 50,000 members, and the
    // next iteration brings them back, so both growing and shrinking are measured.
    const std::vector<CFeature*> half(features.begin(), features.begin() + 50000);
    CFeatureGroup group;
    for (auto _ : state)
    {
        group.SetFeatures(features);
        group.SetFeatures(half);
    }
    // One iteration hands over 100,000 features and then 50,000, hence 150,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * 150000);
}
BENCHMARK(BM_FeatureGroupSetFeatures)->Unit(benchmark::kMillisecond);

// A 100,000-sample recording into a track: velocities filled, listeners
// registered, then the distance and bounds computed once.
void BM_TrackSetSamples(benchmark::State& state)
{
    constexpr int kSamples = 100000;
    for (auto _ : state)
    {
        std::vector<CTrackSample*> samples;
        samples.reserve(kSamples);
        for (int i = 0; i < kSamples; ++i)
        {
            CTrackSample* sample = new CTrackSample();
            // Both axes advance by 1e-5 degrees a sample, so the last one, i = 99,999, lies at
            // 51.99999, 0.89999.
            sample->SetCoordinate(CCoordinate(51.0 + i * 1e-5, -0.1 + i * 1e-5));
            // Times rise by one per sample, so the samples are already in time order.
            sample->SetTime(NDate(1000.0 + i));
            samples.push_back(sample);
        }
        CFeatureTrack track;
        CTrackSegment* segment = new CTrackSegment();
        segment->SetSamples(samples);
        track.SetSegments({segment});
        benchmark::DoNotOptimize(track.GetDistance());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_TrackSetSamples)->Unit(benchmark::kMillisecond);

// Importing a 10,000-point route in one insertion, totals included, then
// freeing it.
void BM_RouteImport(benchmark::State& state)
{
    constexpr int kPoints = 10000;
    for (auto _ : state)
    {
        std::vector<CRouteSegment*> segments;
        segments.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            segments.push_back(new CRouteSegment(CCoordinate(51.0 + i * 1e-4, -0.1 + i * 1e-4)));
        // Local to the iteration, so its destruction is timed together with the insertion.
        CFeatureRoute route;
        route.InsertSegments(segments, kSegmentIndexEnd);
        benchmark::DoNotOptimize(route.GetDistance());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_RouteImport)->Unit(benchmark::kMillisecond);
} // namespace
