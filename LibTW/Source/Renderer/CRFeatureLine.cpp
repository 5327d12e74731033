/*
 * Draws and hit-tests a line feature from prepared draw data. BuildDrawData reduces the
 * coordinates to points for one zoom, and drawing and hit testing take their geometry from that
 * data, not from the feature. Selection adds a shadow and a casing beneath the same polyline.
 */
#include "CRFeatureLine.h"

#include "CCanvas.h"
#include "CFeatureLine.h"
#include "CFeatureStyle.h"

CRFeatureLine::CRFeatureLine(CMapRenderer* renderer) : CRFeatureView(renderer)
{
    SetAttributes(kCSViewDrawsShadow, 0);
}

DrawData CRFeatureLine::BuildDrawData(int32_t zoom)
{
    const auto* line = dynamic_cast<const CFeatureLine*>(GetFeature());
    if (line == nullptr)
        return MakeOutlineDrawData(PointList(), CCoordinateRect(), CFeatureStyle(), zoom);
    const std::vector<CCoordinate> coordinates = line->GetPoints();
    // One vertex is no line: nothing to draw or hit.
    PointList points;
    if (coordinates.size() >= 2)
        points = CoordinatesToPoints(coordinates, zoom, kCRFeaturePointTolerance);
    return MakeOutlineDrawData(points, line->GetBounds(), line->GetStyle(), zoom);
}

void CRFeatureLine::DrawFeature(CCanvas& canvas, const DrawData& data)
{
    const PointList* points = GetPoints(data);
    const CFeatureStyle* style = GetStyle(data);
    if (points == nullptr || style == nullptr || points->size() < 2)
        return;
    // The points share the frame's coordinate space, so its origin is subtracted: with a frame
    // starting at x 100, a point at 130 is drawn at 30.
    const NRectangle frame = GetRect(data);
    canvas.Translate(-frame.origin.x, -frame.origin.y);
    canvas.SetLineJoin(kCCanvasLineJoinRound);
    if (IsSelected())
    {
        // A casing as wide as the line would hide under it: it shows 2 px on
        // either side.
        canvas.SetLineWidth(style->GetStrokeWidth() + kCRFeatureCasingGrowth);
        canvas.SetStrokeColor(kCRSelectedCasing);
        DrawPathShadow(canvas, *points, GetShadow());
        canvas.BeginPath();
        canvas.AddLines(*points);
        canvas.StrokePath();
    }
    // The dash is set after the casing is stroked, so the style's gaps do not break the casing up.
    canvas.SetLineDash(style->GetStrokeDash(), 0.0f);
    canvas.SetLineWidth(style->GetStrokeWidth());
    canvas.SetStrokeColor(style->GetStrokeColour());
    canvas.BeginPath();
    canvas.AddLines(*points);
    canvas.StrokePath();
}

int32_t CRFeatureLine::HitTestFeature(const DrawData& data, const NPoint& point)
{
    const PointList* points = GetPoints(data);
    return points != nullptr ? HitTestPoints(point, *points, kCRFeatureHitTolerance) : kCSHitNone;
}
