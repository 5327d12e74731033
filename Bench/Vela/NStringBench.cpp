// NString construction, conversion and hashing of 1 MB beside raw baselines
// (memcpy for ASCII, iconv for UTF-8 to UTF-16, zlib's adler32).
#include "NData.h"
#include "NString.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
constexpr size_t kSize = 1 << 20;

const std::string& AsciiText()
{
    static const std::string text = []
    {
        std::string s;
        while (s.size() < kSize)
            s += "The quick brown fox jumps over the lazy dog 0123456789. ";
        // The loop overshoots by part of a sentence, and this trims the text to exactly 1 MiB.
        // Each character is one byte, so the cut cannot split one.
        s.resize(kSize);
        return s;
    }();
    return text;
}

const std::string& Utf8Text()
{
    static const std::string text = []
    {
        std::string s;
        while (s.size() < kSize)
            s += "Crème brûlée, naïve café, Straße, Ελληνικά, русский текст. ";
        // Cut on a character boundary.
        s.resize(kSize);
        // Continuation bytes have the form 10xxxxxx. All of them at the end are dropped, even when
        // their character was complete, and the next step removes the lead byte they belonged to.
        while (!s.empty() && (uint8_t(s.back()) & 0xC0) == 0x80)
            s.pop_back();
        // A lead byte of a multi-byte character is 0xC0 or above. For an ending C3 A9 the loop
        // drops A9 and this drops C3, so the text stays valid but can be a few bytes shorter than
        // kSize. That is why throughput is computed from text.size().
        if (!s.empty() && uint8_t(s.back()) >= 0xC0)
            s.pop_back();
        return s;
    }();
    return text;
}

void BM_MemcpyASCII(benchmark::State& state)
{
    const std::string& text = AsciiText();
    std::vector<char> out(text.size() + 1);
    for (auto _ : state)
    {
        memcpy(out.data(), text.data(), text.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_NStringFromASCII(benchmark::State& state)
{
    const std::string& text = AsciiText();
    for (auto _ : state)
    {
        NString s(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        // Reading the UTF-8 text back inside the loop puts that access into the measured time
        // along with the construction.
        benchmark::DoNotOptimize(s.GetUTF8());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_IconvUTF8toUTF16(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    // Twice the size is always enough: one, two or three UTF-8 bytes become one 2-byte unit, and
    // four bytes become two units.
    std::vector<char> out(text.size() * 2 + 16);
    // iconv_open takes the target encoding first. Naming the byte order keeps a byte order mark
    // out of the output.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state)
    {
        // iconv advances both pointers and reduces both counts, so all four are set again on each
        // round. Otherwise the second round would find no input left. The cast only satisfies
        // iconv's parameter type.
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_NStringFromUTF8(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    for (auto _ : state)
    {
        NString s(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        benchmark::DoNotOptimize(s.GetUTF16());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_IconvUTF16toUTF8(benchmark::State& state)
{
    NString s(Utf8Text().data(), NIndex(Utf8Text().size()), kNStringEncodingUTF8);
    NData utf16 = s.GetData(kNStringEncodingUTF16);
    // A 2-byte UTF-16 unit needs at most three UTF-8 bytes, so doubling the size leaves room to
    // spare.
    std::vector<char> out(size_t(utf16.GetSize()) * 2 + 16);
    // The input is read as little-endian, so the bytes from GetData have to be in that order.
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state)
    {
        char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(utf16.GetBytes(0)));
        size_t inLeft = size_t(utf16.GetSize());
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    // Counted in UTF-8 bytes, although the input here is UTF-16, so the rate can be compared with
    // BM_NStringGetUTF8 and with the opposite direction.
    state.SetBytesProcessed(int64_t(state.iterations() * Utf8Text().size()));
}

void BM_NStringGetUTF8(benchmark::State& state)
{
    NString s(Utf8Text().data(), NIndex(Utf8Text().size()), kNStringEncodingUTF8);
    for (auto _ : state)
    {
        // A fresh body each time, so the conversion runs on every iteration.
        NData utf8 = s.GetData(kNStringEncodingUTF8, kNStringIncludeTerminator);
        benchmark::DoNotOptimize(utf8.GetBytes(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Utf8Text().size()));
}

void BM_Adler32(benchmark::State& state)
{
    const std::string& text = AsciiText();
    // The checksum is not compared with anything, so the starting value of 0 has no effect on what
    // is measured.
    for (auto _ : state)
        benchmark::DoNotOptimize(adler32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_NStringHashASCII(benchmark::State& state)
{
    NString s(AsciiText().data(), NIndex(AsciiText().size()), kNStringEncodingUTF8);
    for (auto _ : state)
    {
        // Cleared on every round so that a hash kept from the round before cannot answer GetHash.
        s.ClearHash();
        benchmark::DoNotOptimize(s.GetHash());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * AsciiText().size()));
}

void BM_NStringHashUTF16(benchmark::State& state)
{
    // The mixed-script text contains characters outside ASCII, which sets this apart from the
    // ASCII hash above.
    NString s(Utf8Text().data(), NIndex(Utf8Text().size()), kNStringEncodingUTF8);
    for (auto _ : state)
    {
        s.ClearHash();
        benchmark::DoNotOptimize(s.GetHash());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Utf8Text().size()));
}

// Times construction from a short literal, with neither a length nor an encoding passed.
void BM_NStringLiteral(benchmark::State& state)
{
    for (auto _ : state)
    {
        NString s("a constant key");
        benchmark::DoNotOptimize(s.GetSize());
    }
}

void BM_NStringFrom1KB(benchmark::State& state)
{
    // Cut once before the loop, so only the NString construction is timed. The text is ASCII, so
    // 1024 bytes are 1024 whole characters.
    std::string text = AsciiText().substr(0, 1024);
    for (auto _ : state)
    {
        NString s(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        benchmark::DoNotOptimize(s.GetSize());
    }
}

void BM_NDataAppendOneByte(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Each iteration starts with an empty NData, so the cost of growing it from nothing is
        // included. The reported time covers a million appends, not one.
        NData data;
        uint8_t byte = 7;
        for (int n = 0; n < 1000000; n++)
            data.AppendBytes(1, &byte);
        benchmark::DoNotOptimize(data.GetSize());
    }
}
} // namespace

BENCHMARK(BM_MemcpyASCII);
BENCHMARK(BM_NStringFromASCII);
BENCHMARK(BM_IconvUTF8toUTF16);
BENCHMARK(BM_NStringFromUTF8);
BENCHMARK(BM_IconvUTF16toUTF8);
BENCHMARK(BM_NStringGetUTF8);
BENCHMARK(BM_Adler32);
BENCHMARK(BM_NStringHashASCII);
BENCHMARK(BM_NStringHashUTF16);
BENCHMARK(BM_NStringLiteral);
BENCHMARK(BM_NStringFrom1KB);
BENCHMARK(BM_NDataAppendOneByte);
