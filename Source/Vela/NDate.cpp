#include "NDate.h"

#include "NMathUtilities.h"

#include <cmath>
#include <limits>

namespace
{
// Calendar conversion in UTC on the proleptic Gregorian calendar, limited to
// the years a Windows system time can hold (1601 to 30827). Every zone name is
// taken as UTC here; the time-zone layer replaces these two routines with its
// zone-aware conversion.

constexpr int32_t kMinYear = 1601;
constexpr int32_t kMaxYear = 30827;

// Seconds from 1601-01-01 to 2001-01-01.
constexpr double kFileTimeOffset = 12622780800.0;

// Days from 1970-01-01 to 2001-01-01.
constexpr int64_t kEpochDays = 11323;

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2 ? 1 : 0;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeapYear(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int64_t DaysInMonth(int64_t y, int64_t m)
{
    static const int64_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The fields of an instant, rounded to the nearest millisecond (halves
// upward) as a Windows file time conversion does; false outside the range.
bool ToGregorianUTC(double seconds, NGregorianDate& date)
{
    double ticks = (seconds + 0.0005 + kFileTimeOffset) / 1e-7;
    if (!std::isfinite(ticks) || ticks < 0.0 || ticks >= 9.2e18)
        return false;
    int64_t totalMs = int64_t(ticks) / 10000;
    int64_t days = totalMs / 86400000;
    int64_t msOfDay = totalMs % 86400000;

    // Days counted from 1601-01-01, which is 134774 days before 1970-01-01.
    int64_t y, m, d;
    CivilFromDays(days - 134774, y, m, d);
    if (y < kMinYear || y > kMaxYear)
        return false;

    date.year = int32_t(y);
    date.month = uint8_t(m);
    date.day = uint8_t(d);
    date.hour = uint8_t(msOfDay / 3600000);
    date.minute = uint8_t((msOfDay / 60000) % 60);
    date.second = double((msOfDay / 1000) % 60) + double(msOfDay % 1000) * 0.001;
    return true;
}

// Seconds since 2001 of the fields; false when they do not form a date.
bool FromGregorianUTC(const NGregorianDate& date, double& seconds)
{
    if (!std::isfinite(date.second))
        return false;
    double whole = std::floor(date.second);
    double ms = std::trunc((date.second - whole) / 0.001);
    if (date.year < kMinYear || date.year > kMaxYear || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month) || date.hour > 23 || date.minute > 59 || whole < 0.0 ||
        whole > 59.0 || ms < 0.0 || ms > 999.0)
        return false;

    // Computed directly rather than through 100-ns ticks, so whole seconds
    // stay exact (2001-01-01 00:00:00 is exactly 0).
    int64_t days = DaysFromCivil(date.year, date.month, date.day) - kEpochDays;
    int64_t wholeSeconds = days * 86400 + int64_t(date.hour) * 3600 + int64_t(date.minute) * 60 + int64_t(whole);
    seconds = double(wholeSeconds) + ms * 0.001;
    return true;
}

// Whole units of r, capped to int32; r keeps the rest.
int32_t TakeUnits(double& r, double unit)
{
    if (r < unit)
        return 0;
    double count = std::floor(r / unit);
    if (count > double(std::numeric_limits<int32_t>::max()))
        count = double(std::numeric_limits<int32_t>::max());
    r -= count * unit;
    // Guard against the division rounding up by one unit.
    while (r < 0.0 && count > 0.0)
    {
        r += unit;
        count -= 1.0;
    }
    return int32_t(count);
}
} // namespace

NDate::NDate() : mTime(NTimeUtilities::GetTime())
{
}

NDate::NDate(const NGregorianDate& date) : mTime(0.0)
{
    SetGregorianDate(date);
}

void NDate::SetGregorianDate(const NGregorianDate& date)
{
    double seconds = 0.0;
    mTime = FromGregorianUTC(date, seconds) ? seconds : 0.0;
}

NGregorianDate NDate::GetGregorianDate(const NString& timeZone) const
{
    NGregorianDate date;
    if (!ToGregorianUTC(mTime, date))
        date = NGregorianDate();
    date.timeZone = timeZone;
    return date;
}

bool NDate::IsValid() const
{
    return std::fabs(mTime) >= kNTolerance;
}

NDateInterval NDate::GetDateInterval(const NDate& other) const
{
    NDateInterval interval;
    double r = std::fabs(other.mTime - mTime);
    if (!std::isfinite(r))
        return interval;
    interval.years = TakeUnits(r, kNDateSecondsPerYear);
    interval.months = TakeUnits(r, kNDateSecondsPerMonth);
    interval.days = TakeUnits(r, kNDateSecondsPerDay);
    interval.hours = TakeUnits(r, kNDateSecondsPerHour);
    interval.minutes = TakeUnits(r, kNDateSecondsPerMinute);
    interval.seconds = r;
    return interval;
}

void NDate::AddDateInterval(const NDateInterval& interval)
{
    mTime += double(interval.years) * kNDateSecondsPerYear + double(interval.months) * kNDateSecondsPerMonth +
             double(interval.days) * kNDateSecondsPerDay + double(interval.hours) * kNDateSecondsPerHour +
             double(interval.minutes) * kNDateSecondsPerMinute + interval.seconds;
}

NComparison NDate::Compare(const NDate& other) const
{
    if (NMathUtilities::EqualFloat(mTime, other.mTime))
        return kNCompareEqualTo;
    return other.mTime > mTime ? kNCompareLessThan : kNCompareGreaterThan;
}
