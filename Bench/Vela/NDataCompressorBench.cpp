/*
 * Times NDataCompressor and NZLibDeflater beside direct zlib calls on the same input. Two inputs
 * are used, 10 MB of records and 300 KB of base64 text, each built on first use from a fixed seed
 * and then kept, so building them can be left out of the timed loops. Both decompression
 * benchmarks unpack a block that NDataCompressor packed before timing began. All rates count
 * unpacked bytes, so packing and unpacking can be compared.
 */
#include "NDataCompressor.h"
#include "NZLibDeflater.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>
#include <zlib.h>

namespace
{
// 10 MB of text-like data: numbered records with random fields, which packs
// about as well as the block files do.
const NData& TestData()
{
    static const NData sData = []
    {
        std::mt19937 random(42);
        std::vector<char> bytes;
        // The last record may begin just below 10 MB and run past it. The extra 128 bytes cover
        // that, so the vector does not have to move.
        bytes.reserve(10 * 1024 * 1024 + 128);
        char line[128];
        for (int n = 0; bytes.size() < 10 * 1024 * 1024; n++)
        {
            // snprintf returns the full length even when it cuts the text, and that length is used
            // for the copy below. A record takes at most about 48 characters, well within the
            // buffer, and any added field must keep it so.
            int length = snprintf(line, sizeof(line), "%d,%u,%.6f,%.6f,name %u\n", n,
                                  unsigned(random() % 1000), double(random() % 180000000) / 1e6,
                                  double(random() % 360000000) / 1e6, unsigned(random() % 5000));
            bytes.insert(bytes.end(), line, line + length);
        }
        // Cuts the last record so that the size is exactly 10,485,760 bytes.
        bytes.resize(10 * 1024 * 1024);
        return NData(NIndex(bytes.size()), bytes.data());
    }();
    return sData;
}

void BM_NDataCompressorCompress(benchmark::State& state)
{
    const NData& data = TestData();
    NDataCompressor compressor;
    for (auto _ : state)
    {
        NData block = compressor.Compress(data, kNCompressionZLib);
        benchmark::DoNotOptimize(block.GetBytes(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.GetSize());
}

void BM_ZLibCompress2(benchmark::State& state)
{
    const NData& data = TestData();
    // compressBound gives the largest size the packed data can take, so the output always fits and
    // one buffer serves every pass.
    std::vector<Bytef> out(compressBound(uLong(data.GetSize())));
    for (auto _ : state)
    {
        // The size goes in as the room available and comes back as the length written, so it is
        // set again for every pass.
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, data.GetBytes(0), uLong(data.GetSize()), Z_BEST_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.GetSize());
}

// 300 KB of base64 text with line feeds (random bytes underneath), the size
// and make-up of a busy tile's label archive: packed in pieces side by side
// beside one compress2 pass.
const std::vector<uint8_t>& Base64Text()
{
    static const std::vector<uint8_t> sText = []
    {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::mt19937 random(7);
        std::vector<uint8_t> text;
        while (text.size() < 300 * 1024)
        {
            text.push_back(uint8_t(kAlphabet[random() % 64]));
            // Ends a line after 76 letters: at size 76 the feed makes 77, and the next one falls
            // due at 153. The text stops at 307,200 bytes, which is 3,989 full lines and 47
            // letters.
            if (text.size() % 77 == 76)
                text.push_back('\n');
        }
        return text;
    }();
    return sText;
}

void BM_NZLibDeflaterBase64(benchmark::State& state)
{
    const std::vector<uint8_t>& text = Base64Text();
    for (auto _ : state)
    {
        // Made inside the loop so that every pass appends to an empty stream.
        NData stream;
        NZLibDeflater::Append(text.data(), text.size(), stream);
        benchmark::DoNotOptimize(stream.GetBytes(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ZLibCompress2Base64(benchmark::State& state)
{
    const std::vector<uint8_t>& text = Base64Text();
    std::vector<Bytef> out(compressBound(uLong(text.size())));
    for (auto _ : state)
    {
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, text.data(), uLong(text.size()), Z_BEST_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_NDataCompressorDecompress(benchmark::State& state)
{
    NDataCompressor compressor;
    NData block = compressor.Compress(TestData(), kNCompressionZLib);
    for (auto _ : state)
    {
        NData data = compressor.Decompress(block);
        benchmark::DoNotOptimize(data.GetBytes(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * TestData().GetSize());
}

void BM_ZLibUncompress(benchmark::State& state)
{
    NDataCompressor compressor;
    NData block = compressor.Compress(TestData(), kNCompressionZLib);
    // The unpacked size is known from the test data, so the buffer is allocated once and is
    // exactly large enough.
    std::vector<Bytef> out(size_t(TestData().GetSize()));
    for (auto _ : state)
    {
        uLongf size = uLongf(out.size());
        // uncompress needs the start of a zlib stream, which is taken to lie 12 bytes into the
        // block. This offset has to follow any change to what NDataCompressor puts in front.
        uncompress(out.data(), &size, block.GetBytes(12), uLong(block.GetSize() - 12));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * TestData().GetSize());
}
} // namespace

BENCHMARK(BM_NDataCompressorCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLibCompress2)->Unit(benchmark::kMillisecond);
// The pieces are packed side by side, so wall time is what counts here. The compress2 baseline
// does all its work in the calling thread.
BENCHMARK(BM_NZLibDeflaterBase64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLibCompress2Base64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NDataCompressorDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLibUncompress)->Unit(benchmark::kMillisecond);
