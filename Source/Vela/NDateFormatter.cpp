/*
 * Builds date text by walking a pattern from left to right. Plain text is copied, quoted text is
 * copied without its apostrophes, and each run of one pattern letter becomes a field whose form
 * depends on the run's length. Most fields print straight from the calendar fields given; week of
 * the year, day of the year and weekday are asked of an NDate built once from those same fields
 * and read back in their zone. All helpers append to one UTF-8 string, which becomes the result at
 * the end.
 */
#include "NDateFormatter.h"

#include "NDate.h"
#include "NStringFormatter.h"

#include <cmath>
#include <string>

namespace
{
// The name tables are in calendar order, because AppendName indexes them by number minus one.
const char* const kQuarterAbbreviated[4] = {"Q1", "Q2", "Q3", "Q4"};
const char* const kQuarterWide[4] = {"1st Quarter", "2nd Quarter", "3rd Quarter", "4th Quarter"};

// July and August are "Y" and "U" so that no two neighbours share a letter.
const char* const kMonthNarrow[12] = {"J", "F", "M", "A", "M", "J", "Y", "U", "S", "O", "N", "D"};
const char* const kMonthAbbreviated[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthWide[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// Monday first; Thursday "U" and Sunday "N", for the same reason.
const char* const kWeekdayNarrow[7] = {"M", "T", "W", "U", "F", "S", "N"};
const char* const kWeekdayAbbreviated[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kWeekdayWide[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

// The characters at which Format stops copying plain text; any other letter passes through
// unchanged. A new pattern letter needs an entry here as well as a case in AppendField, or that
// case is never reached.
const char kPatternCharacters[] = "GyYuQqMLwWdDFgEecahHKkmsSAzZv'";

// The number zero-padded to at least width characters ("%0*d"), in the C
// locale; a width of 0 gives the plain number.
void AppendNumber(std::string& text, int32_t value, int32_t width)
{
    size_t size = 0;
    // The width comes before the value, as "*" takes its argument first. A minus sign counts
    // towards the width: -5 at width 4 gives "-005".
    NString number = NStringFormatter::Format("%0*d", width, value);
    const char* bytes = number.GetUTF8(&size);
    text.append(bytes, size);
}

// An entry of a name table by a 1-based number; nothing when out of range.
void AppendName(std::string& text, const char* const* table, int32_t size, int32_t number)
{
    // Keeps the index inside the table when the fields hold no real date, such as month 0.
    if (number >= 1 && number <= size)
        text += table[number - 1];
}

// The digits of the fraction of a second, truncated to count digits. The
// fraction is first rounded to the nanosecond, so a stored 0.25 or 0.29 is
// not cut to 0.24999... or 0.28999...
void AppendFraction(std::string& text, double second, int32_t count)
{
    // Subtracting the floor leaves a fraction that is not negative, even for a negative second; a
    // second that is not finite counts as 0.
    double fraction = std::isfinite(second) ? second - std::floor(second) : 0.0;
    int64_t nanoseconds = std::llround(fraction * 1e9);
    // Rounding can reach a full second: 0.9999999999 becomes 1000000000, whose ten digits would
    // read as a fraction of .1. The cap keeps it at nine nines.
    if (nanoseconds > 999999999)
        nanoseconds = 999999999;
    if (nanoseconds < 0)
        nanoseconds = 0;
    std::string digits;
    // The padding keeps leading zeros: 0.05 is 50000000 nanoseconds and must read "050000000", so
    // that two digits give "05".
    AppendNumber(digits, int32_t(nanoseconds), 9);
    text.append(digits, 0, size_t(count < 9 ? count : 9));
    // Digits beyond the nanosecond are zeros: 0.25 with a count of 11 gives "25000000000".
    if (count > 9)
        text.append(size_t(count - 9), '0');
}

// The text of one pattern field: a run of one letter, count long.
void AppendField(std::string& text, char letter, int32_t count, const NGregorianDate& fields,
                 const NDate& instant)
{
    int32_t month = fields.month;
    int32_t hour = fields.hour;
    switch (letter)
    {
    case 'G':
    {
        bool before = fields.year < 0;
        // A run longer than five letters matches no form and adds nothing; the quarter, month and
        // weekday names behave the same way.
        if (count >= 1 && count <= 3)
            text += before ? "BC" : "AD";
        else if (count == 4)
            text += before ? "Before Christ" : "Anno Domini";
        else if (count == 5)
            text += before ? "B" : "A";
        break;
    }
    case 'y':
    case 'Y':
    case 'u':
    {
        std::string year;
        AppendNumber(year, fields.year, count);
        // Only a run of exactly two shortens the year: 2024 gives "24" for "yy" but "2024" for "y"
        // or "yyy". The width has already padded short years, so year 5 gives "05".
        if (count == 2 && year.size() > 2)
            year.erase(0, year.size() - 2);
        text += year;
        break;
    }
    case 'Q':
    case 'q':
    {
        // Integer division groups the months by three: May gives 4 / 3 + 1 = 2 and December 11 / 3
        // + 1 = 4.
        int32_t quarter = (month - 1) / 3 + 1;
        if (count <= 2)
            AppendNumber(text, quarter, count);
        else if (count == 3 || count == 5)
            AppendName(text, kQuarterAbbreviated, 4, quarter);
        else if (count == 4)
            AppendName(text, kQuarterWide, 4, quarter);
        break;
    }
    case 'M':
    case 'L':
        if (count <= 2)
            AppendNumber(text, month, count);
        else if (count == 3)
            AppendName(text, kMonthAbbreviated, 12, month);
        else if (count == 4)
            AppendName(text, kMonthWide, 12, month);
        else if (count == 5)
            AppendName(text, kMonthNarrow, 12, month);
        break;
    case 'w':
        // Asked in the fields' own zone, so that the instant falls on the same calendar day as the
        // fields; another zone could give a neighbouring day.
        AppendNumber(text, instant.GetWeekOfYear(fields.timeZone), count);
        break;
    case 'W':
        AppendNumber(text, fields.day / 7 + 1, 0);
        break;
    case 'd':
        AppendNumber(text, fields.day, count);
        break;
    case 'D':
        AppendNumber(text, instant.GetDayOfYear(fields.timeZone), count);
        break;
    case 'E':
    case 'e':
    case 'c':
    {
        int32_t weekday = instant.GetDayOfWeek(fields.timeZone);
        // "e" and "c" print the weekday number for one or two letters, where "E" already gives the
        // short name.
        if (letter != 'E' && count <= 2)
            AppendNumber(text, weekday, count);
        else if (count <= 3)
            AppendName(text, kWeekdayAbbreviated, 7, weekday);
        else if (count == 4)
            AppendName(text, kWeekdayWide, 7, weekday);
        else if (count == 5)
            AppendName(text, kWeekdayNarrow, 7, weekday);
        break;
    }
    case 'a':
        text += hour < 12 ? "AM" : "PM";
        break;
    // The four hour letters differ in range and in how they show midnight. Hour 0 prints as 0 for
    // "H" and "K", 12 for "h" and 24 for "k"; hour 13 prints as 13, 1, 1 and 13 in that order.
    case 'H':
        AppendNumber(text, hour, count);
        break;
    case 'K':
        AppendNumber(text, hour % 12, count);
        break;
    case 'h':
        AppendNumber(text, hour % 12 == 0 ? 12 : hour % 12, count);
        break;
    case 'k':
        AppendNumber(text, hour == 0 ? 24 : hour, count);
        break;
    case 'm':
        AppendNumber(text, fields.minute, count);
        break;
    case 's':
        // Rounded down, so 59.9 prints 59 and "S" supplies the rest. The check comes first because
        // casting a NaN or infinite value to an integer is undefined.
        AppendNumber(text, std::isfinite(fields.second) ? int32_t(std::floor(fields.second)) : 0, count);
        break;
    case 'S':
        AppendFraction(text, fields.second, count);
        break;
    case 'z':
        // The zone's text as the fields hold it, whatever the run length.
        text += fields.timeZone.GetUTF8();
        break;
    default: // F, g, A, Z, v
        // One mark for the whole run, however long it is.
        text += "???";
        break;
    }
}
} // namespace

NString NDateFormatter::Format(const NGregorianDate& fields, const NString& pattern) const
{
    // Fields that form no valid date give an instant of 0 seconds, so the week, day of year and
    // weekday then describe that moment while the other letters still print the raw fields.
    NDate instant(fields);
    std::string source = pattern.GetUTF8();
    std::string text;
    size_t position = 0;
    while (position < source.size())
    {
        // The search goes byte by byte, which is sound in UTF-8: the pattern characters are ASCII
        // and never occur inside a multi-byte character.
        size_t found = source.find_first_of(kPatternCharacters, position);
        if (found == std::string::npos)
        {
            text.append(source, position, std::string::npos);
            break;
        }
        text.append(source, position, found - position);

        char letter = source[found];
        size_t end;
        if (letter == '\'')
        {
            // Up to and including the next apostrophe, or to the end.
            end = source.find('\'', found + 1);
            end = end == std::string::npos ? source.size() : end + 1;
            size_t first = found + 1;
            // Leaves out the closing apostrophe if there is one; the second test keeps a lone
            // opening apostrophe at the very end from being taken for it. "'at'" gives "at", while
            // an empty pair or that lone apostrophe gives one apostrophe.
            size_t last = source[end - 1] == '\'' && end - 1 > found ? end - 1 : end;
            if (last > first)
                text.append(source, first, last - first);
            else
                text += '\'';
        }
        else
        {
            // The run ends at the first different character, so "HHmm" is two fields of two
            // letters with no separator needed.
            end = source.find_first_not_of(letter, found);
            if (end == std::string::npos)
                end = source.size();
            AppendField(text, letter, int32_t(end - found), fields, instant);
        }
        // The end is always past the character found, so every pass moves forward and the loop
        // finishes.
        position = end;
    }
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}
