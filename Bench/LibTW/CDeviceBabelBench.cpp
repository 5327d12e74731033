// A round trip of a 100,000-point track through GPSBabel: the library's
// track sent to a "device" (GPSBabel's gpx format, a file standing for the
// port) and received back, each a whole device transfer (encoder, temporary
// file, GPSBabel run, decoder, main-thread hand-over). Beside it in every
// iteration, in alternating order: GPSBabel alone doing the same two
// conversions of the same file with the same command line. The counters
// give the medians and our overhead as a share of GPSBabel's own time.
// GPSBabel's "-s" (short names, part of the transfer command line) costs it
// most of its time on a track this long, so few iterations are run.
#include "CDeviceBabel.h"
#include "CDeviceTransfer.h"
#include "CFeatureTrack.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CTaskTransferFile.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPoints = 100000;

class FileDevice : public CLocationDevice, public CDeviceBabel
{
public:
    explicit FileDevice(const std::string& portPath)
        : CLocationDevice(nullptr, NDictionary()), mPort(portPath)
    {
    }
    ~FileDevice() override { DeleteTransfer(); }
    NThreadTask* Transfer(CDeviceTransfer* transfer) override { return CreateTransferTask(transfer); }
    NString GetBabelFormat() const override { return "gpx"; }
    NString GetBabelPort() const override { return mPort.c_str(); }

private:
    std::string mPort;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// One transfer to its end; its result.
NStatus RunTransfer(CLocationServer& server, FileDevice& device, int32_t direction,
                    const std::vector<CLibraryObject*>& items, size_t* received)
{
    CDeviceTransfer transfer(&server);
    transfer.SetTask(device.Transfer(&transfer));
    transfer.SetDirection(direction);
    transfer.SetContent(kTransferContentTracks);
    transfer.SetItems(items, false);
    transfer.Start();
    NMainLoop::RunUntil([&] { return !transfer.IsRunning(); }, 600.0);
    server.GetPool().WaitForTasks(60.0);
    if (received != nullptr)
    {
        *received = 0;
        for (CLibraryObject* object : transfer.GetItems())
            if (object->IsClass(kLibraryClassTrack))
                *received += static_cast<CFeatureTrack*>(object)->GetSamples().size();
    }
    return transfer.GetResult();
}
} // namespace

static void BM_DeviceRoundTripBesideGpsbabel(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-babel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        state.SkipWithError("no folder");
        return;
    }
    const std::string folder = pattern;
    const std::string unit = folder + "/unit.gpx";

    CFeatureTrack track;
    track.SetName("Long ride");
    auto* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    samples.reserve(kPoints);
    for (int n = 0; n < kPoints; n++)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(51.0 + n * 1.0e-6, -1.0 + n * 1.3e-6, 100.0 + (n % 500) * 0.25));
        sample->SetTime(NDate(600000000.0 + n));
        samples.push_back(sample);
    }
    segment->SetSamples(samples);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    CLocationServer server(nullptr, false);
    FileDevice device(unit);
    // A first send makes the unit's file for GPSBabel's own runs.
    if (RunTransfer(server, device, kTransferToDevice, {&track}, nullptr) != 0)
    {
        state.SkipWithError("the transfer failed");
        return;
    }
    auto babelAlone = [&]
    {
        auto start = std::chrono::steady_clock::now();
        bool ok = RunProgram({"gpsbabel", "-s", "-vs", "-t", "-i", "gpx", "-f", unit, "-o", "gpx", "-F",
                              folder + "/alone-out.gpx"})
                      .Succeeded() &&
                  RunProgram({"gpsbabel", "-s", "-vs", "-t", "-i", "gpx", "-f", folder + "/alone-out.gpx",
                              "-o", "gpx", "-F", folder + "/alone-back.gpx"})
                      .Succeeded();
        return ok ? Seconds(start) : -1.0;
    };
    auto ours = [&]
    {
        auto start = std::chrono::steady_clock::now();
        size_t received = 0;
        bool ok = RunTransfer(server, device, kTransferToDevice, {&track}, nullptr) == 0 &&
                  RunTransfer(server, device, kTransferToHost, {}, &received) == 0 &&
                  received == size_t(kPoints);
        return ok ? Seconds(start) : -1.0;
    };

    std::vector<double> oursTimes, babelTimes;
    bool flip = false;
    for (auto _ : state)
    {
        double a, b;
        if (flip)
        {
            b = babelAlone();
            a = ours();
        }
        else
        {
            a = ours();
            b = babelAlone();
        }
        flip = !flip;
        if (a < 0.0 || b < 0.0)
        {
            state.SkipWithError(a < 0.0 ? "the round trip failed" : "gpsbabel did not run");
            break;
        }
        oursTimes.push_back(a);
        babelTimes.push_back(b);
        state.SetIterationTime(a);
    }
    double oursMedian = Median(oursTimes), babelMedian = Median(babelTimes);
    state.counters["ours_s"] = oursMedian;
    state.counters["gpsbabel_s"] = babelMedian;
    state.counters["overhead_pct"] =
        babelMedian > 0.0 ? 100.0 * (oursMedian - babelMedian) / babelMedian : 0.0;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_DeviceRoundTripBesideGpsbabel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
