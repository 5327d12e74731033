/*
 * Converts instants, counted in seconds from 2001, to file times and to calendar fields in a named
 * zone, and back. GetSource first turns a zone name into a source string, a tzdata file or a POSIX
 * rule text; GetRule parses that source through NWinTimeZone and keeps the result in gCache under
 * gCacheLock. Both directions then ask IsDaylight which of the rule's two offsets holds, one with
 * a UTC time and the other with a local one. Calendar arithmetic runs on whole seconds from 1970
 * in 64-bit integers, with FloorDiv for earlier dates.
 */
#include "NWinTime.h"

#include "NData.h"
#include "NDebug.h"
#include "NTimeUtilities.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Milliseconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixOffsetMs = 11644473600000LL;

// Seconds from 1970-01-01 to 2001-01-01.
constexpr int64_t kUnixOffset2001 = 978307200;

std::string ToStd(const NString& s) { return std::string(s.GetUTF8()); }

NString FromStd(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }

// Abbreviations and the Windows zone keys they stand for.
const std::map<std::string, std::string>& GetAbbreviations()
{
    // Summer and winter abbreviations share one key, since the zone's rule decides on daylight
    // time: "PDT" and "PST" both give "Pacific Standard Time". Each value must also be a key of
    // GetWindowsZones, or GetSource cannot reach its file. The "UTC" entry must stay, because
    // GetTimeZoneNames fetches it with at(), which throws when the key is missing.
    static const std::map<std::string, std::string> sTable = {
        {"ADT", "Atlantic Standard Time"},
        {"AKDT", "Alaskan Standard Time"},
        {"AKST", "Alaskan Standard Time"},
        {"ART", "SA Eastern Standard Time"},
        {"AST", "Atlantic Standard Time"},
        {"BDT", "Central Asia Standard Time"},
        {"BRST", "SA Eastern Standard Time"},
        {"BRT", "SA Eastern Standard Time"},
        {"BST", "GMT Standard Time"},
        {"CAT", "South Africa Standard Time"},
        {"CDT", "Central Standard Time"},
        {"CEST", "Central Europe Standard Time"},
        {"CET", "Central Europe Standard Time"},
        // Chile keeps its own daylight rule.
        {"CLST", "Pacific SA Standard Time"},
        {"CLT", "Pacific SA Standard Time"},
        // Colombia: UTC-5 all year.
        {"COT", "SA Pacific Standard Time"},
        {"CST", "Central Standard Time"},
        {"EAT", "E. Africa Standard Time"},
        {"EDT", "Eastern Standard Time"},
        {"EEST", "E. Europe Standard Time"},
        {"EET", "E. Europe Standard Time"},
        {"EST", "Eastern Standard Time"},
        {"GMT", "Greenwich Standard Time"},
        {"GST", "Arabian Standard Time"},
        {"HKT", "China Standard Time"},
        {"HST", "Hawaiian Standard Time"},
        {"ICT", "SE Asia Standard Time"},
        {"IRST", "Iran Standard Time"},
        {"IST", "India Standard Time"},
        {"JST", "Tokyo Standard Time"},
        {"KST", "Korea Standard Time"},
        {"MDT", "Mountain Standard Time"},
        // Moscow: UTC+3.
        {"MSD", "Russian Standard Time"},
        {"MSK", "Russian Standard Time"},
        {"MST", "Mountain Standard Time"},
        {"NZDT", "New Zealand Standard Time"},
        {"NZST", "New Zealand Standard Time"},
        {"PDT", "Pacific Standard Time"},
        {"PET", "SA Pacific Standard Time"},
        {"PHT", "Taipei Standard Time"},
        {"PKT", "West Asia Standard Time"},
        {"PST", "Pacific Standard Time"},
        {"SGT", "Singapore Standard Time"},
        {"UTC", "Greenwich Standard Time"},
        {"WAT", "W. Central Africa Standard Time"},
        // Western European time is UTC+0, as in Lisbon and London.
        {"WEST", "GMT Standard Time"},
        {"WET", "GMT Standard Time"},
        // Eastern Indonesia: UTC+9.
        {"WIT", "Tokyo Standard Time"},
    };
    return sTable;
}

// Windows zone keys and the IANA zones of their main territory.
const std::map<std::string, std::string>& GetWindowsZones()
{
    // "Greenwich Standard Time" must stay in the table, as GetSource falls back on it with at().
    // The "UTC" entry serves GetIANAZone; GetSource maps "UTC" through the abbreviations first and
    // so arrives at Atlantic/Reykjavik.
    static const std::map<std::string, std::string> sTable = {
        {"AUS Eastern Standard Time", "Australia/Sydney"},
        {"Alaskan Standard Time", "America/Anchorage"},
        {"Arabian Standard Time", "Asia/Dubai"},
        {"Argentina Standard Time", "America/Argentina/Buenos_Aires"},
        {"Atlantic Standard Time", "America/Halifax"},
        {"Bangladesh Standard Time", "Asia/Dhaka"},
        {"Cen. Australia Standard Time", "Australia/Adelaide"},
        {"Central Asia Standard Time", "Asia/Bishkek"},
        {"Central Europe Standard Time", "Europe/Budapest"},
        {"Central European Standard Time", "Europe/Warsaw"},
        {"Central Standard Time", "America/Chicago"},
        {"China Standard Time", "Asia/Shanghai"},
        {"E. Africa Standard Time", "Africa/Nairobi"},
        {"E. Europe Standard Time", "Europe/Chisinau"},
        {"E. South America Standard Time", "America/Sao_Paulo"},
        {"Eastern Standard Time", "America/New_York"},
        {"FLE Standard Time", "Europe/Kiev"},
        {"GMT Standard Time", "Europe/London"},
        {"Greenwich Standard Time", "Atlantic/Reykjavik"},
        {"Hawaiian Standard Time", "Pacific/Honolulu"},
        {"India Standard Time", "Asia/Kolkata"},
        {"Iran Standard Time", "Asia/Tehran"},
        {"Korea Standard Time", "Asia/Seoul"},
        {"Mountain Standard Time", "America/Denver"},
        {"New Zealand Standard Time", "Pacific/Auckland"},
        {"Pacific SA Standard Time", "America/Santiago"},
        {"Pacific Standard Time", "America/Los_Angeles"},
        {"Pakistan Standard Time", "Asia/Karachi"},
        {"Romance Standard Time", "Europe/Paris"},
        {"Russian Standard Time", "Europe/Moscow"},
        {"SA Eastern Standard Time", "America/Cayenne"},
        {"SA Pacific Standard Time", "America/Bogota"},
        {"SA Western Standard Time", "America/La_Paz"},
        {"SE Asia Standard Time", "Asia/Bangkok"},
        {"Singapore Standard Time", "Asia/Singapore"},
        {"South Africa Standard Time", "Africa/Johannesburg"},
        {"Taipei Standard Time", "Asia/Taipei"},
        {"Tokyo Standard Time", "Asia/Tokyo"},
        {"US Mountain Standard Time", "America/Phoenix"},
        {"UTC", "Etc/UTC"},
        {"W. Central Africa Standard Time", "Africa/Lagos"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"West Asia Standard Time", "Asia/Tashkent"},
    };
    return sTable;
}

// A relative or empty $TZDIR is ignored, so the folder does not depend on the working directory.
std::string GetZoneFolder()
{
    const char* folder = getenv("TZDIR");
    return folder != nullptr && folder[0] == '/' ? std::string(folder) : std::string("/usr/share/zoneinfo");
}

// An IANA id that names a file inside the zone folder and nothing else.
bool IsZoneId(const std::string& id)
{
    if (id.empty() || id[0] == '/' || id.find("..") != std::string::npos)
        return false;
    for (char c : id)
    {
        // The cast matters: isalnum is undefined for negative values, which bytes from 0x80 upward
        // would give where char is signed.
        if (!(isalnum(uint8_t(c)) || c == '/' || c == '_' || c == '-' || c == '+'))
            return false;
    }
    return true;
}

// Reads a whole regular file in one call. Empty files, files of 16 MiB or more and short reads
// count as failure, and data may then already be resized.
bool ReadFile(const std::string& path, NData& data)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size < (1 << 24);
    if (ok)
    {
        data.SetSize(NIndex(info.st_size));
        ok = read(fd, data.GetMutableBytes(0), size_t(info.st_size)) == ssize_t(info.st_size);
    }
    close(fd);
    return ok;
}

std::mutex gCacheLock;
std::map<std::string, NWinTimeZoneRule> gCache;

// The rule of a source: "file:<path>" or "rule:<POSIX rule>"; UTC when it
// cannot be read.
NWinTimeZoneRule GetRule(const std::string& source)
{
    // Held through reading and parsing, so threads that ask for the same new zone parse it once.
    // The mutex is not recursive: nothing called from here may enter GetRule or FlushCache.
    std::lock_guard<std::mutex> guard(gCacheLock);
    auto found = gCache.find(source);
    if (found != gCache.end())
        return found->second;
    NWinTimeZoneRule rule;
    // Both prefixes are five characters long, which is why substr(5) serves either branch.
    if (source.compare(0, 5, "file:") == 0)
    {
        NData data;
        if (ReadFile(source.substr(5), data) && !NWinTimeZone::ParseTZif(data, rule))
            rule = NWinTimeZoneRule();
    }
    else if (!NWinTimeZone::ParseRule(source.substr(5), rule))
        rule = NWinTimeZoneRule();
    // Failures are stored as well: a file that could not be read stays UTC until FlushCache, even
    // if it appears later.
    gCache[source] = rule;
    return rule;
}

// The source of the system's zone: $TZ (a file, a zone id or a rule), else
// /etc/localtime.
std::string GetDefaultSource()
{
    // Unset and empty differ: without $TZ the system's file is used, while an empty value, or a
    // lone colon, means UTC. A leading colon is dropped, so ":Europe/Paris" equals "Europe/Paris".
    const char* tz = getenv("TZ");
    if (tz == nullptr)
        return "file:/etc/localtime";
    std::string value = tz;
    if (!value.empty() && value[0] == ':')
        value.erase(0, 1);
    if (value.empty())
        return "rule:UTC0";
    if (value[0] == '/')
        return "file:" + value;
    // A file is preferred to a rule. "EST5EDT" can be both; it is parsed as a rule only when the
    // zone folder has no readable file of that name.
    if (IsZoneId(value) && access((GetZoneFolder() + "/" + value).c_str(), R_OK) == 0)
        return "file:" + GetZoneFolder() + "/" + value;
    return "rule:" + value;
}

// Logs the first use of each unknown zone name; past a few hundred names
// nothing more is remembered or logged, so odd input cannot grow the set.
void NoteUnknownZone(const std::string& name)
{
    static std::mutex sLock;
    static std::set<std::string> sLogged;
    {
        // The inner block releases the lock before the log call, so logging does not run under it.
        std::lock_guard<std::mutex> guard(sLock);
        if (sLogged.size() >= 256 || !sLogged.insert(name).second)
            return;
    }
    NDebug::Get().LogFormat(__FILE__, __LINE__, "Unknown time zone \"%s\", using UTC", name.c_str());
}

// Tries the default marker, then abbreviation, Windows key and IANA id. "PDT" becomes "Pacific
// Standard Time", then America/Los_Angeles in the zone folder. Abbreviations come before files
// because tzdata may hold files of the same name, such as "EST", with other rules.
std::string GetSource(const NString& zone)
{
    std::string name = ToStd(zone);
    if (name == "*default*")
        return GetDefaultSource();
    const auto& abbreviations = GetAbbreviations();
    auto abbreviation = abbreviations.find(name);
    std::string key = abbreviation != abbreviations.end() ? abbreviation->second : name;
    const auto& keys = GetWindowsZones();
    auto windows = keys.find(key);
    if (windows != keys.end())
        return "file:" + GetZoneFolder() + "/" + windows->second;
    if (IsZoneId(name) && access((GetZoneFolder() + "/" + name).c_str(), R_OK) == 0)
        return "file:" + GetZoneFolder() + "/" + name;
    // Unknown names are UTC, as "Greenwich Standard Time".
    NoteUnknownZone(name);
    return "file:" + GetZoneFolder() + "/" + keys.at("Greenwich Standard Time");
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t DaysInMonth(int64_t y, int64_t m)
{
    static const int64_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// 0 Sunday to 6 Saturday.
int64_t WeekdayOf(int64_t days) { return ((days % 7) + 11) % 7; }

// Rounds toward minus infinity for a positive b, so times before 1970 fall on the right day: -1
// second over 86400 gives day -1, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The local time (seconds since 1970 on the local clock) of a transition in a
// year.
int64_t GetTransition(const NWinTimeZoneTransition& t, int64_t year)
{
    int64_t days;
    switch (t.kind)
    {
    case NWinTimeZoneTransition::kJulian1:
        // This form does not count February 29, so day 60 is March 1 in every year. In a leap year
        // that is 60 days after January 1 rather than 59, hence the extra day.
        days = NTimeUtilities::DaysFromCivil(year, 1, 1) + t.dayOfYear - 1 +
               (IsLeap(year) && t.dayOfYear >= 60 ? 1 : 0);
        break;
    case NWinTimeZoneTransition::kJulian0:
        // Here the count starts at zero and includes February 29: day 59 is February 29 in a leap
        // year and March 1 otherwise.
        days = NTimeUtilities::DaysFromCivil(year, 1, 1) + t.dayOfYear;
        break;
    default:
    {
        int64_t first = NTimeUtilities::DaysFromCivil(year, t.month, 1);
        // The first wanted weekday of the month, then whole weeks on. For M3.2.0 in 2024, March 1
        // is a Friday (5), so the day is 1 + 2 + 7 = March 10.
        int64_t day = 1 + (t.weekday - WeekdayOf(first) + 7) % 7 + (t.week - 1) * 7;
        // Week 5 means the last such weekday. M10.5.0 in 2024 first gives October 34, which steps
        // back to October 27.
        while (day > DaysInMonth(year, t.month))
            day -= 7;
        days = first + day - 1;
        break;
    }
    }
    // The seconds may be negative or exceed a day; the sum then simply falls on a neighbouring
    // date.
    return days * 86400 + t.seconds;
}

int64_t YearOf(int64_t localSeconds)
{
    int64_t y, m, d;
    NTimeUtilities::CivilFromDays(FloorDiv(localSeconds, 86400), y, m, d);
    return y;
}

// Whether daylight time holds; the time is in UTC or on the local clock.
bool IsDaylight(const NWinTimeZoneRule& rule, int64_t seconds, bool isLocal)
{
    if (!rule.hasDaylight)
        return false;
    // The transitions are computed for one year only, so the year is taken from the local clock;
    // for a UTC time the standard offset is close enough to the local date to choose it.
    int64_t year = YearOf(isLocal ? seconds : seconds + rule.standardOffset);
    int64_t start = GetTransition(rule.daylightStart, year);
    int64_t end = GetTransition(rule.daylightEnd, year);
    if (!isLocal)
    {
        // Each change is stated on the clock in force just before it: the start on standard time,
        // the end on daylight time. In New York both are at 02:00, which is 07:00 UTC in spring
        // and 06:00 UTC in autumn.
        start -= rule.standardOffset;
        end -= rule.daylightOffset;
    }
    if (start < end)
        return start <= seconds && seconds < end;
    // South of the equator daylight time runs across the new year, so start comes after end and
    // daylight holds everywhere except from end up to start.
    return !(end <= seconds && seconds < start);
}

bool IsValid(const NGregorianDate& fields)
{
    // The month is checked before the day because DaysInMonth indexes its table with it. A second
    // that is not a number fails the comparisons, and 60, a leap second, is refused.
    return fields.year >= 1601 && fields.year <= 30827 && fields.month >= 1 && fields.month <= 12 &&
           fields.day >= 1 && fields.day <= DaysInMonth(fields.year, fields.month) && fields.hour <= 23 &&
           fields.minute <= 59 && fields.second >= 0.0 && fields.second < 60.0;
}
} // namespace

// A double carries 53 bits, so present-day counts, above 1e17 ticks, lose their last few ticks
// here.
double NWinTime::FromFileTime(uint64_t ticks) { return double(ticks) * 1.0e-7 - kFileTimeOffset; }

uint64_t NWinTime::ToFileTime(double seconds)
{
    double ticks = (seconds + kFileTimeOffset) / 1.0e-7;
    // Written as a negation so that NaN, too, gives 0, together with everything up to 1601.
    if (!(ticks > 0.0))
        return 0;
    // As a double this limit is 2^64; converting a value that large to uint64_t would be
    // undefined.
    if (ticks >= 18446744073709551615.0)
        return UINT64_MAX;
    return uint64_t(ticks);
}

NString NWinTime::GetTimeZoneNames(const NString& abbreviation)
{
    const auto& table = GetAbbreviations();
    auto found = table.find(ToStd(abbreviation));
    return FromStd(found != table.end() ? found->second : table.at("UTC"));
}

// The name is resolved on every call and only the parsed rule is cached. A $TZ that names another
// source therefore takes effect at once, while a replaced file is seen after FlushCache.
NWinTimeZoneRule NWinTime::GetZoneRule(const NString& zone) { return GetRule(GetSource(zone)); }

NWinTimeZoneInfo NWinTime::GetZoneInformation(const NString& zone) { return GetZoneRule(zone).GetInfo(); }

NGregorianDate NWinTime::ToGregorianDate(double seconds, const NString& zone)
{
    NGregorianDate fields;
    fields.timeZone = zone;
    // The added half millisecond turns the truncation to milliseconds below into rounding: 0.0004
    // s gives 0 ms and 0.0005 s gives 1 ms. The range check that follows also rejects NaN.
    double ticks = (seconds + 0.0005 + kFileTimeOffset) / 1.0e-7;
    // File times beyond the signed range do not convert.
    if (!(ticks >= 0.0 && ticks < 9.2e18))
        return fields;
    int64_t utcMs = int64_t(ticks) / 10000 - kUnixOffsetMs;
    // Flooring keeps ms within 0 to 999 before 1970: -1 ms becomes second -1 and 999 ms.
    int64_t utc = FloorDiv(utcMs, 1000);
    int64_t ms = utcMs - utc * 1000;

    NWinTimeZoneRule rule = GetZoneRule(zone);
    int64_t local = utc + (IsDaylight(rule, utc, false) ? rule.daylightOffset : rule.standardOffset);
    int64_t days = FloorDiv(local, 86400), secondOfDay = local - days * 86400;
    int64_t y, m, d;
    NTimeUtilities::CivilFromDays(days, y, m, d);
    // The offset can carry an instant at either end of the range into a year outside it, such as
    // the first hours of 1601 in a zone west of Greenwich. Only the zone is set then.
    if (y < 1601 || y > 30827)
        return fields;
    fields.year = int32_t(y);
    fields.month = uint8_t(m);
    fields.day = uint8_t(d);
    fields.hour = uint8_t(secondOfDay / 3600);
    fields.minute = uint8_t(secondOfDay / 60 % 60);
    fields.second = double(secondOfDay % 60) + double(ms) * 0.001;
    return fields;
}

double NWinTime::FromGregorianDate(const NGregorianDate& fields)
{
    if (!IsValid(fields))
        return 0.0;
    NWinTimeZoneRule rule = GetZoneRule(fields.timeZone);
    double whole = std::floor(fields.second);
    // Truncated to the millisecond; the nanosecond of slack keeps a fraction
    // such as 0.234, held as 0.23399999..., at its own millisecond.
    int64_t ms = int64_t((fields.second - whole) / 0.001 + 1e-6);
    // The slack can lift a fraction just below one to 1000: 0.9999999999 gives 1000.0000009.
    // Capping it keeps the time within the second already counted in whole.
    if (ms > 999)
        ms = 999;
    int64_t local = NTimeUtilities::DaysFromCivil(fields.year, fields.month, fields.day) * 86400 +
                    fields.hour * 3600 + fields.minute * 60 + int64_t(whole);
    // The daylight test runs on the local clock because the UTC time is not known yet. Noon on
    // July 1 in New York is daylight time, offset -14400, and so becomes 16:00 UTC.
    int64_t utc = local - (IsDaylight(rule, local, true) ? rule.daylightOffset : rule.standardOffset);
    // Instants before 1601 have no file time.
    if (utc * 1000 + ms + kUnixOffsetMs < 0)
        return 0.0;
    // Counted in whole seconds from 2001 rather than through 100-ns ticks, so
    // whole seconds stay exact.
    return double(utc - kUnixOffset2001) + double(ms) * 0.001;
}

int32_t NWinTime::GetDayOfWeek(const NGregorianDate& fields)
{
    if (!IsValid(fields))
        return 1;
    int64_t weekday = WeekdayOf(NTimeUtilities::DaysFromCivil(fields.year, fields.month, fields.day));
    // WeekdayOf counts Sunday as 0; it moves to 7 and the other days keep their number.
    return weekday == 0 ? 7 : int32_t(weekday);
}

int32_t NWinTime::GetDayOfYear(const NGregorianDate& fields)
{
    if (!IsValid(fields))
        return 1;
    // The difference of day numbers includes the leap day: March 1, 2024 is 60 days after January
    // 1 and gives 61.
    return int32_t(NTimeUtilities::DaysFromCivil(fields.year, fields.month, fields.day) -
                   NTimeUtilities::DaysFromCivil(fields.year, 1, 1) + 1);
}

NString NWinTime::GetIANAZone(const NString& windowsKey)
{
    // Takes exact Windows keys only; an abbreviation such as "PST" is not resolved here and gives
    // the empty string.
    const auto& table = GetWindowsZones();
    auto found = table.find(ToStd(windowsKey));
    return found != table.end() ? FromStd(found->second) : NString();
}

void NWinTime::FlushCache()
{
    std::lock_guard<std::mutex> guard(gCacheLock);
    gCache.clear();
}
