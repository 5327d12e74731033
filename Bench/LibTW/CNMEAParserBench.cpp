// Parsing NMEA text: one million sentences (a quarter million fixes of RMC,
// GGA, VTG and GSA, as a receiver sends them) fed in 4 KB reads, as the
// tracking thread reads its port, timed in the same run beside gpsbabel
// reading the same log and writing GPX to /dev/null. Medians of interleaved
// runs.
#include "CNMEAParser.h"
#include "ReferenceProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kFixes = 250000;
constexpr int32_t kSentences = kFixes * 4;

std::string Sentence(const char* body)
{
    char tail[8];
    snprintf(tail, sizeof(tail), "*%02X\r\n", CNMEAParser::GetChecksum(body, body + strlen(body)));
    return std::string("$") + body + tail;
}

struct BenchLog
{
    std::string folder;
    std::string path;
    std::string text;

    BenchLog()
    {
        char body[160];
        text.reserve(size_t(kFixes) * 280);
        for (int32_t n = 0; n < kFixes; n++)
        {
            const int32_t s = n % 86400;
            const double minutes = 30.0 + (n % 100000) * 1.0e-4;
            snprintf(body, sizeof(body), "GPRMC,%02d%02d%02d.000,A,51%07.4f,N,000%06.3f,W,%.2f,%.2f,150626,,",
                     s / 3600, (s / 60) % 60, s % 60, minutes, 7.2 + (n % 1000) * 1.0e-3, 4.5 + (n % 7) * 0.1,
                     double(n % 360));
            text += Sentence(body);
            snprintf(body, sizeof(body),
                     "GPGGA,%02d%02d%02d.000,51%07.4f,N,000%06.3f,W,1,08,1.2,%.1f,M,0.0,M,,", s / 3600,
                     (s / 60) % 60, s % 60, minutes, 7.2 + (n % 1000) * 1.0e-3, 10.0 + (n % 50));
            text += Sentence(body);
            snprintf(body, sizeof(body), "GPVTG,%.1f,T,,M,%.2f,N,%.2f,K,A", double(n % 360),
                     4.5 + (n % 7) * 0.1, (4.5 + (n % 7) * 0.1) * 1.852);
            text += Sentence(body);
            text += Sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.0,1.2,1.6");
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarnwick-bench-nmea-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        path = folder + "/log.nmea";
        std::ofstream(path, std::ios::binary) << text;
    }
    ~BenchLog()
    {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
};

const BenchLog& GetLog()
{
    static const BenchLog log;
    return log;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: every sentence of the log in 4 KB reads; seconds, negative when not
// every sentence was taken.
double ParseOnce(const std::string& text)
{
    CNMEAParser parser;
    const auto start = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset < text.size(); offset += 4096)
        parser.Feed(text.data() + offset, std::min<size_t>(4096, text.size() - offset));
    const double seconds = Seconds(start);
    return parser.GetParsedCount() == uint64_t(kSentences) ? seconds : -1.0;
}

double RunGpsbabel(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    if (!RunProgram({"gpsbabel", "-i", "nmea", "-f", path, "-o", "gpx", "-F", "/dev/null"}).Succeeded())
        return -1.0;
    return Seconds(start);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

// Ours and gpsbabel on the same log in each iteration; the iteration time is
// ours, the counters give sentences a second and the ratio of the medians.
static void BM_NMEAParseBesideGpsbabel(benchmark::State& state)
{
    const BenchLog& log = GetLog();
    if (log.path.empty())
    {
        state.SkipWithError("could not write the log");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state)
    {
        const double seconds = ParseOnce(log.text);
        const double babel = RunGpsbabel(log.path);
        if (seconds < 0.0 || babel < 0.0)
        {
            state.SkipWithError(seconds < 0.0 ? "sentences were lost" : "gpsbabel did not run");
            return;
        }
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
        theirs.push_back(babel);
    }
    state.SetBytesProcessed(int64_t(log.text.size()) * state.iterations());
    state.counters["sentences/s"] = double(kSentences) / Median(ours);
    state.counters["gpsbabel_sentences/s"] = double(kSentences) / Median(theirs);
    state.counters["gpsbabel/ours"] = Median(theirs) / Median(ours);
}
BENCHMARK(BM_NMEAParseBesideGpsbabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
