/*
 * Checks dates held as seconds from 2001-01-01 00:00 UTC, negative before it. The first tests
 * cover the current time, validity, comparison and plain arithmetic. The next split a difference
 * into years, months and days of fixed length and add such an interval back, without using a
 * calendar. The last ones convert to and from Gregorian fields, where real month lengths and leap
 * years count, and fix the results for values outside the supported range.
 */
#include "NDate.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NDate, DefaultIsNowAndValidity)
{
    // Reading the clock on both sides of the construction bounds the new date without knowing the
    // time.
    NTime before = NTimeUtilities::GetTime();
    NDate now;
    NTime after = NTimeUtilities::GetTime();
    EXPECT_GE(now.GetTimeInterval(), before);
    EXPECT_LE(now.GetTimeInterval(), after);

    struct Case
    {
        // Validity means being far enough from 0: 5e-10 on either side is not valid, 1e-9 is. The
        // reference moment itself therefore counts as not valid, while dates before it are valid.
        double seconds;
        bool valid;
    } cases[] = {{0.0, false}, {5e-10, false}, {-5e-10, false}, {1e-9, true}, {-1.0, true}, {3.5e8, true}};
    for (const Case& c : cases)
        EXPECT_EQ(NDate(c.seconds).IsValid(), c.valid) << c.seconds;
}

TEST(NDate, CompareAndArithmetic)
{
    // A double near 100 can hold a step of 1e-10, so the equality comes from a tolerance in
    // Compare and not from rounding.
    EXPECT_EQ(NDate(100.0).Compare(NDate(100.0 + 1e-10)), 0);
    EXPECT_EQ(NDate(100.0).Compare(NDate(101.0)), -1);
    EXPECT_EQ(NDate(101.0).Compare(NDate(100.0)), 1);
    EXPECT_TRUE(NDate(1.0) < NDate(2.0));

    NDate d(1000.0);
    // The sum is returned as seconds and d stays at 1000, as the 749.5 after the next call shows.
    EXPECT_DOUBLE_EQ(d + NDate(60.0), 1060.0);
    d.AddTimeInterval(-250.5);
    EXPECT_DOUBLE_EQ(d.GetTimeInterval(), 749.5);
    // The result is this date minus the argument: 749.5 - 1000.
    EXPECT_DOUBLE_EQ(d.GetTimeIntervalSince(NDate(1000.0)), -250.5);
    d.SetTime(3.5e8);
    EXPECT_DOUBLE_EQ(d.GetTimeInterval(), 350000000.0);
}

TEST(NDate, DateIntervalUsesThirtyDayMonthsAndYearsOf365Days)
{
    struct Case
    {
        // The largest unit is taken first and the rest passed down: 90061.5 is 86400 + 3600 + 60 +
        // 1.5, so one day, one hour, one minute and 1.5 seconds.
        double difference;
        int32_t years, months, days, hours, minutes;
        double seconds;
    } cases[] = {
        {90061.5, 0, 0, 1, 1, 1, 1.5},
        {120.0, 0, 0, 0, 0, 2, 0.0},
        {59.25, 0, 0, 0, 0, 0, 59.25},
        {0.0, 0, 0, 0, 0, 0, 0.0},
        // 210 days are 7 months of 30 days, not one month.
        {18144000.0, 0, 7, 0, 0, 0, 0.0},
        {2592000.0, 0, 1, 0, 0, 0, 0.0},
        {31536000.0, 1, 0, 0, 0, 0, 0.0},
        // 400 days: one year of 365, one month of 30, 5 days.
        {400.0 * 86400.0 + 7.0, 1, 1, 5, 0, 0, 7.0},
        // A century of seconds stays exact and quick.
        {100.0 * 31536000.0 + 3600.0, 100, 0, 0, 1, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // Both directions expect the same positive parts, so an interval does not tell which date
        // came first.
        for (double sign : {1.0, -1.0})
        {
            NDateInterval i = NDate(5000.0).GetDateInterval(NDate(5000.0 + sign * c.difference));
            EXPECT_EQ(i.years, c.years) << c.difference;
            EXPECT_EQ(i.months, c.months) << c.difference;
            EXPECT_EQ(i.days, c.days) << c.difference;
            EXPECT_EQ(i.hours, c.hours) << c.difference;
            EXPECT_EQ(i.minutes, c.minutes) << c.difference;
            EXPECT_NEAR(i.seconds, c.seconds, 1e-6) << c.difference;
        }
    }

    // A difference that is not finite has no parts (and does not loop).
    NDateInterval none = NDate(0.0).GetDateInterval(NDate(INFINITY));
    EXPECT_EQ(none.years, 0);
    EXPECT_EQ(none.seconds, 0.0);
}

TEST(NDate, AddDateInterval)
{
    NDate d(0.0);
    NDateInterval month;
    // The other fields stay 0, so the sum is just 30 days of 86400 seconds.
    month.months = 1;
    d.AddDateInterval(month);
    EXPECT_DOUBLE_EQ(d.GetTimeInterval(), 2592000.0);

    NDateInterval all{1, 2, 3, 4, 5, 6.5};
    NDate e(10.0);
    e.AddDateInterval(all);
    EXPECT_DOUBLE_EQ(e.GetTimeInterval(),
                     10.0 + 31536000.0 + 2 * 2592000.0 + 3 * 86400.0 + 4 * 3600.0 + 300.0 + 6.5);

    // Splitting and adding back round-trips.
    NDate start(123456.0);
    // The end lies after the start on purpose: the interval carries no sign, so adding it back
    // only rebuilds the later date from the earlier one.
    NDate end(123456.0 + 987654321.25);
    NDate rebuilt = start;
    rebuilt.AddDateInterval(start.GetDateInterval(end));
    EXPECT_EQ(rebuilt, end);
}

TEST(NDate, GregorianFieldsInUTC)
{
    struct Case
    {
        // 978307200 is the Unix time of 2001-01-01, subtracted to reach this count. The leap day
        // lies 59 days into a year that began 366 days before the reference, and 1601 lies 400
        // years before it: 146097 days, or 12622780800 seconds.
        double seconds;
        int32_t year;
        int month, day, hour, minute;
        double second;
    } cases[] = {
        {0.0, 2001, 1, 1, 0, 0, 0.0},
        {-1.0, 2000, 12, 31, 23, 59, 59.0},
        // Rounded to the millisecond, halves upward.
        {59.9996, 2001, 1, 1, 0, 1, 0.0},
        {1.2344, 2001, 1, 1, 0, 0, 1.234},
        // 2000 is a leap year: 29 February exists.
        {-(366.0 - 59.0) * 86400.0, 2000, 2, 29, 0, 0, 0.0},
        // 2012-06-15 12:34:56 UTC (Unix 1339763696).
        {1339763696.0 - 978307200.0, 2012, 6, 15, 12, 34, 56.0},
        // 1601-01-01, the first day a system time can hold.
        {-12622780800.0, 1601, 1, 1, 0, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // Rounding comes before the split into fields, so 59.9996 becomes 60.000 and carries into
        // minute 1 with second 0.
        NGregorianDate g = NDate(c.seconds).GetGregorianDate("UTC");
        EXPECT_EQ(g.year, c.year) << c.seconds;
        EXPECT_EQ(g.month, c.month) << c.seconds;
        EXPECT_EQ(g.day, c.day) << c.seconds;
        EXPECT_EQ(g.hour, c.hour) << c.seconds;
        EXPECT_EQ(g.minute, c.minute) << c.seconds;
        EXPECT_NEAR(g.second, c.second, 1e-9) << c.seconds;
        EXPECT_STREQ(g.timeZone.GetUTF8(), "UTC");
    }

    // Before 1601 there is no system time: all fields 0, the zone kept.
    NGregorianDate early = NDate(-12622780801.0).GetGregorianDate("UTC");
    EXPECT_EQ(early.year, 0);
    EXPECT_EQ(early.month, 0);
    EXPECT_STREQ(early.timeZone.GetUTF8(), "UTC");
    // NaN takes the same way out as a date that is too early.
    EXPECT_EQ(NDate(NAN).GetGregorianDate("UTC").year, 0);
}

TEST(NDate, FromGregorianFields)
{
    NGregorianDate g;
    g.year = 2012;
    g.month = 6;
    g.day = 15;
    g.hour = 12;
    g.minute = 34;
    g.second = 56.5;
    g.timeZone = "UTC";
    EXPECT_DOUBLE_EQ(NDate(g).GetTimeInterval(), 1339763696.0 - 978307200.0 + 0.5);

    g.year = 2001;
    g.month = 1;
    g.day = 1;
    g.hour = 0;
    g.minute = 0;
    g.second = 0.0;
    // The reference moment gives 0, which is also the answer for fields that form no date, so the
    // number alone cannot tell the two apart.
    EXPECT_EQ(NDate(g).GetTimeInterval(), 0.0);

    // Fields that form no date give 0 seconds.
    struct Bad
    {
        // Each row breaks one rule, with the day checked against its month and year: 29 February
        // fails in 2011 and 31 April in 2012. Hour 24, minute 60 and second 60 are already too
        // large, and 1600 is a year too early.
        int32_t year;
        uint8_t month, day, hour, minute;
        double second;
    } bad[] = {
        {2012, 13, 1, 0, 0, 0.0}, {2012, 0, 1, 0, 0, 0.0},   {2011, 2, 29, 0, 0, 0.0},
        {2012, 4, 31, 0, 0, 0.0}, {2012, 1, 1, 24, 0, 0.0},  {2012, 1, 1, 0, 60, 0.0},
        {2012, 1, 1, 0, 0, 60.0}, {1600, 12, 31, 0, 0, 0.0}, {2012, 1, 1, 0, 0, -0.5},
        {2012, 1, 0, 0, 0, 0.0},
    };
    for (const Bad& b : bad)
    {
        NGregorianDate f;
        f.year = b.year;
        f.month = b.month;
        f.day = b.day;
        f.hour = b.hour;
        f.minute = b.minute;
        f.second = b.second;
        // A start other than 0 proves that bad fields overwrite the old value and do not leave it
        // in place.
        NDate d(1000.0);
        d.SetGregorianDate(f);
        EXPECT_EQ(d.GetTimeInterval(), 0.0) << b.year << "-" << int(b.month) << "-" << int(b.day);
    }

    // Leap day of 2012 round-trips through the fields.
    NGregorianDate leap;
    leap.year = 2012;
    leap.month = 2;
    leap.day = 29;
    leap.hour = 23;
    leap.minute = 59;
    leap.second = 59.125;
    NGregorianDate back = NDate(leap).GetGregorianDate("UTC");
    EXPECT_EQ(back.year, 2012);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.minute, 59);
    // 59.125 is a whole number of milliseconds, so the rounding on the way back does not alter it.
    EXPECT_NEAR(back.second, 59.125, 1e-9);
}
