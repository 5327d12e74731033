/*
 * Keeps a polygon as one flat point list plus the indices where its loops start, and works out its
 * area on a sphere. SetPoints stores both lists, then derives area and bounds from them under the
 * recomputing attribute. ComputeArea turns the loop starts into ranges and has RingArea measure
 * each one. Points, area and style load and are marked modified as separate parts.
 */
#include "CFeaturePolygon.h"

#include "Geodesy.h"

#include <cmath>
#include <numbers>

namespace
{
// Radius of the sphere with the WGS84 ellipsoid's surface area.
constexpr double kAuthalicRadius = 6371007.1809;

// Area of one closed ring on the sphere, by the line integral over its edges.
double RingArea(const std::vector<CCoordinate>& points, size_t first, size_t last)
{
    const size_t count = last - first;
    if (count < 3)
        return 0.0;
    constexpr double kRadians = std::numbers::pi / 180.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const CCoordinate& a = points[first + i];
        // The modulo joins the last point back to the first, so a ring need not repeat its first
        // point. If it does, the extra edge has no change of longitude and adds nothing.
        const CCoordinate& b = points[first + (i + 1) % count];
        double deltaLon = (b.GetLongitude() - a.GetLongitude()) * kRadians;
        // Takes the short way across the 180 degree meridian: from 179 to -179 the raw difference
        // is -358 degrees, which becomes +2.
        if (deltaLon > std::numbers::pi)
            deltaLon -= 2.0 * std::numbers::pi;
        else if (deltaLon < -std::numbers::pi)
            deltaLon += 2.0 * std::numbers::pi;
        sum += deltaLon * (2.0 + std::sin(a.GetLatitude() * kRadians) + std::sin(b.GetLatitude() * kRadians));
    }
    // The sum's sign depends on the winding direction. Dropping it lets outlines and holes run
    // either way round.
    return std::fabs(sum) * kAuthalicRadius * kAuthalicRadius * 0.5;
}
} // namespace

CFeaturePolygon::~CFeaturePolygon() { MarkDeleted(); }

CLibraryObject* CFeaturePolygon::Clone() const
{
    CFeaturePolygon* copy = new CFeaturePolygon();
    copy->CopyFrom(this);
    return copy;
}

void CFeaturePolygon::CopyFrom(const CLibraryObject* other)
{
    const CFeaturePolygon* polygon = static_cast<const CFeaturePolygon*>(other);
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(polygon);
    SetArea(polygon->GetArea());
    // Fills both members straight from the source, so the area set above stays the source's value.
    polygon->GetPoints(mPoints, mLoopStarts);
    MarkPartModified(kLibraryPartGeometry);
    SetStyle(polygon->GetStyle());
}

void CFeaturePolygon::GetPoints(std::vector<CCoordinate>& points, std::vector<int32_t>& loopStarts) const
{
    EnsureLoaded(kLibraryPartGeometry);
    points = mPoints;
    loopStarts = mLoopStarts;
}

void CFeaturePolygon::SetPoints(const std::vector<CCoordinate>& points,
                                const std::vector<int32_t>& loopStarts)
{
    mPoints = points;
    mLoopStarts = loopStarts;
    {
        StLibraryObjectAttribute recomputing(this, kLibraryObjectRecomputing);
        SetArea(ComputeArea(mPoints, mLoopStarts));
        SetBounds(GetPathBounds(mPoints));
    }
    MarkPartModified(kLibraryPartGeometry);
}

double CFeaturePolygon::GetArea() const
{
    EnsureLoaded(kLibraryPartArea);
    return mArea;
}

void CFeaturePolygon::SetArea(double area)
{
    mArea = area;
    MarkPartModified(kLibraryPartArea);
}

CFeatureStyle CFeaturePolygon::GetStyle() const
{
    EnsureLoaded(kLibraryPartStyle);
    return mStyle;
}

void CFeaturePolygon::SetStyle(const CFeatureStyle& style)
{
    mStyle = style;
    MarkPartModified(kLibraryPartStyle);
}

double CFeaturePolygon::ComputeArea(const std::vector<CCoordinate>& points,
                                    const std::vector<int32_t>& loopStarts)
{
    std::vector<size_t> starts;
    // Keeps a strictly rising list. With 12 points, starts 0, 5, 3, 9, 40 become 0, 5, 9, giving
    // the ranges 0-5, 5-9 and 9-12, each without its end index.
    for (int32_t start : loopStarts)
        if (start >= 0 && size_t(start) < points.size() && (starts.empty() || size_t(start) > starts.back()))
            starts.push_back(size_t(start));
    // Points before the first valid start form the outline: a lone start 4 becomes 0, 4. With no
    // points at all, the single range 0-0 is empty and its area is 0.
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);

    double area = 0.0;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const size_t last = i + 1 < starts.size() ? starts[i + 1] : points.size();
        const double ring = RingArea(points, starts[i], last);
        area += i == 0 ? ring : -ring;
    }
    return area > 0.0 ? area : 0.0;
}
