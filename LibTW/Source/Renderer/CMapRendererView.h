// The base of every layer, content view and tool of the map renderer: a scene
// view on the map view's scene that knows its renderer and converts between
// coordinates and pixels, in its own coordinates or its parent's. A level of
// -2 stands for the map view's current zoom. It overrides no handler: a
// renderer view that adds nothing behaves as a plain scene view.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CProjection.h"
#include "CSceneLayer.h"
#include "CSceneView.h"
#include "NPoint.h"
#include "NRectangle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class CMapRenderer;
class CMapView;
class CSceneImage;

// The zoom level that stands for the map view's current one.
inline constexpr int32_t kMapZoomCurrent = -2;

// The fade of the renderer views: ease in and out over 0.7 s.
inline constexpr int32_t kMapViewFadeCurve = 3;
inline constexpr double kMapViewFadeDuration = 0.7;

class CMapRendererView : public CSceneView
{
public:
    explicit CMapRendererView(CMapRenderer* renderer);
    ~CMapRendererView() override;

    CMapRenderer* GetRenderer() const { return mRenderer; }
    CMapView* GetMapView() const;

    // In this view's coordinates.
    NPoint CoordinateToPoint(const CCoordinate& coordinate, int32_t level = kMapZoomCurrent) const;
    NRectangle CoordinateRectToViewRect(const CCoordinateRect& rect, int32_t level = kMapZoomCurrent) const;
    CCoordinate PointToCoordinate(const NPoint& point, int32_t level = kMapZoomCurrent) const;
    CCoordinateRect ViewRectToCoordinateRect(const NRectangle& rect, int32_t level = kMapZoomCurrent) const;

    // In the parent's coordinates (the scene's when there is no parent).
    NPoint CoordinateToParentPoint(const CCoordinate& coordinate, int32_t level = kMapZoomCurrent) const;
    NRectangle CoordinateRectToParentRect(const CCoordinateRect& rect, int32_t level = kMapZoomCurrent) const;

    // Points in the parent's coordinates. With a zero tolerance every
    // coordinate; otherwise the first, then each one farther than the
    // tolerance from the last kept one, and always the last (so a single
    // coordinate comes out twice).
    std::vector<NPoint> CoordinatesToPoints(const std::vector<CCoordinate>& coordinates, int32_t level,
                                            float tolerance) const;

    // A plain view on the same scene added on top, with the image and cache
    // mode; owned by this view.
    CSceneView* AddChildView(CSceneImage* image, CSceneCacheMode mode = kCSCacheNone);

private:
    CMapRenderer* mRenderer;
};

// CMapRendererView::CoordinatesToPoints for any view of the renderer's
// scene: the points in that view's coordinates (the map layer view's for
// none).
std::vector<NPoint> CoordinatesToViewPoints(const CMapRenderer* renderer, const CSceneView* view,
                                            const std::vector<CCoordinate>& coordinates, int32_t level,
                                            float tolerance);

// The projection of a level and the offset that takes its plane's points to
// the view's coordinates (the map layer view's for none): the two differ by a
// translation only.
const CProjection& GetViewProjection(const CMapRenderer* renderer, const CSceneView* view, int32_t level,
                                     NPoint& offset);

// A bound on how far apart two coordinates of a Mercator plane project: the
// plane's pixels per radian, rounded up, with the largest secant of the
// latitudes between them, plus the most each projected point is off its
// exact value (in float arithmetic, about 3e-7 of the plane's size and 6e-8
// of the offset; the slack takes 4e-7 of all). Near points are dropped on
// it without projecting them; it is no use where the slack nears the
// tolerance (at the highest zooms).
inline double GetSecantBound(double latitude)
{
    constexpr double kBand = 0.01, kMaxLatitude = 85.06, kRadians = 0.017453292519943295;
    return 1.0 / std::cos(std::min(std::fabs(latitude) + kBand, kMaxLatitude) * kRadians);
}

// CoordinatesToViewPoints over coordinates that are not in one list: visit
// is called with a function to give each of the count coordinates to, in
// order. Each is projected and reduced as it comes, so no list of the
// coordinates is made. A coordinate that surely lies within the tolerance
// of the last kept point (GetSecantBound) is dropped unprojected; the
// points kept are those that projecting every coordinate keeps.
template <typename Visit>
std::vector<NPoint> CoordinatesToViewPoints(const CMapRenderer* renderer, const CSceneView* view,
                                            size_t count, const Visit& visit, int32_t level, float tolerance)
{
    std::vector<NPoint> points;
    if (count == 0)
        return points;
    NPoint offset;
    const CProjection& projection = GetViewProjection(renderer, view, level, offset);
    auto project = [&projection, offset](const CCoordinate& coordinate)
    { return projection.Project(coordinate) + offset; };
    points.reserve(count);
    if (std::fabs(tolerance) < 1.0e-9f)
    {
        visit([&](const CCoordinate& coordinate) { points.push_back(project(coordinate)); });
        return points;
    }

    const float limit = tolerance * tolerance;
    const double width = std::fabs(double(projection.GetSize().width));
    const double height = std::fabs(double(projection.GetSize().height));
    constexpr double kRadians = 0.017453292519943295, kLeastTurn = 6.28;
    const double perX = width / kLeastTurn * kRadians, perY = height / kLeastTurn * kRadians;
    const double slack =
        2.0 *
        (4.0e-7 * (width + height + std::fabs(double(offset.x)) + std::fabs(double(offset.y))) + 1.0e-4);
    const double safe = double(limit) * 0.999;
    const bool bounded = projection.GetKind() == kProjectionMercator && width >= 1.0e-9 && height >= 1.0e-9 &&
                         slack < 0.5 * double(std::fabs(tolerance));

    // The first point is kept, then each farther than the tolerance from
    // the last kept one, and the last one always (again, when it is also
    // the first).
    NPoint last, current;
    CCoordinate lastKept, skipped;
    double secant = 0.0;
    bool started = false, kept = false, projected = false;
    visit(
        [&](const CCoordinate& coordinate)
        {
            if (!started)
            {
                current = last = project(coordinate);
                points.push_back(last);
                lastKept = coordinate;
                secant = GetSecantBound(coordinate.GetLatitude());
                started = projected = true;
                return;
            }
            if (bounded)
            {
                const double latitude = coordinate.GetLatitude(), from = lastKept.GetLatitude();
                if (std::fabs(latitude) <= std::fabs(from) + 0.01)
                {
                    const double x =
                        std::fabs(coordinate.GetLongitude() - lastKept.GetLongitude()) * perX + slack;
                    const double y = std::fabs(latitude - from) * secant * perY + slack;
                    if (x * x + y * y < safe)
                    {
                        kept = projected = false;
                        skipped = coordinate;
                        return;
                    }
                }
            }
            current = project(coordinate);
            projected = true;
            const float dx = current.x - last.x;
            const float dy = current.y - last.y;
            kept = dx * dx + dy * dy > limit;
            if (kept)
            {
                points.push_back(current);
                last = current;
                lastKept = coordinate;
                secant = GetSecantBound(coordinate.GetLatitude());
            }
        });
    if (started && !kept)
        points.push_back(projected ? current : project(skipped));
    return points;
}

// Gives the view the image, releases what the holder held and stores the
// image there (the holder takes over the caller's reference); the image's
// bounds, or the zero rectangle for none.
NRectangle SetViewImage(CSceneView* view, CSceneImage*& holder, CSceneImage* image);
