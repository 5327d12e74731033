/*
 * Formats typed arguments through printf-like patterns and compares the UTF-8 text of each result.
 * The tables cover accepted conversions, then mismatched, missing or malformed ones, where the
 * formatter must return text instead of reading a wrong value. Other tests drive a single
 * conversion through an explicit State, change the process locale, and compare fixed-point output
 * with snprintf. Since the locale is shared by the whole process, the test that changes it must
 * put it back.
 */
#include "NStringFormatter.h"
#include "NFile.h"
#include "NNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string Text(const NString& s) { return s.GetUTF8(); }

// Stands for the framework values that describe themselves.
struct Described
{
    NString GetDescription() const { return "described"; }
};
} // namespace

TEST(NStringFormatter, Conversions)
{
    // Arguments carry their own type, and the length modifier decides how much is kept: "%hd" of
    // 70000 gives 70000 - 65536 = 4464, and "%x" of 0x100000001 keeps the low 32 bits, 1. "%lx" of
    // a 32-bit -1 stays at eight digits. A width on "%@" has no effect.
    struct Case
    {
        NString result;
        const char* expected;
    } cases[] = {
        {NStringFormatter::Format("%@ has %ld items", NString("list"), 3), "list has 3 items"},
        {NStringFormatter::Format("%2$@-%1$@", "a", "b"), "b-a"},
        {NStringFormatter::Format("%.*f", 2, 3.14159), "3.14"},
        {NStringFormatter::Format("%.*f", -1, 3.14159), "3.141590"}, // a negative precision is dropped
        {NStringFormatter::Format("%*d", 5, 42), "   42"},
        {NStringFormatter::Format("%-*d|", 4, 7), "7   |"},
        {NStringFormatter::Format("100%%"), "100%"},
        {NStringFormatter::Format("100%"), "100"},
        {NStringFormatter::Format("50%!"), "50%!"},
        {NStringFormatter::Format("%10@|", NString("txt")), "txt|"},
        {NStringFormatter::Format("%s and %@", "chars", NString("é")), "chars and é"},
        {NStringFormatter::Format("%03d:%02X:%o", 7, 255, 8), "007:FF:10"},
        {NStringFormatter::Format("%lx", int32_t(-1)), "ffffffff"},
        {NStringFormatter::Format("%x", int64_t(0x100000001)), "1"}, // 32-bit unless asked
        {NStringFormatter::Format("%llx %I64d", int64_t(0x100000001), int64_t(-5)), "100000001 -5"},
        {NStringFormatter::Format("%lld", int32_t(-1)), "-1"},
        {NStringFormatter::Format("%hd %hhu", 70000, 257), "4464 1"},
        {NStringFormatter::Format("%u", -1), "4294967295"},
        {NStringFormatter::Format("%c%C", 'o', 0xE9), "oé"},
        {NStringFormatter::Format("%lf %.3e %g", 1.5, 12345.678, 0.0001), "1.500000 1.235e+04 0.0001"},
        {NStringFormatter::Format("%@ %@", Described(), NRange(1, 2)), "described {l=1, s=2}"},
        {NStringFormatter::Format("%d %@", true, NString()), "1 "},
        {NStringFormatter::Format("no conversions"), "no conversions"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);

    // Long output is returned in full.
    NString wide = NStringFormatter::Format("%0300d", 1);
    // The output is 299 zeros and a 1, hence "01" at the right end.
    EXPECT_EQ(wide.GetSize(), 300);
    EXPECT_EQ(Text(wide.GetRight(2)), "01");

    // The member Format both returns the text and stores it in s.
    NString s;
    EXPECT_EQ(Text(s.Format("%@=%d", "k", 1)), "k=1");
    EXPECT_EQ(Text(s), "k=1");
}

TEST(NStringFormatter, RefusesUnsafeOrMismatchedConversions)
{
    // In C a space after "%" is a flag, so "% of" and "% done" would start octal and decimal
    // conversions. Here they stay text and use up no argument, which leaves 2 for "%d". In
    // contrast, "%n" does use up its nullptr, so the following "%d" gets 1. A width argument of
    // the wrong kind drops the whole conversion.
    struct Case
    {
        NString result;
        const char* expected;
    } cases[] = {
        // A "%" that does not begin a conversion is text.
        {NStringFormatter::Format("50% of %@", NString("it")), "50% of it"},
        {NStringFormatter::Format("100% done, %d left", 2), "100% done, 2 left"},
        // Missing argument: nothing for it, the rest copied unformatted.
        {NStringFormatter::Format("%@ and %@ %d", NString("one")), "one and  %d"},
        {NStringFormatter::Format("%3$@ %d", 1), " %d"},
        // Wrong kinds format nothing and never read the wrong value.
        {NStringFormatter::Format("[%s] [%d]", 42, "text"), "[] []"},
        {NStringFormatter::Format("[%f|%p|%@]", 1, 2.0, 3), "[||]"},
        {NStringFormatter::Format("[%*d]", "x", 5), "[]"},
        // "%n" writes nothing anywhere.
        {NStringFormatter::Format("a%nb%d", nullptr, 1), "ab1"},
        {NStringFormatter::Format("%99999999d|", 1), "%99999999d|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);
}

TEST(NStringFormatter, UsesTheCLocale)
{
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind previous, so it is copied first.
    std::string saved = previous != nullptr ? previous : "C";
    bool changed =
        setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    EXPECT_EQ(Text(NStringFormatter::Format("%.2f", 3.25)), "3.25");
    // The locale is restored before GTEST_SKIP, which returns from the test.
    setlocale(LC_NUMERIC, saved.c_str());
    if (!changed)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(NStringFormatter, FormatArgument)
{
    NFormatArgument a(NString("x")), b(5);
    const NFormatArgument* list[] = {&a, &b};
    NStringFormatter::State state;
    state.arguments = list;
    state.count = 2;
    // Positions count from 1 and select freely from the list, so the second argument can be
    // formatted first.
    EXPECT_EQ(Text(NStringFormatter::FormatArgument(state, "%2$03d")), "005");
    EXPECT_EQ(Text(NStringFormatter::FormatArgument(state, "%1$@")), "x");
    EXPECT_FALSE(state.error);
    // Position 9 is beyond the count of 2: the text is empty and the error flag is set.
    EXPECT_EQ(Text(NStringFormatter::FormatArgument(state, "%9$@")), "");
    EXPECT_TRUE(state.error);
}

// "%.Nf" matches printf in the C locale, ties and near-ties included.
TEST(NStringFormatter, FixedMatchesPrintf)
{
    // 0.125 is an exact tie at two places, while 1.005 is stored slightly below its decimal value
    // and so rounds down to 1.00.
    std::vector<double> values = {0.0,   -0.0,   0.5,    1.5,     2.5,  0.125,     0.375,     1.005,
                                  2.675, 0.045,  42.195, -42.195, 1e-7, -1e-7,     0.0049999, 999.9995,
                                  1e15,  3.9e15, 4e15,   1e300,   -2.5, 123456.789};
    uint64_t seed = 42;
    for (int n = 0; n < 2000; n++)
    {
        // The fixed seed makes each run repeat the same values. The top 53 bits give a mantissa in
        // [0, 1), and the exponent runs from -12 to 11.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        double mantissa = double(seed >> 11) / double(1ull << 53);
        int exponent = int((seed >> 3) % 24) - 12;
        values.push_back((seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
        values.push_back(double(int64_t(seed >> 40)) / 1000.0 + 0.0005); // near ties at three places
    }
    for (double value : values)
        for (int precision = 0; precision <= 10; precision++)
        {
            // 1e300 needs about 300 digits plus ten decimals, which fits in 512.
            char expected[512];
            // snprintf follows the process locale, so the comparison relies on LC_NUMERIC being
            // "C".
            snprintf(expected, sizeof(expected), "%.*f", precision, value);
            EXPECT_EQ(Text(NStringFormatter::Format("%.*f", precision, value)), expected) << precision;
        }
    char expected[64];
    snprintf(expected, sizeof(expected), "%f", 42.195);
    EXPECT_EQ(Text(NStringFormatter::Format("%f", 42.195)), expected);
}

// "%@" of a number is its GetString text, of a file its path; other arguments
// still pick their own constructors.
TEST(NStringFormatter, NumbersAndFilesAsText)
{
    struct Case
    {
        NString result;
        const char* expected;
    } cases[] = {
        {NStringFormatter::Format("%@|%@|%@", NNumber(42), NNumber(-2.5), NNumber("1e3")), "42|-2.5|1000"},
        {NStringFormatter::Format("%@ in %@", NFile("/tmp/a b.txt"), NFile()), "/tmp/a b.txt in "},
        {NStringFormatter::Format("%d %s %.1f", 3, "chars", 1.5), "3 chars 1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);
    NString s;
    // A uint8_t must come out as the number 255, not as a character.
    EXPECT_EQ(Text(s.Format("%@=%@", NFile("/x"), NNumber(uint8_t(255)))), "/x=255");
}
