/*
 * Checks numeric helpers, byte swapping, command-line parsing, system queries and locale handling.
 * Expected values come from constants, the standard library or POSIX calls. Parsing of processor
 * information and executable paths is tested on made-up text, so those results do not depend on
 * the machine, while queries of the running system are mostly held to loose limits. The metric
 * test changes the process environment and puts it back afterwards.
 */
#include "NByteSwap.h"
#include "NCommandLine.h"
#include "NFileUtilities.h"
#include "NLocale.h"
#include "NMathUtilities.h"
#include "NWinSystem.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unistd.h>

namespace
{
// Copies the text into a std::string, so comparisons look at content and the result outlives a
// temporary NString.
std::string Text(const NString& s) { return s.GetUTF8(); }
} // namespace

TEST(NMathUtilities, Predicates)
{
    // The tolerance lies between 5e-10 and 2e-9, so values this close count as equal.
    EXPECT_TRUE(NMathUtilities::EqualFloat(1.0, 1.0 + 5e-10));
    EXPECT_FALSE(NMathUtilities::EqualFloat(1.0, 1.0 + 2e-9));
    EXPECT_TRUE(NMathUtilities::IsZero(-1e-10));
    EXPECT_TRUE(NMathUtilities::IsNaN(std::nan("")));
    EXPECT_TRUE(NMathUtilities::IsInfinite(std::numeric_limits<double>::infinity()));
    // NaN counts as infinite too. Code that must tell them apart has to ask IsNaN first.
    EXPECT_TRUE(NMathUtilities::IsInfinite(std::nan("")));
    EXPECT_FALSE(NMathUtilities::IsInfinite(1e308));
    EXPECT_TRUE(NMathUtilities::IsOdd(3));
    EXPECT_TRUE(NMathUtilities::IsEven(0));
    // Zero passes as a power of two, so a caller that goes on to divide or take a logarithm must
    // exclude it.
    EXPECT_TRUE(NMathUtilities::IsPowerOf2(0));
    EXPECT_TRUE(NMathUtilities::IsPowerOf2(1ull << 40));
    EXPECT_FALSE(NMathUtilities::IsPowerOf2(6));
    EXPECT_EQ(NMathUtilities::CountBits(0xF0F0000Fu), 12u);
    EXPECT_EQ(NMathUtilities::RotateLeft(0x80000001u, 1), 0x00000003u);
    // The count wraps at 32, so 33 turns by one: the low bit of 3 moves to the top and leaves
    // 0x80000001.
    EXPECT_EQ(NMathUtilities::RotateRight(0x00000003u, 33), 0x80000001u);
    // A count of zero needs care, because shifting a 32-bit value by the complementary 32 is
    // undefined in C++.
    EXPECT_EQ(NMathUtilities::RotateLeft(0x12345678u, 0), 0x12345678u);
    // Sign has no zero result: 0.0 counts as positive.
    EXPECT_EQ(NMathUtilities::Sign(0.0), 1.0);
    EXPECT_EQ(NMathUtilities::Sign(-0.5), -1.0);
    // Halves go upward, not away from zero, so -2.5 becomes -2 where std::round would give -3.
    EXPECT_EQ(NMathUtilities::Round(2.5), 3.0);
    EXPECT_EQ(NMathUtilities::Round(-2.5), -2.0);
    EXPECT_EQ(NMathUtilities::Floor(-0.5), -1.0);
}

TEST(NMathUtilities, FunctionsAgainstTheStandardLibrary)
{
    struct
    {
        // Float results are widened to double here. The reference for Sqrt also uses the float
        // overload, since the float and double roots of 2 differ by about 2e-8, more than the 1e-9
        // allowed.
        double ours, reference;
    } cases[] = {
        {NMathUtilities::RadiansToDegrees(kNPi), 180.0},
        {NMathUtilities::DegreesToRadians(90.0), kNPi / 2},
        {NMathUtilities::Sec(0.3), 1 / std::cos(0.3)},
        {NMathUtilities::CoSec(0.3), 1 / std::sin(0.3)},
        {NMathUtilities::CoTan(0.3), 1 / std::tan(0.3)},
        {NMathUtilities::ASin(0.5), std::asin(0.5)},
        {NMathUtilities::ACos(-0.25), std::acos(-0.25)},
        {NMathUtilities::ASec(2.0), std::acos(0.5)},
        {NMathUtilities::ACoSec(2.0), std::asin(0.5)},
        {NMathUtilities::ACoTan(1.0), kNPi / 4},
        {NMathUtilities::SinH(0.7), std::sinh(0.7)},
        {NMathUtilities::CosH(0.7), std::cosh(0.7)},
        {NMathUtilities::TanH(0.7), std::tanh(0.7)},
        {NMathUtilities::SecH(0.7), 1 / std::cosh(0.7)},
        {NMathUtilities::CoSecH(0.7), 1 / std::sinh(0.7)},
        {NMathUtilities::CoTanH(0.7), 1 / std::tanh(0.7)},
        {NMathUtilities::ASinH(0.7), std::asinh(0.7)},
        {NMathUtilities::ACosH(1.7), std::acosh(1.7)},
        {NMathUtilities::ATanH(0.7), std::atanh(0.7)},
        {NMathUtilities::ASecH(0.7), std::acosh(1 / 0.7)},
        {NMathUtilities::ACoSecH(0.7), std::asinh(1 / 0.7)},
        {NMathUtilities::ACoTanH(1.7), std::atanh(1 / 1.7)},
        {NMathUtilities::Reciprocal(4.0f), 0.25},
        {NMathUtilities::Sqrt(2.0f), std::sqrt(2.0f)},
        {NMathUtilities::ReciprocalSqrt(4.0f), 0.5},
    };
    int n = 0;
    for (const auto& one : cases)
        EXPECT_NEAR(one.ours, one.reference, 1e-9) << "case " << n++;
}

TEST(NByteSwap, SwapsInPlace)
{
    uint16_t a = 0x1234;
    uint32_t b = 0x12345678;
    uint64_t c = 0x0102030405060708ull;
    NByteSwap::Swap16(&a);
    NByteSwap::Swap32(&b);
    NByteSwap::Swap64(&c);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(c, 0x0807060504030201ull);

    uint8_t block[] = {1, 2, 3, 4, 5, 6};
    // The arguments are the item count, then the item width: three items of two bytes each.
    NByteSwap::SwapBlock(3, 2, block);
    EXPECT_EQ(memcmp(block, "\x02\x01\x04\x03\x06\x05", 6), 0);
    // A width of 3 is not swapped, so the block keeps the bytes left by the previous call.
    NByteSwap::SwapBlock(2, 3, block);
    EXPECT_EQ(memcmp(block, "\x02\x01\x04\x03\x06\x05", 6), 0);
    uint32_t words[] = {0x11223344u, 0xAABBCCDDu};
    NByteSwap::SwapBlock(2, 4, words);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xDDCCBBAAu);
}

TEST(NCommandLine, OptionsAndValues)
{
    // An argument splits at "=" only when there is a single one with text on both sides. "a=b=c",
    // "-x=" and "=y" therefore stay whole as names, with leading dashes removed.
    NCommandLine line({"-v", "--size=12", "a=b=c", "ratio=2.5", "-x=", "=y", "count=abc", "big=-9000000000"});
    struct
    {
        const char* name;
        bool has;
        const char* value;
    } cases[] = {{"v", true, ""},
                 {"size", true, "12"},
                 {"a", false, ""},
                 {"a=b=c", true, ""},
                 {"ratio", true, "2.5"},
                 {"x=", true, ""},
                 {"x", false, ""},
                 {"=y", true, ""},
                 {"count", true, "abc"},
                 {"missing", false, ""},
                 {"big", true, "-9000000000"}};
    for (const auto& one : cases)
    {
        // HasOption is needed beside GetValue, because a missing option and one without a value
        // both give empty text.
        EXPECT_EQ(line.HasOption(one.name), one.has) << one.name;
        EXPECT_EQ(Text(line.GetValue(one.name)), one.value) << one.name;
    }
    EXPECT_EQ(line.GetInt64("size"), 12);
    // This value does not fit in 32 bits, so it shows that parsing is done in 64.
    EXPECT_EQ(line.GetInt64("big"), -9000000000ll);
    // Integer parsing stops at the point, so "2.5" gives 2. Text without a number gives 0, which
    // looks the same as a real zero.
    EXPECT_EQ(line.GetInt64("ratio"), 2);
    EXPECT_EQ(line.GetInt64("count"), 0);
    EXPECT_DOUBLE_EQ(line.GetFloat64("ratio"), 2.5);
    EXPECT_DOUBLE_EQ(line.GetFloat64("size"), 12.0);
    EXPECT_EQ(Text(line.GetFile("missing").GetPath()), "");

    // An absolute path is kept as it stands, and a relative one is resolved against the current
    // directory.
    NCommandLine files({"in=/tmp/a.gpx", "out=b.gpx"});
    EXPECT_EQ(Text(files.GetFile("in").GetPath()), "/tmp/a.gpx");
    EXPECT_EQ(Text(files.GetFile("out").GetPath()),
              Text(NFileUtilities::GetCurrentDirectory().GetChild("b.gpx").GetPath()));

    line.Clear();
    EXPECT_TRUE(line.GetArguments().empty());

    const char* texts[] = {"--flag", "name=value"};
    // The first text is read as an argument, not skipped as a program name.
    NCommandLine fromTexts(2, texts);
    EXPECT_TRUE(fromTexts.HasOption("flag"));
    EXPECT_EQ(Text(fromTexts.GetValue("name")), "value");
    // The process's own line holds the test runner's arguments, not its name.
    for (const NString& argument : NCommandLine::Get().GetArguments())
        EXPECT_EQ(std::string(argument.GetUTF8()).find("VelaTests"), std::string::npos);
}

TEST(NWinSystem, ProcessorSpeedFromCPUInfo)
{
    EXPECT_EQ(NWinSystem::GetCPUSpeedFromInfo("processor\t: 0\ncpu MHz\t\t: 4500.000\ncache size\t: 1 KB\n"),
              4500000000ull);
    // The fraction of a megahertz is dropped before scaling: 2995.379 becomes 2995 * 1000000.
    EXPECT_EQ(NWinSystem::GetCPUSpeedFromInfo("cpu MHz\t: 2995.379\n"), 2995000000ull);
    // Without a "cpu MHz" line the answer is 0, meaning unknown. BogoMIPS is not used in its
    // place.
    EXPECT_EQ(NWinSystem::GetCPUSpeedFromInfo("processor: 0\nBogoMIPS: 50.00\n"), 0u);
    EXPECT_EQ(NWinSystem::GetCPUSpeedFromInfo(""), 0u);
}

TEST(NWinSystem, BundleFolderOfAnExecutable)
{
    // The folder above Contents is returned only when the executable sits in Contents/Windows or
    // Contents/Linux, matched with case. Otherwise the result is the executable's own folder. A
    // bundle at the root gives "/", not empty text.
    struct
    {
        const char* executable;
        const char* folder;
    } cases[] = {{"/opt/Tarnwick/Contents/Windows/tarnwick", "/opt/Tarnwick"},
                 {"/opt/Tarnwick/Contents/Linux/tarnwick", "/opt/Tarnwick"},
                 {"/opt/Tarnwick/Windows/tarnwick", "/opt/Tarnwick/Windows"},
                 {"/opt/Tarnwick/Linux/tarnwick", "/opt/Tarnwick/Linux"},
                 {"/opt/Tarnwick/Contents/linux/tarnwick", "/opt/Tarnwick/Contents/linux"},
                 {"/opt/Tarnwick/Contents/tarnwick", "/opt/Tarnwick/Contents"},
                 {"/Contents/Windows/tarnwick", "/"},
                 {"/usr/bin/tarnwick", "/usr/bin"}};
    for (const auto& one : cases)
        EXPECT_EQ(Text(NWinSystem::GetBundleFolderForExecutable(one.executable)), one.folder)
            << one.executable;
}

TEST(NWinSystem, SystemValues)
{
    EXPECT_EQ(NWinSystem::GetOSVersionCode(), 0x20070000);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Text(NWinSystem::GetOSDescription()).rfind("Linux ", 0), 0u);
    EXPECT_GT(NWinSystem::GetPhysicalMemory(), 1000000ull);
    EXPECT_FALSE(Text(NWinSystem::GetArchitecture()).empty());
    // The result is not compared, since it depends on the machine.
    NWinSystem::GetCPUSpeed();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    EXPECT_EQ(Text(NWinSystem::GetCurrentDirectory()), here);
    // Two bytes hold at most "/" and a terminator, so the call must fail rather than cut the path.
    // This relies on the tests running below the root folder.
    char tiny[2];
    EXPECT_FALSE(NWinSystem::GetCurrentDirectory(tiny, sizeof(tiny)));
    std::string bundle = Text(NWinSystem::GetMainBundleFolder());
    EXPECT_EQ(bundle.rfind('/', 0), 0u);
    // Needs the test program to be named VelaTests and to lie directly in the bundle folder.
    EXPECT_EQ(access((bundle + "/VelaTests").c_str(), X_OK), 0) << bundle;
    // The answer is text, "0" or "1", and an unknown key gives an empty string.
    std::string metric = Text(NWinSystem::GetLocaleValue("IsMetric"));
    EXPECT_TRUE(metric == "0" || metric == "1");
    EXPECT_EQ(Text(NWinSystem::GetLocaleValue("Other")), "");
}

TEST(NWinSystem, ErrorCodes)
{
    EXPECT_EQ(NWinSystem::GetErrorCode(0), kNoErr);
    EXPECT_EQ(NWinSystem::GetErrorCode(ENOENT), kNErrNotFound);
    EXPECT_EQ(NWinSystem::GetErrorCode(EACCES), kNErrPermission);
    EXPECT_EQ(NWinSystem::GetErrorCode(EEXIST), kNErrDuplicate);
    // EAGAIN comes back as kNErrParam, so that result alone does not prove that an argument was
    // bad.
    EXPECT_EQ(NWinSystem::GetErrorCode(EAGAIN), kNErrParam);
}

TEST(NLocale, MetricFollowsTheUserLocale)
{
    const char* saved = getenv("LC_ALL");
    // Copied at once, because setenv may invalidate the pointer from getenv. After that, saved is
    // used only to tell whether the variable was set.
    std::string keep = saved != nullptr ? saved : "";
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // A new NLocale is made after each change, so an earlier object's state cannot affect the
    // answer. LC_ALL is used because it overrides the other locale variables.
    EXPECT_FALSE(NLocale().IsMetric());
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_TRUE(NLocale().IsMetric());
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (saved != nullptr)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

namespace
{
struct LocaleWatcher : NListener
{
    int count = 0;
    // Counts one message kind and ignores the rest, so other traffic cannot raise the count.
    void DoMessage(NBroadcastMsg message, void*) override { count += message == kNMsgLocaleModified ? 1 : 0; }
};
} // namespace

TEST(NLocale, PassesOnLocaleChanges)
{
    NLocale locale;
    EXPECT_EQ(Text(locale.GetIdentifier()), "*user*");
    LocaleWatcher watcher;
    locale.AddListener(&watcher);
    // The watcher listens to the locale, not to the system broadcaster, so the count rises only if
    // the locale passes the message on.
    NLocale::GetSystemBroadcaster().BroadcastMessage(kNMsgLocaleModified);
    NLocale::GetSystemBroadcaster().BroadcastMessage('othr');
    EXPECT_EQ(watcher.count, 1);
}
