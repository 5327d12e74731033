/*
 * Binds a map view to one feature and runs the shared cycle of building, caching, drawing and hit
 * testing its geometry. Attach takes the feature set beforehand; layout, drawing and hit tests
 * then go through GetDrawData, which calls the subclass's BuildDrawData once per zoom and keeps
 * the result until Update clears it. The geometry is in the parent's coordinates, so hit points
 * are converted before they reach HitTestFeature. Selection stays out of the cache: it changes the
 * shadow, the stacking and the repaint. The static helpers at the end serve the subclasses'
 * drawing and building.
 */
#include "CRFeatureView.h"

#include "CCanvas.h"
#include "CFeature.h"
#include "CFeatureGroup.h"
#include "CFeatureStyle.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CSceneEvent.h"
#include "Geodesy.h"
#include "StCanvasState.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// More passes than any sensible blur needs; a wild blur draws no more.
constexpr int32_t kMaxShadowPasses = 64;

template <typename T> const T* ReadValue(const DrawData& data, const char* key)
{
    // The dictionary keeps the value's body alive, so a pointer into it
    // lives as long as the dictionary does.
    NVariant value = data.GetValue(CRFeatureView::GetDrawDataKey(key));
    return value.GetValue<T>();
}
} // namespace

// The map compares the pointer, not the text, so pass constants such as the kDrawData names; a
// reused buffer would return the text it held first. The returned reference stays valid as the map
// grows, since unordered_map does not move its elements, but it belongs to the calling thread.
const NString& CRFeatureView::GetDrawDataKey(const char* key)
{
    thread_local std::unordered_map<const char*, NString> keys;
    auto found = keys.find(key);
    if (found == keys.end())
        found = keys.emplace(key, NString(key)).first;
    return found->second;
}

CRFeatureView::CRFeatureView(CMapRenderer* renderer)
    : CRContentView(renderer->GetScene()), mRenderer(renderer)
{
    SetAttributes(kCSViewContextMenu | kCSViewHitTest | kCRFeatureViewShowsSelection, 0);
    // Unchanged features paint from the image of their last draw.
    SetCacheMode(kCSCacheItem);
}

CRFeatureView::~CRFeatureView() { mCache.clear(); }

CMapView* CRFeatureView::GetMapView() const { return mRenderer->GetMapView(); }

void CRFeatureView::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    ApplySelectionLook();
}

// Deselecting removes the shadow but does not lower the view again; it keeps the place among its
// siblings that selection gave it.
void CRFeatureView::ApplySelectionLook()
{
    Invalidate();
    SetShadow(mSelected ? kSelectionShadow : kCCanvasShadowNone);
    if (mSelected)
        MoveSubview(kCSOrderAbove, nullptr);
}

int32_t CRFeatureView::ResolveZoom(int32_t zoom) const { return mRenderer->ResolveZoom(zoom); }

DrawData CRFeatureView::GetDrawData(int32_t zoom)
{
    // Resolved before the lookup so that the current-zoom value and the real zoom share one entry.
    // Stored under the unresolved value, the data would be returned unchanged after the zoom moved
    // on.
    zoom = ResolveZoom(zoom);
    auto found = mCache.find(zoom);
    if (found != mCache.end())
        return found->second;
    DrawData data = BuildDrawData(zoom);
    mCache[zoom] = data;
    return data;
}

NRectangle CRFeatureView::GetFrameAtZoom(int32_t zoom) { return GetRect(GetDrawData(zoom), kDrawDataFrame); }

void CRFeatureView::LayoutFrame() { SetFrame(GetFrameAtZoom(kMapZoomCurrent)); }

NStatus CRFeatureView::HandleViewContextMenu(const CSceneEvent& event)
{
    if (mFeature == nullptr)
        return kNErrNotHandled;
    const NPoint location = event.GetMouseLocation();
    const int32_t code = HitTest(location);
    if (code == kCSHitNone)
        return kNErrNotHandled;
    const NPoint scenePoint = ConvertPoint(location, this, nullptr);
    CFeatureGroup* group = GetMapView()->GetFeatureGroup();
    // A feature outside the selection becomes the whole selection; one already in it leaves a
    // multiple selection as it is, so the menu can apply to all of it.
    if (group != nullptr && !group->IsSelected(mFeature))
        group->SetSelection({mFeature});
    GetMapView()->RequestContextMenu(scenePoint, code);
    return kNoErr;
}

int32_t CRFeatureView::HitTest(const NPoint& point)
{
    const int32_t own = CSceneView::HitTest(point);
    // Just the plain "inside the view" answer is refined by the feature's geometry; any other
    // result of the scene view passes through unchanged.
    if (own != kCSHitView)
        return own;
    const NPoint parentPoint = ConvertPoint(point, this, GetParent());
    return HitTestFeature(GetDrawData(kMapZoomCurrent), parentPoint);
}

void CRFeatureView::Draw(CCanvas& canvas) { DrawFeature(canvas, GetDrawData(kMapZoomCurrent)); }

void CRFeatureView::Attach(CSceneView* parent)
{
    // Bound before the base Attach and before SelectionChanged, which returns early while mFeature
    // is null.
    mFeature = mContentFeature;
    if (mFeature != nullptr)
        mFeature->AddListener(this);
    CRContentView::Attach(parent);
    // A feature selected before its view was made shows selected at once.
    SelectionChanged();
}

void CRFeatureView::Detach()
{
    // mContentFeature is kept, so a later Attach without a new SetContentFeature binds the same
    // feature again.
    mFeature = nullptr;
    CRContentView::Detach();
}

void CRFeatureView::SelectionChanged()
{
    if (!IsSet(kCRFeatureViewShowsSelection) || mFeature == nullptr)
        return;
    CFeatureGroup* group = GetMapView()->GetFeatureGroup();
    // Without a feature group the view counts as unselected, which also clears an earlier selected
    // look.
    SetSelected(group != nullptr && group->IsSelected(mFeature));
}

void CRFeatureView::ZoomChanged()
{
    // The draw data differ per zoom, even where the frame's size does not.
    LayoutFrame();
    Invalidate();
}

void CRFeatureView::DoMessage(NBroadcastMsg message, void* param)
{
    // The cast matters because param is an untyped pointer: the NBroadcaster part of a feature may
    // lie at another address than the CFeature itself.
    if (message == kNMsgBroadcasterDestroyed && mFeature != nullptr &&
        param == static_cast<NBroadcaster*>(mFeature))
    {
        // Both pointers are cleared before Update, which rebuilds the draw data at once and would
        // otherwise reach the departed feature through BuildDrawData. Clearing mContentFeature
        // keeps a later Attach from binding it again.
        mFeature = nullptr;
        mContentFeature = nullptr;
        Update();
        return;
    }
    CRContentView::DoMessage(message, param);
}

void CRFeatureView::Update()
{
    // Cleared first, since LayoutFrame asks GetDrawData for the frame and would get the old
    // geometry from the cache.
    mCache.clear();
    LayoutFrame();
}

const PointList* CRFeatureView::GetPoints(const DrawData& data, const char* key)
{
    return ReadValue<PointList>(data, key);
}

const CFeatureStyle* CRFeatureView::GetStyle(const DrawData& data, const char* key)
{
    return ReadValue<CFeatureStyle>(data, key);
}

const SpriteList* CRFeatureView::GetSprites(const DrawData& data, const char* key)
{
    return ReadValue<SpriteList>(data, key);
}

const IndexList* CRFeatureView::GetIndexes(const DrawData& data, const char* key)
{
    return ReadValue<IndexList>(data, key);
}

NRectangle CRFeatureView::GetRect(const DrawData& data, const char* key)
{
    const NRectangle* rect = ReadValue<NRectangle>(data, key);
    return rect != nullptr ? *rect : NRectangle();
}

int32_t CRFeatureView::HitTestPoints(const NPoint& point, const PointList& points, float tolerance)
{
    return int32_t(HitTestPolyline(point, points, tolerance));
}

// Builds the blur from stacked strokes, wide and faint first, narrow and stronger last. With
// kSelectionShadow (blur 2, alpha 0.25) there are 3 passes: alpha 0.03125, 0.0625 and 0.125, at
// the line width plus 2, plus 0.5 and minus 1, all 3 pixels down. A blur of -1 or a little less
// gives no passes and draws nothing.
void CRFeatureView::DrawPathShadow(CCanvas& canvas, const PointList& points, const CCanvasShadow& shadow)
{
    if (points.size() < 2 || !std::isfinite(shadow.blur))
        return;
    StCanvasState state(canvas);
    const float lineWidth = canvas.GetLineWidth();
    const int32_t passes = std::clamp(int32_t(std::ceil(double(shadow.blur) + 1.0)), 0, kMaxShadowPasses);
    float width = shadow.blur + lineWidth;
    canvas.Translate(shadow.offsetX, shadow.offsetY + 1.0f);

    float alpha = shadow.color.GetAlpha();
    for (int32_t n = 0; n < passes; n++)
        alpha *= 0.5f;
    // The cap takes effect for small blurs: blur 0 at alpha 0.25 makes one pass, lowered from
    // 0.125 to 0.05.
    alpha = std::min(alpha, 0.05f);

    NColor color = shadow.color;
    for (int32_t n = 0; n < passes; n++)
    {
        color.SetAlpha(alpha);
        canvas.SetStrokeColor(color);
        canvas.SetLineWidth(width);
        canvas.BeginPath();
        canvas.AddLines(points);
        canvas.StrokePath();
        width -= 1.5f;
        alpha *= 2.0f;
    }
}

SpriteInfo CRFeatureView::MakeSprite(const NPoint& position, double rotation)
{
    SpriteInfo sprite;
    sprite.x = position.x;
    sprite.y = position.y;
    sprite.scaleX = 1.0f;
    sprite.scaleY = 1.0f;
    sprite.rotation = rotation;
    sprite.alpha = 1.0f;
    return sprite;
}

// Walks the polyline carrying the unused distance over each corner. For (0,0), (30,0), (30,40) and
// spacing 25, the first sprite is at (25,0) turned 90 degrees; the 5 pixels left on that leg
// reduce the distance to 20, so the second is at (30,20) turned 180. The last 20 pixels are too
// short for a third.
SpriteList CRFeatureView::PlaceChevrons(const PointList& points, float spacing)
{
    SpriteList sprites;
    // A spacing that is not a positive number would place sprites at one
    // spot without end.
    if (points.size() < 2 || !(spacing > 0.0f) || !std::isfinite(spacing))
        return sprites;
    NPoint previous = points.front();
    float remaining = spacing;
    size_t i = 1;
    while (i < points.size())
    {
        const float dx = points[i].x - previous.x;
        const float dy = points[i].y - previous.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // remaining does not drop below zero, so a leg of zero length, from repeated points, takes
        // the other branch and is not divided by.
        if (remaining < length)
        {
            const NPoint sprite(previous.x + dx / length * remaining, previous.y + dy / length * remaining);
            const double degrees =
                std::atan2(double(sprite.y - previous.y), double(sprite.x - previous.x)) * 180.0 / M_PI;
            // The sprite images point up, while angle 0 points right; the extra 90 degrees aligns
            // the two.
            sprites.push_back(MakeSprite(sprite, degrees + 90.0));
            previous = sprite;
            remaining = spacing;
        }
        else
        {
            remaining -= length;
            previous = points[i];
            i++;
        }
    }
    return sprites;
}

PointList CRFeatureView::CoordinatesToPoints(const std::vector<CCoordinate>& coordinates, int32_t zoom,
                                             float tolerance) const
{
    return CoordinatesToViewPoints(mRenderer, GetParent(), coordinates, zoom, tolerance);
}

NPoint CRFeatureView::CoordinateToParentPoint(const CCoordinate& coordinate, int32_t zoom) const
{
    return mRenderer->CoordinateToPoint(coordinate, GetParent(), zoom);
}

DrawData CRFeatureView::MakeOutlineDrawData(const PointList& points, const CCoordinateRect& bounds,
                                            const CFeatureStyle& style, int32_t zoom) const
{
    const NRectangle frame =
        points.empty() ? CoordinateRectToParentRect(bounds, zoom) : GetPointsBounds(points);
    // A negative inset grows the frame on each side: a stroke width of 4 gives a margin of 13.
    const float margin = style.GetStrokeWidth() + kCRFeatureFrameMargin;
    DrawData data;
    data.SetValue(kDrawDataFrame, frame.GetInset(-margin, -margin));
    data.SetValue(kDrawDataPoints, points);
    data.SetValue(kDrawDataStyle, style);
    return data;
}

NRectangle CRFeatureView::CoordinateRectToParentRect(const CCoordinateRect& rect, int32_t zoom) const
{
    return mRenderer->CoordinateRectToViewRect(rect, GetParent(), zoom);
}

NRectangle GetPointsBounds(const PointList& points)
{
    if (points.empty())
        return NRectangle();
    // Starting from the first point rather than from zero keeps the origin out of the box; a
    // single point gives a rectangle of zero size at that point.
    float minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const NPoint& point : points)
    {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return NRectangle(minX, minY, maxX - minX, maxY - minY);
}
