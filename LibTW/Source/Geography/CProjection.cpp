/*
 * Maps coordinates to plane points and back in three steps: to Mercator units in radians, shifted
 * so that the north-west corner is zero, then scaled from the world's extent to the plane size.
 * The rectangle methods put two opposite corners through the point methods.
 */
#include "CProjection.h"

#include <algorithm>
#include <cmath>

namespace
{
// At this latitude the projected world is as high as it is wide; towards the poles the projected y
// grows without bound, so Project clamps to it.
constexpr double kMaxLatitude = 85.05112877980659;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

double ASinH(double v) { return std::log(v + std::sqrt(v * v + 1.0)); }
} // namespace

// The cached values depend on nothing but constants, so they are computed at
// once: projections are shared by tile-render threads, and a cache filled on
// first use would be written while others read it.
CProjection::CProjection(int32_t kind, const NSize& size) : mKind(kind), mSize(size) { PrepareCache(); }

void CProjection::PrepareCache() const
{
    // The constructor has already made this non-zero, so later calls return here without writing.
    if (mOffsetX != 0.0)
        return;
    mTopY = ASinH(std::tan(kMaxLatitude * kDegreesToRadians));
    mWorldWidth = float(2.0 * 3.141592653589793);
    mWorldHeight = float(2.0 * mTopY);
    mInverseWorldWidth = float(1.0 / (2.0 * 3.141592653589793));
    mInverseWorldHeight = float(1.0 / double(mWorldHeight));
    mOffsetX = -3.141592653589793;
}

NPoint CProjection::Project(const CCoordinate& c) const
{
    if (mKind != kProjectionMercator)
        return NPoint();

    double latitude = c.GetLatitude() > -kMaxLatitude ? c.GetLatitude() : -kMaxLatitude;
    latitude = std::min(latitude, kMaxLatitude);
    float x = float(c.GetLongitude() * kDegreesToRadians);
    float y = float(ASinH(std::tan(latitude * kDegreesToRadians)));
    // Without a plane width the result is in bare Mercator units: radians, with y growing
    // northwards and the origin at 0, 0.
    if (std::fabs(double(mSize.width)) < 1.0e-9)
        return NPoint(x, y);

    PrepareCache();
    x = float(x - mOffsetX);
    y = float(mTopY - y);
    const float scaleX = mInverseWorldWidth * mSize.width;
    const float scaleY = mInverseWorldHeight * mSize.height;
    return NPoint(x * scaleX, y * scaleY);
}

CCoordinate CProjection::Unproject(const NPoint& p) const
{
    // Without a plane size there is no inverse to take.
    if (mKind != kProjectionMercator || std::fabs(double(mSize.width)) < 1.0e-9 ||
        std::fabs(double(mSize.height)) < 1.0e-9)
        return CCoordinate();

    PrepareCache();
    float x = p.x / mSize.width * mWorldWidth;
    float y = p.y / mSize.height * mWorldHeight;
    x = float(x + mOffsetX);
    y = float(mTopY - y);
    // atan(sinh(y)) is the inverse of the ASinH(tan(latitude)) used in Project.
    return CCoordinate(std::atan(std::sinh(double(y))) * kRadiansToDegrees, double(x) * kRadiansToDegrees,
                       0.0);
}

NRectangle CProjection::ProjectRect(const CCoordinateRect& r) const
{
    const NPoint p = Project(r.GetTopLeft());
    const NPoint q = Project(r.GetBottomRight());
    return NRectangle(p.x, p.y, q.x - p.x, q.y - p.y);
}

CCoordinateRect CProjection::UnprojectRect(const NRectangle& r) const
{
    return CCoordinateRect(Unproject(NPoint(r.origin.x, r.origin.y)),
                           Unproject(NPoint(r.origin.x + r.size.width, r.origin.y + r.size.height)));
}
