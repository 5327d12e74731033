/*
 * Formats SI values as display text and reads typed coordinates back into degrees. The formatters
 * ask the preferences for the current unit or format on every call that does not name one, so no
 * setting is cached and nothing has to be refreshed after a change. Coordinates pass through
 * CoordinateTextParts in both directions: GetCoordinateParts splits a position into fields that
 * FormatCoordinate joins, and ParseCoordinate joins edited fields again for ParseAngle or the grid
 * parser. DoMessage turns changes of the two preferences into a broadcast, so that listeners can
 * ask for their texts again.
 */
#include "CUnitConverter.h"

#include "Geodesy.h"
#include "LibGeoString.h"
#include "NBundle.h"
#include "NLocale.h"
#include "NPreferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

const NString kUnitConverterCoordinateFormatKey = "UnitConverterCoordinateFormat";
const NString kUnitConverterMeasurementUnitsKey = "UnitConverterMeasurementUnits";

namespace
{
// ParseAngle strips these same marks, so an angle shown with them can also be typed with them.
const NString kMarkDegrees = "\xCB\x9A";     // U+02DA RING ABOVE
const NString kMarkMinutes = "\xE2\x80\x99"; // U+2019
const NString kMarkSeconds = "\xE2\x80\x9D"; // U+201D

constexpr double kFeetPerMetre = 3.2808399;
constexpr double kMilesPerMetre = 0.0006213711922373339;
// The float 0.1 widened to double, slightly above 0.1. A float speed of exactly 0.1f therefore
// equals it and passes the >= tests in FormatSpeed.
constexpr double kThreshold = double(0.1f);

// A unit preference as its code; 0 when it is not set (the defaults apply).
NOSType GetPreferenceCode(const NString& key)
{
    NPreferences* preferences = NPreferences::Get();
    return preferences->HasValue(key) ? NOSType(preferences->GetValueInt32(key)) : 0;
}

// "%ld" takes the value truncated toward zero (held inside 32 bits).
int32_t Truncate(double value)
{
    // Only NaN differs from itself. It must be caught here, since clamping keeps it and converting
    // it to an integer is undefined.
    if (!(value == value))
        return 0;
    // The clamp has to come before the cast, because converting a double outside the int32_t range
    // is undefined.
    return int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

NString FormatLong(double value)
{
    NString text;
    text.Format("%ld", Truncate(value));
    return text;
}

// "%.1f" with the first ".0" removed, so 12.0 gives 12.
NString FormatOneDecimal(double value)
{
    NString text;
    text.Format("%.1f", value);
    // With one decimal, ".0" can only stand at the end, so 10.04 becomes "10.0" and then "10",
    // while 10.5 is left alone.
    text.Replace(".0", "");
    return text;
}

// The number arrives as finished text, so callers can compare it with "1" to choose the singular
// key before it is inserted.
NString FormatWith(const char* key, const NString& number)
{
    NString text;
    text.Format(GetLibGeoString(key), number);
    return text;
}

// Unlike FormatWith, this hands the raw number to the localised text, whose own format decides how
// it is rounded.
NString FormatSpeedWith(const char* key, double value)
{
    NString text;
    text.Format(GetLibGeoString(key), value);
    return text;
}

// The National Grid reference of a WGS84 coordinate at the given digits, or
// "" outside the grid.
NString GetGridReference(const CCoordinate& c, int32_t digits)
{
    double easting = 0.0, northing = 0.0;
    // The grid is defined on the OSGB36 datum, so the WGS84 position has to be shifted before it
    // is projected.
    ConvertOSGB36ToNationalGrid(ConvertWGS84ToOSGB36(c), easting, northing);
    return FormatGridReference(easting, northing, digits);
}

// Splits one angle into the texts of the asked format. The parts are taken from the absolute value
// and the sign moves to the hemisphere letter, so -0.5 as a longitude in minutes gives "0", "30"
// and "W"; zero counts as N or E. Texts that a format does not use are left as the caller passed
// them.
void GetAngleParts(double value, bool latitude, NOSType format, NString& degreesText, NString& minutesText,
                   NString& secondsText, NString& hemisphere)
{
    const double a = std::fabs(value);
    double degrees = std::floor(a);
    hemisphere = value >= 0.0 ? (latitude ? "N" : "E") : (latitude ? "S" : "W");

    if (format == kCoordinateDegrees)
    {
        // Decimal degrees carry their own sign, as in "+51.5", so the hemisphere letter is
        // cleared.
        degreesText = CUnitConverter::FormatNumber(true, 6, value);
        hemisphere = NString();
        return;
    }

    // Round to the shown precision before carrying, so 59.9996' is shown as
    // 1 degree more and 0', never as 60'.
    double minutes = (a - degrees) * 60.0;
    if (format == kCoordinateMinutes)
    {
        minutes = std::round(minutes * 1000.0) / 1000.0;
        while (minutes >= 60.0)
        {
            minutes -= 60.0;
            degrees += 1.0;
        }
        degreesText = CUnitConverter::FormatNumber(false, 0, degrees);
        minutesText = CUnitConverter::FormatNumber(false, 3, minutes);
        return;
    }

    double wholeMinutes = std::floor(minutes);
    // Rounding to hundredths can reach 60, which is carried upwards below. For 51.999999 the
    // minutes are 59.99994 and the seconds 59.9964, which round to 60.00; the carries then give 52
    // degrees, 0 minutes and 0 seconds.
    double seconds = std::round((minutes - wholeMinutes) * 60.0 * 100.0) / 100.0;
    while (seconds >= 60.0)
    {
        seconds -= 60.0;
        wholeMinutes += 1.0;
    }
    while (wholeMinutes >= 60.0)
    {
        wholeMinutes -= 60.0;
        degrees += 1.0;
    }
    degreesText = CUnitConverter::FormatNumber(false, 0, degrees);
    minutesText = CUnitConverter::FormatNumber(false, 0, wholeMinutes);
    secondsText = CUnitConverter::FormatNumber(false, 2, seconds);
}
} // namespace

CUnitConverter* CUnitConverter::GetShared()
{
    // Built on the first call, once even when several threads arrive together.
    static CUnitConverter shared;
    return &shared;
}

// Every converter follows the preferences.
CUnitConverter::CUnitConverter() { NPreferences::Get()->AddListener(this); }

CUnitConverter::~CUnitConverter() = default;

NOSType CUnitConverter::GetCoordinateFormat() const
{
    const NOSType format = GetPreferenceCode(kUnitConverterCoordinateFormatKey);
    return format != 0 ? format : GetDefaultCoordinateFormat();
}

NOSType CUnitConverter::GetMeasurementUnits() const
{
    const NOSType units = GetPreferenceCode(kUnitConverterMeasurementUnitsKey);
    if (units != 0)
        return units;
    // With no preference stored, the user's locale decides.
    return NLocale("*user*").IsMetric() ? kUnitsMetric : kUnitsImperial;
}

// Picks the unit by size and the precision by unit. Metric values above 100 m are shown in km, so
// 1234 m gives "1.2", while 100 m or less stays in whole metres, cut toward zero.
NString CUnitConverter::FormatDistance(double metres, NOSType system) const
{
    if (system == 0)
        system = GetMeasurementUnits();
    if (system == kUnitsMetric)
    {
        if (metres > 100.0)
        {
            double km = metres / 1000.0;
            // Above 100 km the fraction is dropped, not rounded: 123.9 km gives 123.0, which
            // FormatOneDecimal shows as "123".
            if (km > 100.0)
                km = std::floor(km);
            return FormatWith("ConverterDistanceKm", FormatOneDecimal(km));
        }
        return FormatWith("ConverterDistanceMetres", FormatLong(metres));
    }
    if (system == kUnitsImperial)
    {
        double miles = metres * kMilesPerMetre;
        // A tenth of a mile is about 161 m. So 150 m, or 0.093 miles, is shown as 492 feet.
        if (miles > kThreshold)
        {
            if (miles > 100.0)
                miles = std::floor(miles);
            const NString number = FormatOneDecimal(miles);
            // The singular is chosen by the shown text and not by the value, so 1.04 miles, shown
            // as "1", also takes it.
            return FormatWith(number == "1" ? "ConverterDistanceMiles1" : "ConverterDistanceMilesN", number);
        }
        const NString number = FormatLong(metres * kFeetPerMetre);
        return FormatWith(number == "1" ? "ConverterDistanceFeet1" : "ConverterDistanceFeetN", number);
    }
    return NString();
}

// Stays in metres or feet at any height, unlike FormatDistance: 1500 m gives 1500 or 4921.
// Fractions are cut toward zero, so -3.7 m gives -3.
NString CUnitConverter::FormatAltitude(double metres, NOSType system) const
{
    if (system == 0)
        system = GetMeasurementUnits();
    if (system == kUnitsMetric)
        return FormatWith("ConverterDistanceMetres", FormatLong(metres));
    if (system == kUnitsImperial)
    {
        const NString number = FormatLong(metres * kFeetPerMetre);
        return FormatWith(number == "1" ? "ConverterDistanceFeet1" : "ConverterDistanceFeetN", number);
    }
    return NString();
}

NString CUnitConverter::FormatCoordinateAltitude(const CCoordinate& c, NOSType system) const
{
    return FormatAltitude(c.GetAltitude(), system);
}

NString CUnitConverter::FormatSpeed(float metresPerSecond, NOSType system) const
{
    if (system == 0)
        system = GetMeasurementUnits();
    // Both speeds are worked out before the system is known to match; 10 m/s gives 36 km/h or
    // about 22.4 mph. Below a tenth of the hourly unit, and for negative speeds, the text falls
    // back to metres or feet per second.
    const float kmh = float((double(metresPerSecond) * 0.001) * 3600.0);
    const float mph = float((double(metresPerSecond) * kMilesPerMetre) * 3600.0);
    if (system == kUnitsMetric)
        return double(kmh) >= kThreshold ? FormatSpeedWith("ConverterSpeedKmPerHour", kmh)
                                         : FormatSpeedWith("ConverterSpeedMetresPerSec", metresPerSecond);
    if (system == kUnitsImperial)
        return double(mph) >= kThreshold
                   ? FormatSpeedWith("ConverterSpeedMilesPerHour", mph)
                   : FormatSpeedWith("ConverterSpeedFeetPerSec", double(metresPerSecond) * kFeetPerMetre);
    return NString();
}

// Shows the length of the interval without its sign, and puts days in front only when there is at
// least one: 3725 s gives "01:02:05" and 90061 s gives "01:01:01:01". An infinite or NaN interval
// is shown as zero.
NString CUnitConverter::FormatDuration(const NDate& interval) const
{
    double seconds = std::fabs(interval.GetTimeInterval());
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // The cap keeps the cast inside int64_t. The day count needs its own limit below, as 9.0e15
    // seconds are far more days than an int32_t holds.
    const int64_t total = int64_t(std::min(seconds, 9.0e15));
    const int32_t days = int32_t(std::min<int64_t>(total / 86400, INT32_MAX));
    const int32_t hours = int32_t((total % 86400) / 3600);
    const int32_t minutes = int32_t((total % 3600) / 60);
    const int32_t secs = int32_t(total % 60);
    NString text;
    if (days == 0)
        text.Format("%.2ld:%.2ld:%.2ld", hours, minutes, secs);
    else
        text.Format("%.2ld:%.2ld:%.2ld:%.2ld", days, hours, minutes, secs);
    return text;
}

NString CUnitConverter::FormatDateTime(const NDate& date) const
{
    // A time value of exactly zero stands for an unset date.
    if (date.GetTimeInterval() == 0.0)
        return GetLibGeoString("ConverterUnknownTime");
    return date.GetString("HH:mm yy/MM/dd", "*default*");
}

NString CUnitConverter::FormatNumber(bool withSign, int32_t digits, double value)
{
    NString text;
    text.Format(withSign ? "%+.*f" : "%.*f", digits, value);
    text.Replace("\\.0+$", "", kNStringPattern);
    // The test for a point protects whole numbers, since without it 100 would lose its zeros and
    // become "1".
    if (text.Contains(".") && text.EndsWith("0"))
        text.Replace("0+$", "", kNStringPattern);
    return text;
}

// Leaves every field empty for an unknown format or a position outside the grid. FormatCoordinate
// relies on this to notice that the format cannot be used.
CoordinateTextParts CUnitConverter::GetCoordinateParts(const CCoordinate& c, NOSType format) const
{
    CoordinateTextParts parts;
    if (format == kCoordinateDegrees || format == kCoordinateMinutes || format == kCoordinateSeconds)
    {
        GetAngleParts(c.GetLatitude(), true, format, parts.latitudeDegrees, parts.latitudeMinutes,
                      parts.latitudeSeconds, parts.latitudeHemisphere);
        GetAngleParts(c.GetLongitude(), false, format, parts.longitudeDegrees, parts.longitudeMinutes,
                      parts.longitudeSeconds, parts.longitudeHemisphere);
    }
    else if (format == kCoordinateGrid)
    {
        const NStringList pieces = GetGridReference(c, 5).Split(" ");
        if (pieces.size() == 3)
        {
            parts.latitudeDegrees = pieces[0];
            parts.latitudeMinutes = pieces[1];
            parts.latitudeSeconds = pieces[2];
        }
    }
    return parts;
}

NString CUnitConverter::FormatCoordinate(const CCoordinate& c, NOSType* formatPointer) const
{
    NOSType format = formatPointer != nullptr ? *formatPointer : GetCoordinateFormat();
    CoordinateTextParts p = GetCoordinateParts(c, format);
    // An empty first field means the asked format gave nothing, so the position is split again as
    // decimal degrees, and the caller is told of the switch through formatPointer.
    if (p.latitudeDegrees.IsEmpty() && format != kCoordinateDegrees)
    {
        format = kCoordinateDegrees;
        p = GetCoordinateParts(c, format);
    }
    if (formatPointer != nullptr)
        *formatPointer = format;

    NString text;
    switch (format)
    {
    case kCoordinateMinutes:
        text.Format("%@%@ %@%@ %@, %@%@ %@%@ %@", p.latitudeDegrees, kMarkDegrees, p.latitudeMinutes,
                    kMarkMinutes, p.latitudeHemisphere, p.longitudeDegrees, kMarkDegrees, p.longitudeMinutes,
                    kMarkMinutes, p.longitudeHemisphere);
        break;
    case kCoordinateSeconds:
        text.Format("%@%@ %@%@ %@%@ %@, %@%@ %@%@ %@%@ %@", p.latitudeDegrees, kMarkDegrees,
                    p.latitudeMinutes, kMarkMinutes, p.latitudeSeconds, kMarkSeconds, p.latitudeHemisphere,
                    p.longitudeDegrees, kMarkDegrees, p.longitudeMinutes, kMarkMinutes, p.longitudeSeconds,
                    kMarkSeconds, p.longitudeHemisphere);
        break;
    case kCoordinateGrid:
        text.Format("%@ %@ %@", p.latitudeDegrees, p.latitudeMinutes, p.latitudeSeconds);
        break;
    // Only decimal degrees arrive here, because an unknown format was replaced above.
    default:
        text.Format("%@%@, %@%@", p.latitudeDegrees, kMarkDegrees, p.longitudeDegrees, kMarkDegrees);
        break;
    }
    return text;
}

bool CUnitConverter::HasGridReference(const CCoordinate& c) const
{
    return !GetGridReference(c, 5).IsEmpty();
}

bool CUnitConverter::CanFormatCoordinate(const CCoordinate& c, NOSType format) const
{
    if (format == kCoordinateDegrees || format == kCoordinateMinutes || format == kCoordinateSeconds)
        return true;
    return format == kCoordinateGrid && HasGridReference(c);
}

// Tries a grid reference first when the first field starts with a possible grid letter, then reads
// latitude and longitude as angles. When it returns false, c may still hold the half that was
// read, with 0 for the other, so callers must check the result.
bool CUnitConverter::ParseCoordinate(const CoordinateTextParts& parts, CCoordinate& c) const
{
    c.Clear();
    if (parts.latitudeDegrees.StartsWith("[STNHO]", kNStringPattern | kNStringNoCase))
    {
        NString grid;
        grid.Format("%@ %@ %@", parts.latitudeDegrees, parts.latitudeMinutes, parts.latitudeSeconds);
        double easting = 0.0, northing = 0.0;
        if (ParseGridReference(grid, easting, northing))
        {
            // The reverse of GetGridReference: from grid to OSGB36 first, then to WGS84.
            const CCoordinate wgs = ConvertOSGB36ToWGS84(ConvertNationalGridToOSGB36(easting, northing));
            c = CCoordinate(wgs.GetLatitude(), wgs.GetLongitude(), 0.0);
            return true;
        }
        // Not a grid reference: perhaps a latitude such as "N 51".
    }

    NString latitudeText, longitudeText;
    latitudeText.Format("%@ %@ %@ %@", parts.latitudeDegrees, parts.latitudeMinutes, parts.latitudeSeconds,
                        parts.latitudeHemisphere);
    longitudeText.Format("%@ %@ %@ %@", parts.longitudeDegrees, parts.longitudeMinutes,
                         parts.longitudeSeconds, parts.longitudeHemisphere);
    double latitude = 0.0, longitude = 0.0;
    const bool latitudeRead = ParseAngle(latitudeText, latitude);
    const bool longitudeRead = ParseAngle(longitudeText, longitude);
    c = CCoordinate(latitude, longitude, 0.0);
    return latitudeRead && longitudeRead;
}

// Takes the sign from one leading sign or letter, or else from one trailing letter, then adds up
// to three numbers as degrees, minutes and seconds. "W 0:15" becomes 0 and 15 with a negative
// sign, giving -0.25.
bool CUnitConverter::ParseAngle(const NString& input, double& degrees)
{
    degrees = 0.0;
    NString text = input;
    text.Trim();
    text.ReplaceAll(kMarkDegrees, "");
    text.ReplaceAll(kMarkMinutes, "");
    text.ReplaceAll(kMarkSeconds, "");
    text.ReplaceAll(":", " ");

    double sign = 1.0;
    if (text.GetSize() >= 2)
    {
        const NString first = text.GetLeft(1).GetUpper();
        const NString last = text.GetRight(1).GetUpper();
        // The leading character wins and a trailing letter is then not examined, so "-51.5 S" is
        // negated once and gives -51.5.
        if (first == "+" || first == "N" || first == "E" || first == "-" || first == "S" || first == "W")
        {
            if (first == "-" || first == "S" || first == "W")
                sign = -1.0;
            text.RemoveLeft(1);
        }
        else if (last == "N" || last == "E" || last == "S" || last == "W")
        {
            if (last == "S" || last == "W")
                sign = -1.0;
            text.RemoveRight(1);
        }
    }

    // Up to three numbers, separated by white space, read in the C locale
    // whatever the user's locale.
    const char* p = text.GetUTF8();
    const char* end = p + strlen(p);
    double values[3] = {0.0, 0.0, 0.0};
    int count = 0;
    while (count < 3)
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            p++;
        const char* start = p;
        bool negative = false;
        // from_chars does not accept a leading plus, so the sign is read by hand.
        if (p < end && (*p == '+' || *p == '-'))
        {
            negative = *p == '-';
            p++;
        }
        double value = 0.0;
        const auto result = std::from_chars(p, end, value);
        // from_chars also reads "inf" and "nan", which are no angle.
        if (result.ec != std::errc() || !std::isfinite(value))
        {
            // The first thing that is not a number ends the reading but keeps the values found so
            // far; the missing ones count as 0.
            p = start;
            break;
        }
        p = result.ptr;
        values[count++] = negative ? -value : value;
    }
    if (count == 0)
        return false;
    // The sign is applied to the whole sum, so "-51 30" gives -51.5 and not -50.5.
    degrees = (values[0] + (values[1] + values[2] / 60.0) / 60.0) * sign;
    return true;
}

void CUnitConverter::DoMessage(NBroadcastMsg message, void* param)
{
    if (message != 'pval' || param == nullptr)
        return;
    // For 'pval' the parameter is the name of the changed preference; "*" is treated as a change
    // that covers both keys.
    const NString& key = *static_cast<const NString*>(param);
    if (key == "*" || key == kUnitConverterCoordinateFormatKey || key == kUnitConverterMeasurementUnitsKey)
        BroadcastMessage(kMsgUnitConverterChanged, this);
}
