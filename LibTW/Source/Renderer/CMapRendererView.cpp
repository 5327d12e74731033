#include "CMapRendererView.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CProjection.h"
#include "CSceneImage.h"
#include "CTileServer.h"

#include <cmath>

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

std::vector<NPoint> CoordinatesToViewPoints(const CMapRenderer* renderer, const CSceneView* view,
                                            const std::vector<CCoordinate>& coordinates, int32_t level,
                                            float tolerance)
{
    std::vector<NPoint> points;
    if (coordinates.empty())
        return points;
    // The map layer view and the view differ by a translation only: one
    // offset serves every point.
    const CProjection& projection = renderer->GetTileServer()->GetProjection(renderer->ResolveZoom(level));
    // Without a view the points stay in the map layer view's coordinates.
    const NPoint offset =
        view != nullptr ? CSceneView::ConvertPoint(NPoint(), renderer->GetMapLayerView(), view) : NPoint();
    auto convert = [&](const CCoordinate& coordinate) { return projection.Project(coordinate) + offset; };
    points.reserve(coordinates.size());
    if (std::fabs(tolerance) < 1.0e-9f)
    {
        for (const CCoordinate& coordinate : coordinates)
            points.push_back(convert(coordinate));
        return points;
    }

    const float limit = tolerance * tolerance;
    NPoint last = convert(coordinates.front());
    points.push_back(last);
    for (size_t i = 0; i < coordinates.size(); i++)
    {
        NPoint point = convert(coordinates[i]);
        const float dx = point.x - last.x;
        const float dy = point.y - last.y;
        if (dx * dx + dy * dy > limit || i + 1 == coordinates.size())
        {
            points.push_back(point);
            last = point;
        }
    }
    return points;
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
    if (holder != nullptr && holder != image)
        holder->Release();
    holder = image;
    return image != nullptr ? image->GetBounds() : NRectangle();
}
