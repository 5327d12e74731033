/*
 * Distance, datum, British National Grid and plane geometry helpers, written as free functions
 * without shared state. The geodetic ones take degrees and work in radians inside; grid values are
 * in metres. Path length and velocity build on GetCoordinateDistance, and both datum conversions
 * run through TransformDatum. WGS84 positions must pass through ConvertWGS84ToOSGB36 before they
 * go to the grid. On the plane, PolygonCoversRect combines the segment and point tests, while
 * HitTestPolyline relies on ProjectPointOnSegment.
 */
#include "Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 1.0 / 0.017453292519943295;

// National Grid: Airy 1830 axes scaled by F0 = 0.9996012717, true origin
// 49° N 2° W, false origin 400 km west and 100 km north of it.
constexpr double kGridAF0 = 6375020.480988971;
constexpr double kGridBF0 = 6353722.490487913;
constexpr double kGridE0 = 400000.0;
constexpr double kGridN0 = -100000.0;
constexpr double kGridPhi0 = 49.0 * kDegreesToRadians;
constexpr double kGridLambda0 = -2.0 * kDegreesToRadians;

// Meridional arc from the true origin's latitude to phi.
double MeridionalArc(double phi)
{
    // n is the usual small ratio of the ellipsoid's axes in which the series is expanded, here up
    // to its third power. The arc is 0 at 49° N and negative south of it.
    const double n = (kGridAF0 - kGridBF0) / (kGridAF0 + kGridBF0);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double dPhi = phi - kGridPhi0;
    const double sPhi = phi + kGridPhi0;
    return kGridBF0 * ((1.0 + n + 5.0 / 4.0 * n2 + 5.0 / 4.0 * n3) * dPhi -
                       (3.0 * n + 3.0 * n2 + 21.0 / 8.0 * n3) * std::sin(dPhi) * std::cos(sPhi) +
                       (15.0 / 8.0 * n2 + 15.0 / 8.0 * n3) * std::sin(2.0 * dPhi) * std::cos(2.0 * sPhi) -
                       35.0 / 24.0 * n3 * std::sin(3.0 * dPhi) * std::cos(3.0 * sPhi));
}

double GridEccentricitySquared()
{
    return (kGridAF0 * kGridAF0 - kGridBF0 * kGridBF0) / (kGridAF0 * kGridAF0);
}

// The two letters of a 100 km square, or false outside the grid.
bool GetGridLetters(int64_t e, int64_t n, char& first, char& second)
{
    // The grid is 7 squares wide and 13 high, counted from its south-west corner.
    if (e < 0 || e > 6 || n < 0 || n > 12)
        return false;
    // The first letter names a 500 km block and the second a 100 km square inside it, both running
    // west to east and north to south in rows of five. Square e = 5, n = 1 gives l1 = 18 and l2 =
    // 15, which become T and Q after the step below.
    int64_t l1 = (19 - n) - ((19 - n) % 5) + (e + 10) / 5;
    int64_t l2 = ((19 - n) * 5) % 25 + (e % 5);
    if (l1 > 7)
        l1++;
    if (l2 > 7)
        l2++;
    first = char('A' + l1);
    second = char('A' + l2);
    return true;
}
} // namespace

double GetCoordinateDistance(const CCoordinate& p1, const CCoordinate& p2)
{
    // Two ends 360° apart lie on the same meridian, and the formulas below would see next to no
    // distance between them. The full turn is answered with the length of the equator. The order
    // matters: p1 must be the western end.
    if (p1.GetLongitude() <= -180.0 && p2.GetLongitude() >= 180.0)
        return 40075016.68557849;
    if (p1.Compare(p2) == kNCompareEqualTo)
        return 0.0;

    const double phi1 = p1.GetLatitude() * kDegreesToRadians;
    const double phi2 = p2.GetLatitude() * kDegreesToRadians;
    const double dLambda = (p2.GetLongitude() - p1.GetLongitude()) * kDegreesToRadians;

    // Short distances: a local flat approximation with the ellipsoid's radii
    // of curvature at the first point.
    const double sinPhi1 = std::sin(phi1);
    // The north-south step uses the radius of curvature along the meridian, with w to the power
    // 1.5, and the east-west step the radius across it, with the square root of w.
    const double w = 1.0 - 0.006694380060409966 * sinPhi1 * sinPhi1;
    const double north = (0.99330561993959 / std::pow(w, 1.5)) * 6378137.0 * (phi2 - phi1);
    const double east = std::cos(phi1) * (6378137.0 / std::sqrt(w)) * dLambda;
    const double d = std::sqrt(north * north + east * east);
    // The flat result also decides the method: it stands below 1 km, where the arc cosine used
    // further down would lose precision.
    if (d < 1000.0)
        return d;

    // Longer ones: the great circle between the reduced latitudes, corrected
    // for the ellipsoid.
    double psi1 = std::atan(std::tan(phi1) * 0.9933056199957392);
    double psi2 = std::atan(std::tan(phi2) * 0.9933056199957392);
    double cosSigma = std::sin(psi1) * std::sin(psi2) + std::cos(psi1) * std::cos(psi2) * std::cos(dLambda);
    // Rounding can push the cosine just beyond 1 in magnitude.
    const double sigma = std::acos(std::clamp(cosSigma, -1.0, 1.0));
    // The angle sigma does not depend on the order of the points, so they may be swapped now. The
    // steps below measure from the smaller latitude to the larger.
    if (psi2 < psi1)
        std::swap(psi1, psi2);

    const double sinPsi1 = std::sin(psi1);
    const double sinPsi2 = std::sin(psi2);
    // c is the angle along the great circle from where it crosses the equator to the first point,
    // and theta the angle to the second. Their difference is sigma.
    const double c = std::atan2(std::sin(sigma) * sinPsi1, sinPsi2 - std::cos(sigma) * sinPsi1);
    const double theta = sigma + c;
    const double sinTheta = std::sin(theta);
    // At theta = 0 or pi the correction term has no limit worth taking; the
    // spherical value stands.
    double k = 0.0;
    if (std::fabs(sinTheta) > 1.0e-12)
    {
        // The ratio is the sine of the highest latitude the great circle reaches, so the
        // correction vanishes for a path along the equator.
        const double ratio = sinPsi2 / sinTheta;
        k = ratio * ratio * 0.006694380004260814;
    }
    // The same series is taken at theta and at c and subtracted. With k = 0 this reduces to the
    // radius times sigma.
    return 6378137.0 * (theta - k * theta / 4.0 + k * std::sin(2.0 * theta) / 8.0) -
           6378137.0 * (c - k * c / 4.0 + k * std::sin(2.0 * c) / 8.0);
}

double GetPathDistance(const std::vector<CCoordinate>& list)
{
    double total = 0.0;
    // Starts at the second coordinate; a list of none or one has length 0.
    for (size_t i = 1; i < list.size(); i++)
        total += GetCoordinateDistance(list[i - 1], list[i]);
    return total;
}

CCoordinateRect GetPathBounds(const std::vector<CCoordinate>& list)
{
    CCoordinateRect bounds;
    // Include replaces unset corners, so the first coordinate sets the rectangle and later ones
    // grow it. An empty list returns the default rectangle.
    for (const CCoordinate& c : list)
        bounds.Include(c);
    return bounds;
}

CCoordinate TransformDatum(const CCoordinate& c, const GeodesyEllipsoid& source,
                           const GeodesyHelmert& parameters, const GeodesyEllipsoid& target)
{
    double phi = c.GetLatitude() * kDegreesToRadians;
    double lambda = c.GetLongitude() * kDegreesToRadians;
    const double h = c.GetAltitude();

    // Source geodetic to cartesian.
    double e2 = (source.a * source.a - source.b * source.b) / (source.a * source.a);
    double sinPhi = std::sin(phi);
    // nu is the radius of curvature across the meridian, at this latitude on the source ellipsoid.
    // Both e2 and nu are computed again for the target further down.
    double nu = source.a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double x = (nu + h) * std::cos(phi) * std::cos(lambda);
    const double y = (nu + h) * std::cos(phi) * std::sin(lambda);
    const double z = ((1.0 - e2) * nu + h) * sinPhi;

    // Helmert transformation.
    constexpr double kSecondsToRadians = 1.0 / 3600.0 * kNPi / 180.0;
    // Rotations come in arc seconds. The angles are used in place of their sines, which holds only
    // for very small rotations.
    const double rx = parameters.rx * kSecondsToRadians;
    const double ry = parameters.ry * kSecondsToRadians;
    const double rz = parameters.rz * kSecondsToRadians;
    // The scale is in parts per million: s = 20 gives m = 1.00002.
    const double m = 1.0 + parameters.s / 1.0e6;
    const double x2 = parameters.tx + m * x - rz * y + ry * z;
    const double y2 = parameters.ty + rz * x + m * y - rx * z;
    const double z2 = parameters.tz - ry * x + rx * y + m * z;

    // Cartesian to target geodetic, iterating the latitude. The loop stops on
    // the size of the change, whichever its sign, and is bounded.
    e2 = (target.a * target.a - target.b * target.b) / (target.a * target.a);
    const double p = std::sqrt(x2 * x2 + y2 * y2);
    // This start is already exact for a point on the target ellipsoid's surface; the loop accounts
    // for the altitude.
    phi = std::atan2(z2, p * (1.0 - e2));
    // As an angle this spans about 4 m on the ground when the axes are in metres. A pass shrinks
    // the change by a factor near e2, so the error left after the last pass is far smaller.
    const double precision = 4.0 / target.a;
    int passes = 0;
    double change;
    do
    {
        sinPhi = std::sin(phi);
        nu = target.a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
        const double next = std::atan2(z2 + e2 * nu * sinPhi, p);
        change = next - phi;
        phi = next;
    } while (std::fabs(change) > precision && ++passes < 100);

    lambda = std::atan2(y2, x2);
    const double altitude = p / std::cos(phi) - nu;
    return CCoordinate(phi * kRadiansToDegrees, lambda * kRadiansToDegrees, altitude);
}

CCoordinate ConvertWGS84ToOSGB36(const CCoordinate& c)
{
    return TransformDatum(c, kEllipsoidWGS84, kHelmertWGS84ToOSGB36, kEllipsoidAiry1830);
}

CCoordinate ConvertOSGB36ToWGS84(const CCoordinate& c)
{
    return TransformDatum(c, kEllipsoidAiry1830, kHelmertOSGB36ToWGS84, kEllipsoidWGS84);
}

// Expects an OSGB36 position; the altitude is not used. The result is a series in the longitude
// difference from the central meridian, 2° W.
void ConvertOSGB36ToNationalGrid(const CCoordinate& c, double& easting, double& northing)
{
    const double phi = c.GetLatitude() * kDegreesToRadians;
    const double lambda = c.GetLongitude() * kDegreesToRadians;
    const double e2 = GridEccentricitySquared();

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double tan2 = tanPhi * tanPhi;
    const double tan4 = tan2 * tan2;
    const double w = 1.0 - e2 * sinPhi * sinPhi;
    const double nu = kGridAF0 / std::sqrt(w);
    const double rho = kGridAF0 * (1.0 - e2) / std::pow(w, 1.5);
    const double eta2 = nu / rho - 1.0;
    const double cos3 = cosPhi * cosPhi * cosPhi;
    const double cos5 = cos3 * cosPhi * cosPhi;

    // The terms i to iiiA go with even powers of p and make the northing; iv to vi go with odd
    // powers and make the easting. Points equally far east and west of the central meridian thus
    // share a northing and lie evenly about easting 400000.
    const double i = MeridionalArc(phi) + kGridN0;
    const double ii = nu / 2.0 * sinPhi * cosPhi;
    const double iii = nu / 24.0 * sinPhi * cos3 * (5.0 - tan2 + 9.0 * eta2);
    const double iiiA = nu / 720.0 * sinPhi * cos5 * (61.0 - 58.0 * tan2 + tan4);
    const double iv = nu * cosPhi;
    const double v = nu / 6.0 * cos3 * (nu / rho - tan2);
    const double vi = nu / 120.0 * cos5 * (5.0 - 18.0 * tan2 + tan4 + 14.0 * eta2 - 58.0 * tan2 * eta2);

    const double p = lambda - kGridLambda0;
    const double p2 = p * p;
    northing = i + ii * p2 + iii * p2 * p2 + iiiA * p2 * p2 * p2;
    easting = kGridE0 + iv * p + v * p2 * p + vi * p2 * p2 * p;
}

CCoordinate ConvertNationalGridToOSGB36(double easting, double northing)
{
    const double e2 = GridEccentricitySquared();

    // Iterate the latitude until the meridional arc matches the northing.
    double phi = (northing - kGridN0) / kGridAF0 + kGridPhi0;
    double m = MeridionalArc(phi);
    // Stops once the arc is within a hundredth of a millimetre. The pass limit also ends the loop
    // for input that does not converge.
    for (int pass = 0; pass < 100 && std::fabs(northing - kGridN0 - m) >= 1.0e-5; pass++)
    {
        phi += (northing - kGridN0 - m) / kGridAF0;
        m = MeridionalArc(phi);
    }

    // phi is now the latitude on the central meridian that has this northing. The terms below
    // correct it for the distance d from that meridian: even powers for latitude, odd powers for
    // longitude.
    const double sinPhi = std::sin(phi);
    const double tanPhi = std::tan(phi);
    const double secPhi = 1.0 / std::cos(phi);
    const double tan2 = tanPhi * tanPhi;
    const double tan4 = tan2 * tan2;
    const double tan6 = tan4 * tan2;
    const double w = 1.0 - e2 * sinPhi * sinPhi;
    const double nu = kGridAF0 / std::sqrt(w);
    const double rho = kGridAF0 * (1.0 - e2) / std::pow(w, 1.5);
    const double eta2 = nu / rho - 1.0;
    const double nu3 = nu * nu * nu;
    const double nu5 = nu3 * nu * nu;
    const double nu7 = nu5 * nu * nu;

    const double vii = tanPhi / (2.0 * rho * nu);
    const double viii = tanPhi / (24.0 * rho * nu3) * (5.0 + 3.0 * tan2 + eta2 - 9.0 * tan2 * eta2);
    const double ix = tanPhi / (720.0 * rho * nu5) * (61.0 + 90.0 * tan2 + 45.0 * tan4);
    const double x = secPhi / nu;
    const double xi = secPhi / (6.0 * nu3) * (nu / rho + 2.0 * tan2);
    const double xii = secPhi / (120.0 * nu5) * (5.0 + 28.0 * tan2 + 24.0 * tan4);
    const double xiiA = secPhi / (5040.0 * nu7) * (61.0 + 662.0 * tan2 + 1320.0 * tan4 + 720.0 * tan6);

    const double d = easting - kGridE0;
    const double d2 = d * d;
    const double latitude = phi - vii * d2 + viii * d2 * d2 - ix * d2 * d2 * d2;
    const double longitude = kGridLambda0 + x * d - xi * d2 * d + xii * d2 * d2 * d - xiiA * d2 * d2 * d2 * d;
    return CCoordinate(latitude * kRadiansToDegrees, longitude * kRadiansToDegrees, 0.0);
}

NString FormatGridReference(double easting, double northing, int32_t digits)
{
    if (!std::isfinite(easting) || !std::isfinite(northing))
        return NString();
    // Rounding down rather than towards zero matters just outside the grid: an easting of -1 gives
    // -1 and is refused, where truncation would place it in square 0.
    const double e = std::floor(easting / 100000.0);
    const double n = std::floor(northing / 100000.0);
    char first, second;
    // The range is tested on the doubles first, because converting a huge double to int64_t is
    // undefined.
    if (!(e >= 0.0 && e <= 6.0 && n >= 0.0 && n <= 12.0) ||
        !GetGridLetters(int64_t(e), int64_t(n), first, second))
        return NString();

    digits = std::clamp(digits, int32_t(1), int32_t(5));
    // Fewer digits mean a coarser square, and the remainder is cut off, not rounded, so the
    // reference names the square that holds the point. Easting 530123 and northing 180456 with
    // three digits use a divisor of 100 and give "TQ 301 804".
    int64_t divisor = 1;
    for (int32_t i = digits; i < 5; i++)
        divisor *= 10;
    const int64_t groupE = (int64_t(easting) % 100000) / divisor;
    const int64_t groupN = (int64_t(northing) % 100000) / divisor;

    // Integers only, so the C formatter is locale-independent here.
    char text[32];
    // The zero padding keeps both groups at the same length, which ParseGridReference needs to
    // split them: 45 is written as 045 for three digits.
    snprintf(text, sizeof(text), "%c%c %0*lld %0*lld", first, second, int(digits),
             static_cast<long long>(groupE), int(digits), static_cast<long long>(groupN));
    return NString(text, -1, kNStringEncodingUTF8);
}

bool ParseGridReference(const NString& text, double& easting, double& northing)
{
    // Set before any test, so both outputs are 0 whenever the function returns false.
    easting = northing = 0.0;
    const char* s = text.GetUTF8();
    if (s == nullptr)
        return false;

    char letters[2];
    int letterCount = 0;
    char digits[10];
    int digitCount = 0;
    for (; *s != 0; s++)
    {
        char ch = *s;
        // Blanks are skipped wherever they stand; the digits are split by count, not at the blank.
        if (ch == ' ' || ch == '\t')
            continue;
        if (letterCount < 2)
        {
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 'a' + 'A');
            if (ch < 'A' || ch > 'Z' || ch == 'I')
                return false;
            letters[letterCount++] = ch;
        }
        else
        {
            if (ch < '0' || ch > '9' || digitCount == 10)
                return false;
            digits[digitCount++] = ch;
        }
    }
    // Both groups must have the same length, from one to five digits each.
    if (letterCount != 2 || digitCount < 2 || (digitCount % 2) != 0)
        return false;

    int l1 = letters[0] - 'A';
    int l2 = letters[1] - 'A';
    if (l1 > 7)
        l1--;
    if (l2 > 7)
        l2--;
    // Undoes the arithmetic of GetGridLetters. For TQ, l1 = 18 and l2 = 15, so e = (16 % 5) * 5 +
    // 0 = 5 and n = (19 - 15) - 3 = 1.
    const int64_t e = ((l1 - 2) % 5) * 5 + (l2 % 5);
    const int64_t n = (19 - (l1 / 5) * 5) - (l2 / 5);
    // Only the squares that FormatGridReference writes are accepted.
    char first, second;
    if (!GetGridLetters(e, n, first, second) || first != letters[0] || second != letters[1])
        return false;

    const int half = digitCount / 2;
    int64_t groupE = 0, groupN = 0;
    for (int i = 0; i < half; i++)
    {
        groupE = groupE * 10 + (digits[i] - '0');
        groupN = groupN * 10 + (digits[half + i] - '0');
    }
    // Short groups are filled up to whole metres, so the result is the south-west corner of the
    // named square: "TQ 301 804" gives 530100 and 180400.
    for (int i = half; i < 5; i++)
    {
        groupE *= 10;
        groupN *= 10;
    }
    easting = double(e * 100000 + groupE);
    northing = double(n * 100000 + groupN);
    return true;
}

bool IsPointInPolygon(const NPoint& p, NIndex count, const NPoint* v)
{
    if (count < 1 || v == nullptr)
        return false;
    bool inside = false;
    // Starting from the last vertex closes the ring, so the first point need not be repeated at
    // the end.
    const NPoint* previous = &v[count - 1];
    for (NIndex i = 0; i < count; i++)
    {
        const NPoint& current = v[i];
        // Counts the edges crossed by a ray from p towards growing x. Comparing strictly on both
        // ends counts a vertex at exactly p.y once for the two edges passing through it, and skips
        // horizontal edges, so y2 - y1 below is never 0.
        if ((current.y > p.y) != (previous->y > p.y))
        {
            const float x1 = previous->x, y1 = previous->y;
            const float x2 = current.x, y2 = current.y;
            // With both ends to the right the ray surely crosses, and with both to the left it
            // cannot. The division is needed only when p.x lies between them.
            if (p.x < x1 && p.x < x2)
                inside = !inside;
            else if (!(p.x > x1 && p.x > x2))
            {
                const float crossing = x1 + (p.y - y1) / (y2 - y1) * (x2 - x1);
                if (p.x < crossing)
                    inside = !inside;
            }
        }
        previous = &current;
    }
    return inside;
}

int32_t GetOutcode(const NRectangle& r, const NPoint& p)
{
    // The bits are 1 and 2 for below and above the x range, 4 and 8 for above and below the y
    // range. A point on the border gets 0. The rectangle is expected to have no negative size.
    int32_t code = 0;
    if (p.y > r.origin.y + r.size.height)
        code |= 4;
    if (p.y < r.origin.y)
        code |= 8;
    if (p.x > r.origin.x + r.size.width)
        code |= 2;
    if (p.x < r.origin.x)
        code |= 1;
    return code;
}

int32_t ClassifySegment(const NRectangle& r, const NPoint& p1In, const NPoint& p2)
{
    // Returns 0 when the segment misses the rectangle, 1 when both ends are inside and 2 when it
    // crosses the border. For a rectangle from 0 to 10 on both axes, the segment (-5, 5) to (15,
    // 5) has outcodes 1 and 2; p1 moves to (0, 5), its outcode becomes 0 and the result is 2.
    NPoint p1 = p1In;
    const int32_t c2 = GetOutcode(r, p2);
    // Each pass moves p1 onto one border line, so after at most two passes
    // per axis the outcode of p1 no longer changes; the bound keeps rounding
    // from looping.
    for (int pass = 0; pass < 5; pass++)
    {
        const int32_t c1 = GetOutcode(r, p1);
        // Both ends lie beyond the same side, so nothing between them can reach the rectangle.
        if ((c1 & c2) != 0)
            return 0;
        if ((c1 | c2) == 0)
            return 1;
        if (c1 == 0 || c2 == 0)
            return 2;

        const float dx = p2.x - p1.x;
        const float dy = p2.y - p1.y;
        // p1 is beyond a y border that p2 is not beyond, or the shared-bit test would have
        // returned, so dy is not 0. The same holds for dx in the other branch.
        if ((c1 & 12) != 0)
        {
            const float y = (c1 & 4) != 0 ? r.origin.y + r.size.height : r.origin.y;
            p1.x = p1.x + dx * (y - p1.y) / dy;
            p1.y = y;
        }
        else
        {
            const float x = (c1 & 2) != 0 ? r.origin.x + r.size.width : r.origin.x;
            p1.y = p1.y + dy * (x - p1.x) / dx;
            p1.x = x;
        }
    }
    return 0;
}

int32_t PolygonCoversRect(const NRectangle& rect, const NRectangle& bounds, const std::vector<int32_t>& parts,
                          const std::vector<NPoint>& points)
{
    // Returns 0 when the polygon does not cover the rectangle, 1 when it covers it wholly and 2
    // when an edge touches it. Comparing with the given bounds first spares the walk over the
    // edges for distant polygons.
    if (points.empty() || rect.GetMaxX() < bounds.GetMinX() || rect.GetMinX() > bounds.GetMaxX() ||
        rect.GetMaxY() < bounds.GetMinY() || rect.GetMinY() > bounds.GetMaxY())
        return 0;

    // Part starts come from files: keep the ascending ones inside the list.
    std::vector<int32_t> starts;
    // With 8 points, the starts 0, 4, 4, 9, -1 are reduced to 0, 4.
    for (int32_t start : parts)
        if (start >= 0 && size_t(start) < points.size() && (starts.empty() || start > starts.back()))
            starts.push_back(start);
    // The first ring has to begin at the first point, also when the part list is empty.
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);

    // Any ring edge touching the rectangle means it crosses the polygon's
    // border.
    const NRectangle r = rect.GetNormalized();
    for (size_t k = 0; k < starts.size(); k++)
    {
        const size_t first = size_t(starts[k]);
        const size_t end = k + 1 < starts.size() ? size_t(starts[k + 1]) : points.size();
        for (size_t i = first; i < end; i++)
        {
            const NPoint& a = points[i];
            // The last point of a ring is joined to the ring's own first point, not to the next
            // ring.
            const NPoint& b = points[i + 1 < end ? i + 1 : first];
            // A result of 1 counts too: an edge wholly inside the rectangle means the border runs
            // through it.
            if (ClassifySegment(r, a, b) != 0)
                return 2;
        }
    }

    // No edge meets it: the rectangle lies wholly inside or outside each ring.
    const NPoint centre = r.GetCenter();
    for (size_t k = 0; k < starts.size(); k++)
    {
        const size_t first = size_t(starts[k]);
        const size_t end = k + 1 < starts.size() ? size_t(starts[k + 1]) : points.size();
        const bool inside = IsPointInPolygon(centre, NIndex(end - first), points.data() + first);
        // As no edge meets the rectangle, its centre speaks for all of it. The first ring is the
        // outline and must hold the centre; later rings are holes and must not.
        if (k == 0 ? !inside : inside)
            return 0;
    }
    return 1;
}

CVelocity GetVelocityBetween(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2)
{
    const double dt = t2 - t1;
    // Written so that a time difference that is not a number also ends here, along with equal or
    // reversed times.
    if (!(dt > 0.0))
        return CVelocity();
    // Each component is measured along one axis: north at the longitude of c2, and east at its
    // latitude.
    double north = GetCoordinateDistance(CCoordinate(c2.GetLatitude(), c2.GetLongitude()),
                                         CCoordinate(c1.GetLatitude(), c2.GetLongitude())) /
                   dt;
    double east = GetCoordinateDistance(CCoordinate(c2.GetLatitude(), c2.GetLongitude()),
                                        CCoordinate(c2.GetLatitude(), c1.GetLongitude())) /
                  dt;
    // The distances are magnitudes; the direction of travel gives the sign.
    if (c2.GetLatitude() < c1.GetLatitude())
        north = -north;
    if (c2.GetLongitude() < c1.GetLongitude())
        east = -east;
    // This difference already carries its sign, unlike the two distances.
    const double up = (c2.GetAltitude() - c1.GetAltitude()) / dt;
    return CVelocity(float(north), float(east), float(up));
}

float DistanceSquared(const NPoint& a, const NPoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

NPoint ProjectPointOnSegment(const NPoint& p, const NPoint& a, const NPoint& b, float* t)
{
    // Coinciding ends would make the squared length below 0 and the division meaningless.
    if (std::fabs(double(a.x) - double(b.x)) < 1.0e-9 && std::fabs(double(a.y) - double(b.y)) < 1.0e-9)
    {
        if (t != nullptr)
            *t = 0.0f;
        return a;
    }
    const float u = ((p.y - a.y) * (b.y - a.y) + (p.x - a.x) * (b.x - a.x)) / DistanceSquared(a, b);
    // The caller gets the position along the segment before it is limited to the ends, and can
    // tell that p lies beyond one. For a = (0, 0), b = (10, 0) and p = (15, 3), t is 1.5 while the
    // returned point is b.
    if (t != nullptr)
        *t = u;
    if (u < 0.0f)
        return a;
    if (u > 1.0f)
        return b;
    return NPoint(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y));
}

NIndex HitTestPolyline(const NPoint& p, const std::vector<NPoint>& points, float tolerance)
{
    if (points.size() < 2)
        return -1;
    // Comparing squared distances avoids a square root for each point.
    const float limit = tolerance * tolerance;
    // All vertices are tried before any edge, and the first one in list order within the tolerance
    // wins, even if a later one is closer.
    for (size_t i = 0; i < points.size(); i++)
        if (DistanceSquared(p, points[i]) <= limit)
            return NIndex(i);
    for (size_t i = 1; i < points.size(); i++)
    {
        const NPoint& previous = points[i - 1];
        const NPoint& current = points[i];
        if (previous == current)
            continue;
        const NPoint nearest = ProjectPointOnSegment(p, previous, current);
        // A hit on an edge is reported as the index of its nearer end, the earlier one on a tie.
        // For points (0, 0) and (10, 0), p = (6, 1) and tolerance 2, no vertex is close enough,
        // the edge is, and the result is 1.
        if (DistanceSquared(p, nearest) <= limit)
            return DistanceSquared(p, current) >= DistanceSquared(p, previous) ? NIndex(i - 1) : NIndex(i);
    }
    return -1;
}
