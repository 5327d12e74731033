#include "CRFeaturePolygon.h"

#include "CCanvas.h"
#include "CFeaturePolygon.h"
#include "CFeatureStyle.h"
#include "CRFeatureLine.h"

#include <algorithm>

namespace
{
// The end of ring i in a list of size points (the next ring's start, or the
// end of the list).
size_t RingEnd(const IndexList& loops, size_t i, size_t size)
{
    return i + 1 < loops.size() ? size_t(loops[i + 1]) : size;
}

// Calls the function with each ring of two points or more.
template <typename Function>
void ForEachRing(const PointList& points, const IndexList& loops, Function function)
{
    for (size_t i = 0; i < loops.size(); i++)
    {
        const size_t begin = size_t(loops[i]);
        const size_t end = RingEnd(loops, i, points.size());
        if (end > begin + 1 && end <= points.size())
            function(begin, end);
    }
}
} // namespace

CRFeaturePolygon::CRFeaturePolygon(CMapRenderer* renderer) : CRFeatureView(renderer)
{
    SetAttributes(kCSViewDrawsShadow, 0);
}

DrawData CRFeaturePolygon::BuildDrawData(int32_t zoom)
{
    const auto* polygon = dynamic_cast<const CFeaturePolygon*>(GetFeature());
    if (polygon == nullptr)
    {
        DrawData data = MakeOutlineDrawData(PointList(), CCoordinateRect(), CFeatureStyle(), zoom);
        data.SetValue(kDrawDataLoops, IndexList());
        return data;
    }
    PointList points;
    IndexList loops;
    std::vector<CCoordinate> coordinates;
    std::vector<int32_t> starts;
    polygon->GetPoints(coordinates, starts);
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);
    // Each ring is reduced on its own and its start taken in the reduced
    // list, so no ring borrows another's points. Starts out of order or
    // past the end close the rings before them at the end of the list.
    std::vector<CCoordinate> ring;
    for (size_t i = 0; i < starts.size(); i++)
    {
        const size_t begin = std::min(size_t(std::max(starts[i], 0)), coordinates.size());
        size_t end = i + 1 < starts.size() ? size_t(std::max(starts[i + 1], 0)) : coordinates.size();
        end = std::clamp(end, begin, coordinates.size());
        loops.push_back(int32_t(points.size()));
        if (end - begin < 2)
            continue;
        ring.assign(coordinates.begin() + std::ptrdiff_t(begin), coordinates.begin() + std::ptrdiff_t(end));
        const PointList reduced = CoordinatesToPoints(ring, zoom, kCRFeaturePointTolerance);
        points.insert(points.end(), reduced.begin(), reduced.end());
    }
    DrawData data = MakeOutlineDrawData(points, polygon->GetBounds(), polygon->GetStyle(), zoom);
    data.SetValue(kDrawDataLoops, loops);
    return data;
}

void CRFeaturePolygon::DrawFeature(CCanvas& canvas, const DrawData& data)
{
    const PointList* points = GetPoints(data);
    const IndexList* loops = GetIndexes(data);
    const CFeatureStyle* style = GetStyle(data);
    if (points == nullptr || loops == nullptr || style == nullptr || points->size() < 3)
        return;
    const NRectangle frame = GetRect(data);
    canvas.Translate(-frame.origin.x, -frame.origin.y);
    canvas.SetLineJoin(kCCanvasLineJoinRound);
    const int32_t mode = std::clamp(style->GetPathMode(), kFeaturePathFill, kFeaturePathFillStroke);
    // A fill closes every ring, so the outline drawn then runs round it.
    const bool closed = mode != kFeaturePathStroke;
    auto addRings = [&](bool close)
    {
        canvas.BeginPath();
        ForEachRing(*points, *loops,
                    [&](size_t begin, size_t end)
                    {
                        canvas.AddLines(NIndex(end - begin), points->data() + begin);
                        if (close)
                            canvas.ClosePath();
                    });
    };
    if (IsSelected())
    {
        // Shadow and casing ring by ring, never across from one to the next.
        // A casing as wide as the line would hide under it: it shows 2 px on
        // either side.
        canvas.SetLineWidth(style->GetStrokeWidth() + kCRFeatureCasingGrowth);
        canvas.SetStrokeColor(kCRSelectedCasing);
        PointList ring;
        ForEachRing(*points, *loops,
                    [&](size_t begin, size_t end)
                    {
                        ring.assign(points->begin() + std::ptrdiff_t(begin),
                                    points->begin() + std::ptrdiff_t(end));
                        if (closed)
                            ring.push_back(ring.front());
                        DrawPathShadow(canvas, ring, GetShadow());
                    });
        addRings(closed);
        canvas.StrokePath();
    }
    canvas.SetLineDash(style->GetStrokeDash(), 0.0f);
    canvas.SetLineWidth(style->GetStrokeWidth());
    canvas.SetFillColor(style->GetFillColour());
    canvas.SetStrokeColor(style->GetStrokeColour());
    addRings(false);
    canvas.DrawPath(mode);
}

int32_t CRFeaturePolygon::HitTestFeature(const DrawData& data, const NPoint& point)
{
    // Ring by ring along the drawn outline; the inside and the gaps between
    // rings miss.
    const PointList* points = GetPoints(data);
    const IndexList* loops = GetIndexes(data);
    if (points == nullptr || loops == nullptr)
        return kCSHitNone;
    PointList ring;
    int32_t answer = kCSHitNone;
    ForEachRing(*points, *loops,
                [&](size_t begin, size_t end)
                {
                    if (answer != kCSHitNone)
                        return;
                    ring.assign(points->begin() + std::ptrdiff_t(begin),
                                points->begin() + std::ptrdiff_t(end));
                    const int32_t hit = HitTestPoints(point, ring, kCRFeatureHitTolerance);
                    if (hit >= 0)
                        answer = int32_t(begin) + hit;
                });
    return answer;
}
