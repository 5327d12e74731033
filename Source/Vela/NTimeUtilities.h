// The framework's clocks.
#pragma once

#include <cstdint>

// Seconds; NTime values count from 2001-01-01 00:00:00 UTC.
using NTime = double;

// Seconds between the Unix epoch and the framework's epoch.
inline constexpr double kNTimeUnixOffset = 978307200.0;

class NTimeUtilities
{
public:
    // The current time: the system clock in UTC, in seconds since 2001.
    static NTime GetTime();

    // Seconds since the system started, on a monotonic clock. Time-outs,
    // throttles and timers measure on this clock, never on the wall clock, so
    // a change of the system time neither stretches nor cuts them.
    static double GetUpTime();

    // Tests replace the monotonic clock with their own (nullptr restores the
    // system clock), so that time-outs and throttles need no real sleeps.
    using ClockFunction = double (*)();
    static void SetUpTimeClock(ClockFunction clock);

    // Days since 1970-01-01 of a date of the proleptic Gregorian calendar
    // (month 1 to 12), and back.
    static int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
    static void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day);
};
