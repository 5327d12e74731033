// String search, replacement and formatting beside the raw libraries.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "NStringFormatter.h"

#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// About 1 MB of ASCII words with one needle at the very end.
const std::string& GetText()
{
    static const std::string sText = []
    {
        std::string text;
        const char* words[] = {"track ", "point ", "route ", "layer ", "waypoint ", "elevation\n"};
        // The six words take 43 bytes per cycle, so "point" occurs about 48,770 times in 1 MB:
        // once as a word and once inside "waypoint" in each cycle.
        for (size_t n = 0; text.size() < 1024 * 1024; n++)
            text += words[n % 6];
        // "needle42" matches both the literal and the digit pattern. As it comes last, a search
        // has to pass over the whole text before it succeeds.
        text += "needle42";
        return text;
    }();
    return sText;
}

// Builds a new NString on each call, so the benchmarks call it before their timing loops.
NString GetNText() { return NString(GetText().data(), NIndex(GetText().size()), kNStringEncodingUTF8); }

// Returns a compiled pattern that the caller owns and must release with pcre2_code_free. The error
// outputs are not read, as the patterns are constants in this file.
pcre2_code* Compile(const char* pattern)
{
    int error;
    PCRE2_SIZE offset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_MULTILINE | PCRE2_DOTALL, &error, &offset, nullptr);
    // pcre2_match uses the JIT code by itself when it exists, and falls back to the interpreter
    // where JIT is not supported.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return code;
}
} // namespace

static void FindLiteral_NString(benchmark::State& state)
{
    NString text = GetNText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle"));
}
BENCHMARK(FindLiteral_NString);

static void FindLiteral_PCRE2(benchmark::State& state)
{
    const std::string& text = GetText();
    pcre2_code* code = Compile("needle");
    // Sized from the pattern's groups and reused for every match, so the loop does not allocate
    // result storage.
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    // PCRE2_NO_UTF_CHECK skips validating the whole subject on each call. It requires valid UTF-8,
    // which the ASCII text is.
    for (auto _ : state)
        benchmark::DoNotOptimize(pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                             PCRE2_NO_UTF_CHECK, match, nullptr));
    pcre2_match_data_free(match);
    pcre2_code_free(code);
}
BENCHMARK(FindLiteral_PCRE2);

static void FindPattern_NString(benchmark::State& state)
{
    NString text = GetNText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle\\d+", kNStringPattern));
}
BENCHMARK(FindPattern_NString);

static void FindPattern_PCRE2(benchmark::State& state)
{
    const std::string& text = GetText();
    pcre2_code* code = Compile("needle\\d+");
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                             PCRE2_NO_UTF_CHECK, match, nullptr));
    pcre2_match_data_free(match);
    pcre2_code_free(code);
}
BENCHMARK(FindPattern_PCRE2);

// Replaces every match by building a new text, as ReplaceAll does.
static std::string ReplaceAllPCRE2(pcre2_code* code, pcre2_match_data* match, const std::string& text,
                                   const char* replacement)
{
    std::string result;
    result.reserve(text.size());
    // offset is where the next search starts, and previous is the end of the text already copied.
    // Both move to the end of each match.
    size_t offset = 0, previous = 0;
    size_t replacementSize = strlen(replacement);
    // A match returns a positive count and no match a negative code. Without the no-check flag,
    // each of the many calls would validate the subject again.
    while (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset,
                       PCRE2_NO_UTF_CHECK, match, nullptr) > 0)
    {
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match);
        // Copies the gap before the match. In "track point route" the first match is 6 to 11, so
        // "track " and the replacement are appended and the search resumes at 11.
        result.append(text, previous, ov[0] - previous);
        result.append(replacement, replacementSize);
        previous = offset = ov[1];
        // An empty match would leave offset unchanged and find itself again forever, so replacing
        // stops there and the rest is copied as it is.
        if (ov[0] == ov[1])
            break;
    }
    // Adds what follows the last match. With no match at all previous is still 0, and the result
    // is the whole text.
    result.append(text, previous, std::string::npos);
    return result;
}

static void ReplaceAllLiteral_NString(benchmark::State& state)
{
    NString source = GetNText();
    for (auto _ : state)
    {
        // ReplaceAll changes the string it is called on, so each round starts from a fresh copy.
        // Without it, later rounds would find nothing to replace. The copy is part of the measured
        // time.
        NString text = source;
        benchmark::DoNotOptimize(text.ReplaceAll("point", "pt"));
    }
}
BENCHMARK(ReplaceAllLiteral_NString);

static void ReplaceAllLiteral_PCRE2(benchmark::State& state)
{
    pcre2_code* code = Compile("point");
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllPCRE2(code, match, GetText(), "pt"));
    pcre2_match_data_free(match);
    pcre2_code_free(code);
}
BENCHMARK(ReplaceAllLiteral_PCRE2);

static void ReplaceAllPattern_NString(benchmark::State& state)
{
    NString source = GetNText();
    for (auto _ : state)
    {
        NString text = source;
        // The class excludes spaces, so a match cannot run past a word. On this text the pattern
        // finds the same "point" matches as the literal benchmark, which makes the two comparable.
        benchmark::DoNotOptimize(text.ReplaceAll("p[a-z]+t", "pt", kNStringPattern));
    }
}
BENCHMARK(ReplaceAllPattern_NString);

static void ReplaceAllPattern_PCRE2(benchmark::State& state)
{
    pcre2_code* code = Compile("p[a-z]+t");
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllPCRE2(code, match, GetText(), "pt"));
    pcre2_match_data_free(match);
    pcre2_code_free(code);
}
BENCHMARK(ReplaceAllPattern_PCRE2);

static void Format_NString(benchmark::State& state)
{
    NString name("Morning ride");
    for (auto _ : state)
    {
        NString line;
        // %@ takes the NString argument, where the snprintf version below uses %s with a C string.
        line.Format("Track %@: %ld points, %.2f km", name, 1234, 42.195);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(Format_NString);

static void Format_snprintf(benchmark::State& state)
{
    const char* name = "Morning ride";
    for (auto _ : state)
    {
        // The buffer is on the stack, so this baseline does not allocate storage for its result,
        // and 256 bytes hold the whole line.
        char line[256];
        int n = snprintf(line, sizeof(line), "Track %s: %d points, %.2f km", name, 1234, 42.195);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(Format_snprintf);
