#include "NNumber.h"
#include "NSystemUtilities.h"
#include "NWinSystem.h"

#include <gtest/gtest.h>

TEST(NSystemUtilities, Conversions)
{
    EXPECT_TRUE(NSystemUtilities::GetBoolean(NVariant(true)));
    EXPECT_FALSE(NSystemUtilities::GetBoolean(NVariant(1)));
    EXPECT_FALSE(NSystemUtilities::GetBoolean(NVariant()));

    struct Case
    {
        NVariant value;
        int32_t int32;
        int64_t int64;
        double real;
    };
    const Case cases[] = {
        {NVariant(), 0, 0, 0},
        {NVariant(NString("12")), 12, 12, 12},
        {NVariant(NString("1.5e2")), 150, 150, 150},
        {NVariant(NString("12 apples")), 0, 0, 0},
        {NVariant(NString("ff")), 0, 0, 0},
        {NVariant(int64_t(0x100000005)), 5, 0x100000005, double(0x100000005)},
        {NVariant(-2.75), -2, -2, -2.75},
        {NVariant(NNumber(uint8_t(200))), 200, 200, 200},
        {NVariant(true), 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(NSystemUtilities::GetInt32(cases[i].value), cases[i].int32);
        EXPECT_EQ(NSystemUtilities::GetInt64(cases[i].value), cases[i].int64);
        EXPECT_EQ(NSystemUtilities::GetFloat64(cases[i].value), cases[i].real);
        EXPECT_EQ(NSystemUtilities::GetFloat32(cases[i].value), float(cases[i].real));
    }

    EXPECT_STREQ(NSystemUtilities::GetString(NVariant(NString("x"))).GetUTF8(), "x");
    EXPECT_TRUE(NSystemUtilities::GetString(NVariant(5)).IsEmpty());
    EXPECT_TRUE(NSystemUtilities::GetData(NVariant(NString("x"))).IsEmpty());
    EXPECT_TRUE(NSystemUtilities::GetArray(NVariant(5)).IsEmpty());
    EXPECT_TRUE(NSystemUtilities::GetDictionary(NVariant()).IsEmpty());
    EXPECT_EQ(NSystemUtilities::GetURL(NVariant(NURL("https://example.com/a"))),
              NURL("https://example.com/a"));
    EXPECT_TRUE(NSystemUtilities::GetURL(NVariant(NString("https://example.com/a"))).GetText().IsEmpty());
}

TEST(NSystemUtilities, SystemValues)
{
    // The front ends answer the platform's values, the speed in MHz.
    EXPECT_EQ(NSystemUtilities::GetOSVersion(), NWinSystem::GetOSVersionCode());
    EXPECT_EQ(NSystemUtilities::GetOSDescription(), NWinSystem::GetOSDescription());
    EXPECT_EQ(NSystemUtilities::GetCPUSpeed(), int64_t(NWinSystem::GetCPUSpeed() / 1000000));
    EXPECT_LT(NSystemUtilities::GetCPUSpeed(), 100000);
    EXPECT_EQ(NSystemUtilities::GetMemorySize(), int64_t(NWinSystem::GetPhysicalMemory()));
    EXPECT_GT(NSystemUtilities::GetMemorySize(), 1000000);
    EXPECT_EQ(NSystemUtilities::GetArchitecture(), NWinSystem::GetArchitecture());
}

TEST(NSystemUtilities, CompareVersions)
{
    struct Case
    {
        const char* a;
        const char* b;
        NComparison expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},     {"2.0", "1.99", 1},
        {"3.5b2", "3.5", -1},   {"1.0", "1.0", 0},
        {"1.0.1", "1.0", 1},    {"1.0b", "1.0", -1},
        {"1.0b1", "1.0b2", -1}, {"1.0a", "1.0b", -1},
        {"1.01", "1.1", 0},     {"12345678901234567890.1", "12345678901234567889.1", 1},
        {".5", "0.5", -1},      {"1.a", "1.1", -1},
        {"", "1", -1},          {"1", "", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(NSystemUtilities::CompareVersions(NString(c.a, -1, kNStringEncodingUTF8),
                                                    NString(c.b, -1, kNStringEncodingUTF8)),
                  c.expected);
        EXPECT_EQ(NSystemUtilities::CompareVersions(NString(c.b, -1, kNStringEncodingUTF8),
                                                    NString(c.a, -1, kNStringEncodingUTF8)),
                  -c.expected);
    }
}

TEST(NSystemUtilities, ValueConversions)
{
    NVariant doublePoint(NPoint64(1.5, 2.25));
    NPoint point = NSystemUtilities::GetPoint(doublePoint);
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, 2.25f);
    EXPECT_EQ(NSystemUtilities::GetPoint(NVariant(NPoint(3, 4))).y, 4.0f);
    EXPECT_EQ(NSystemUtilities::GetPoint(NVariant(int32_t(7))).x, 0.0f);

    NRectangle rect = NSystemUtilities::GetRectangle(NVariant(NRectangleT<double>(1, 2, 3, 4)));
    EXPECT_EQ(rect.size.height, 4.0f);
    EXPECT_EQ(NSystemUtilities::GetSize(NVariant(NSizeT<double>(5, 6))).width, 5.0f);
    EXPECT_EQ(NSystemUtilities::GetVector(NVariant(NVectorT<double>(-1, 0))).x, -1.0f);

    // A missing colour is opaque red; a missing date is now.
    NColor red = NSystemUtilities::GetColor(NVariant());
    EXPECT_EQ(red.GetRed(), 1.0f);
    EXPECT_EQ(red.GetAlpha(), 1.0f);
    EXPECT_EQ(NSystemUtilities::GetColor(NVariant(kNColorBlue)).GetBlue(), 1.0f);
    EXPECT_NEAR(NSystemUtilities::GetDate(NVariant()).GetTimeInterval(), NTimeUtilities::GetTime(), 60.0);
    EXPECT_EQ(NSystemUtilities::GetDate(NVariant(NDate(1000.0))).GetTimeInterval(), 1000.0);
}

TEST(NSystemUtilities, ContainerGettersUseTheConversions)
{
    NDictionary dictionary;
    dictionary.SetValue("frame", NVariant(NRectangleT<double>(0, 0, 8, 9)));
    dictionary.SetValue("tint", NVariant(kNColorGreen));
    EXPECT_EQ(dictionary.GetRectangle("frame").size.width, 8.0f);
    EXPECT_EQ(dictionary.GetColor("tint").GetGreen(), 1.0f);
    EXPECT_EQ(dictionary.GetColor("missing").GetRed(), 1.0f);

    NArray array;
    array.AppendValue(NVariant(NSizeT<double>(2, 3)));
    EXPECT_EQ(array.GetSizeValue(0).height, 3.0f);
    EXPECT_EQ(array.GetPoint(0).x, 0.0f);
}
