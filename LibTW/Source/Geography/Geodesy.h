// Measuring and converting positions on the Earth: distances on the WGS84
// ellipsoid, the WGS84 <-> OSGB36 datum shift, the British National Grid with
// its two-letter references, and the small plane tests used by hit testing and
// clipping. Distances are in metres, angles in degrees at the interfaces.
#pragma once

#include "CCoordinateRect.h"
#include "CVelocity.h"
#include "NRectangle.h"
#include "NString.h"

#include <vector>

struct GeodesyEllipsoid
{
    double a; // semi-major axis, metres
    double b; // semi-minor axis, metres
    double f; // flattening (carried, not used by the datum shift)
};

// Seven-parameter Helmert transformation.
struct GeodesyHelmert
{
    double tx, ty, tz; // metres
    double rx, ry, rz; // arc-seconds
    double s;          // parts per million
};

inline constexpr GeodesyEllipsoid kEllipsoidWGS84 = {6378137.0, 6356752.3142, 0.0033528106647474805};
inline constexpr GeodesyEllipsoid kEllipsoidAiry1830 = {6377563.396, 6356256.91, 0.0033408506414970775};
inline constexpr GeodesyHelmert kHelmertWGS84ToOSGB36 = {-446.448, 125.157, -542.06, -0.1502,
                                                         -0.247,   -0.8421, 20.4894};
inline constexpr GeodesyHelmert kHelmertOSGB36ToWGS84 = {446.448, -125.157, 542.06,  0.1502,
                                                         0.247,   0.8421,   -20.4894};

// Metres between two coordinates on the WGS84 ellipsoid, altitudes ignored.
// A pair at longitudes -180 and 180 (in that order) measures the whole equator,
// so a world-wide extent measured west to east is not 0 m wide.
double GetCoordinateDistance(const CCoordinate& a, const CCoordinate& b);

// The sum over consecutive coordinates; 0 for fewer than two.
double GetPathDistance(const std::vector<CCoordinate>& list);

// The bounding rectangle grown by CCoordinateRect::Include from the default.
CCoordinateRect GetPathBounds(const std::vector<CCoordinate>& list);

CCoordinate TransformDatum(const CCoordinate& c, const GeodesyEllipsoid& source,
                           const GeodesyHelmert& parameters, const GeodesyEllipsoid& target);
CCoordinate ConvertWGS84ToOSGB36(const CCoordinate& c);
CCoordinate ConvertOSGB36ToWGS84(const CCoordinate& c);

// The National Grid projection: OSGB36 latitude/longitude to easting and
// northing in metres, and back (altitude 0).
void ConvertOSGB36ToNationalGrid(const CCoordinate& c, double& easting, double& northing);
CCoordinate ConvertNationalGridToOSGB36(double easting, double northing);

// "TG 514 131" for digits 3; digits are clamped to 1...5. Empty outside the
// grid (easting 0...699999, northing 0...1299999).
NString FormatGridReference(double easting, double northing, int32_t digits);

// The inverse of FormatGridReference: blanks are skipped, then two letters of
// a grid square and an even number (2 to 10) of digits, split into easting and
// northing halves and scaled to metres. False, with both values 0, for any
// other text.
bool ParseGridReference(const NString& text, double& easting, double& northing);

// Even-odd rule; the ring is closed implicitly.
bool IsPointInPolygon(const NPoint& p, NIndex count, const NPoint* points);

// Bit 4 above (y beyond the top y + height), 8 below y, 2 right of x + width,
// 1 left of x; 0 inside or on the border.
int32_t GetOutcode(const NRectangle& r, const NPoint& p);

// 0 wholly outside, 1 wholly inside, 2 crossing the border.
int32_t ClassifySegment(const NRectangle& r, const NPoint& p1, const NPoint& p2);

// A rectangle against a polygon whose first part is the outer ring and whose
// further parts are holes: 0 when it misses the bounds, lies outside the outer
// ring or inside a hole; 2 when a ring's edge crosses it; 1 when it lies inside
// the outer ring and outside every hole.
int32_t PolygonCoversRect(const NRectangle& rect, const NRectangle& bounds, const std::vector<int32_t>& parts,
                          const std::vector<NPoint>& points);

// The velocity between two timed coordinates (times in seconds). North and
// east carry the sign of the movement; a time step of 0 or less gives zero.
CVelocity GetVelocityBetween(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2);

float DistanceSquared(const NPoint& a, const NPoint& b);

// The nearest point of the segment a-b; t, when given, receives the segment
// parameter, not clamped to 0...1.
NPoint ProjectPointOnSegment(const NPoint& p, const NPoint& a, const NPoint& b, float* t = nullptr);

// The vertex hit within the tolerance, or -1.
NIndex HitTestPolyline(const NPoint& p, const std::vector<NPoint>& points, float tolerance);
