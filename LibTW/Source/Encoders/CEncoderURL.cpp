/*
 * Reads a position and zoom from map links or KML text, and builds links from them. DecodeLocation
 * tries a fixed chain of readers, most of them guarded by a marker that preferences can replace,
 * and the first to succeed wins; CanDecode and Decode both rest on it. The readers share a small
 * scanf-like parser that works on string views and does not depend on the locale. MakeURL goes the
 * other way for one location and a site code, while Encode is not supported. The grid conversion
 * at the end serves links that give British National Grid metres.
 */
#include "CEncoderURL.h"

#include "CFeatureWaypoint.h"
#include "CProjection.h"
#include "Geodesy.h"
#include "NPreferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

// ReadViewLink uses this both as its scan pattern and, up to the question mark, as the prefix it
// demands. A change here therefore changes which links can be read, and its conversions must be
// ones Scan knows.
const NString kViewLinkFormat = "twik://view?&lat=%lf&lon=%lf&zoom=%d";

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

// Preferences naming the hosts of written links and the markers that
// recognise a site's links, with the values used while they are not set.
struct SiteSetting
{
    const char* key;
    const char* value;
};
constexpr SiteSetting kHostGoogle = {"MapSiteHostGoogle", "maps.google.com"};
constexpr SiteSetting kHostBing = {"MapSiteHostBing", "www.bing.com"};
constexpr SiteSetting kHostOpenCycleMap = {"MapSiteHostOpenCycleMap", "www.opencyclemap.org"};
constexpr SiteSetting kHostOpenPisteMap = {"MapSiteHostOpenPisteMap", "openpistemap.org"};
constexpr SiteSetting kHostOpenStreetMap = {"MapSiteHostOpenStreetMap", "www.openstreetmap.org"};
constexpr SiteSetting kHostYahoo = {"MapSiteHostYahoo", "maps.yahoo.com"};

constexpr SiteSetting kMarkerBing = {"MapSiteMarkerBing", "bing.com/maps"};
constexpr SiteSetting kMarkerGoogleEarth = {"MapSiteMarkerGoogleEarth", "google.com/kml"};
constexpr SiteSetting kMarkerGoogleMaps = {"MapSiteMarkerGoogleMaps", "maps.google."};
constexpr SiteSetting kMarkerMultimap = {"MapSiteMarkerMultimap", "multimap.com"};
constexpr SiteSetting kMarkerStreetmap = {"MapSiteMarkerStreetmap", "streetmap.co.uk"};
constexpr SiteSetting kMarkerBingOld = {"MapSiteMarkerBingOld", "maps.live.com"};
constexpr SiteSetting kMarkerYahoo = {"MapSiteMarkerYahoo", "maps.yahoo.com"};

// The built-in value is used when there are no preferences, when the key is not set and also when
// it is set to an empty text. The result is a string of its own, so it outlives the preference
// value read here.
std::string GetSetting(const SiteSetting& setting)
{
    NPreferences* preferences = NPreferences::Get();
    if (preferences != nullptr && preferences->HasValue(setting.key))
    {
        const NString value = preferences->GetValueString(setting.key);
        if (!value.IsEmpty())
            return value.GetUTF8();
    }
    return setting.value;
}

// Changes only ASCII letters, so the bytes of multi-byte UTF-8 characters are compared exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The first position of the key in the text, ASCII letters compared without
// case; npos when absent.
size_t Find(std::string_view text, std::string_view key)
{
    // An empty key counts as absent, not as found at 0.
    if (key.empty() || key.size() > text.size())
        return std::string_view::npos;
    for (size_t i = 0; i + key.size() <= text.size(); i++)
    {
        size_t j = 0;
        while (j < key.size() && Lower(text[i + j]) == Lower(key[j]))
            j++;
        if (j == key.size())
            return i;
    }
    return std::string_view::npos;
}

bool Contains(std::string_view text, const SiteSetting& marker)
{
    // The temporary setting string lives until the end of this expression, so the view passed to
    // Find stays valid. The marker may stand anywhere in the text.
    return Find(text, GetSetting(marker)) != std::string_view::npos;
}

void SkipSpace(std::string_view text, size_t& i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        i++;
}

// A decimal number in the C locale; finite values only.
bool ScanReal(std::string_view text, size_t& i, double& value)
{
    SkipSpace(text, i);
    size_t start = i;
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (start < text.size() && text[start] == '+')
        start++;
    double parsed = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
    // std::from_chars also reads "inf" and "nan", hence the test for a finite value. The caller's
    // value is written only after both tests pass.
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    i = size_t(result.ptr - text.data());
    return true;
}

// A whole number of at most 32 bits; a longer run of digits does not read.
bool ScanInteger(std::string_view text, size_t& i, double& value)
{
    SkipSpace(text, i);
    size_t j = i;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        negative = text[j++] == '-';
    int64_t number = 0;
    const size_t digits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9')
    {
        number = number * 10 + (text[j++] - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing on a long run. The bound
        // is one above the largest positive value because 2147483648 is valid after a minus sign;
        // the test after the loop refuses it otherwise.
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (j == digits || (!negative && number > std::numeric_limits<int32_t>::max()))
        return false;
    // A double holds each 32-bit integer exactly, so whole and real conversions can share one
    // array of values.
    value = double(negative ? -number : number);
    i = j;
    return true;
}

// A scanf-style read of "%lf", "%f" and "%d" conversions and literal text
// (ASCII letters without case) from the start of the text. The number of
// values read before the first mismatch.
int32_t Scan(std::string_view text, std::string_view format, double* values)
{
    size_t i = 0;
    int32_t count = 0;
    for (size_t f = 0; f < format.size();)
    {
        if (format[f] == '%')
        {
            bool read = false;
            if (format.compare(f, 3, "%lf") == 0)
            {
                // The array must have room for every conversion in the format, as nothing here
                // checks its size.
                read = ScanReal(text, i, values[count]);
                f += 3;
            }
            else if (format.compare(f, 2, "%f") == 0)
            {
                read = ScanReal(text, i, values[count]);
                f += 2;
            }
            else if (format.compare(f, 2, "%d") == 0)
            {
                read = ScanInteger(text, i, values[count]);
                f += 2;
            }
            // A conversion other than the three above leaves read false and ends the scan too.
            if (!read)
                break;
            count++;
            continue;
        }
        // Literal text must match with no space skipped. A mismatch after the last conversion does
        // not lower the count: "<range>500.5</range>" read with "<range>%d</range>" stops at the
        // point but still returns 1.
        if (i >= text.size() || Lower(text[i]) != Lower(format[f]))
            break;
        i++;
        f++;
    }
    return count;
}

// Finds the key and scans the format from its position: true when every
// conversion of the format read a value.
bool ScanKey(std::string_view text, std::string_view key, std::string_view format, int32_t conversions,
             double* values)
{
    // Only the first place where the key occurs is scanned. Some values may have been written even
    // when the result is false, so they are to be used only after true.
    const size_t at = Find(text, key);
    return at != std::string_view::npos && Scan(text.substr(at), format, values) == conversions;
}

bool ReadBing(std::string_view text, double divisor, double offset, MapSiteLocation& location)
{
    double position[2] = {}, level = 0.0;
    // Both the centre and the level are required; nothing is stored in the location until both
    // have been read.
    if (!ScanKey(text, "cp=", "cp=%lf~%lf", 2, position) || !ScanKey(text, "lvl=", "lvl=%d", 1, &level))
        return false;
    location.coordinate = CCoordinate(position[0], position[1], 0.0);
    // With divisor 1 and offset -1, lvl=12 gives 11; with divisor 19 and offset 0 it gives 12/19,
    // about 0.63.
    location.zoom = float((level + offset) / divisor);
    return true;
}

bool ReadGoogleEarth(std::string_view text, MapSiteLocation& location)
{
    double latitude = 0.0, longitude = 0.0, range = 0.0;
    // The separate tags are preferred, but only if all three read. Otherwise the single
    // coordinates element is tried below.
    if (ScanKey(text, "<latitude>", "<latitude>%lf</latitude>", 1, &latitude) &&
        ScanKey(text, "<longitude>", "<longitude>%lf</longitude>", 1, &longitude) &&
        ScanKey(text, "<range>", "<range>%d</range>", 1, &range))
    {
        // The limit halves with each level, and the first one not above the range decides. A range
        // of 1000 passes 1495 at level 15 and stops at 747, so the level is 16 and the zoom 16/17.
        // Ranges below the last limit, 373, keep the 17 set here.
        int32_t level = 17;
        int64_t limit = 49000000;
        for (int32_t i = 0; i <= 17; i++, limit /= 2)
        {
            if (range >= double(limit))
            {
                level = i;
                break;
            }
        }
        location.coordinate = CCoordinate(latitude, longitude, 0.0);
        location.zoom = float(level) / 17.0f;
        return true;
    }
    double values[3] = {};
    // The third number must be present for the scan to count three, though it is not used.
    if (!ScanKey(text, "<coordinates>", "<coordinates>%lf,%lf,%d</coordinates>", 3, values))
        return false;
    // KML puts longitude before latitude, so the two are swapped here.
    location.coordinate = CCoordinate(values[1], values[0], 0.0);
    // This form carries no range, so a fixed middle zoom is used.
    location.zoom = 8.0f / 17.0f;
    return true;
}

bool ReadGoogleMaps(std::string_view text, MapSiteLocation& location)
{
    double position[2] = {};
    // The second key is tried only when the first is missing or does not read; a success
    // overwrites both values, so nothing is left from a half-read first try.
    if (!ScanKey(text, "&ll=", "&ll=%lf,%lf", 2, position) &&
        !ScanKey(text, "&sll=", "&sll=%lf,%lf", 2, position))
        return false;
    double level = 0.0;
    // The mere presence of a span sets the level to 10 and takes precedence over a z parameter.
    // Without a span, z=12 gives 11, and a link with neither is refused.
    if (Find(text, "&spn=") != std::string_view::npos)
        level = 10.0;
    else if (ScanKey(text, "&z=", "&z=%d", 1, &level))
        level -= 1.0;
    else
        return false;
    location.coordinate = CCoordinate(position[0], position[1], 0.0);
    location.zoom = float(level);
    return true;
}

// Returns the level of the first entry not above the scale, so the table must stay in descending
// order. A scale of 30000 passes 50000 and stops at 25000, giving 16; anything below 10000 gives
// 18.
int32_t LevelOfScale(double scale)
{
    static constexpr struct
    {
        double scale;
        int32_t level;
    } kLevels[] = {{40000000, 6}, {20000000, 7}, {10000000, 8}, {4000000, 9}, {2000000, 10}, {1000000, 11},
                   {500000, 12},  {200000, 13},  {100000, 14},  {50000, 15},  {25000, 16},   {10000, 17}};
    for (const auto& entry : kLevels)
        if (scale >= entry.scale)
            return entry.level;
    return 18;
}

bool ReadMultimap(std::string_view text, MapSiteLocation& location)
{
    double values[3] = {};
    double level = 0.0;
    // The short form holds latitude, longitude and level in one parameter. If it does not read in
    // full, the separate parameters are tried, and there a scale is needed whichever way the
    // position is given.
    if (ScanKey(text, "map=", "map=%lf,%lf|%d", 3, values))
    {
        location.coordinate = CCoordinate(values[0], values[1], 0.0);
        level = values[2];
    }
    else
    {
        double latitude = 0.0, longitude = 0.0, scale = 0.0, x = 0.0, y = 0.0;
        if (!ScanKey(text, "scale=", "scale=%d", 1, &scale))
            return false;
        if (ScanKey(text, "lat=", "lat=%lf", 1, &latitude) && ScanKey(text, "lon=", "lon=%lf", 1, &longitude))
        {
            location.coordinate = CCoordinate(latitude, longitude, 0.0);
        }
        else if (ScanKey(text, "x=", "x=%lf", 1, &x) && ScanKey(text, "y=", "y=%lf", 1, &y))
        {
            // Spherical Mercator metres, scaled to the projection's plane: a
            // plane 2π wide and high whose origin is its north-west corner.
            const double px = x / 20036154.0 * kPi;
            const double py = y / 19917206.0 * kPi;
            const CProjection projection(kProjectionMercator, NSize(float(2.0 * kPi), float(2.0 * kPi)));
            // The shifts move the origin from the centre of the plane to its corner. With x and y
            // both 0 the point is (π, π), the middle; y is subtracted because northing grows
            // upward while the plane's y grows downward.
            const CCoordinate c = projection.Unproject(NPoint(float(px + kPi), float(kPi - py)));
            location.coordinate = CCoordinate(c.GetLatitude(), c.GetLongitude(), 0.0);
        }
        else
        {
            return false;
        }
        level = LevelOfScale(scale);
    }
    // Level 1 becomes 0 and level 18 becomes 1. A scale of 50000 gives level 15 and so 14/17,
    // about 0.82.
    location.zoom = float((level - 1.0) / 17.0);
    return true;
}

bool ReadViewLink(std::string_view text, MapSiteLocation& location)
{
    const std::string format = kViewLinkFormat.GetUTF8();
    // The view points into the local format string, which must therefore stay alive until the
    // comparison is done.
    const std::string_view prefix = std::string_view(format).substr(0, format.find('?'));
    // The text is cut to the prefix's length, so a match can only be at the start and a long text
    // is not searched through. A text shorter than the prefix gives npos, which is refused as
    // well.
    if (Find(text.substr(0, std::min(text.size(), prefix.size())), prefix) != 0)
        return false;
    double values[3] = {};
    if (Scan(text, format, values) != 3)
        return false;
    location.coordinate = CCoordinate(values[0], values[1], 0.0);
    // A link ending in "?&lat=52.5&lon=13.4&zoom=12" gives 52.5, 13.4 and 12/17, about 0.71.
    location.zoom = float(values[2] / 17.0);
    return true;
}

bool ReadStreetmap(std::string_view text, MapSiteLocation& location)
{
    double easting = 0.0, northing = 0.0, z = 0.0;
    if (!ScanKey(text, "x=", "x=%d", 1, &easting) || !ScanKey(text, "y=", "y=%d", 1, &northing) ||
        !ScanKey(text, "z=", "z=%d", 1, &z))
        return false;
    // The grid is on the OSGB36 datum; positions here are WGS84.
    const CCoordinate c = ConvertOSGB36ToWGS84(CEncoderURL::GridToOSGB36(easting, northing));
    // Only latitude and longitude are taken from the datum change; the third value is set to 0.
    location.coordinate = CCoordinate(c.GetLatitude(), c.GetLongitude(), 0.0);
    // A smaller z means a closer view: 2 gives 0.9, 4 gives 0.8, 6 gives 0.6, and 7 or more gives
    // 0.5.
    location.zoom = z < 3 ? 0.9f : (z < 5 ? 0.8f : (z < 7 ? 0.6f : 0.5f));
    return true;
}

bool ReadYahoo(std::string_view text, MapSiteLocation& location)
{
    double latitude = 0.0, longitude = 0.0, magnification = 0.0;
    if (!ScanKey(text, "lat=", "lat=%lf", 1, &latitude) || !ScanKey(text, "lon=", "lon=%lf", 1, &longitude) ||
        !ScanKey(text, "mag=", "mag=%d", 1, &magnification))
        return false;
    location.coordinate = CCoordinate(latitude, longitude, 0.0);
    // The magnification runs against the zoom: mag=1 gives 1 and mag=18 gives 0.
    location.zoom = float((18.0 - magnification) / 17.0);
    return true;
}

// The zoom as a whole level within the bounds, truncated toward zero.
int32_t ClampLevel(double zoom, double lowest, double highest)
{
    // NaN would pass through the clamp, and turning it into an integer is undefined. Infinities of
    // either sign go to the lowest level as well.
    if (!std::isfinite(zoom))
        zoom = lowest;
    // Clamping before the conversion keeps the value within the integer's range. With bounds 1 and
    // 19, 11.9 gives 11 and 25 gives 19.
    return int32_t(std::trunc(std::clamp(zoom, lowest, highest)));
}
} // namespace

bool CEncoderURL::CanEncode(const NUTI& type) const
{
    (void)type;
    return false;
}

bool CEncoderURL::CanDecode(const NData& data)
{
    MapSiteLocation location;
    // Runs the full decoding and drops the location, so it accepts just the texts from which
    // Decode would make a waypoint.
    return DecodeLocation(NString(data, kNStringEncodingUTF8), location);
}

NStatus CEncoderURL::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    (void)output;
    (void)objects;
    return kNErrNotSupported;
}

NStatus CEncoderURL::Decode(const NData& data, std::vector<CFeature*>& features)
{
    BeginProgress(0.0f);
    MapSiteLocation location;
    // Text that no reader recognises adds nothing and still returns 0, so success alone does not
    // mean that a waypoint was added.
    if (DecodeLocation(NString(data, kNStringEncodingUTF8), location))
    {
        CFeatureWaypoint* waypoint = new CFeatureWaypoint();
        waypoint->SetCoordinate(location.coordinate);
        // The readers fill in only the coordinate and the zoom, so this is the name a fresh
        // MapSiteLocation has. The zoom is not carried over to the waypoint.
        waypoint->SetName(location.name);
        features.push_back(waypoint);
    }
    EndProgress(1.0f);
    return 0;
}

bool CEncoderURL::DecodeLocation(const NString& text, MapSiteLocation& location)
{
    // Clearing first means that after a false result the caller finds a cleared location, not
    // values from an earlier call.
    location.Clear();
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    const std::string_view t(bytes, size);
    if (t.empty())
        return false;

    MapSiteLocation read;
    // The order decides when a text holds several markers. A reader that fails passes the text on
    // to the next, so a marker alone does not settle the choice. The view link has no marker
    // because its reader checks the prefix itself. The two Bing markers share a reader but differ
    // in how the level becomes a zoom.
    const bool found = (Contains(t, kMarkerBing) && ReadBing(t, 1.0, -1.0, read)) ||
                       (Contains(t, kMarkerGoogleEarth) && ReadGoogleEarth(t, read)) ||
                       (Contains(t, kMarkerGoogleMaps) && ReadGoogleMaps(t, read)) ||
                       (Contains(t, kMarkerMultimap) && ReadMultimap(t, read)) || ReadViewLink(t, read) ||
                       (Contains(t, kMarkerStreetmap) && ReadStreetmap(t, read)) ||
                       (Contains(t, kMarkerBingOld) && ReadBing(t, 19.0, 0.0, read)) ||
                       (Contains(t, kMarkerYahoo) && ReadYahoo(t, read));
    if (found)
        location = read;
    return found;
}

NString CEncoderURL::MakeURL(uint32_t site, const MapSiteLocation& location)
{
    const double latitude = location.coordinate.GetLatitude();
    const double longitude = location.coordinate.GetLongitude();
    const double zoom = location.zoom;
    NString url;
    switch (site)
    {
    // The site codes are four-character constants, whose integer value is up to the compiler, so
    // callers should use the same constants instead of numbers.
    case 'live':
        url.Format("http://%@/maps/?v=2&cp=%lf~%lf&lvl=%ld", NString(GetSetting(kHostBing).c_str()), latitude,
                   longitude, ClampLevel(zoom, 1, 19));
        break;
    case 'goog':
        url.Format("http://%@/?z=%ld&ll=%f,%f", NString(GetSetting(kHostGoogle).c_str()),
                   ClampLevel(zoom, 1, 19), latitude, longitude);
        break;
    case 'ocma':
    case 'opma':
    case 'osma':
    {
        const SiteSetting& host =
            site == 'ocma' ? kHostOpenCycleMap : (site == 'opma' ? kHostOpenPisteMap : kHostOpenStreetMap);
        url.Format("http://%@/?zoom=%ld&lat=%f&lon=%f", NString(GetSetting(host).c_str()),
                   ClampLevel(zoom, 0, 18), latitude, longitude);
        break;
    }
    case 'yaho':
        // Levels here are one higher than the zoom, so both the value and the lower bound are
        // shifted: 11 is written as 12, and 0 as 2.
        url.Format("http://%@/#zoom=%ld&lat=%f&lon=%f", NString(GetSetting(kHostYahoo).c_str()),
                   ClampLevel(zoom + 1.0, 2, 18), latitude, longitude);
        break;
    // An unknown site leaves the url as it was constructed, with nothing formatted into it.
    default:
        break;
    }
    return url;
}

// Squares the base once per binary digit of the power and multiplies in the squares whose digit is
// 1: for power 5, binary 101, that is x times x^4. Power 0 gives 1 for any x, and a negative power
// gives the reciprocal, so 2 to the -3 is 1/8.
double CEncoderURL::IntegerPower(double x, int32_t power)
{
    // The magnitude as 64 bits, so the lowest power has one too.
    uint64_t n = power < 0 ? uint64_t(-int64_t(power)) : uint64_t(power);
    double result = 1.0;
    double square = x;
    while (n != 0)
    {
        if ((n & 1) != 0)
            result *= square;
        square *= square;
        n >>= 1;
    }
    return power < 0 ? 1.0 / result : result;
}

// The Ordnance Survey's inverse transverse Mercator for the National Grid:
// Airy 1830, scale 0.9996012717 on the central meridian, true origin 49° N
// 2° W, false origin 400 km west and 100 km north of it.
CCoordinate CEncoderURL::GridToOSGB36(double easting, double northing)
{
    const double a = 6377563.396;
    const double b = 6356256.91;
    const double f0 = 0.9996012717;
    const double phi0 = 49.0 * kDegreesToRadians;
    const double lambda0 = -2.0 * kDegreesToRadians;
    const double e0 = 400000.0;
    const double n0 = -100000.0;
    // The squared eccentricity, used for the radii of curvature; n below is the small ratio in
    // which the arc series is expanded.
    const double e2 = 1.0 - (b * b) / (a * a);
    const double n = (a - b) / (a + b);
    const double n2 = IntegerPower(n, 2);
    const double n3 = IntegerPower(n, 3);

    // The scaled distance in metres along the central meridian from the true origin to the given
    // latitude. At phi0 itself d is 0, every term vanishes and the arc is 0.
    auto meridionalArc = [&](double phi)
    {
        const double d = phi - phi0;
        const double s = phi + phi0;
        return b * f0 *
               ((1.0 + n + 1.25 * n2 + 1.25 * n3) * d -
                (3.0 * n + 3.0 * n2 + 2.625 * n3) * std::sin(d) * std::cos(s) +
                (1.875 * n2 + 1.875 * n3) * std::sin(2.0 * d) * std::cos(2.0 * s) -
                (35.0 / 24.0) * n3 * std::sin(3.0 * d) * std::cos(3.0 * s));
    };

    // Refine the latitude until the meridional arc meets the northing; the
    // count is bounded so values far off the grid still end.
    double phi = (northing - n0) / (a * f0) + phi0;
    double m = meridionalArc(phi);
    // The arc has no simple inverse, so the remaining error in metres is turned into an angle and
    // added until it is below a millimetre.
    for (int32_t i = 0; i < 100 && std::fabs(northing - n0 - m) >= 0.001; i++)
    {
        phi += (northing - n0 - m) / (a * f0);
        m = meridionalArc(phi);
    }

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double secPhi = 1.0 / cosPhi;
    const double w = 1.0 - e2 * sinPhi * sinPhi;
    // The radii of curvature across and along the meridian at this latitude, both already carrying
    // the central scale. The terms below rely on that and do not apply f0 again.
    const double nu = a * f0 / std::sqrt(w);
    const double rho = a * f0 * (1.0 - e2) / (w * std::sqrt(w));
    const double eta2 = nu / rho - 1.0;
    const double t2 = IntegerPower(tanPhi, 2);
    const double t4 = IntegerPower(tanPhi, 4);
    const double t6 = IntegerPower(tanPhi, 6);

    // The terms from vii to ix correct the latitude and those from x to xiia give the longitude;
    // each is the coefficient of one power of the distance from the central meridian.
    const double vii = tanPhi / (2.0 * rho * nu);
    const double viii =
        tanPhi / (24.0 * rho * IntegerPower(nu, 3)) * (5.0 + 3.0 * t2 + eta2 - 9.0 * t2 * eta2);
    const double ix = tanPhi / (720.0 * rho * IntegerPower(nu, 5)) * (61.0 + 90.0 * t2 + 45.0 * t4);
    const double x = secPhi / nu;
    const double xi = secPhi / (6.0 * IntegerPower(nu, 3)) * (nu / rho + 2.0 * t2);
    const double xii = secPhi / (120.0 * IntegerPower(nu, 5)) * (5.0 + 28.0 * t2 + 24.0 * t4);
    const double xiia =
        secPhi / (5040.0 * IntegerPower(nu, 7)) * (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6);

    // An easting of 400000 gives 0 here, so the latitude is phi unchanged and the longitude is 2°
    // W. Latitude uses even powers and longitude odd ones, so points equally far east and west
    // share a latitude and lie symmetrically about the meridian.
    const double de = easting - e0;
    const double latitude =
        phi - vii * IntegerPower(de, 2) + viii * IntegerPower(de, 4) - ix * IntegerPower(de, 6);
    const double longitude =
        lambda0 + x * de - xi * IntegerPower(de, 3) + xii * IntegerPower(de, 5) - xiia * IntegerPower(de, 7);
    // The result is in degrees and still on the OSGB36 datum; ReadStreetmap does the change to
    // WGS84.
    return CCoordinate(latitude * kRadiansToDegrees, longitude * kRadiansToDegrees, 0.0);
}
