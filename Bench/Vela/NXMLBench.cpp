// Parsing a 20 MB GPX-like document into a tree, beside expat alone with
// empty handlers, and writing the tree back.
#include "NXMLEncoder.h"
#include "NXMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>

namespace
{
const std::string& Document()
{
    static const std::string text = []
    {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\">\n<trk><name>Track &amp; trail</name><trkseg>\n";
        char line[256];
        // Points are added until the text reaches 20 MiB, so their number follows from the length
        // of the lines.
        for (int n = 0; s.size() < 20u * 1024 * 1024; n++)
        {
            // The remainders keep each field in range: n = 61 gives elevation 461.1, day 06 and
            // time 10:01:01. \xC3\xA9 is a UTF-8 "é", so each point also carries a non-ASCII
            // character.
            snprintf(
                line, sizeof(line),
                "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%d.%d</ele><time>2024-05-%02dT10:%02d:%02dZ</time>"
                "<name>P\xC3\xA9%d</name></trkpt>\n",
                46.0 + n * 1e-6, 7.0 + n * 2e-6, 400 + n % 500, n % 10, 1 + n % 28, n % 60, (n / 60) % 60, n);
            s += line;
        }
        // Closes the three elements that the header left open, without which the document would
        // not be well formed.
        s += "</trkseg></trk>\n</gpx>\n";
        return s;
    }();
    return text;
}

// The user pointer is the size_t set with XML_SetUserData. Elements add 1 and text adds its byte
// count, so the sum does not depend on how expat splits the text between calls.
void OnStart(void* user, const char*, const char**) { ++*static_cast<size_t*>(user); }
void OnEnd(void*, const char*) {}
void OnText(void* user, const char*, int size) { *static_cast<size_t*>(user) += size_t(size); }

void BM_XMLExpatOnly(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
    {
        size_t count = 0;
        // An expat parser handles a single document, so each iteration creates and frees its own.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        for (size_t done = 0; done < text.size(); done += 10240)
        {
            size_t chunk = std::min<size_t>(10240, text.size() - done);
            // The last argument marks the final chunk. It is true exactly once, when the chunk
            // ends at text.size(), also if the size is a multiple of 10240.
            XML_Parse(parser, text.data() + done, int(chunk), done + chunk == text.size());
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLExpatOnly)->Unit(benchmark::kMillisecond);

void BM_XMLDecodeTree(benchmark::State& state)
{
    const std::string& text = Document();
    NData data(NIndex(text.size()), text.data(), false);
    for (auto _ : state)
    {
        // Decode hands over a tree that the caller has to delete, and the unique_ptr does so.
        std::unique_ptr<NXMLNode> tree(NXMLEncoder().Decode(data));
        benchmark::DoNotOptimize(tree.get());
        // Freeing a tree of this size takes noticeable time, so it is done while the clock is
        // stopped and only the decoding counts.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLDecodeTree)->Unit(benchmark::kMillisecond);

// Parsing, then reading every point as a GPX reader does: the values that
// the tree makes on first read are counted here too.
void BM_XMLDecodeAndRead(benchmark::State& state)
{
    const std::string& text = Document();
    NData data(NIndex(text.size()), text.data(), false);
    for (auto _ : state)
    {
        std::unique_ptr<NXMLNode> tree(NXMLEncoder().Decode(data));
        size_t total = 0;
        // The path begins with "gpx" itself, so the node returned by Decode sits above the
        // document's root element.
        NXMLNode* segment = tree->GetChildAtPath("gpx/trk/trkseg");
        for (const NXMLNode* point : segment->GetChildren())
        {
            total += size_t(point->GetAttribute("lat").GetSize() + point->GetAttribute("lon").GetSize());
            // The children of a point are its ele, time and name elements. Adding up the sizes
            // makes each value be read.
            for (const NXMLNode* field : point->GetChildren())
                total += size_t(field->GetContents().GetSize());
        }
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLDecodeAndRead)->Unit(benchmark::kMillisecond);

void BM_XMLEncodeTree(benchmark::State& state)
{
    const std::string& text = Document();
    // Decoded once before the loop, so only writing is timed.
    std::unique_ptr<NXMLNode> tree(NXMLEncoder().Decode(NData(NIndex(text.size()), text.data(), false)));
    for (auto _ : state)
    {
        // Encode gets a plain pointer, and the unique_ptr keeps the tree for the next round.
        NString written = NXMLEncoder().Encode(tree.get());
        benchmark::DoNotOptimize(written.GetSize());
    }
    // The rate refers to the size of the source document, not to that of the written text.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLEncodeTree)->Unit(benchmark::kMillisecond);
} // namespace
namespace
{
void BM_XMLParserEvents(benchmark::State& state)
{
    const std::string& text = Document();
    NData data(NIndex(text.size()), text.data(), false);
    for (auto _ : state)
    {
        // No handler is set on the parser, so this shows the cost of parsing without a tree being
        // built.
        NXMLParser parser;
        benchmark::DoNotOptimize(parser.Parse(data));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLParserEvents)->Unit(benchmark::kMillisecond);
} // namespace
