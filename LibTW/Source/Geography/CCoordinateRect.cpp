/*
 * Grows, shrinks, tests and combines rectangles held as a top-left and a bottom-right coordinate.
 * Inset and Include move the corners directly, while the other methods work on the plane rectangle
 * from GetRectangle, with longitude as x and latitude as y. The top-left corner holds the largest
 * latitude and the smallest longitude.
 */
#include "CCoordinateRect.h"

#include <algorithm>

namespace
{
// Plane rectangle helpers with the model's rules: a rectangle is empty when
// both its width and height lie within 1e-9 of zero.
bool IsEmptyPlane(const NRectangle64& r)
{
    // A rectangle 5 wide and 0 high is not empty, so lines still count in unions and
    // intersections.
    return std::fabs(r.size.width) < 1.0e-9 && std::fabs(r.size.height) < 1.0e-9;
}

NRectangle64 FromEdges(double minX, double minY, double maxX, double maxY)
{
    return NRectangle64(minX, minY, maxX - minX, maxY - minY);
}

NRectangle64 UnionPlane(const NRectangle64& a, const NRectangle64& b)
{
    // Without this, an empty rectangle at 0 would stretch a span of 10 to 20 into 0 to 20.
    if (IsEmptyPlane(a))
        return b;
    if (IsEmptyPlane(b))
        return a;
    return FromEdges(std::min(a.GetMinX(), b.GetMinX()), std::min(a.GetMinY(), b.GetMinY()),
                     std::max(a.GetMaxX(), b.GetMaxX()), std::max(a.GetMaxY(), b.GetMaxY()));
}

NRectangle64 IntersectPlane(const NRectangle64& a, const NRectangle64& b)
{
    // Strict comparisons let touching edges meet: 0 to 10 and 10 to 20 share x = 10 with width 0.
    if (IsEmptyPlane(a) || IsEmptyPlane(b) || a.GetMaxX() < b.GetMinX() || a.GetMinX() > b.GetMaxX() ||
        a.GetMaxY() < b.GetMinY() || a.GetMinY() > b.GetMaxY())
        return NRectangle64();
    return FromEdges(std::max(a.GetMinX(), b.GetMinX()), std::max(a.GetMinY(), b.GetMinY()),
                     std::min(a.GetMaxX(), b.GetMaxX()), std::min(a.GetMaxY(), b.GetMaxY()));
}
} // namespace

void CCoordinateRect::Inset(double latitudeAmount, double longitudeAmount)
{
    // Each side moves by the full amount: latitudes 50 and 40 inset by 2 become 48 and 42.
    // Negative amounts enlarge.
    mTopLeft.SetLatitude(mTopLeft.GetLatitude() - latitudeAmount);
    mBottomRight.SetLatitude(mBottomRight.GetLatitude() + latitudeAmount);
    mTopLeft.SetLongitude(mTopLeft.GetLongitude() + longitudeAmount);
    mBottomRight.SetLongitude(mBottomRight.GetLongitude() - longitudeAmount);
}

void CCoordinateRect::Include(const CCoordinate& c)
{
    // An unset corner takes the coordinate whole, as its zeros would otherwise enter the minimum
    // and maximum.
    if (mTopLeft.IsSet())
    {
        mTopLeft.SetLongitude(std::min(mTopLeft.GetLongitude(), c.GetLongitude()));
        mTopLeft.SetLatitude(std::max(mTopLeft.GetLatitude(), c.GetLatitude()));
    }
    else
        mTopLeft = c;

    if (!mBottomRight.IsSet())
        mBottomRight = c;
    else
    {
        mBottomRight.SetLongitude(std::max(mBottomRight.GetLongitude(), c.GetLongitude()));
        mBottomRight.SetLatitude(std::min(mBottomRight.GetLatitude(), c.GetLatitude()));
    }
}

bool CCoordinateRect::ContainsCoordinate(const CCoordinate& c) const
{
    NRectangle64 r = GetRectangle();
    return r.GetMinX() <= c.GetLongitude() && c.GetLongitude() <= r.GetMaxX() &&
           r.GetMinY() <= c.GetLatitude() && c.GetLatitude() <= r.GetMaxY();
}

CCoordinateRect CCoordinateRect::Union(const CCoordinateRect& other) const
{
    return CCoordinateRect(UnionPlane(GetRectangle(), other.GetRectangle()));
}

CCoordinateRect CCoordinateRect::Intersection(const CCoordinateRect& other) const
{
    return CCoordinateRect(IntersectPlane(GetRectangle(), other.GetRectangle()));
}
