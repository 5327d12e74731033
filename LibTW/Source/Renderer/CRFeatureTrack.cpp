/*
 * Turns a recorded track into a polyline with chevrons, draws it and finds the sample under a
 * point. BuildDrawData projects the samples of all segments into one point list, so consecutive
 * segments join into one line, and stores it with the chevrons and a frame. The base class caches
 * that data per zoom, so whatever depends on selection is decided while drawing. HitTestFeature
 * goes back to the samples after a first match, because the stored points are reduced and their
 * indexes need not match the samples.
 */
#include "CRFeatureTrack.h"

#include "CCanvas.h"
#include "CCanvasSk.h"
#include "CFeatureTrack.h"
#include "CMapTheme.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include <cmath>

namespace
{
size_t CountSamples(const std::vector<CTrackSegment*>& segments)
{
    size_t count = 0;
    for (const CTrackSegment* segment : segments)
        count += segment->GetSamples().size();
    return count;
}

// The track's samples in the parent's points at a zoom, read from the
// samples as they are projected; none for fewer than the least count.
PointList ProjectSamples(const CRFeatureView& view, const CFeatureTrack* track, int32_t zoom, float tolerance,
                         size_t least)
{
    const std::vector<CTrackSegment*> segments = track->GetSegments();
    const size_t count = CountSamples(segments);
    // The count is checked before any projection, so a track that is too short costs no coordinate
    // work.
    if (count < least)
        return PointList();
    return CoordinatesToViewPoints(
        view.GetRenderer(), view.GetParent(), count,
        [&](const auto& give)
        {
            for (const CTrackSegment* segment : segments)
                for (const CTrackSample* sample : segment->GetSamples())
                    give(sample->GetCoordinate());
        },
        zoom, tolerance);
}
} // namespace

CRFeatureTrack::CRFeatureTrack(CMapRenderer* renderer) : CRFeatureView(renderer)
{
    // DrawFeature strokes the shadow itself from GetShadow(), which ApplySelectionLook sets.
    SetAttributes(kCSViewDrawsShadow, 0);
}

int32_t CRFeatureTrack::DecodeHitIndex(int32_t code) { return code < 0 ? -1 : code; }

DrawData CRFeatureTrack::BuildDrawData(int32_t zoom)
{
    const CMapTheme* theme = GetMapTheme();
    PointList points;
    SpriteList chevrons;
    NRectangle frame;
    if (const auto* track = dynamic_cast<const CFeatureTrack*>(GetFeature()))
    {
        // One sample is no line: nothing to draw or hit.
        points = ProjectSamples(*this, track, zoom, 2.0f, 2);
        chevrons = PlaceChevrons(points, theme->GetWidth(kMapThemeFixedWidth));
        // Without points the frame still comes from the track's bounds, so the view keeps its
        // place on the map.
        frame =
            points.empty() ? CoordinateRectToParentRect(track->GetBounds(), zoom) : GetPointsBounds(points);
    }
    else
        frame = CoordinateRectToParentRect(CCoordinateRect(), zoom);
    // The margin uses the widest track width whether or not the track is selected, because a
    // selection change repaints without rebuilding the cached draw data.
    const float margin = theme->GetWidth(kMapThemeTrackWidth3) + 3.0f;
    DrawData data;
    data.SetValue(kDrawDataFrame, frame.GetInset(-margin, -margin));
    data.SetValue(kDrawDataPoints, points);
    data.SetValue(kDrawDataChevrons, chevrons);
    return data;
}

CImage CRFeatureTrack::MakeChevronImage(bool selected)
{
    const CMapTheme* theme = GetMapTheme();
    const NSize size = theme->GetSize(kMapThemeTrackMarkerSize);
    const float width = std::floor(size.width), height = std::floor(size.height);
    // Written as a negated test so that a NaN size fails too and yields an invalid image, which
    // DrawFeature skips.
    if (!(width >= 1.0f && height >= 1.0f && width <= 256.0f && height <= 256.0f))
        return CImage();
    CImage image(int32_t(width), int32_t(height), 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SetFillColor(selected ? kCRSelectedColour : theme->GetColor(kMapThemeTrackColor));
    canvas.BeginPath();
    canvas.MoveTo(0.0f, height);
    canvas.LineTo(width / 2.0f, 0.0f);
    canvas.LineTo(width, height);
    // This point lies on the base line, so the shape stays a triangle with its tip at the top
    // centre.
    canvas.LineTo(width / 2.0f, height);
    canvas.FillPath();
    return image;
}

void CRFeatureTrack::DrawFeature(CCanvas& canvas, const DrawData& data)
{
    const CImage chevron = MakeChevronImage(IsSelected());
    const PointList* points = GetPoints(data);
    if (points == nullptr || points->size() < 2)
        return;
    const CMapTheme* theme = GetMapTheme();
    const NRectangle frame = GetRect(data);
    // The points are in the parent's coordinates; shifting by the frame's origin brings them into
    // the view's own.
    canvas.Translate(-frame.origin.x, -frame.origin.y);
    canvas.SetLineJoin(kCCanvasLineJoinRound);
    if (IsSelected())
    {
        // Set before DrawPathShadow, which reads the canvas line width to size its strokes.
        canvas.SetLineWidth(theme->GetWidth(kMapThemeTrackWidth3));
        canvas.SetStrokeColor(kCRSelectedCasing);
        DrawPathShadow(canvas, *points, GetShadow());
        canvas.BeginPath();
        canvas.AddLines(*points);
        canvas.StrokePath();
    }
    canvas.SetLineWidth(theme->GetWidth(IsSelected() ? kMapThemeTrackWidth2 : kMapThemeTrackWidth1));
    canvas.SetStrokeColor(IsSelected() ? kCRSelectedColour : theme->GetColor(kMapThemeTrackColor));
    canvas.BeginPath();
    canvas.AddLines(*points);
    canvas.StrokePath();
    const SpriteList* chevrons = GetSprites(data);
    if (chevrons != nullptr && chevron.IsValid())
        canvas.DrawImageInstances(chevron, *chevrons);
}

int32_t CRFeatureTrack::HitTestFeature(const DrawData& data, const NPoint& point)
{
    const PointList* points = GetPoints(data);
    const float tolerance = GetMapTheme()->GetWidth(kMapThemeTrackWidth3);
    if (points == nullptr || HitTestPoints(point, *points, tolerance) < 0)
        return kCSHitNone;
    const auto* track = dynamic_cast<const CFeatureTrack*>(GetFeature());
    if (track == nullptr)
        return kCSHitNone;
    // The quick test ran on the reduced points; every sample answers.
    const PointList all = ProjectSamples(*this, track, kMapZoomCurrent, 0.0f, 0);
    // The index runs on across segments: with segments of 3 and 4 samples, 5 is the third sample
    // of the second.
    return HitTestPoints(point, all, tolerance);
}
