#include "NDate.h"
#include "NDateFormatter.h"
#include "NStringFormatter.h"
#include "NWinTime.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
NGregorianDate Make(int32_t y, int m, int d, int h, int min, double s, const char* zone = "UTC")
{
    NGregorianDate f;
    f.year = y;
    f.month = uint8_t(m);
    f.day = uint8_t(d);
    f.hour = uint8_t(h);
    f.minute = uint8_t(min);
    f.second = s;
    f.timeZone = zone;
    return f;
}

std::string Format(const NGregorianDate& fields, const char* pattern)
{
    return Text(NDateFormatter().Format(fields, pattern));
}

// Sets the system zone for one scope.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone) : mEnv("TZ", zone) { NWinTime::FlushCache(); }
    ~ScopedZone() { NWinTime::FlushCache(); }

private:
    ScopedEnv mEnv;
};

// 2012-07-04 15:07:09.25 UTC, a Wednesday, day 186 of a leap year.
const NGregorianDate kJuly = Make(2012, 7, 4, 15, 7, 9.25);
} // namespace

TEST(NDateFormatter, PatternLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm yy/MM/dd", "15:07 12/07/04"},
        {"d MMMM yyyy", "4 July 2012"},
        {"h a", "3 PM"},
        {"ss.SSS", "09.250"},
        {"MMMMM", "Y"},
        {"MMM M MM MMMMMM.", "Jul 7 07 ."},
        {"LLLL", "July"},
        // The quoted field ends at the first inner apostrophe; the second one
        // opens a new quoted field.
        {"hh 'o''clock'", "03 oclock"},
        {"'at' HH", "at 15"},
        {"''", "'"},
        {"'open", "open"},
        {"HH'", "15'"},
        {"yyyyy|y|yy|Y|uuu", "02012|2012|12|2012|2012"},
        {"Q QQ QQQ QQQQ QQQQQ qqq", "3 03 Q3 3rd Quarter Q3 Q3"},
        {"G GGG GGGG GGGGG GGGGGG.", "AD AD Anno Domini A ."},
        {"E EEE EEEE EEEEE EEEEEE.", "Wed Wed Wednesday W ."},
        {"e ee eee eeee eeeee c", "3 03 Wed Wednesday W 3"},
        {"D DDDD w ww W", "186 0186 27 27 1"},
        {"H K h k m s S SS", "15 3 3 15 7 9 2 25"},
        {"ddddd mmmmm", "00004 00007"},
        {"z", "UTC"},
        {"F g A Z v", "??? ??? ??? ??? ???"},
        // Text without pattern characters is unchanged, UTF-8 included.
        {"[ ] - / : , 1 2 \xC3\xA9", "[ ] - / : , 1 2 \xC3\xA9"},
        {"", ""},
    };
    for (auto [pattern, expected] : cases)
        EXPECT_EQ(Format(kJuly, pattern), expected) << pattern;
}

TEST(NDateFormatter, NamesQuartersWeeksAndHours)
{
    std::string narrow, quarters;
    for (int month = 1; month <= 12; month++)
    {
        narrow += Format(Make(2012, month, 1, 12, 0, 0.0), "MMMMM");
        quarters += Format(Make(2012, month, 1, 12, 0, 0.0), "Q");
    }
    EXPECT_EQ(narrow, "JFMAMJYUSOND");
    EXPECT_EQ(quarters, "111222333444");
    EXPECT_EQ(Format(Make(2012, 5, 1, 12, 0, 0.0), "QQQQ"), "2nd Quarter");

    // 2012-07-02 is a Monday.
    std::string weekdays;
    for (int day = 2; day <= 8; day++)
        weekdays += Format(Make(2012, 7, day, 12, 0, 0.0), "EEEEE");
    EXPECT_EQ(weekdays, "MTWUFSN");
    EXPECT_EQ(Format(Make(2012, 7, 8, 12, 0, 0.0), "EEEE e"), "Sunday 7");

    EXPECT_EQ(Format(Make(2012, 7, 7, 12, 0, 0.0), "W"), "2");
    EXPECT_EQ(Format(Make(2012, 7, 6, 12, 0, 0.0), "W"), "1");

    EXPECT_EQ(Format(Make(2012, 7, 4, 0, 0, 0.0), "k h K a"), "24 12 0 AM");
    EXPECT_EQ(Format(Make(2012, 7, 4, 12, 0, 0.0), "k h K a"), "12 12 0 PM");
    EXPECT_EQ(Format(Make(2012, 7, 4, 23, 0, 0.0), "kk hh KK"), "23 11 11");
}

// The fraction of a second is truncated digit by digit; a carry never leaks
// into the digits shown.
TEST(NDateFormatter, FractionTruncates)
{
    const struct
    {
        double second;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {9.96, "ss.S", "09.9"}, {9.96, "ss.SS", "09.96"}, {9.999, "s.SS", "9.99"},
        {0.29, "SS", "29"},     {0.234, "SSS", "234"},    {59.5, "SSSSSSSSSSSS", "500000000000"},
        {0.0, "SSS", "000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(Make(2012, 7, 4, 15, 7, c.second), c.pattern), c.expected)
            << c.second << " " << c.pattern;

    // Through a date: milliseconds survive the conversion.
    EXPECT_EQ(Text(NDate(363107229.234).GetString("ss.SSS", "UTC")), "09.234");
}

// The week, day of year and weekday belong to the fields' own zone, whatever
// the system's zone is.
TEST(NDateFormatter, CalendarLettersUseTheFieldsZone)
{
    ScopedZone zone("Asia/Tokyo");
    // 23:30 UTC on Monday 2012-12-31 is already Tuesday 2013-01-01 in Tokyo.
    EXPECT_EQ(Format(Make(2012, 12, 31, 23, 30, 0.0, "UTC"), "EEE e D w"), "Mon 1 366 52");
    // 02:00 on Thursday in Tokyo is still Wednesday in UTC.
    EXPECT_EQ(Format(Make(2012, 7, 5, 2, 0, 0.0, "JST"), "EEE D"), "Thu 187");
    // Fields in "*default*" follow the system's zone.
    EXPECT_EQ(Format(Make(2013, 1, 1, 1, 0, 0.0, "*default*"), "EEE D z"), "Tue 1 *default*");
}

TEST(NDate, StringsInZones)
{
    NDate july(363107229.25);
    EXPECT_EQ(Text(july.GetString("yyyy-MM-dd HH:mm:ss.SSS z", "UTC")), "2012-07-04 15:07:09.250 UTC");
    // Pacific daylight time in July.
    EXPECT_EQ(Text(july.GetString("yyyy-MM-dd HH:mm z EEEE", "PST")), "2012-07-04 08:07 PST Wednesday");
    EXPECT_EQ(Text(july.GetString("HH:mm", "Asia/Kolkata")), "20:37");

    {
        ScopedZone zone("Europe/Berlin");
        EXPECT_EQ(Text(july.GetDescription()), "17:07 12/07/04");
        EXPECT_EQ(Text(NStringFormatter::Format("at %@.", july)), "at 17:07 12/07/04.");
        EXPECT_EQ(Text(july.GetString("HH:mm z")), "17:07 *default*");
    }
    {
        ScopedZone zone("America/Los_Angeles");
        EXPECT_EQ(Text(july.GetDescription()), "08:07 12/07/04");
    }
}

TEST(NDate, CalendarNumbersInZones)
{
    const struct
    {
        double seconds;
        const char* zone;
        int32_t dayOfYear, weekOfYear, dayOfWeek;
    } cases[] = {
        // 2001-01-01 00:00 UTC: a Monday; still Sunday 2000-12-31 in Pacific time.
        {0.0, "UTC", 1, 1, 1},
        {0.0, "PST", 366, 52, 7},
        {0.0, "JST", 1, 1, 1},
        // 2012-07-04, Wednesday, day 186.
        {363107229.25, "UTC", 186, 27, 3},
        {363107229.25, "NZST", 187, 27, 4},
        // January 1 to 4 are week 1, and so is the week that begins on
        // January 4's weekday: week 2 begins on January 11.
        {3.0 * 86400.0 + 86399.0, "UTC", 4, 1, 4},
        {4.0 * 86400.0, "UTC", 5, 1, 5},
        {9.0 * 86400.0 + 86399.0, "UTC", 10, 1, 3},
        {10.0 * 86400.0, "UTC", 11, 2, 4},
        // Half an hour after midnight in daylight time (2025-03-10 and the
        // Saturday 2025-03-15, 00:30 PDT): the hour the clock skipped in
        // March does not pull the time back into the day or week before.
        {763284600.0, "PST", 69, 10, 1},
        {763716600.0, "PST", 74, 11, 6},
    };
    for (const auto& c : cases)
    {
        NDate date(c.seconds);
        EXPECT_EQ(date.GetDayOfYear(c.zone), c.dayOfYear) << c.seconds << " " << c.zone;
        EXPECT_EQ(date.GetWeekOfYear(c.zone), c.weekOfYear) << c.seconds << " " << c.zone;
        EXPECT_EQ(date.GetDayOfWeek(c.zone), c.dayOfWeek) << c.seconds << " " << c.zone;
    }

    // Outside the calendar's range: the fallbacks.
    EXPECT_EQ(NDate(-1e12).GetDayOfWeek("UTC"), 1);
    EXPECT_EQ(NDate(-1e12).GetDayOfYear("UTC"), 1);

    ScopedZone zone("America/Los_Angeles");
    EXPECT_EQ(NDate(0.0).GetDayOfWeek(), 7);
    EXPECT_EQ(NDate(0.0).GetDayOfYear(), 366);
}

TEST(NDate, GregorianFieldsInZones)
{
    NGregorianDate pacific = NDate(0.0).GetGregorianDate("PST");
    EXPECT_EQ(pacific.year, 2000);
    EXPECT_EQ(pacific.month, 12);
    EXPECT_EQ(pacific.day, 31);
    EXPECT_EQ(pacific.hour, 16);
    EXPECT_EQ(Text(pacific.timeZone), "PST");
    EXPECT_EQ(NDate(pacific).GetTimeInterval(), 0.0);

    // Summer time in Central Europe: 12:00 CEST is 10:00 UTC.
    EXPECT_EQ(NDate(Make(2012, 7, 4, 12, 0, 0.0, "CET")).GetTimeInterval(),
              NDate(Make(2012, 7, 4, 10, 0, 0.0, "UTC")).GetTimeInterval());

    ScopedZone zone("Australia/Sydney");
    NGregorianDate local = NDate(0.0).GetGregorianDate();
    EXPECT_EQ(local.hour, 11); // daylight time in January
    EXPECT_EQ(Text(local.timeZone), "*default*");
    NDate back;
    back.SetGregorianDate(local);
    EXPECT_EQ(back.GetTimeInterval(), 0.0);
}
