// Time-zone rules read from the system's tzdata: the TZif reader, the parser
// of POSIX TZ rules ("PST8PDT,M3.2.0,M11.1.0") and the Windows zone record
// those rules make. Like a Windows zone, a rule applies to every year: it is
// the zone's current rule, the footer of its TZif file.
#pragma once

#include "NData.h"

#include <cstdint>
#include <string>

// A Windows system-time record, as stored in zone records.
struct NWinSystemTime
{
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// The Windows zone record "TZI": biases in minutes (UTC = local + bias), the
// date daylight time ends (standardDate, in local daylight time) and the date
// it begins (daylightDate, in local standard time); month 0 for no daylight
// time. A date of year 0 recurs: day is the week (5 = last), dayOfWeek the
// weekday (0 = Sunday).
struct NWinTimeZoneInfo
{
    int32_t bias = 0;
    int32_t standardBias = 0;
    int32_t daylightBias = 0;
    NWinSystemTime standardDate;
    NWinSystemTime daylightDate;

    // The 44-byte little-endian form, and back (false unless 44 bytes).
    NData GetData() const;
    static bool FromData(const NData& data, NWinTimeZoneInfo& info);
};

// One yearly transition of a rule.
struct NWinTimeZoneTransition
{
    enum Kind : int32_t
    {
        kMonthWeekDay, // the week-th (5 = last) weekday (0 = Sunday) of month
        kJulian1,      // day 1 to 365 of the year, never counting 29 February
        kJulian0       // day 0 to 365 of the year, counting 29 February
    };

    Kind kind = kMonthWeekDay;
    int32_t month = 0;
    int32_t week = 0;
    int32_t weekday = 0;
    int32_t dayOfYear = 0;
    // Local time of day; may lie outside 0 to 24 hours.
    int32_t seconds = 7200;
};

// A zone's rule, exact to the second of the tzdata rule.
struct NWinTimeZoneRule
{
    // Seconds east of UTC in standard and in daylight time.
    int32_t standardOffset = 0;
    int32_t daylightOffset = 0;
    bool hasDaylight = false;
    NWinTimeZoneTransition daylightStart;
    NWinTimeZoneTransition daylightEnd;

    // The Windows record of the rule. Times outside the day move the weekday
    // (exact unless that crosses the month's edge); day-of-year rules, which
    // Windows records cannot express, become the date they give in 2001.
    NWinTimeZoneInfo GetInfo() const;
};

class NWinTimeZone
{
public:
    // A POSIX TZ rule; false when it does not parse.
    static bool ParseRule(const std::string& text, NWinTimeZoneRule& rule);

    // The rule of a TZif file's contents (its footer, or the last offset of
    // a file without one); false when the data is not TZif.
    static bool ParseTZif(const NData& data, NWinTimeZoneRule& rule);
};
