// The Windows clock and zone conversions the framework's dates rest on: file
// times (ticks of 1e-7 s since 1601), zone records by name, and conversion
// between an instant and its calendar fields in a named zone.
//
// Zones are named by abbreviation ("PST", "CET"), by Windows zone key
// ("Pacific Standard Time"), by IANA id ("Europe/London") or "*default*", the
// system's zone ($TZ, else /etc/localtime). Their rules come from tzdata, one
// rule for all years as on Windows; records are cached once read.
#pragma once

#include "NGregorianDate.h"
#include "NString.h"
#include "NWinTimeZone.h"

#include <cstdint>

class NWinTime
{
public:
    // Seconds from 1601-01-01 to 2001-01-01.
    static constexpr double kFileTimeOffset = 12622780800.0;

    static double FromFileTime(uint64_t ticks);
    static uint64_t ToFileTime(double seconds);

    // The Windows zone key of an abbreviation; "Greenwich Standard Time" for
    // names not in the table.
    static NString GetTimeZoneNames(const NString& abbreviation);

    // The zone's record; all zero (UTC) for names that are not known.
    static NWinTimeZoneInfo GetZoneInformation(const NString& zone);

    // The zone's exact rule.
    static NWinTimeZoneRule GetZoneRule(const NString& zone);

    // The fields of an instant (rounded to the millisecond, halves upward) in
    // the zone, which the fields keep; all other fields zero when the instant
    // lies outside the years 1601 to 30827.
    static NGregorianDate ToGregorianDate(double seconds, const NString& zone);

    // The instant of the fields in their zone; 0.0 when they are not valid.
    // Whole seconds are exact. A local time in the hour skipped or repeated
    // by a change of clock is read as daylight time.
    static double FromGregorianDate(const NGregorianDate& fields);

    // The weekday of the fields' own date, 1 Monday to 7 Sunday; 1 when they
    // are not valid.
    static int32_t GetDayOfWeek(const NGregorianDate& fields);

    // The day of the year of the fields' own date, 1 for January 1; 1 when
    // they are not valid.
    static int32_t GetDayOfYear(const NGregorianDate& fields);

    // The IANA id of a Windows zone key; empty when the key is not known.
    static NString GetIANAZone(const NString& windowsKey);

    // Forgets the cached zone rules (after $TZ changed, for example).
    static void FlushCache();
};
