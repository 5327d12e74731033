// The base of the views that show one library feature on the map: it binds
// the feature, builds the feature's drawing geometry per zoom level as a
// dictionary (the draw data) and keeps one per zoom until the feature
// changes, places itself at the draw data's frame, shows the selected look
// and answers the context menu over its feature. Each feature kind supplies
// DrawFeature, BuildDrawData and HitTestFeature.
#pragma once

#include "CCanvasImageInstance.h"
#include "CCanvasShadow.h"
#include "CCoordinate.h"
#include "CMapRendererView.h"
#include "CRContentView.h"
#include "NColor.h"
#include "NDictionary.h"
#include "NPoint.h"
#include "NRectangle.h"

#include <cstdint>
#include <map>
#include <vector>

class CCanvas;
class CFeature;
class CFeatureStyle;
class CMapRenderer;
class CMapView;
class CSceneEvent;

// A feature kind's drawing geometry for one zoom: values under the keys
// below, all in the coordinates of the view's parent (the feature layer).
using DrawData = NDictionary;

// One direction sprite: position, scale, rotation in degrees and alpha.
using SpriteInfo = CCanvasImageInstance;

using PointList = std::vector<NPoint>;
using SpriteList = std::vector<SpriteInfo>;
using IndexList = std::vector<int32_t>;

// Draw-data keys.
inline constexpr const char* kDrawDataFrame = "frame";       // NRectangle
inline constexpr const char* kDrawDataPoints = "points";     // PointList
inline constexpr const char* kDrawDataStyle = "style";       // CFeatureStyle
inline constexpr const char* kDrawDataLoops = "loops";       // IndexList
inline constexpr const char* kDrawDataChevrons = "chevrons"; // SpriteList
inline constexpr const char* kDrawDataSymbol = "symbol";     // NRectangle
inline constexpr const char* kDrawDataLabel = "label";       // NRectangle

// View attribute: the view follows the selection of its feature.
inline constexpr NBitfield kCRFeatureViewShowsSelection = 1024;

// Hit codes: kCSHitNone (-1) misses; the kinds answer indexes, -2 for the
// whole view, and route points carry this flag on their segment index.
inline constexpr int32_t kCRFeatureHitPointFlag = 0x40000000;

// The scene shadow of a selected view: blur 2, black at alpha 0.25, 2 px down.
inline const CCanvasShadow kSelectionShadow{2.0f, NColor(0.0f, 0.0f, 0.0f, 0.25f), 0.0f, 2.0f};

// The colours of the selected look.
inline const NColor kCRSelectedColour(0.22f, 0.459f, 0.843f, 1.0f);
inline const NColor kCRSelectedCasing(1.0f, 1.0f, 1.0f, 1.0f);

class CRFeatureView : public CRContentView
{
public:
    // Opacity 0, attributes 16 (context menu), 32 (hit tests) and 1024.
    explicit CRFeatureView(CMapRenderer* renderer);
    ~CRFeatureView() override;

    CMapRenderer* GetRenderer() const { return mRenderer; }
    CMapView* GetMapView() const;

    // The feature the next Attach binds (the layer sets it before attaching).
    void SetContentFeature(CFeature* feature) { mContentFeature = feature; }
    bool HasFeature() const { return mFeature != nullptr; }
    CFeature* GetFeature() const { return mFeature; }

    bool IsSelected() const { return mSelected; }
    // Stores the flag; a change repaints, sets the selection shadow (or
    // none) and raises a selected view above its siblings.
    void SetSelected(bool selected);

    // A copy of the cached draw data of the zoom, built on first use; -2 is
    // the map view's current zoom.
    DrawData GetDrawData(int32_t zoom = kMapZoomCurrent);
    // The "frame" of that zoom's draw data, the zero rectangle when absent.
    NRectangle GetFrameAtZoom(int32_t zoom = kMapZoomCurrent);
    // The number of zooms cached.
    size_t GetCachedZoomCount() const { return mCache.size(); }

    // Scene slots.
    NStatus HandleViewContextMenu(const CSceneEvent& event) override;
    int32_t HitTest(const NPoint& point) override;
    void Draw(CCanvas& canvas) override;

    // Content slots. Attach binds the feature, listens to it and takes its
    // selected state; Detach drops it first.
    void Attach(CSceneView* parent) override;
    void Detach() override;
    void SelectionChanged() override;
    void ZoomChanged() override;
    void Update() override;

    // A feature that goes away unbinds the view, which then draws nothing;
    // other messages as a content view.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The kinds' operations.
    virtual void DrawFeature(CCanvas& canvas, const DrawData& data) = 0;
    virtual DrawData BuildDrawData(int32_t zoom) = 0;
    // The point is in the parent's coordinates; -1 misses.
    virtual int32_t HitTestFeature(const DrawData& data, const NPoint& point) = 0;

    // The text of a draw-data key, made once per key and thread: the views
    // read and write their draw data at every layout.
    static const NString& GetDrawDataKey(const char* key);

    // Typed reads of a draw-data key: null when absent or of another type.
    // The pointer lives as long as the dictionary.
    static const PointList* GetPoints(const DrawData& data, const char* key = kDrawDataPoints);
    static const CFeatureStyle* GetStyle(const DrawData& data, const char* key = kDrawDataStyle);
    static const SpriteList* GetSprites(const DrawData& data, const char* key = kDrawDataChevrons);
    static const IndexList* GetIndexes(const DrawData& data, const char* key = kDrawDataLoops);
    static NRectangle GetRect(const DrawData& data, const char* key = kDrawDataFrame);

    // HitTestPolyline of the point against the points.
    static int32_t HitTestPoints(const NPoint& point, const PointList& points, float tolerance);
    // The soft shadow under a selected path: ceil(blur + 1) strokes from the
    // canvas line width + blur, each 1.5 narrower and twice as opaque,
    // starting at the shadow's alpha halved that often (at most 0.05),
    // moved by the offset and one more pixel down.
    static void DrawPathShadow(CCanvas& canvas, const PointList& points, const CCanvasShadow& shadow);
    // Sprites every spacing pixels along the polyline, the first one spacing
    // from the start, turned along it (direction angle + 90 degrees).
    static SpriteList PlaceChevrons(const PointList& points, float spacing);
    static SpriteInfo MakeSprite(const NPoint& position, double rotation);

protected:
    // Points of the coordinates in the parent's coordinates at the zoom,
    // reduced by the tolerance (see CMapRendererView::CoordinatesToPoints).
    PointList CoordinatesToPoints(const std::vector<CCoordinate>& coordinates, int32_t zoom,
                                  float tolerance) const;
    NPoint CoordinateToParentPoint(const CCoordinate& coordinate, int32_t zoom) const;
    NRectangle CoordinateRectToParentRect(const CCoordinateRect& rect, int32_t zoom) const;
    int32_t ResolveZoom(int32_t zoom) const;
    // The draw data of a styled outline: its points and style, and a frame
    // round the points (the bounds when there are none) grown by the stroke
    // width and the frame margin.
    DrawData MakeOutlineDrawData(const PointList& points, const CCoordinateRect& bounds,
                                 const CFeatureStyle& style, int32_t zoom) const;

    // The frame becomes the current zoom's "frame".
    void LayoutFrame();
    void ApplySelectionLook();

private:
    CMapRenderer* mRenderer;
    CFeature* mContentFeature = nullptr;
    CFeature* mFeature = nullptr;
    bool mSelected = false;
    std::map<int32_t, DrawData> mCache;
};

// The frame of a line or polygon grows by the stroke width plus this.
inline constexpr float kCRFeatureFrameMargin = 6.0f + 3.0f;

// The bounding box of the points; the zero rectangle for none.
NRectangle GetPointsBounds(const PointList& points);
