// Importing a 50 MB GPX track of 500,000 points into features (reading the
// file, probing, parsing, building the track), timed in the same run beside
// gpsbabel reading the same file and writing GPX to /dev/null; and exporting
// the track again.
#include "CEncoderGPX.h"
#include "CFeature.h"
#include "CFeatureTrack.h"
#include "CTrackSample.h"
#include "ReferenceProgram.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kPoints = 500000;

// A private folder holding the generated track; removed at exit.
struct BenchFile
{
    std::string folder;
    std::string path;
    size_t size = 0;

    BenchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-gpx-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        path = folder + "/track.gpx";

        std::string text;
        text.reserve(size_t(kPoints) * 104 + 512);
        text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                "  <trk>\n    <name>Long ride</name>\n    <trkseg>\n";
        char line[256];
        for (int32_t n = 0; n < kPoints; n++)
        {
            int32_t s = n;
            int length = snprintf(line, sizeof(line),
                                  "      <trkpt lat=\"%.8f\" lon=\"%.8f\"><ele>%.2f</ele>"
                                  "<time>2012-%02d-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                                  51.0 + n * 1.0e-6, -1.0 + n * 1.3e-6, 100.0 + (n % 500) * 0.25,
                                  1 + (s / 2419200) % 12, 1 + (s / 86400) % 28, (s / 3600) % 24,
                                  (s / 60) % 60, s % 60);
            text.append(line, size_t(length));
        }
        text += "    </trkseg>\n  </trk>\n</gpx>\n";
        std::ofstream(path, std::ios::binary) << text;
        size = text.size();
    }
    ~BenchFile()
    {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
};

const BenchFile& GetFile()
{
    static const BenchFile file;
    return file;
}

// gpsbabel reading the file and writing GPX to /dev/null; seconds, or a
// negative value when it did not run.
double RunGpsbabel(const std::string& path)
{
    auto start = std::chrono::steady_clock::now();
    if (!RunProgram({"gpsbabel", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "/dev/null"}).Succeeded())
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: the whole import road of one file into features.
double DecodeOnce(const std::string& path, size_t& samples)
{
    auto start = std::chrono::steady_clock::now();
    NStatus status = 0;
    std::vector<CFeature*> features = DecodeFeaturesFromFile(NFile(path.c_str()), &status);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    samples = 0;
    for (CFeature* feature : features)
        if (feature->IsClass(kLibraryClassTrack))
            samples += static_cast<CFeatureTrack*>(feature)->GetSamples().size();
    DeleteObjects(features);
    return status == 0 ? seconds : -1.0;
}
} // namespace

// Ours and gpsbabel on the same file in each iteration; the iteration time is
// ours, the counters give gpsbabel's time and how many times faster ours is.
static void BM_GPXImportBesideGpsbabel(benchmark::State& state)
{
    const BenchFile& file = GetFile();
    if (file.size == 0)
    {
        state.SkipWithError("could not write the track file");
        return;
    }
    double ours = 0.0, theirs = 0.0;
    size_t samples = 0;
    for (auto _ : state)
    {
        double seconds = DecodeOnce(file.path, samples);
        double babel = RunGpsbabel(file.path);
        if (seconds < 0.0 || babel < 0.0 || samples != size_t(kPoints))
        {
            state.SkipWithError(seconds < 0.0 || samples != size_t(kPoints) ? "decoding failed"
                                                                            : "gpsbabel did not run");
            return;
        }
        state.SetIterationTime(seconds);
        ours += seconds;
        theirs += babel;
    }
    state.SetBytesProcessed(int64_t(file.size) * state.iterations());
    state.counters["MB"] = double(file.size) / 1.0e6;
    state.counters["points/s"] = benchmark::Counter(double(kPoints) * double(state.iterations()) / ours);
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["gpsbabel_s"] = theirs / double(state.iterations());
    state.counters["gpsbabel/ours"] = theirs / ours;
}
BENCHMARK(BM_GPXImportBesideGpsbabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing the imported track back as GPX.
static void BM_GPXExport(benchmark::State& state)
{
    const BenchFile& file = GetFile();
    std::vector<CFeature*> features = DecodeFeaturesFromFile(NFile(file.path.c_str()));
    std::vector<CLibraryObject*> objects(features.begin(), features.end());
    CEncoderGPX encoder;
    size_t bytes = 0;
    for (auto _ : state)
    {
        NData output;
        if (encoder.Encode(output, objects) != 0)
        {
            state.SkipWithError("encoding failed");
            break;
        }
        bytes = size_t(output.GetSize());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    state.counters["points/s"] =
        benchmark::Counter(double(kPoints) * double(state.iterations()), benchmark::Counter::kIsRate);
    DeleteObjects(features);
}
BENCHMARK(BM_GPXExport)->Unit(benchmark::kMillisecond)->Iterations(2);
