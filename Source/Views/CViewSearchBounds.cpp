/*
 * Lightens the map outside a circular search area and outlines the circle. Draw asks GetCircleRect
 * for the area anew at each paint, so nothing is cached and DoMessage just invalidates the view
 * when the map changes, and only while it is visible. An empty rectangle is the sign for nothing
 * to draw.
 */
#include "CViewSearchBounds.h"

#include "CCanvas.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CModelSearchResults.h"
#include "StCanvasState.h"

#include <cmath>

namespace
{
const NColor kBoundsStroke(0.0f, 0.0f, 0.0f, 0.3f);
const NColor kBoundsFill(1.0f, 1.0f, 1.0f, 0.4f);
} // namespace

CViewSearchBounds::CViewSearchBounds(CMapWidget* mapWidget, CModelSearchResults* model)
    : CSceneView(mapWidget->GetScene()), mMapView(mapWidget->GetMapView()), mModel(model)
{
    SetVisible(false);
    SetLayout(kCSLayoutFill);
    mMapView->AddListener(this);
}

CViewSearchBounds::~CViewSearchBounds() = default;

NRectangle CViewSearchBounds::GetCircleRect() const
{
    const CCoordinateRect area = mModel->GetQuery()->GetArea();
    if (area.IsEmpty())
        return NRectangle();
    const NRectangle bounds = GetBounds();
    NRectangle rect = mMapView->CoordinateRectToViewRect(area);
    const NPoint centre = mMapView->CoordinateToPoint(mMapView->GetCentre());
    // Shifts the map's own coordinates so that its centre falls on this view's centre: with a view
    // 400 wide and the map centre at x 250, the rectangle moves by 200 - 250 = -50.
    rect.origin.x += bounds.size.width / 2.0f - centre.x;
    rect.origin.y += bounds.size.height / 2.0f - centre.y;
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
        !std::isfinite(rect.size.height))
        return NRectangle();
    return rect;
}

bool CViewSearchBounds::CoversView(const NRectangle& circleRect, const NRectangle& view)
{
    const float r = std::abs(circleRect.size.width) / 2.0f;
    // Half the side of the square inscribed in the circle: radius 100 gives 70.7. The test is
    // stricter than the circle itself, so a view inside the circle but not inside the square is
    // still painted.
    const float half = r / std::sqrt(2.0f);
    const float cx = circleRect.GetMidX(), cy = circleRect.GetMidY();
    return cx - half <= view.origin.x && cy - half <= view.origin.y &&
           cx + half >= view.origin.x + view.size.width && cy + half >= view.origin.y + view.size.height;
}

void CViewSearchBounds::Draw(CCanvas& canvas)
{
    const NRectangle bounds = GetBounds();
    const NRectangle view(0.0f, 0.0f, bounds.size.width, bounds.size.height);
    const NRectangle area = GetCircleRect();
    const float r = std::abs(area.size.width) / 2.0f;
    if (r <= 0.0f || CoversView(area, view))
        return;
    const NPoint centre(area.GetMidX(), area.GetMidY());

    canvas.SetLineWidth(1.0f);
    canvas.SetStrokeColor(kBoundsStroke);
    canvas.SetFillColor(kBoundsFill);
    {
        // The clip lives only in this block; left in force, it would cut off the inner half of the
        // outline stroked below.
        StCanvasState state(canvas);
        canvas.BeginPath();
        canvas.AddRect(view);
        canvas.AddCircle(centre, r);
        canvas.ClipToPath(true, kCCanvasClipIntersect);
        canvas.FillRect(view);
    }
    canvas.BeginPath();
    canvas.AddCircle(centre, r);
    canvas.StrokePath();
}

void CViewSearchBounds::DoMessage(NBroadcastMsg message, void*)
{
    if (IsVisible() && (message == kMsgMapViewVisible || message == kMsgMapViewBounds))
        Invalidate();
}
