// A point in time: seconds (a double) since 2001-01-01 00:00:00 UTC, negative
// before it. A time within 1e-9 of zero means "no date". Also serves as a
// plain duration holder.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NGregorianDate.h"
#include "NString.h"
#include "NTimeUtilities.h"

#include <cstdint>

// A time span split into calendar-like units. A month counts 30 days and a
// year 365 days.
struct NDateInterval
{
    int32_t years = 0;
    int32_t months = 0;
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    double seconds = 0.0;
};

inline constexpr double kNDateSecondsPerMinute = 60.0;
inline constexpr double kNDateSecondsPerHour = 3600.0;
inline constexpr double kNDateSecondsPerDay = 86400.0;
inline constexpr double kNDateSecondsPerMonth = 2592000.0; // 30 days
inline constexpr double kNDateSecondsPerYear = 31536000.0; // 365 days

class NDate : public NComparable<NDate>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    // The current time.
    NDate();
    explicit NDate(NTime seconds) : mTime(seconds) {}
    explicit NDate(const NGregorianDate& date);
    NDate(const NDate& other) = default;
    NDate& operator=(const NDate& other) = default;
    ~NDate() override = default;

    NTime GetTimeInterval() const { return mTime; }
    void SetTime(NTime seconds) { mTime = seconds; }

    // Sets the time from calendar fields in their zone; fields that do not
    // form a valid date give 0 seconds.
    void SetGregorianDate(const NGregorianDate& date);

    // The calendar fields of the time in a zone ("*default*": the system's),
    // rounded to the millisecond; all fields 0 (zone kept) for a time outside
    // the calendar's range.
    NGregorianDate GetGregorianDate(const NString& timeZone = "*default*") const;

    // The time as text in a zone, by a date pattern (see NDateFormatter).
    NString GetString(const NString& pattern, const NString& timeZone = "*default*") const;

    // "HH:mm yy/MM/dd" in the system's zone: the text "%@" prints.
    NString GetDescription() const;

    // Calendar numbers of the time in a zone: the day of the year (1 for
    // January 1), the week of the year (January 1 to 4 are week 1, later
    // weeks begin on the weekday of January 4) and the weekday (1 Monday to
    // 7 Sunday).
    int32_t GetDayOfYear(const NString& timeZone = "*default*") const;
    int32_t GetWeekOfYear(const NString& timeZone = "*default*") const;
    int32_t GetDayOfWeek(const NString& timeZone = "*default*") const;

    // False for "no date": a magnitude below 1e-9.
    bool IsValid() const;

    // The sum of both times: a date plus a duration held as a date.
    double operator+(const NDate& other) const { return mTime + other.mTime; }

    void AddTimeInterval(double seconds) { mTime += seconds; }

    // This minus the other.
    double GetTimeIntervalSince(const NDate& other) const { return mTime - other.mTime; }

    // The absolute difference split into units, largest first.
    NDateInterval GetDateInterval(const NDate& other) const;

    void AddDateInterval(const NDateInterval& interval);

    // Equal within 1e-9 seconds; -1 when the other is later.
    NComparison Compare(const NDate& other) const override;

private:
    NTime mTime;
};
