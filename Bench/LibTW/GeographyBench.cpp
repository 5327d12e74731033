/*
 * Times the geometry code on a million points or pairs: encoding and decoding a line, measuring
 * distances and projecting coordinates. Random input comes from generators with fixed seeds and is
 * prepared before the timed loops. Arguments given at registration select the encoder's format
 * version or the kind of coordinate pair.
 */
#include "CGeometryEncoder.h"
#include "CProjection.h"
#include "Geodesy.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr size_t kCount = 1000000;

// A track-like line: a random walk of small steps, as map geometry is.
std::vector<NPoint64> MakeLine()
{
    // The fixed seed gives the encode and decode benchmarks the same line, for both format
    // versions.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> step(-0.001, 0.001);
    std::vector<NPoint64> points(kCount);
    NPoint64 p(-0.1, 51.5);
    for (NPoint64& q : points)
    {
        p.x += step(random);
        p.y += step(random);
        q = p;
    }
    return points;
}

void BM_GeometryEncode(benchmark::State& state)
{
    const std::vector<NPoint64> points = MakeLine();
    CGeometryEncoder encoder;
    encoder.SetFormatVersion(int32_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.Encode({0}, points));
    state.SetItemsProcessed(int64_t(state.iterations() * kCount));
}
BENCHMARK(BM_GeometryEncode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GeometryDecode(benchmark::State& state)
{
    CGeometryEncoder encoder;
    encoder.SetFormatVersion(int32_t(state.range(0)));
    // Encoded once outside the loop, so that only decoding is timed.
    const NData data = encoder.Encode({0}, MakeLine());
    for (auto _ : state)
    {
        // New vectors in each iteration, so growing them from empty counts towards the decoding
        // time.
        std::vector<int32_t> parts;
        std::vector<NPoint64> points;
        encoder.Decode(data, parts, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kCount));
}
BENCHMARK(BM_GeometryDecode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Pairs closer than 1 km (the local formula) and far apart (the ellipsoid
// series).
void BM_CoordinateDistance(benchmark::State& state)
{
    std::mt19937_64 random(2);
    // An offset of 0.003 degrees is at most about 334 m on each axis, or about 472 m diagonally,
    // which keeps near pairs under 1 km. The latitude and longitude limits leave room for the
    // offset without passing a pole or the 180 degree meridian.
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-179.0, 179.0), near(-0.003, 0.003);
    const bool local = state.range(0) != 0;
    std::vector<CCoordinate> a(kCount), b(kCount);
    for (size_t i = 0; i < kCount; i++)
    {
        a[i] = CCoordinate(lat(random), lon(random));
        b[i] = local ? CCoordinate(a[i].GetLatitude() + near(random), a[i].GetLongitude() + near(random))
                     : CCoordinate(lat(random), lon(random));
    }
    for (auto _ : state)
    {
        double total = 0.0;
        // Summing the distances makes each call's result count, so the compiler cannot drop the
        // loop.
        for (size_t i = 0; i < kCount; i++)
            total += GetCoordinateDistance(a[i], b[i]);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kCount));
}
BENCHMARK(BM_CoordinateDistance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Project(benchmark::State& state)
{
    std::mt19937_64 random(3);
    // Mercator's y grows without bound towards the poles, so latitudes stop at 85 degrees.
    std::uniform_real_distribution<double> lat(-85.0, 85.0), lon(-180.0, 180.0);
    std::vector<CCoordinate> coordinates(kCount);
    for (CCoordinate& c : coordinates)
        c = CCoordinate(lat(random), lon(random));
    // The side is 256 * 65536 = 16,777,216, or 2 to the power 24, which a float holds exactly.
    const CProjection projection(kProjectionMercator, NSize(256.0f * 65536.0f, 256.0f * 65536.0f));
    std::vector<NPoint> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; i++)
            out[i] = projection.Project(coordinates[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kCount));
}
BENCHMARK(BM_Project)->Unit(benchmark::kMillisecond);
} // namespace
