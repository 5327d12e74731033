/*
 * Turns clicks and dragged boxes into zoom steps of the map view. The decision falls on mouse-up:
 * IsZoomOutGesture picks the direction, and when zooming in, the size of the drag rectangle picks
 * the number of steps. During the drag Draw darkens the surroundings of the box, and UpdateHover
 * chooses the cursor from the gesture and the map view's flags, again after each zoom message.
 */
#include "CRToolZoom.h"

#include "CCanvas.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "StCanvasState.h"

CRToolZoom::CRToolZoom(CMapRenderer* renderer) : CRTool(renderer, kMapToolZoom)
{
    SetAttributes(kCRToolInvalidateOnDrag | kCRToolHoverOnModifiers);
    GetMapView()->AddListener(this);
}

CRToolZoom::~CRToolZoom() { RemoveAllBroadcasters(); }

bool CRToolZoom::IsEnabled() const { return GetMapView()->IsSet(kMapViewCanZoom); }

bool CRToolZoom::IsZoomOutGesture() const
{
    return (GetKeyboardModifiers() & kCSModifierControl) != 0 || (GetMouseButtons() & kCSMouseRight) != 0;
}

void CRToolZoom::UpdateHover()
{
    const uint32_t caps = GetMapView()->GetFlags();
    if (IsZoomOutGesture())
        SetCursor((caps & kMapViewCanZoomOut) != 0 ? kCSCursorZoomOut : kCSCursorZoomStop);
    else
        SetCursor((caps & kMapViewCanZoomIn) != 0 ? kCSCursorZoomIn : kCSCursorZoomStop);
}

NRectangle CRToolZoom::GetVisibleRect() const
{
    const NRectangle bounds = GetMapView()->GetViewBounds();
    return NRectangle(ConvertPoint(bounds.origin, nullptr, this), bounds.size);
}

void CRToolZoom::Draw(CCanvas& canvas)
{
    const NRectangle box = GetDragRect();
    if (!IsDragging() || box.size.IsZero())
        return;
    const NRectangle visible = GetVisibleRect();
    canvas.SetLineWidth(2.0f);
    canvas.SetStrokeColor(NColor(1.0f, 1.0f, 1.0f, 0.9f));
    canvas.SetFillColor(NColor(0.0f, 0.0f, 0.0f, 0.3f));
    {
        // Everything outside the box darkens.
        StCanvasState state(canvas);
        canvas.BeginPath();
        canvas.AddRect(visible);
        // Two nested rectangles in one path leave a hole where the box is only under the even-odd
        // rule.
        canvas.AddRect(box.GetNormalized());
        canvas.ClipToPath(true, kCCanvasClipIntersect);
        canvas.FillRect(visible);
    }
    // Drawn once the clip is undone; inside it only the outer half of the line would show.
    canvas.StrokeRect(box.GetNormalized());
}

NStatus CRToolZoom::OnMouseUp(const CSceneEvent& event)
{
    CMapView* mapView = GetMapView();
    const NRectangle box = GetDragRect().GetNormalized();
    // Converted once before any step, since each zoom changes which coordinate a point stands for.
    const CCoordinate centre = PointToCoordinate(box.GetCenter());
    const NRectangle view = mapView->GetViewBounds();
    float s = box.size.width;
    float limit = view.size.width;
    if (view.size.height < view.size.width)
    {
        s = box.size.height;
        limit = view.size.height;
    }
    // The gesture is tested first, so a box dragged with control held zooms out one step whatever
    // its size.
    if (IsZoomOutGesture())
        mapView->ZoomOut(&centre);
    else if (s <= 2.0f)
        mapView->ZoomIn(&centre);
    else
        // A box a quarter of the view's shorter side zooms in two levels;
        // the zoom stops at the deepest level.
        while (2.0f * s <= limit && mapView->GetZoom() < kMapViewMaxZoom)
        {
            // With a limit of 600, a box side of 150 steps at 150 and at 300, then stops at 600; a
            // side of 400 gives no step, as 800 exceeds the limit.
            mapView->ZoomIn(&centre);
            s *= 2.0f;
        }
    return CRTool::OnMouseUp(event);
}

void CRToolZoom::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewZoom)
        UpdateHover();
}
