/*
 * Keeps a point in time as one count of seconds, mTime, and derives everything else from it on
 * demand. Calendar questions first turn the seconds into fields in the requested zone through
 * NWinTime, and text then goes on to NDateFormatter, which calls back into the day and week
 * methods here. Interval arithmetic works on the raw seconds with fixed unit lengths and consults
 * no calendar.
 */
#include "NDate.h"

#include "NDateFormatter.h"
#include "NMathUtilities.h"
#include "NWinTime.h"

#include <cmath>
#include <limits>

namespace
{
// Whole units of r, capped to int32; r keeps the rest.
int32_t TakeUnits(double& r, double unit)
{
    if (r < unit)
        return 0;
    double count = std::floor(r / unit);
    // Capped before the cast, because converting a double beyond the int32 range is undefined.
    // What the cap leaves out stays in r and passes to the next smaller unit.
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

NDate::NDate() : mTime(NTimeUtilities::GetTime()) {}

NDate::NDate(const NGregorianDate& date) : mTime(0.0) { SetGregorianDate(date); }

void NDate::SetGregorianDate(const NGregorianDate& date) { mTime = NWinTime::FromGregorianDate(date); }

NGregorianDate NDate::GetGregorianDate(const NString& timeZone) const
{
    return NWinTime::ToGregorianDate(mTime, timeZone);
}

NString NDate::GetString(const NString& pattern, const NString& timeZone) const
{
    return NDateFormatter().Format(GetGregorianDate(timeZone), pattern);
}

NString NDate::GetDescription() const { return GetString("HH:mm yy/MM/dd", "*default*"); }

int32_t NDate::GetDayOfYear(const NString& timeZone) const
{
    // Counted on the zone's own calendar, so the hour a clock change adds or
    // removes never moves a time into the neighbouring day.
    return NWinTime::GetDayOfYear(GetGregorianDate(timeZone));
}

int32_t NDate::GetWeekOfYear(const NString& timeZone) const
{
    // January 1 to 4 are week 1; weeks then begin on the weekday of January 4.
    int32_t day = GetDayOfYear(timeZone);
    // Day 10 gives 6 / 7 + 1 = 1 and day 11 gives 7 / 7 + 1 = 2, so week 2 starts on January 11.
    return day <= 4 ? 1 : (day - 4) / 7 + 1;
}

int32_t NDate::GetDayOfWeek(const NString& timeZone) const
{
    return NWinTime::GetDayOfWeek(GetGregorianDate(timeZone));
}

// A NaN time also gives false, since comparisons with NaN fail.
bool NDate::IsValid() const { return std::fabs(mTime) >= kNTolerance; }

NDateInterval NDate::GetDateInterval(const NDate& other) const
{
    NDateInterval interval;
    double r = std::fabs(other.mTime - mTime);
    // An infinite or NaN difference cannot be split, so all units stay 0.
    if (!std::isfinite(r))
        return interval;
    // The order matters, as each call takes its units out of r and leaves the rest. For 3459600
    // seconds: 1 month leaves 867600, 10 days leave 3600, then 1 hour leaves 0.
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
    // A month adds 30 days whatever the date: January 31 plus one month is March 2 in a common
    // year.
    mTime += double(interval.years) * kNDateSecondsPerYear + double(interval.months) * kNDateSecondsPerMonth +
             double(interval.days) * kNDateSecondsPerDay + double(interval.hours) * kNDateSecondsPerHour +
             double(interval.minutes) * kNDateSecondsPerMinute + interval.seconds;
}

NComparison NDate::Compare(const NDate& other) const
{
    // Tested before the ordering, so times that differ only by rounding compare as equal.
    if (NMathUtilities::EqualFloat(mTime, other.mTime))
        return kNCompareEqualTo;
    return other.mTime > mTime ? kNCompareLessThan : kNCompareGreaterThan;
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NDate::EncodeSelf(NEncoder& encoder) const
{
    // DecodeSelf reads the same key, so the two must change together.
    encoder.EncodeNumber(kNEncoderValueKey, NNumber(double(mTime)));
}

void NDate::DecodeSelf(NEncoder& encoder) { mTime = encoder.DecodeNumber(kNEncoderValueKey).GetFloat64(); }

bool NDate::RegisterClass()
{
    // The static initializer runs on the first call only; the comma operator turns the
    // registration into true.
    static const bool registered = (NEncoder::RegisterClass("NDate", NEncoder::MakeClassInfo<NDate>()), true);
    return registered;
}
