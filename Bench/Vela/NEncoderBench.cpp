// Archiving a tile's labels: 90 dictionaries of a frame, a priority and a
// PNG of about 2.5 KB each (random bytes, as packed images are), in the
// binary form.
#include "NArray.h"
#include "NDictionary.h"
#include "NEncoder.h"
#include "NRectangle.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
NDictionary LabelArchive()
{
    std::mt19937 random(3);
    NArray list;
    for (int n = 0; n < 90; n++)
    {
        std::vector<uint8_t> png(2000 + random() % 1000);
        for (uint8_t& byte : png)
            byte = uint8_t(random());
        NDictionary entry;
        entry.SetValue("Frame", NRectangle(float(n), float(n * 2), 60.0f, 14.0f));
        entry.SetValue("Priority", 0.88);
        entry.SetValue("Image", NData(NIndex(png.size()), png.data()));
        list.AppendValue(entry);
    }
    NDictionary archive;
    archive.SetValue("Labels", list);
    return archive;
}

// Binary (the stored form), and the XML text alone.
void BM_NEncoderLabelArchive(benchmark::State& state)
{
    const NDictionary archive = LabelArchive();
    const NEncoderFormat format = state.range(0) != 0 ? kNEncoderFormatBinary : kNEncoderFormatXML;
    for (auto _ : state)
    {
        NData data = NEncoder().Archive(archive, format);
        benchmark::DoNotOptimize(data.GetBytes(0));
    }
}
} // namespace

BENCHMARK(BM_NEncoderLabelArchive)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
