/*
 * Turns a stream of NMEA bytes into the latest time, position, velocity, course and accuracy. Feed
 * cuts the stream into lines and keeps an unfinished sentence in mPending; ParseLine finds the
 * sentence, ParseSentence checks it, splits it at the commas and hands the fields to the parser of
 * its kind. Those parsers return true when the sentence was accepted, which drives the two
 * counters, and set a bit in mFlags for each value they store. Fields point into the caller's
 * bytes and are valid only during the call.
 */
#include "CNMEAParser.h"

#include "CFeatureEncoder.h"
#include "NTimeUtilities.h"

#include <cmath>
#include <cstring>

namespace
{
int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Two decimal digits; -1 when they are not.
int32_t TwoDigits(const char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// An empty field is how a sentence leaves a value out, so it reads as a failure here and the
// caller picks a fallback or refuses the sentence.
bool ReadNumber(const char* begin, const char* end, double& value)
{
    return begin != end && CFeatureEncoder::ParseNumber(begin, end, value);
}

const char* FindLast(const char* begin, const char* end, char c)
{
    return static_cast<const char*>(memrchr(begin, c, size_t(end - begin)));
}
} // namespace

bool CNMEAParser::Field::Is(const char* text) const
{
    // Fields have no terminating zero, so the lengths are compared before the bytes.
    const size_t size = strlen(text);
    return size_t(end - begin) == size && memcmp(begin, text, size) == 0;
}

void CNMEAParser::Reset()
{
    mPending.clear();
    ResetValues();
}

// The counters, the clock and the pending bytes are left alone.
void CNMEAParser::ResetValues()
{
    mFlags = 0;
    mSeenPGRME = false;
    mTime = NDate(0.0);
    mPosition = CCoordinate();
    mVelocity = CVelocity();
    mAccuracy[0] = mAccuracy[1] = 0.0f;
    mCourse = 0.0;
}

void CNMEAParser::SetData(const NData& data)
{
    mPending.clear();
    Feed(data);
}

void CNMEAParser::Feed(const void* bytes, size_t size)
{
    // Read once for each Feed; ParseSentence uses the stored answer for its own log line.
    mLogging = CDataLog::Get().IsEnabled();
    if (mLogging)
    {
        CDataLog::Get().LogMessage("About to parse:");
        CDataLog::Get().LogData(NData(NIndex(size), bytes));
    }
    if (size == 0)
        return;
    const char* p = static_cast<const char*>(bytes);
    const char* const end = p + size;

    // Complete the pending sentence, which begins with "$".
    if (!mPending.empty())
    {
        const char* newline = static_cast<const char*>(memchr(p, '\n', size));
        const char* last = newline != nullptr ? newline : end;
        // A "$" before the line end means the pending sentence was cut short. It is then dropped,
        // and the loop below reads these bytes from their beginning.
        if (FindLast(p, last, '$') == nullptr)
        {
            // With 500 bytes pending, 20 more would exceed 512, so the whole sentence is dropped.
            // The rest of that line holds no "$", and ParseLine or the tail check below then
            // ignores it.
            if (mPending.size() + size_t(last - p) > kMaxSentenceSize)
                mPending.clear();
            else
                mPending.append(p, last);
            if (newline == nullptr)
                return;
            if (!mPending.empty())
            {
                const std::string line = std::move(mPending);
                // A moved-from string has unspecified contents, so it is emptied explicitly.
                mPending.clear();
                ParseLine(line.data(), line.data() + line.size());
            }
            p = newline + 1;
        }
        else
            mPending.clear();
    }

    while (p < end)
    {
        const char* newline = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (newline == nullptr)
            break;
        ParseLine(p, newline);
        p = newline + 1;
    }

    // Keep only the start of a sentence whose line end has not come yet.
    if (p < end)
    {
        const char* dollar = FindLast(p, end, '$');
        if (dollar != nullptr && size_t(end - dollar) <= kMaxSentenceSize)
            mPending.assign(dollar, end);
    }
}

void CNMEAParser::ParseLine(const char* begin, const char* end)
{
    // The last "$" of the line begins the sentence: a sentence cut short by
    // the next one's start is dropped, not read into it.
    const char* dollar = FindLast(begin, end, '$');
    if (dollar == nullptr)
        return;
    if (ParseSentence(dollar, end))
        mParsedCount++;
}

bool CNMEAParser::ParseSentence(const char* begin, const char* end)
{
    // Measured before the line's trailing blanks go, as the pending bytes are.
    if (size_t(end - begin) > kMaxSentenceSize)
    {
        mRejectedCount++;
        return false;
    }
    while (end > begin && (end[-1] == '\r' || end[-1] == ' ' || end[-1] == '\t'))
        end--;
    if (mLogging)
        CDataLog::Get().LogMessage("Parsed: [%@]", NString(begin, NIndex(end - begin), kNStringEncodingUTF8));

    // The checksum, when present, is the exclusive or of the characters
    // between "$" and "*".
    const char* star = FindLast(begin, end, '*');
    if (star != nullptr)
    {
        // Exactly two hex digits must follow the star and end the sentence: "*4B" passes and reads
        // as 4 * 16 + 11 = 75, while "*4" is refused. A sentence with no star at all is accepted
        // unchecked.
        if (end - star != 3 || HexDigit(star[1]) < 0 || HexDigit(star[2]) < 0)
        {
            mRejectedCount++;
            return false;
        }
        if (GetChecksum(begin + 1, star) != uint8_t(HexDigit(star[1]) * 16 + HexDigit(star[2])))
        {
            mRejectedCount++;
            return false;
        }
        // The last field must end before the checksum, or its number would not parse.
        end = star;
    }

    Field fields[kMaxFields];
    size_t count = 0;
    const char* start = begin;
    for (const char* c = begin;; c++)
    {
        // The end counts as a separator too, so the last field is stored and empty fields keep
        // their place: "$GPVTG,,T" gives three fields, the second empty. Fields beyond kMaxFields
        // are counted but not stored, hence the clamp after the loop.
        if (c == end || *c == ',')
        {
            if (count < kMaxFields)
                fields[count] = Field{start, c};
            count++;
            if (c == end)
                break;
            start = c + 1;
        }
    }
    if (count > kMaxFields)
        count = kMaxFields;

    // "$" and a two-letter talker before the sentence's kind, or Garmin's
    // own "$PGRME".
    const Field& kind = fields[0];
    // Kinds this parser does not know count neither as parsed nor as rejected; only a known kind
    // that was not applied is a rejection.
    bool applied = false;
    bool known = true;
    if (kind.Is("$PGRME"))
        applied = ParsePGRME(fields, count);
    else if (kind.end - kind.begin == 6 && IsUpper(kind.begin[1]) && IsUpper(kind.begin[2]) &&
             kind.begin[1] != 'P')
    {
        // The length test above guarantees three characters here, so the comparisons stay inside
        // the field.
        const char* type = kind.begin + 3;
        if (memcmp(type, "GGA", 3) == 0)
            applied = ParseGGA(fields, count);
        else if (memcmp(type, "RMC", 3) == 0)
            applied = ParseRMC(fields, count);
        else if (memcmp(type, "VTG", 3) == 0)
            applied = ParseVTG(fields, count);
        else if (memcmp(type, "GSA", 3) == 0)
            applied = ParseGSA(fields, count);
        else
            known = false;
    }
    else
        known = false;
    if (known && !applied)
        mRejectedCount++;
    return applied;
}

uint8_t CNMEAParser::GetChecksum(const char* begin, const char* end)
{
    uint8_t sum = 0;
    for (const char* c = begin; c < end; c++)
        sum ^= uint8_t(*c);
    return sum;
}

// The hundreds are the degrees and the remainder the minutes: 4807.038 with "N" gives 48 degrees
// and 7.038 minutes, so 48 + 7.038 / 60 = 48.1173. "4860" is refused because its minutes reach 60.
// The limit also picks the letters allowed: above 90 only "E" and "W", otherwise only "N" and "S".
// The output is written only on success.
bool CNMEAParser::ParseAngle(const char* begin, const char* end, char hemisphere, double limit, double& value)
{
    double v = 0.0;
    if (!ReadNumber(begin, end, v) || v < 0.0)
        return false;
    const double degrees = std::floor(std::floor(v) / 100.0);
    const double minutes = v - degrees * 100.0;
    // Written as a negated comparison so that a NaN is refused as well; the limit test below does
    // the same.
    if (!(minutes < 60.0))
        return false;
    double result = degrees + minutes / 60.0;
    if (!(result <= limit))
        return false;
    const bool negative = limit > 90.0 ? hemisphere == 'W' : hemisphere == 'S';
    const bool positive = limit > 90.0 ? hemisphere == 'E' : hemisphere == 'N';
    if (!negative && !positive)
        return false;
    value = negative ? -result : result;
    return true;
}

bool CNMEAParser::ParseGGA(const Field* f, size_t count)
{
    // 1 time, 2-3 latitude, 4-5 longitude, 6 quality, 7 satellites, 8 HDOP,
    // 9 altitude. No fix (quality 0, or none given) changes nothing.
    if (count < 11)
        return false;
    double quality = 0.0;
    if (!ReadNumber(f[6].begin, f[6].end, quality) || !(quality >= 1.0))
        return false;
    double latitude = 0.0, longitude = 0.0;
    // A hemisphere that is not exactly one character becomes 0, which ParseAngle refuses.
    const char ns = f[3].end - f[3].begin == 1 ? *f[3].begin : 0;
    const char ew = f[5].end - f[5].begin == 1 ? *f[5].begin : 0;
    // Both angles are read into locals first, so a bad longitude cannot leave a new latitude
    // beside an old one.
    if (!ParseAngle(f[2].begin, f[2].end, ns, 90.0, latitude) ||
        !ParseAngle(f[4].begin, f[4].end, ew, 180.0, longitude))
        return false;
    double altitude = 0.0;
    // A missing altitude does not cost the fix; it is stored as 0.
    if (!ReadNumber(f[9].begin, f[9].end, altitude))
        altitude = 0.0;
    mPosition = CCoordinate(latitude, longitude, altitude);
    mFlags |= kNMEAFlagPosition;

    double hdop = 0.0;
    // Skipped once a PGRME was seen, as the receiver's own error estimate takes precedence. An
    // HDOP of 0.9 gives 0.9 * 7.0 = 6.3 metres; GGA carries no vertical figure, so that one is set
    // to 0.
    if (!mSeenPGRME && ReadNumber(f[8].begin, f[8].end, hdop) && hdop > 0.0)
    {
        mAccuracy[0] = float(hdop * kHDOPFactor);
        mAccuracy[1] = 0.0f;
        mFlags |= kNMEAFlagAccuracy;
    }
    return true;
}

void CNMEAParser::SetSpeedAndCourse(const Field& knots, double kilometresPerHour, const Field& course)
{
    double c = 0.0;
    const bool hasCourse = ReadNumber(course.begin, course.end, c);
    // Without a course, mCourse and its flag keep their earlier state, and the velocity below is
    // worked out for a course of 0.
    if (hasCourse)
    {
        mCourse = c;
        mFlags |= kNMEAFlagCourse;
    }
    else
        c = 0.0;
    double speed = 0.0;
    if (ReadNumber(knots.begin, knots.end, speed))
        speed /= kKnotsPerMetreSecond;
    else if (kilometresPerHour >= 0.0)
        speed = kilometresPerHour / 3.6;
    else
        return;
    // Course is measured clockwise from north, and sin(90° - course) is its cosine. At 10 m/s,
    // course 0 gives (10, 0) and course 90 gives (0, 10), apart from rounding.
    const double radians = c * M_PI / 180.0;
    mVelocity =
        CVelocity(float(speed * std::sin(M_PI / 2.0 - radians)), float(speed * std::sin(radians)), 0.0f);
    mFlags |= kNMEAFlagVelocity;
}

// The position fields are not read: the position comes from GGA alone. Any status other than "A"
// refuses the sentence before a value changes.
bool CNMEAParser::ParseRMC(const Field* f, size_t count)
{
    // 1 time, 2 status, 3-6 position, 7 speed in knots, 8 course, 9 date.
    if (count < 10 || !f[2].Is("A"))
        return false;
    mTime = ParseTime(f[1], f[9]);
    mFlags |= kNMEAFlagTime;
    SetSpeedAndCourse(f[7], -1.0, f[8]);
    return true;
}

// The mode field is optional, so its presence is checked before it is read; a sentence of nine
// fields has none and is accepted.
bool CNMEAParser::ParseVTG(const Field* f, size_t count)
{
    // 1 true course, 3 magnetic course, 5 knots, 7 km/h, 9 mode ("N": no fix).
    if (count < 9 || (count > 9 && f[9].Is("N")))
        return false;
    double kmh = -1.0;
    if (!ReadNumber(f[7].begin, f[7].end, kmh))
        kmh = -1.0;
    SetSpeedAndCourse(f[5], kmh, f[1]);
    return true;
}

bool CNMEAParser::ParseGSA(const Field* f, size_t count)
{
    // 2 fix type (1 none, 2 2D, 3 3D), 15 PDOP, 16 HDOP, 17 VDOP.
    if (count < 18)
        return false;
    double type = 0.0, hdop = 0.0, vdop = 0.0;
    if (!ReadNumber(f[2].begin, f[2].end, type) || !(type >= 2.0))
        return false;
    if (!ReadNumber(f[16].begin, f[16].end, hdop) || !(hdop > 0.0))
        return false;
    // After a PGRME the sentence still counts as applied but leaves the accuracy as it is. A
    // missing or non-positive VDOP is stored as a vertical accuracy of 0.
    if (!mSeenPGRME)
    {
        if (!ReadNumber(f[17].begin, f[17].end, vdop) || !(vdop > 0.0))
            vdop = 0.0;
        mAccuracy[0] = float(hdop * kHDOPFactor);
        mAccuracy[1] = float(vdop * kHDOPFactor);
        mFlags |= kNMEAFlagAccuracy;
    }
    return true;
}

bool CNMEAParser::ParsePGRME(const Field* f, size_t count)
{
    // 1 horizontal error, 3 vertical error (metres).
    if (count < 7)
        return false;
    double horizontal = 0.0, vertical = 0.0;
    if (!ReadNumber(f[1].begin, f[1].end, horizontal))
        return false;
    if (!ReadNumber(f[3].begin, f[3].end, vertical))
        vertical = 0.0;
    // From here until the values are reset, GGA and GSA no longer touch the accuracy. A horizontal
    // error of 15.0 is stored as 7.5.
    mSeenPGRME = true;
    mAccuracy[0] = float(horizontal * kPGRMEFactor);
    mAccuracy[1] = float(vertical * kPGRMEFactor);
    mFlags |= kNMEAFlagAccuracy;
    return true;
}

// Begins with the clock's current UTC date and time, then replaces the date and the time of day
// separately with what the sentence gives. An unusable six-character date returns the clock's time
// outright, whereas an unusable time of day only keeps the clock's.
NDate CNMEAParser::ParseTime(const Field& time, const Field& date) const
{
    const double now = mClock ? mClock() : NTimeUtilities::GetTime();
    // The clock counts from 2001 while the calendar helpers work in days since 1970; the same
    // offset is taken off again at the end.
    const double unixNow = now + kNTimeUnixOffset;
    const int64_t days = int64_t(std::floor(unixNow / 86400.0));
    const double secondOfDay = unixNow - double(days) * 86400.0;
    int64_t year = 0, month = 0, day = 0;
    NTimeUtilities::CivilFromDays(days, year, month, day);
    int64_t hour = int64_t(secondOfDay / 3600.0);
    int64_t minute = int64_t(secondOfDay / 60.0) % 60;
    double seconds = secondOfDay - double(hour * 3600 + minute * 60);

    if (date.end - date.begin == 6)
    {
        const int32_t d = TwoDigits(date.begin), m = TwoDigits(date.begin + 2), y = TwoDigits(date.begin + 4);
        if (d < 1 || d > 31 || m < 1 || m > 12 || y < 0)
            return NDate(now);
        // A date of another year is taken for a receiver's fault; one year
        // either side passes, so New Year's Eve and Day both read.
        if (std::abs(2000 + y - year) > 1)
            return NDate(now);
        year = 2000 + y;
        month = m;
        day = d;
    }
    // "123519.5" reads as 12 h, 35 min and 19.5 s; the seconds run to the end of the field to
    // include any fraction. Values below 61 admit a leap second, so "235960" becomes midnight of
    // the next day in the sum below.
    if (time.end - time.begin >= 6)
    {
        const int32_t h = TwoDigits(time.begin), m = TwoDigits(time.begin + 2);
        double s = 0.0;
        if (h >= 0 && h < 24 && m >= 0 && m < 60 && ReadNumber(time.begin + 4, time.end, s) && s >= 0.0 &&
            s < 61.0)
        {
            hour = h;
            minute = m;
            seconds = s;
        }
    }
    const double unixTime = double(NTimeUtilities::DaysFromCivil(year, month, day)) * 86400.0 +
                            double(hour * 3600 + minute * 60) + seconds;
    return NDate(unixTime - kNTimeUnixOffset);
}
