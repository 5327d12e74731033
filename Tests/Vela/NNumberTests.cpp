#include "NNumber.h"
#include "NVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
struct ParseCase
{
    const char* text;
    bool ok;
    NNumberKind kind;
    int64_t integer; // for integer kinds
    double real;     // for real kinds
};

NNumber Parse(const char* text)
{
    NNumber n;
    n.SetString(NString(text, -1, kNStringEncodingUTF8));
    return n;
}
} // namespace

TEST(NNumber, SetStringTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const ParseCase cases[] = {
        {"42", true, kNNumberInteger64, 42, 0},
        {"-7", true, kNNumberInteger64, -7, 0},
        {"+5", true, kNNumberInteger64, 5, 0},
        {" 12\t", true, kNNumberInteger64, 12, 0},
        {"1e3", true, kNNumberFloat64, 0, 1000.0},
        {"2.5", true, kNNumberFloat32, 0, 2.5},
        {"-2.5", true, kNNumberFloat64, 0, -2.5},
        {"0.0", true, kNNumberFloat64, 0, 0.0},
        {".5", true, kNNumberFloat32, 0, 0.5},
        {"3.14159265", true, kNNumberFloat64, 0, 3.14159265},
        {"1.5e-3", true, kNNumberFloat64, 0, 1.5e-3},
        // More digits than a float keeps: stays a double.
        {"123456789.5", true, kNNumberFloat64, 0, 123456789.5},
        // Integers beyond 2^53 keep every digit.
        {"9007199254740993", true, kNNumberInteger64, 9007199254740993LL, 0},
        {"9223372036854775807", true, kNNumberInteger64, std::numeric_limits<int64_t>::max(), 0},
        {"-9223372036854775808", true, kNNumberInteger64, std::numeric_limits<int64_t>::min(), 0},
        {"9223372036854775808", true, kNNumberFloat64, 0, 9223372036854775808.0},
        // Hexadecimal only after its prefix.
        {"0xff", true, kNNumberInteger64, 255, 0},
        {"0XFF", true, kNNumberInteger64, 255, 0},
        {"-0x10", true, kNNumberInteger64, -16, 0},
        {"0xffffffffffffffff", true, kNNumberInteger64, -1, 0},
        {"+infinity", true, kNNumberFloat64, 0, inf},
        {"-infinity", true, kNNumberFloat64, 0, -inf},
        {"infinity", true, kNNumberFloat64, 0, inf},
        {"1e400", true, kNNumberFloat64, 0, inf},
        // Not numbers.
        {"ff", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
        {"Edge", false, 0, 0, 0},
        {"xyz", false, 0, 0, 0},
        {"12abc", false, 0, 0, 0},
        {"1,5", false, 0, 0, 0},
        {"1e", false, 0, 0, 0},
        {"0x", false, 0, 0, 0},
        {"0x1g", false, 0, 0, 0},
        {"0x10000000000000000", false, 0, 0, 0},
        {".", false, 0, 0, 0},
        {"-", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"  ", false, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        NNumber n;
        n.SetInt32(99);
        EXPECT_EQ(n.SetString(NString(c.text, -1, kNStringEncodingUTF8)), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(n.GetType(), kNNumberInteger32);
            EXPECT_EQ(n.GetInt64(), 99);
            continue;
        }
        EXPECT_EQ(n.GetType(), c.kind);
        if (n.IsInteger())
            EXPECT_EQ(n.GetInt64(), c.integer);
        else if (c.kind == kNNumberFloat32)
            EXPECT_EQ(n.GetFloat32(), float(c.real));
        else
            EXPECT_EQ(n.GetFloat64(), c.real);
    }

    NNumber nan = Parse("nan");
    EXPECT_EQ(nan.GetType(), kNNumberFloat64);
    EXPECT_TRUE(std::isnan(nan.GetFloat64()));
}

TEST(NNumber, SetStringIgnoresTheProcessLocale)
{
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous != nullptr ? previous : "C";
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    NNumber n = Parse("1.5e1");
    NNumber tiny;
    tiny.SetFloat64(0.25);
    NString text = tiny.GetString();
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(n.GetFloat64(), 15.0);
    EXPECT_STREQ(text.GetUTF8(), "0.25");
}

TEST(NNumber, GetStringTable)
{
    struct Case
    {
        NNumber number;
        const char* text;
    };
    NNumber f, d, tiny, tinyFloat, nan, inf, ninf, big, neg8;
    f.SetFloat32(0.1f);
    d.SetFloat64(0.1);
    tiny.SetFloat64(1e-12);
    tinyFloat.SetFloat32(1e-12f);
    nan.SetFloat64(std::nan(""));
    inf.SetFloat64(std::numeric_limits<double>::infinity());
    ninf.SetFloat32(-std::numeric_limits<float>::infinity());
    big.SetInt64(std::numeric_limits<int64_t>::min());
    neg8.SetInt8(-56);
    const Case cases[] = {
        {f, "0.1"},
        {d, "0.10000000000000001"},
        {tiny, "9.9999999999999998e-13"},
        {tinyFloat, "1e-12"},
        {nan, "nan"},
        {inf, "+infinity"},
        {ninf, "-infinity"},
        {big, "-9223372036854775808"},
        {neg8, "-56"},
        {NNumber(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.number.GetString().GetUTF8(), c.text);
}

TEST(NNumber, TextRoundTripKeepsValues)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 2000; i++)
    {
        int64_t integer = int64_t(random());
        NNumber a;
        a.SetInt64(integer);
        NNumber b;
        ASSERT_TRUE(b.SetString(a.GetString()));
        EXPECT_EQ(b.GetType(), kNNumberInteger64);
        EXPECT_EQ(b.GetInt64(), integer);

        uint64_t bits = random();
        double real;
        memcpy(&real, &bits, sizeof(real));
        NNumber c;
        c.SetFloat64(real);
        NNumber e;
        ASSERT_TRUE(e.SetString(c.GetString())) << c.GetString().GetUTF8();
        if (std::isnan(real))
            EXPECT_TRUE(std::isnan(e.GetFloat64()));
        else
            EXPECT_EQ(e.GetFloat64(), real) << c.GetString().GetUTF8();
    }

    // An 8-bit integer comes back as a 64-bit one.
    NNumber small;
    small.SetUInt8(200);
    EXPECT_EQ(Parse(small.GetString().GetUTF8()).GetType(), kNNumberInteger64);
}

TEST(NNumber, WidthsAndTruncation)
{
    NNumber n;
    n.SetInt32(300);
    EXPECT_EQ(n.GetType(), kNNumberInteger32);
    EXPECT_EQ(n.GetInt8(), 44);
    EXPECT_EQ(n.GetUInt8(), 44);
    n.SetUInt8(200);
    EXPECT_EQ(n.GetInt64(), 200);
    n.SetInt8(-56);
    EXPECT_EQ(n.GetInt64(), -56);
    EXPECT_EQ(n.GetUInt8(), 200);
    n.SetUInt64(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(n.GetInt64(), -1);
    EXPECT_EQ(n.GetUInt64(), std::numeric_limits<uint64_t>::max());

    n.SetFloat64(3.9);
    EXPECT_EQ(n.GetInt64(), 3);
    n.SetFloat64(-3.9);
    EXPECT_EQ(n.GetInt32(), -3);
    n.SetFloat64(1e30);
    EXPECT_EQ(n.GetInt64(), std::numeric_limits<int64_t>::max());
    n.SetFloat64(-1e30);
    EXPECT_EQ(n.GetInt64(), std::numeric_limits<int64_t>::min());
    n.SetFloat64(std::nan(""));
    EXPECT_EQ(n.GetInt64(), 0);

    // Constructors take the kind of the width.
    EXPECT_EQ(NNumber(int8_t(1)).GetType(), kNNumberInteger8);
    EXPECT_EQ(NNumber(short(1)).GetType(), kNNumberInteger16);
    EXPECT_EQ(NNumber(1).GetType(), kNNumberInteger32);
    EXPECT_EQ(NNumber(1L).GetType(), kNNumberInteger64);
    EXPECT_EQ(NNumber(1LL).GetType(), kNNumberInteger64);
    EXPECT_EQ(NNumber(1.0f).GetType(), kNNumberFloat32);
    EXPECT_EQ(NNumber(1.0).GetType(), kNNumberFloat64);
    EXPECT_EQ(NNumber("2.5").GetType(), kNNumberFloat32);
    EXPECT_EQ(NNumber(NString("abc")).GetInt64(), 0);
}

TEST(NNumber, CompareIsExactAndSymmetric)
{
    struct Case
    {
        NNumber a, b;
        NComparison expected;
    };
    NNumber f01, d01, u200, s56, nan, nan2, max64, two63, big, bigReal, tinyAbove;
    f01.SetFloat32(0.1f);
    d01.SetFloat64(0.1);
    u200.SetUInt8(200);
    s56.SetInt8(-56);
    nan.SetFloat64(std::nan(""));
    nan2.SetFloat32(std::nanf(""));
    max64.SetInt64(std::numeric_limits<int64_t>::max());
    two63.SetFloat64(9223372036854775808.0);
    big.SetInt64(9007199254740993LL);
    bigReal.SetFloat64(9007199254740992.0);
    tinyAbove.SetFloat64(5.0 + 1e-12);
    const Case cases[] = {
        {NNumber(1), NNumber(1.5), -1},
        {NNumber(5), NNumber(5.0), 0},
        {NNumber(5), tinyAbove, 0},
        {NNumber(int8_t(3)), NNumber(3.5f), -1},
        {NNumber(-2), NNumber(-1.5), -1},
        {NNumber(-1), NNumber(-1.5), 1},
        {u200, s56, 1},
        {NNumber(int16_t(7)), NNumber(int64_t(7)), 0},
        {f01, d01, 0},
        {NNumber(1.0), NNumber(1.0 + 1e-10), 0},
        {NNumber(1.0), NNumber(1.0 + 1e-8), -1},
        {big, bigReal, 1},
        {max64, two63, -1},
        {nan, NNumber(1), 1},
        {nan, NNumber(1e300), 1},
        {nan, nan2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a.GetString().GetUTF8() + std::string(" vs ") + c.b.GetString().GetUTF8());
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
    }
}

TEST(NNumber, SetValueFromVariants)
{
    struct Case
    {
        NVariant value;
        bool ok;
        NNumberKind kind;
        double number;
    };
    const Case cases[] = {
        {NVariant(uint8_t(7)), true, kNNumberInteger8, 7},
        {NVariant(uint16_t(7)), true, kNNumberInteger16, 7},
        {NVariant(7u), true, kNNumberInteger32, 7},
        {NVariant(uint64_t(7)), true, kNNumberInteger64, 7},
        {NVariant(int8_t(-7)), true, kNNumberInteger8, -7},
        {NVariant(int16_t(-7)), true, kNNumberInteger16, -7},
        {NVariant(-7), true, kNNumberInteger32, -7},
        {NVariant(-7L), true, kNNumberInteger64, -7},
        {NVariant(-7LL), true, kNNumberInteger64, -7},
        {NVariant(1.5f), true, kNNumberFloat32, 1.5},
        {NVariant(1.5), true, kNNumberFloat64, 1.5},
        {NVariant(NNumber(int16_t(9))), true, kNNumberInteger16, 9},
        {NVariant(NString("42")), true, kNNumberInteger64, 42},
        {NVariant(NString("abc")), false, kNNumberInteger32, 99},
        {NVariant(true), false, kNNumberInteger32, 99},
        {NVariant(), false, kNNumberInteger32, 99},
    };
    for (size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(i);
        NNumber n;
        n.SetInt32(99);
        EXPECT_EQ(n.SetValue(cases[i].value), cases[i].ok);
        EXPECT_EQ(n.GetType(), cases[i].kind);
        EXPECT_EQ(n.GetFloat64(), cases[i].number);
    }
}

// Infinities (from text that overflows) equal themselves and order beyond
// every finite value; NaN is above everything, the same both ways.
TEST(NNumber, InfinitiesAndNaNOrderConsistently)
{
    NNumber inf("2E610"), inf2, negInf("-2E610"), nan, nanF, maxReal, maxInt;
    ASSERT_TRUE(std::isinf(inf.GetFloat64()));
    inf2.SetFloat64(std::numeric_limits<double>::infinity());
    nan.SetFloat64(std::nan(""));
    nanF.SetFloat32(std::nanf(""));
    maxReal.SetFloat64(std::numeric_limits<double>::max());
    maxInt.SetInt64(std::numeric_limits<int64_t>::max());
    NNumber infF;
    infF.SetFloat32(std::numeric_limits<float>::infinity());

    // Sorted: each value is below every later one and equal to itself.
    const std::vector<NNumber> sorted = {negInf, NNumber(-1), NNumber(0.5), maxInt, maxReal, inf, nan};
    for (size_t i = 0; i < sorted.size(); i++)
        for (size_t j = 0; j < sorted.size(); j++)
        {
            SCOPED_TRACE(sorted[i].GetString().GetUTF8() + std::string(" vs ") +
                         sorted[j].GetString().GetUTF8());
            NComparison expected =
                i < j ? kNCompareLessThan : (i > j ? kNCompareGreaterThan : kNCompareEqualTo);
            EXPECT_EQ(sorted[i].Compare(sorted[j]), expected);
        }
    EXPECT_EQ(inf.Compare(inf2), kNCompareEqualTo);
    EXPECT_EQ(inf.Compare(infF), kNCompareEqualTo);
    EXPECT_EQ(infF.Compare(NNumber("1e30")), kNCompareGreaterThan);
    EXPECT_EQ(nan.Compare(nanF), kNCompareEqualTo);
    EXPECT_TRUE(inf == inf2 && negInf != inf);

    NNumber again;
    ASSERT_TRUE(again.SetString(inf.GetString()));
    EXPECT_EQ(again.Compare(inf), kNCompareEqualTo);
}
