/*
 * Gives renderer views their coordinate conversions by handing each call to the renderer, with
 * either the view itself or its parent as the frame of reference. Lists of coordinates go through
 * a shared projection and offset instead, so the view's place is looked up once per list and not
 * once per point. The two remaining helpers deal with images: one adds a child view that shows an
 * image, the other swaps the image a view shows.
 */
#include "CMapRendererView.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CProjection.h"
#include "CSceneImage.h"
#include "CTileServer.h"

#include <cmath>

// The base class needs the scene at once, so the renderer must already answer with its map view
// when a layer is made.
CMapRendererView::CMapRendererView(CMapRenderer* renderer)
    : CSceneView(renderer->GetMapView()->GetScene()), mRenderer(renderer)
{
}

CMapRendererView::~CMapRendererView() = default;

CMapView* CMapRendererView::GetMapView() const { return mRenderer->GetMapView(); }

NPoint CMapRendererView::CoordinateToPoint(const CCoordinate& coordinate, int32_t level) const
{
    return mRenderer->CoordinateToPoint(coordinate, this, level);
}

NRectangle CMapRendererView::CoordinateRectToViewRect(const CCoordinateRect& rect, int32_t level) const
{
    return mRenderer->CoordinateRectToViewRect(rect, this, level);
}

CCoordinate CMapRendererView::PointToCoordinate(const NPoint& point, int32_t level) const
{
    return mRenderer->PointToCoordinate(point, this, level);
}

CCoordinateRect CMapRendererView::ViewRectToCoordinateRect(const NRectangle& rect, int32_t level) const
{
    return mRenderer->ViewRectToCoordinateRect(rect, this, level);
}

NPoint CMapRendererView::CoordinateToParentPoint(const CCoordinate& coordinate, int32_t level) const
{
    return mRenderer->CoordinateToPoint(coordinate, GetParent(), level);
}

NRectangle CMapRendererView::CoordinateRectToParentRect(const CCoordinateRect& rect, int32_t level) const
{
    return mRenderer->CoordinateRectToViewRect(rect, GetParent(), level);
}

std::vector<NPoint> CMapRendererView::CoordinatesToPoints(const std::vector<CCoordinate>& coordinates,
                                                          int32_t level, float tolerance) const
{
    return CoordinatesToViewPoints(mRenderer, GetParent(), coordinates, level, tolerance);
}

// The offset is where the map layer view's origin falls in the view. If that is (-300, -200), the
// plane point (1000, 500) becomes (700, 300). It goes stale once either view moves, so fetch it
// anew for each conversion.
const CProjection& GetViewProjection(const CMapRenderer* renderer, const CSceneView* view, int32_t level,
                                     NPoint& offset)
{
    offset =
        view != nullptr ? CSceneView::ConvertPoint(NPoint(), renderer->GetMapLayerView(), view) : NPoint();
    return renderer->GetTileServer()->GetProjection(renderer->ResolveZoom(level));
}

std::vector<NPoint> CoordinatesToViewPoints(const CMapRenderer* renderer, const CSceneView* view,
                                            const std::vector<CCoordinate>& coordinates, int32_t level,
                                            float tolerance)
{
    return CoordinatesToViewPoints(
        renderer, view, coordinates.size(),
        [&](const auto& give)
        {
            for (const CCoordinate& coordinate : coordinates)
                give(coordinate);
        },
        level, tolerance);
}

CSceneView* CMapRendererView::AddChildView(CSceneImage* image, CSceneCacheMode mode)
{
    auto* view = new CSceneView(GetScene());
    AddSubview(view);
    view->SetImage(image);
    view->SetCacheMode(mode);
    return view;
}

NRectangle SetViewImage(CSceneView* view, CSceneImage*& holder, CSceneImage* image)
{
    if (view != nullptr)
        view->SetImage(image);
    // The old image is released only after the view has its new one. Setting the held image again
    // releases nothing, as that could drop the image still on show.
    if (holder != nullptr && holder != image)
        holder->Release();
    holder = image;
    return image != nullptr ? image->GetBounds() : NRectangle();
}
