/*
 * Reads zone rules from POSIX rule text and from TZif files and packs them into the Windows zone
 * record. ParseTZif looks for rule text in a file's footer and hands it to ParseRule, which walks
 * it with a Scanner; failing that, it settles for one fixed offset. GetInfo reduces the exact rule
 * to minutes and recurring dates through ToSystemTime, and GetData and FromData store and load
 * that record as 44 little-endian bytes. Both parsers change the caller's rule only when they
 * succeed.
 */
#include "NWinTimeZone.h"

#include <cctype>
#include <cstring>

namespace
{
void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutLE32(uint8_t* p, int32_t v)
{
    // Shifting the unsigned form gives the two's complement bytes of negative values: -60 is
    // stored as C4 FF FF FF.
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(u >> (8 * i));
}

uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

int32_t GetLE32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

uint32_t GetBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void PutTime(uint8_t* p, const NWinSystemTime& t)
{
    // The order is that of the Windows SYSTEMTIME, with the weekday before the day; GetTime must
    // use the same one.
    const uint16_t fields[8] = {t.year, t.month,  t.dayOfWeek, t.day,
                                t.hour, t.minute, t.second,    t.milliseconds};
    for (int i = 0; i < 8; i++)
        PutLE16(p + 2 * i, fields[i]);
}

NWinSystemTime GetTime(const uint8_t* p)
{
    NWinSystemTime t;
    uint16_t* fields[8] = {&t.year, &t.month,  &t.dayOfWeek, &t.day,
                           &t.hour, &t.minute, &t.second,    &t.milliseconds};
    for (int i = 0; i < 8; i++)
        *fields[i] = GetLE16(p + 2 * i);
    return t;
}

// A cursor over the rule text.
struct Scanner
{
    // Points into zero-terminated text that the scanner does not own and that must outlive it.
    // After a failed call it may stand anywhere in the faulty text, so callers give up rather than
    // try another form.
    const char* p;

    bool Number(int32_t& value, int32_t maxDigits)
    {
        if (!isdigit(uint8_t(*p)))
            return false;
        value = 0;
        // Stops after maxDigits and leaves further digits unread. The limits passed here, at most
        // three, keep value far from overflow.
        for (int32_t n = 0; n < maxDigits && isdigit(uint8_t(*p)); n++)
            value = value * 10 + (*p++ - '0');
        return true;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    bool Time(int32_t& seconds)
    {
        int32_t sign = 1;
        if (*p == '+' || *p == '-')
            sign = *p++ == '-' ? -1 : 1;
        int32_t h = 0, m = 0, s = 0;
        // Three digits admit times beyond a day, such as "/50" after a transition.
        if (!Number(h, 3))
            return false;
        if (*p == ':')
        {
            p++;
            if (!Number(m, 2))
                return false;
            if (*p == ':')
            {
                p++;
                if (!Number(s, 2))
                    return false;
            }
        }
        // The sign covers the whole time, so "-3:30" is -12600.
        seconds = sign * (h * 3600 + m * 60 + s);
        return true;
    }

    bool Name()
    {
        const char* start = p;
        if (*p == '<')
        {
            const char* end = strchr(p, '>');
            // At least three characters must stand between the brackets, as in "<+03>". The name
            // itself is skipped, not kept.
            if (end == nullptr || end - p < 4)
                return false;
            p = end + 1;
            return true;
        }
        while (isalpha(uint8_t(*p)))
            p++;
        return p - start >= 3;
    }

    bool Transition(NWinTimeZoneTransition& t)
    {
        // The reset matters to the 'M' branch, which relies on the default kind, and to rules
        // without "/time", which keep the default seconds.
        t = NWinTimeZoneTransition();
        if (*p == 'M')
        {
            p++;
            if (!Number(t.month, 2) || *p++ != '.' || !Number(t.week, 1) || *p++ != '.' ||
                !Number(t.weekday, 1))
                return false;
            if (t.month < 1 || t.month > 12 || t.week < 1 || t.week > 5 || t.weekday > 6)
                return false;
        }
        else if (*p == 'J')
        {
            p++;
            t.kind = NWinTimeZoneTransition::kJulian1;
            if (!Number(t.dayOfYear, 3) || t.dayOfYear < 1 || t.dayOfYear > 365)
                return false;
        }
        else
        {
            t.kind = NWinTimeZoneTransition::kJulian0;
            if (!Number(t.dayOfYear, 3) || t.dayOfYear > 365)
                return false;
        }
        if (*p == '/')
        {
            p++;
            return Time(t.seconds);
        }
        return true;
    }
};

int32_t DaysFromCivil(int32_t y, int32_t m, int32_t d)
{
    // Years are counted from March, which puts the leap day last, in eras of 400 years or 146097
    // days. The final constant moves day 0 to 1970-01-01.
    y -= m <= 2;
    int32_t era = (y >= 0 ? y : y - 399) / 400;
    int32_t yoe = y - era * 400;
    int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The Windows form of one transition.
NWinSystemTime ToSystemTime(const NWinTimeZoneTransition& t)
{
    NWinSystemTime st;
    int32_t month = t.month, week = t.week, weekday = t.weekday;
    if (t.kind != NWinTimeZoneTransition::kMonthWeekDay)
    {
        // The date the day of the year gives in 2001, a common year.
        int32_t day = t.kind == NWinTimeZoneTransition::kJulian1 ? t.dayOfYear : t.dayOfYear + 1;
        int32_t days = DaysFromCivil(2001, 1, 1) + day - 1;
        static const int32_t kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        // The empty loop finds the month. Day 60 passes 31 and 59 and stops at month 3, which
        // makes it March 1, week 1; that date was a Thursday in 2001, so the record says the first
        // Thursday of March.
        for (month = 1; month < 12 && day > kMonthStart[month]; month++)
        {
        }
        int32_t dayOfMonth = day - kMonthStart[month - 1];
        week = (dayOfMonth - 1) / 7 + 1;
        weekday = ((days % 7) + 11) % 7; // 1970-01-01 was a Thursday
    }
    int32_t seconds = t.seconds;
    // Brings the time of day into 0 to 86399 and moves the weekday along: -3600 on a Sunday
    // becomes 23:00 on Saturday.
    int32_t dayShift = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    seconds -= dayShift * 86400;
    weekday = ((weekday + dayShift) % 7 + 7) % 7;
    st.month = uint16_t(month);
    // In the recurring form of the Windows record the day field holds the week, 1 to 5, with 5 for
    // the last.
    st.day = uint16_t(week);
    st.dayOfWeek = uint16_t(weekday);
    st.hour = uint16_t(seconds / 3600);
    st.minute = uint16_t(seconds / 60 % 60);
    st.second = uint16_t(seconds % 60);
    return st;
}
} // namespace

NData NWinTimeZoneInfo::GetData() const
{
    // Three biases of 4 bytes, then two dates of 16 bytes at offsets 12 and 28. FromData reads the
    // same layout and leaves info untouched for any other size.
    NData data(44);
    uint8_t* p = data.GetMutableBytes(0);
    PutLE32(p, bias);
    PutLE32(p + 4, standardBias);
    PutLE32(p + 8, daylightBias);
    PutTime(p + 12, standardDate);
    PutTime(p + 28, daylightDate);
    return data;
}

bool NWinTimeZoneInfo::FromData(const NData& data, NWinTimeZoneInfo& info)
{
    if (data.GetSize() != 44)
        return false;
    const uint8_t* p = data.GetBytes(0);
    info.bias = GetLE32(p);
    info.standardBias = GetLE32(p + 4);
    info.daylightBias = GetLE32(p + 8);
    info.standardDate = GetTime(p + 12);
    info.daylightDate = GetTime(p + 28);
    return true;
}

NWinTimeZoneInfo NWinTimeZoneRule::GetInfo() const
{
    NWinTimeZoneInfo info;
    // Windows counts minutes west of UTC, so -18000 s becomes 300. Odd seconds are cut off.
    info.bias = -standardOffset / 60;
    if (hasDaylight)
    {
        info.daylightBias = -(daylightOffset - standardOffset) / 60;
        info.standardDate = ToSystemTime(daylightEnd);
        info.daylightDate = ToSystemTime(daylightStart);
    }
    return info;
}

bool NWinTimeZone::ParseRule(const std::string& text, NWinTimeZoneRule& rule)
{
    Scanner scan{text.c_str()};
    NWinTimeZoneRule result;
    int32_t west = 0;
    if (!scan.Name() || !scan.Time(west))
        return false;
    // POSIX offsets are positive to the west, hence the sign change: "EST5EDT" gives -18000 for
    // standard time and, one hour ahead by default, -14400 for daylight time.
    result.standardOffset = -west;
    if (*scan.p != 0)
    {
        if (!scan.Name())
            return false;
        result.hasDaylight = true;
        result.daylightOffset = result.standardOffset + 3600;
        if (*scan.p != ',' && *scan.p != 0)
        {
            if (!scan.Time(west))
                return false;
            result.daylightOffset = -west;
        }
        if (*scan.p == ',')
        {
            scan.p++;
            if (!scan.Transition(result.daylightStart) || *scan.p++ != ',' ||
                !scan.Transition(result.daylightEnd))
                return false;
        }
        else
        {
            // The POSIX default: the United States rule.
            Scanner defaults{"M3.2.0,M11.1.0"};
            defaults.Transition(result.daylightStart);
            defaults.p++;
            defaults.Transition(result.daylightEnd);
        }
        if (*scan.p != 0)
            return false;
    }
    rule = result;
    return true;
}

bool NWinTimeZone::ParseTZif(const NData& data, NWinTimeZoneRule& rule)
{
    const uint8_t* bytes = data.GetBytes(0);
    size_t size = size_t(data.GetSize());
    if (size < 44 || memcmp(bytes, "TZif", 4) != 0)
        return false;

    // The members follow the order of the counts in the file, from byte 20 of the header. At 64
    // bits, the sums of 32-bit counts below cannot overflow.
    struct Counts
    {
        uint64_t isut, isstd, leap, time, type, chars;
    };
    auto readCounts = [&](size_t at)
    {
        const uint8_t* p = bytes + at + 20;
        return Counts{GetBE32(p),      GetBE32(p + 4),  GetBE32(p + 8),
                      GetBE32(p + 12), GetBE32(p + 16), GetBE32(p + 20)};
    };

    Counts counts = readCounts(0);
    // Size of the first data block: each transition takes a 4-byte time and a 1-byte type index,
    // each leap second 8 bytes.
    uint64_t length =
        counts.time * 5 + counts.type * 6 + counts.chars + counts.leap * 8 + counts.isstd + counts.isut;
    size_t header = 0;
    uint64_t timeSize = 4;
    // From version 2 on, a second header and block with 8-byte times follow the first. The size is
    // checked before the bytes are compared; without that second header the first block stays in
    // use.
    if (bytes[4] >= '2' && 44 + length + 44 <= size && memcmp(bytes + 44 + length, "TZif", 4) == 0)
    {
        header = size_t(44 + length);
        counts = readCounts(header);
        timeSize = 8;
        length =
            counts.time * 9 + counts.type * 6 + counts.chars + counts.leap * 12 + counts.isstd + counts.isut;
        size_t footer = size_t(header + 44 + length);
        // The footer is rule text between two newlines. If it is empty or does not parse, control
        // falls through to the fixed offset.
        if (footer < size && bytes[footer] == '\n')
        {
            const uint8_t* end =
                static_cast<const uint8_t*>(memchr(bytes + footer + 1, '\n', size - footer - 1));
            if (end != nullptr)
            {
                std::string text(reinterpret_cast<const char*>(bytes + footer + 1),
                                 size_t(end - (bytes + footer + 1)));
                if (!text.empty() && ParseRule(text, rule))
                    return true;
            }
        }
    }

    // No usable footer: the offset of the last local time type in use.
    if (header + 44 + length > size || counts.type == 0)
        return false;
    const uint8_t* block = bytes + header + 44;
    // The type indexes follow all the times, so this reads the index of the last transition.
    // Without transitions type 0 applies.
    uint32_t type = counts.time > 0 ? block[counts.time * timeSize + counts.time - 1] : 0;
    if (type >= counts.type)
        return false;
    const uint8_t* info = block + counts.time * timeSize + counts.time + type * 6;
    // A time type's offset from UT is never -2^31 and lies within about a
    // day of UT (RFC 8536); any other value is no zone's.
    const int32_t offset = int32_t(GetBE32(info));
    if (offset < -89999 || offset > 93599)
        return false;
    rule = NWinTimeZoneRule();
    rule.standardOffset = offset;
    return true;
}
