/*
 * Checks conversions between seconds counted from 2001-01-01 00:00 UTC, Windows file times,
 * calendar fields and time zone records. Make builds the input fields, while LocalTime and
 * ExpectSame set the results against the C library's reading of the same instant. Zones are named
 * by abbreviation, Windows key or IANA id, and an unknown name falls back to UTC. Some tests
 * change the TZ variable, which is shared by the process, so they call tzset or FlushCache after
 * each change and before the next conversion.
 */
#include "NWinTime.h"
#include "NDebug.h"
#include "TempFolder.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
using Fields = NGregorianDate;

// Nothing is range-checked here, so a month of 13 or an hour of 24 reaches the code under test as
// given. Values are cut to uint8_t, so they must stay below 256.
Fields Make(int32_t y, int m, int d, int h, int min, double s, const char* zone)
{
    Fields f;
    f.year = y;
    f.month = uint8_t(m);
    f.day = uint8_t(d);
    f.hour = uint8_t(h);
    f.minute = uint8_t(min);
    f.second = s;
    f.timeZone = zone;
    return f;
}

// The system C library's view of an instant in a zone.
struct tm LocalTime(time_t t)
{
    // localtime_r need not read TZ itself under POSIX, so a caller that changes TZ has to call
    // tzset first.
    struct tm local;
    localtime_r(&t, &local);
    return local;
}

// struct tm counts years from 1900 and months from 0, hence the two offsets. A failing ASSERT
// returns from this helper but not from the test that called it.
void ExpectSame(double seconds, const char* zone, const struct tm& expected)
{
    Fields f = NWinTime::ToGregorianDate(seconds, zone);
    ASSERT_EQ(f.year, expected.tm_year + 1900) << zone << " " << seconds;
    ASSERT_EQ(f.month, expected.tm_mon + 1) << zone << " " << seconds;
    ASSERT_EQ(f.day, expected.tm_mday) << zone << " " << seconds;
    ASSERT_EQ(f.hour, expected.tm_hour) << zone << " " << seconds;
    ASSERT_EQ(f.minute, expected.tm_min) << zone << " " << seconds;
    ASSERT_EQ(int(f.second), expected.tm_sec) << zone << " " << seconds;
}
// The log sink is a plain function that captures nothing, so its lines have to go to a global.
// Clear it before a capture starts.
std::vector<std::string> gLogLines;

void CaptureLine(const char* line) { gLogLines.emplace_back(line); }
} // namespace

TEST(NWinTime, FileTimes)
{
    // File times count 100-nanosecond units from 1601. The 400 years to 2001 are 146097 days, or
    // 12622780800 seconds, and ten million units per second give this number.
    EXPECT_EQ(NWinTime::ToFileTime(0.0), 126227808000000000ULL);
    EXPECT_EQ(NWinTime::FromFileTime(126227808000000000ULL), 0.0);
    // 2e10 seconds before 2001 lies before 1601, which an unsigned count cannot express, so the
    // result is held at 0.
    EXPECT_EQ(NWinTime::ToFileTime(-2e10), 0u);
}

TEST(NWinTime, CalendarCases)
{
    Fields utc = NWinTime::ToGregorianDate(0.0, "UTC");
    EXPECT_EQ(utc.year, 2001);
    EXPECT_EQ(utc.month, 1);
    EXPECT_EQ(utc.day, 1);
    EXPECT_EQ(utc.hour, 0);
    EXPECT_EQ(Text(utc.timeZone), "UTC");

    // Eight hours west of UTC, the start of 2001 is still 16:00 on the last day of 2000, so year,
    // month and day all change.
    Fields pst = NWinTime::ToGregorianDate(0.0, "PST");
    EXPECT_EQ(pst.year, 2000);
    EXPECT_EQ(pst.month, 12);
    EXPECT_EQ(pst.day, 31);
    EXPECT_EQ(pst.hour, 16);
    EXPECT_EQ(Text(pst.timeZone), "PST");

    // Rounded to the millisecond, 59.9996 is 60.000. The carry must reach the minute, or the
    // seconds field would read 60.
    Fields rounded = NWinTime::ToGregorianDate(59.9996, "UTC");
    EXPECT_EQ(rounded.minute, 1);
    EXPECT_EQ(rounded.second, 0.0);
    EXPECT_NEAR(NWinTime::ToGregorianDate(1.25, "UTC").second, 1.25, 1e-9);

    // Summer and winter names of a region give the same fields.
    Fields pdt = NWinTime::ToGregorianDate(2e8, "PDT");
    // 2e8 seconds is 4 May 2007, 19:33:20 UTC. Daylight time is in force, so both names must give
    // 12 o'clock, even the one that says standard.
    EXPECT_EQ(pdt.hour, NWinTime::ToGregorianDate(2e8, "PST").hour);

    // Unknown names are UTC.
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "XYZ").hour, 0);
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "../../etc/passwd").hour, 0);
    EXPECT_EQ(Text(NWinTime::GetTimeZoneNames("XYZ")), "Greenwich Standard Time");
    EXPECT_EQ(Text(NWinTime::GetTimeZoneNames("CET")), "Central Europe Standard Time");

    // Windows keys and IANA ids name their zones too.
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "Pacific Standard Time").hour, 16);
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "Asia/Tokyo").hour, 9);
    // Mended rows of the abbreviation table.
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "MSK").hour, 3);
    // Five hours behind UTC, so midnight becomes 19:00 of the day before.
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "COT").hour, 19);
    EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "WET").hour, 0);

    EXPECT_EQ(NWinTime::FromGregorianDate(Make(2001, 1, 1, 0, 0, 0.0, "UTC")), 0.0);
    EXPECT_EQ(NWinTime::FromGregorianDate(Make(2000, 12, 31, 16, 0, 0.0, "PST")), 0.0);
    EXPECT_NEAR(NWinTime::FromGregorianDate(Make(2001, 1, 1, 0, 0, 12.345, "UTC")), 12.345, 1e-6);
    // An impossible date gives 0.0, the same number as the start of 2001, so a caller cannot tell
    // the two apart by the result. The leap day of 2004 below is real and must not give 0.0.
    EXPECT_EQ(NWinTime::FromGregorianDate(Make(2001, 13, 1, 0, 0, 0.0, "UTC")), 0.0);
    EXPECT_EQ(NWinTime::FromGregorianDate(Make(2001, 2, 29, 0, 0, 0.0, "UTC")), 0.0);
    EXPECT_EQ(NWinTime::FromGregorianDate(Make(2001, 1, 1, 24, 0, 0.0, "UTC")), 0.0);
    EXPECT_NE(NWinTime::FromGregorianDate(Make(2004, 2, 29, 0, 0, 0.0, "UTC")), 0.0);

    EXPECT_EQ(NWinTime::GetDayOfWeek(Make(2001, 1, 1, 0, 0, 0.0, "UTC")), 1);
    // Days run from 1 for Monday to 7 for Sunday. At 23:30 Pacific it is already Monday in UTC, so
    // 7 shows that the day comes from the local fields.
    EXPECT_EQ(NWinTime::GetDayOfWeek(Make(2025, 3, 9, 23, 30, 0.0, "PST")), 7);
    EXPECT_EQ(NWinTime::GetDayOfWeek(Make(2025, 13, 9, 0, 0, 0.0, "PST")), 1);
    // 1e12 seconds is over 31,000 years, far before year 1; the year field then reads 0.
    EXPECT_EQ(NWinTime::ToGregorianDate(-1e12, "UTC").year, 0);
}

TEST(NWinTime, UnknownZonesAreUTCAndLoggedOnce)
{
    // Fresh names on every run, as each name is logged once per process.
    static int sRun = 0;
    std::string mars = "Mars Standard Time " + std::to_string(++sRun);
    std::string mons = "Olympus/Mons_" + std::to_string(sRun);
    gLogLines.clear();
    NDebug::Get().SetOutput(CaptureLine);
    Fields first = NWinTime::ToGregorianDate(0.0, mars.c_str());
    Fields again = NWinTime::ToGregorianDate(3600.0, mars.c_str());
    NWinTimeZoneInfo info = NWinTime::GetZoneInformation(mons.c_str());
    NWinTime::ToGregorianDate(0.0, "UTC");
    // The sink is replaced before the first ASSERT, because a failing ASSERT leaves the test at
    // once and CaptureLine would stay installed for later tests.
    NDebug::Get().SetOutput(nullptr);

    EXPECT_EQ(first.year, 2001);
    EXPECT_EQ(first.hour, 0);
    EXPECT_EQ(again.hour, 1);
    EXPECT_EQ(info.bias, 0);
    EXPECT_EQ(info.daylightBias, 0);
    // Four lookups give two lines: the repeated Mars name is logged once, the Olympus name once,
    // and UTC not at all.
    ASSERT_EQ(gLogLines.size(), 2u);
    EXPECT_NE(gLogLines[0].find("\"" + mars + "\""), std::string::npos) << gLogLines[0];
    EXPECT_NE(gLogLines[1].find("\"" + mons + "\""), std::string::npos) << gLogLines[1];
}

TEST(NWinTime, ZoneRecords)
{
    NWinTimeZoneInfo pacific = NWinTime::GetZoneInformation("PST");
    // Bias is in minutes and is added to local time to get UTC, so zones west of Greenwich are
    // positive. In summer 480 - 60 = 420, seven hours behind.
    EXPECT_EQ(pacific.bias, 480);
    EXPECT_EQ(pacific.standardBias, 0);
    EXPECT_EQ(pacific.daylightBias, -60);
    // Daylight time: second Sunday of March at 2:00; standard: first Sunday
    // of November at 2:00.
    EXPECT_EQ(pacific.daylightDate.month, 3);
    // This is the week within the month, not a date: 2 with dayOfWeek 0 means the second Sunday.
    EXPECT_EQ(pacific.daylightDate.day, 2);
    EXPECT_EQ(pacific.daylightDate.dayOfWeek, 0);
    EXPECT_EQ(pacific.daylightDate.hour, 2);
    EXPECT_EQ(pacific.standardDate.month, 11);
    EXPECT_EQ(pacific.standardDate.day, 1);

    NWinTimeZoneInfo tokyo = NWinTime::GetZoneInformation("JST");
    EXPECT_EQ(tokyo.bias, -540);
    // A month of 0 marks a zone that has no change to daylight time.
    EXPECT_EQ(tokyo.daylightDate.month, 0);
    EXPECT_EQ(NWinTime::GetZoneInformation("UTC").bias, 0);

    NData record = pacific.GetData();
    ASSERT_EQ(record.GetSize(), 44);
    // The record is little-endian: 480 is 0x01E0, stored as E0 01. The daylight bias follows at
    // offset 8, and the low byte of -60 is C4.
    EXPECT_EQ(record.GetBytes(0)[0], 0xE0);
    EXPECT_EQ(record.GetBytes(0)[1], 0x01);
    EXPECT_EQ(record.GetBytes(0)[8], 0xC4);
    NWinTimeZoneInfo back;
    ASSERT_TRUE(NWinTimeZoneInfo::FromData(record, back));
    EXPECT_EQ(back.standardDate.month, 11);
    // One byte short of the 44-byte record is refused rather than read in part.
    EXPECT_FALSE(NWinTimeZoneInfo::FromData(NData(43), back));

    // Every zone of the key table is in the system's tzdata.
    for (const char* key : {"Pacific Standard Time", "Russian Standard Time", "Pacific SA Standard Time",
                            "Central Asia Standard Time", "E. Europe Standard Time", "India Standard Time"})
        EXPECT_EQ(access(("/usr/share/zoneinfo/" + Text(NWinTime::GetIANAZone(key))).c_str(), R_OK), 0)
            << key;
}

TEST(NWinTime, Rules)
{
    struct Case
    {
        const char* text;
        bool ok;
        // Offsets are seconds east of UTC, while the rule text counts hours west, so the signs
        // flip: PST8 is -28800 and -5:45 is 20700.
        int32_t standard, daylight;
    };
    // Without an offset of its own, daylight time is one hour ahead of standard. The accepted rows
    // also cover quoted names, change times below 0 and above 24 hours, and a daylight name with
    // no dates. The refused ones lack an offset, use month 13, or give one change date without the
    // other.
    const Case cases[] = {
        {"PST8PDT,M3.2.0,M11.1.0", true, -28800, -25200},
        {"<+0545>-5:45", true, 20700, 0},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", true, 43200, 46800},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", true, -7200, -3600},
        {"EST5EDT", true, -18000, -14400},
        {"IST-2IDT,M3.4.4/26,M10.5.0", true, 7200, 10800},
        {"XX", false, 0, 0},
        {"PST8PDT,M13.2.0,M11.1.0", false, 0, 0},
        {"PST8PDT,M3.2.0", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        NWinTimeZoneRule rule;
        ASSERT_EQ(NWinTimeZone::ParseRule(c.text, rule), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(rule.standardOffset, c.standard) << c.text;
        if (rule.hasDaylight)
        {
            EXPECT_EQ(rule.daylightOffset, c.daylight) << c.text;
        }
    }
    // 26:00 on the fourth Thursday is 2:00 on the Friday after it.
    NWinTimeZoneRule israel;
    ASSERT_TRUE(NWinTimeZone::ParseRule("IST-2IDT,M3.4.4/26,M10.5.0", israel));
    EXPECT_EQ(israel.GetInfo().daylightDate.dayOfWeek, 5);
    EXPECT_EQ(israel.GetInfo().daylightDate.hour, 2);
}

// Northern, southern and no daylight time, against the C library's reading of
// the same tzdata, every three hours of two years and at each transition.
TEST(NWinTime, MatchesTheSystemAcrossTransitions)
{
    const std::pair<const char*, const char*> zones[] = {
        {"PST", "America/Los_Angeles"},
        {"NZST", "Pacific/Auckland"},
        {"JST", "Asia/Tokyo"},
        {"Australia/Sydney", "Australia/Sydney"},
        {"GMT Standard Time", "Europe/London"},
    };
    const time_t from = 1704067200; // 2024-01-01
    const time_t to = 1767225600;   // 2026-01-01
    for (auto [name, iana] : zones)
    {
        // The C library gets the IANA id through TZ while NWinTime gets the name from the table,
        // so both must arrive at the same zone by different routes.
        ScopedEnv tz("TZ", iana);
        tzset();
        int transitions = 0;
        long previous = LocalTime(from).tm_gmtoff;
        for (time_t t = from; t < to; t += 10800)
        {
            struct tm local = LocalTime(t);
            // 978307200 is the Unix time of 2001-01-01 00:00 UTC; subtracting it turns t into the
            // seconds that NWinTime counts.
            ExpectSame(double(t) - 978307200.0, name, local);
            if (local.tm_gmtoff != previous)
            {
                transitions++;
                // Find the second of the change and check both sides of it.
                time_t lo = t - 10800, hi = t;
                // lo keeps the old offset and hi the new one, so the loop ends with them on the
                // two adjacent seconds around the change. Three hours need about 14 halvings.
                while (hi - lo > 1)
                {
                    time_t mid = lo + (hi - lo) / 2;
                    (LocalTime(mid).tm_gmtoff == previous ? lo : hi) = mid;
                }
                ExpectSame(double(lo) - 978307200.0, name, LocalTime(lo));
                ExpectSame(double(hi) - 978307200.0, name, LocalTime(hi));
                // Updated only after the search, which compares against the old offset.
                previous = local.tm_gmtoff;
            }
            // Back from the fields, away from the repeated hour.
            if (local.tm_hour >= 4 && local.tm_hour < 22)
            {
                Fields f = NWinTime::ToGregorianDate(double(t) - 978307200.0, name);
                ASSERT_EQ(NWinTime::FromGregorianDate(f), double(t) - 978307200.0) << name << " " << t;
            }
        }
        // Two years with two changes each make 4. The id is wrapped in std::string so that the
        // text is compared, not the pointers.
        EXPECT_EQ(transitions, std::string(iana) == "Asia/Tokyo" ? 0 : 4) << name;
    }
    // The last ScopedEnv is out of scope here, so the C library must read TZ again instead of
    // keeping London's rules.
    tzset();
}

TEST(NWinTime, DefaultZoneFollowsTZ)
{
    {
        ScopedEnv tz("TZ", "Europe/Berlin");
        // The flush has to follow the change of TZ, so that a default zone found earlier does not
        // answer for the new one.
        NWinTime::FlushCache();
        EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "*default*").hour, 1);
        EXPECT_EQ(NWinTime::GetZoneInformation("*default*").bias, -60);
    }
    {
        // A POSIX rule instead of a zone name: -3 means three hours east of UTC.
        ScopedEnv tz("TZ", "<+03>-3");
        NWinTime::FlushCache();
        EXPECT_EQ(NWinTime::ToGregorianDate(0.0, "*default*").hour, 3);
    }
    {
        ScopedEnv tz("TZ", ":/usr/share/zoneinfo/Asia/Kolkata");
        NWinTime::FlushCache();
        Fields f = NWinTime::ToGregorianDate(0.0, "*default*");
        EXPECT_EQ(f.hour, 5);
        EXPECT_EQ(f.minute, 30);
    }
    NWinTime::FlushCache();
}

// Every millisecond of a second comes back as itself through the fields: the
// fraction read from the fields is truncated to the millisecond it holds.
TEST(NWinTime, MillisecondsRoundTrip)
{
    for (int ms = 0; ms < 1000; ms++)
    {
        Fields f = Make(2012, 7, 4, 15, 7, 9.0 + ms * 0.001, "CET");
        double seconds = NWinTime::FromGregorianDate(f);
        Fields back = NWinTime::ToGregorianDate(seconds, "CET");
        // 9.0 + ms * 0.001 is seldom exact in binary and may fall just below its millisecond.
        // Rounding here compares whole milliseconds, so a loss of one in the conversion would
        // show.
        ASSERT_EQ(int64_t(std::llround(back.second * 1000.0)), 9000 + ms) << ms;
        ASSERT_EQ(back.minute, 7) << ms;
    }
    EXPECT_EQ(NWinTime::GetDayOfYear(Make(2012, 12, 31, 0, 0, 0.0, "UTC")), 366);
    // 31 + 28 + 1 = 60 in a common year. The 29 February below does not exist in 2011 and gives 1.
    EXPECT_EQ(NWinTime::GetDayOfYear(Make(2011, 3, 1, 0, 0, 0.0, "UTC")), 60);
    EXPECT_EQ(NWinTime::GetDayOfYear(Make(2011, 2, 29, 0, 0, 0.0, "UTC")), 1);
}
