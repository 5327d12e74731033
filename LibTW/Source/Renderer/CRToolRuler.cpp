/*
 * Measures a polyline laid by clicks and paints it over the map. Mouse releases append points and
 * pointer moves rewrite the last one; both ask for a repaint, in which Draw turns the stored
 * coordinates into view points. Each point keeps the length of the leg that leads to it, so the
 * total is a plain sum and a change of units needs only new text. An empty list is the idle state;
 * from the first click on, the list holds at least two points, the last being the moving end.
 */
#include "CRToolRuler.h"

#include "CCanvas.h"
#include "CCanvasShadow.h"
#include "CCanvasTextStyle.h"
#include "CMapView.h"
#include "CSceneEvent.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "RendererGeometry.h"

#include <cmath>

namespace
{
const NColor kRulerGreen(0.0f, 0.8f, 0.0f, 1.0f);
const NColor kRulerWhite(1.0f, 1.0f, 1.0f, 1.0f);
const CCanvasShadow kRulerShadow{2.0f, NColor(0.0f, 0.0f, 0.0f, 0.25f), 0.0f, 2.0f};
constexpr float kRulerLineWidth = 3.0f;
constexpr float kRulerMarkRadius = 5.0f;
constexpr float kRulerBoxOutline = 2.0f;
constexpr float kRulerBoxRadius = 4.0f;
// Both paddings are totals for two sides: around centred text, 10 leaves 5 left and right, and 6
// leaves 3 above and below.
constexpr float kRulerBoxPadWidth = 10.0f;
constexpr float kRulerBoxPadHeight = 6.0f;
// Legs shorter than this on screen get no label and no end mark.
constexpr float kRulerMinLabelledLeg = 50.0f;
// The total is shown from this length on.
constexpr double kRulerMinTotal = 100.0;

CCanvasTextStyle RulerTextStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 2;
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateNone;
    return style;
}
} // namespace

CRToolRuler::CRToolRuler(CMapRenderer* renderer) : CRTool(renderer, kMapToolRuler)
{
    SetCursor(kCSCursorCrosshair);
    SetAttributes(kCRToolInvalidateOnDrag);
    CUnitConverter::GetShared()->AddListener(this);
}

CRToolRuler::~CRToolRuler() = default;

NStatus CRToolRuler::OnMouseUp(const CSceneEvent& event)
{
    // The first click of a double click has already added its point when this release arrives;
    // clearing drops it with the rest.
    if (event.GetMouseClicks() == 2)
        Clear();
    else
    {
        // The first click fixes the start and begins the moving end; later
        // clicks fix the moving end where it is and begin a new one there.
        if (mPoints.empty())
            AddRulerPoint(event.GetMouseLocation());
        // On an empty list this is the second append at the same place, giving two equal points
        // and a leg of 0. On a list of 3 points it makes 4.
        AddRulerPoint(event.GetMouseLocation());
    }
    return CRTool::OnMouseUp(event);
}

NStatus CRToolRuler::OnMouseMoved(const CSceneEvent& event)
{
    UpdateRuler(event);
    return CRTool::OnMouseMoved(event);
}

NStatus CRToolRuler::OnMouseDragged(const CSceneEvent& event)
{
    UpdateRuler(event);
    return CRTool::OnMouseDragged(event);
}

void CRToolRuler::Deactivate()
{
    Clear();
    CRTool::Deactivate();
}

void CRToolRuler::AddRulerPoint(const NPoint& point)
{
    RulerPoint entry;
    entry.coordinate = PointToCoordinate(point);
    // back() needs a non-empty list, so the first point keeps its default leg of 0.
    if (!mPoints.empty())
        entry.legDistance = GetCoordinateDistance(mPoints.back().coordinate, entry.coordinate);
    mPoints.push_back(entry);
    Invalidate();
}

void CRToolRuler::Clear()
{
    mPoints.clear();
    SetStatusText(NString());
    Invalidate();
}

double CRToolRuler::GetTotalDistance() const
{
    double total = 0.0;
    for (const RulerPoint& point : mPoints)
        total += point.legDistance;
    return total;
}

void CRToolRuler::UpdateRuler(const CSceneEvent& event)
{
    // The leg is measured from the last point but one, so two points must exist.
    if (mPoints.size() < 2)
        return;
    RulerPoint& end = mPoints.back();
    end.coordinate = PointToCoordinate(event.GetMouseLocation());
    // Only the last leg changes with the pointer; the fixed legs keep their stored lengths.
    end.legDistance = GetCoordinateDistance(mPoints[mPoints.size() - 2].coordinate, end.coordinate);
    ShowTotal();
}

void CRToolRuler::ShowTotal()
{
    const double total = GetTotalDistance();
    // The text is written on every update, so it also goes away when the end is moved back: 120 m
    // is shown, 99 m gives an empty text.
    SetStatusText(total >= kRulerMinTotal ? CUnitConverter::GetShared()->FormatDistance(total) : NString());
    Invalidate();
}

void CRToolRuler::DoMessage(NBroadcastMsg message, void* param)
{
    (void)param;
    if (message == kMsgUnitConverterChanged && mPoints.size() >= 2)
        ShowTotal();
}

void CRToolRuler::Draw(CCanvas& canvas)
{
    if (mPoints.size() < 2)
        return;
    std::vector<NPoint> points;
    points.reserve(mPoints.size());
    // Converting on each paint keeps the ruler on its places when the map pans or zooms. Index i
    // here matches mPoints[i], which the labels below rely on.
    for (const RulerPoint& point : mPoints)
        points.push_back(CoordinateToPoint(point.coordinate));

    canvas.SetShadow(kRulerShadow);
    canvas.SetLineWidth(kRulerLineWidth);
    canvas.SetStrokeColor(kRulerGreen);
    canvas.BeginPath();
    canvas.AddLines(points);
    canvas.StrokePath();

    canvas.SetFillColor(kRulerGreen);
    canvas.BeginPath();
    canvas.AddCircle(points.front(), kRulerMarkRadius);
    canvas.FillPath();

    const CCanvasTextStyle style = RulerTextStyle();
    const CUnitConverter* converter = CUnitConverter::GetShared();
    for (size_t i = 1; i < points.size(); i++)
    {
        const NPoint a = points[i - 1];
        const NPoint b = points[i];
        // This is a distance in the view, not in metres. A short leg still has its line, and gains
        // its label and mark once zooming in stretches it to 50.
        if (std::hypot(b.x - a.x, b.y - a.y) < kRulerMinLabelledLeg)
            continue;
        const NString label = converter->FormatDistance(mPoints[i].legDistance);
        const NSize text = canvas.MeasureText(label, style);
        const float width = text.width + kRulerBoxPadWidth;
        const float height = text.height + kRulerBoxPadHeight;
        // The box is centred on the leg's middle. For a = (100, 100), b = (200, 100) and a text of
        // 40 x 14, the box is 50 x 20 with its origin at (125, 90).
        const NRectangle box = RectToWholePixels(
            NRectangle(0.5f * (a.x + b.x) - 0.5f * width, 0.5f * (a.y + b.y) - 0.5f * height, width, height));

        canvas.SetFillColor(kRulerGreen);
        canvas.BeginPath();
        canvas.AddCircle(b, kRulerMarkRadius);
        canvas.FillPath();

        canvas.SetLineWidth(kRulerBoxOutline);
        canvas.SetStrokeColor(kRulerGreen);
        canvas.SetFillColor(kRulerWhite);
        canvas.BeginPath();
        canvas.AddRect(box, kRulerBoxRadius);
        canvas.DrawPath(kCCanvasPathFillStroke);

        // Only the text goes without a shadow. It is set again afterwards because the next leg's
        // mark and box use the same canvas state.
        canvas.SetShadow(kCCanvasShadowNone);
        canvas.SetFillColor(kRulerGreen);
        canvas.DrawText(label, box, style);
        canvas.SetShadow(kRulerShadow);
    }
}
