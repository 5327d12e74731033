#include "CMapRendererView.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CSceneImage.h"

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
    std::vector<NPoint> points;
    if (coordinates.empty())
        return points;
    points.reserve(coordinates.size());
    if (std::fabs(tolerance) < 1.0e-9f)
    {
        for (const CCoordinate& coordinate : coordinates)
            points.push_back(CoordinateToParentPoint(coordinate, level));
        return points;
    }

    const float limit = tolerance * tolerance;
    NPoint last = CoordinateToParentPoint(coordinates.front(), level);
    points.push_back(last);
    for (size_t i = 0; i < coordinates.size(); i++)
    {
        NPoint point = CoordinateToParentPoint(coordinates[i], level);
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
