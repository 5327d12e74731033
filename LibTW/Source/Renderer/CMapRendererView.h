// The base of every layer, content view and tool of the map renderer: a scene
// view on the map view's scene that knows its renderer and converts between
// coordinates and pixels, in its own coordinates or its parent's. A level of
// -2 stands for the map view's current zoom. It overrides no handler: a
// renderer view that adds nothing behaves as a plain scene view.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CSceneLayer.h"
#include "CSceneView.h"
#include "NPoint.h"
#include "NRectangle.h"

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

// Gives the view the image, releases what the holder held and stores the
// image there (the holder takes over the caller's reference); the image's
// bounds, or the zero rectangle for none.
NRectangle SetViewImage(CSceneView* view, CSceneImage*& holder, CSceneImage* image);
