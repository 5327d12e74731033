/*
 * Builds the views of a map and keeps them in step with a CMapView. The constructor makes one
 * layer per kind, hangs the tiles and content layers into the map layer view and the overlays into
 * the root view, then listens to the map view, whose notices lead to the three Sync methods.
 * UpdateLayout places the map layer view within the scene. The conversion methods go through that
 * view's pixels, so results for another view depend on the last layout.
 */
#include "CMapRenderer.h"

#include "CFeature.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CRFeatureView.h"
#include "CRLabelsLayer.h"
#include "CRLayerContent.h"
#include "CRLayerCredits.h"
#include "CRLayerDebugBounds.h"
#include "CRLayerScale.h"
#include "CRLayerTiles.h"
#include "CRLayerZoom.h"
#include "CScene.h"
#include "CSceneView.h"
#include "CTileServer.h"

#include <cmath>

namespace
{
// The layer a renderer view holds as its only sub-view, of the given class.
template <typename Layer> Layer* HeldLayer(const CMapRendererView* holder)
{
    if (holder == nullptr)
        return nullptr;
    const std::vector<CSceneView*> subviews = holder->GetSubviews();
    // Null for an empty holder or a first sub-view of another class, so callers must test the
    // result.
    return subviews.empty() ? nullptr : dynamic_cast<Layer*>(subviews.front());
}

CRLayerTiles* TilesLayerOf(const CMapRenderer* renderer)
{
    return HeldLayer<CRLayerTiles>(renderer->GetTilesLayer());
}

// The zoom, the map layer view's frame and the scene's area in the map
// layer view's coordinates.
CRTilesViewport GetViewport(const CMapRenderer* renderer)
{
    CRTilesViewport viewport;
    viewport.zoom = renderer->GetMapView()->GetZoom();
    CSceneView* mapLayer = renderer->GetMapLayerView();
    viewport.mapLayerFrame = mapLayer->GetFrame();
    const NRectangle bounds = renderer->GetMapView()->GetViewBounds();
    // Only the origin is converted. With the map layer at (-300, -200) and view bounds of 800 by
    // 600 at (0, 0), the visible area starts at (300, 200).
    viewport.visible = NRectangle(CSceneView::ConvertPoint(bounds.origin, nullptr, mapLayer), bounds.size);
    return viewport;
}

// A renderer view filling the map layer view that holds the layer.
CMapRendererView* HoldLayer(CMapRenderer* renderer, CSceneView* layer)
{
    auto* holder = new CMapRendererView(renderer);
    holder->SetLayout(kCSLayoutFill);
    holder->SetAttributes(0, kCSViewHasContent);
    // Must stay the first sub-view, the only one HeldLayer looks at.
    holder->AddSubview(layer);
    return holder;
}

CMapRendererView* MakeTilesLayer(CMapRenderer* renderer)
{
    // The callbacks ask the renderer at each call, so they see the zoom and maps of that moment;
    // they hold a bare pointer and must not outlive it.
    CRTilesHost host;
    host.viewport = [renderer] { return GetViewport(renderer); };
    host.maps = [renderer] { return renderer->GetMapView()->GetMaps(); };
    host.labelsChanged = [renderer]
    {
        if (CRLayerContent* content = HeldLayer<CRLayerContent>(renderer->GetContentLayer()))
            if (CRLabelsLayer* labels = content->GetLabelsLayer())
                labels->VisibleAreaChanged();
    };
    auto* tiles = new CRLayerTiles(renderer->GetScene(), host);
    CMapRendererView* holder = HoldLayer(renderer, tiles);
    renderer->GetMapView()->AddListener(tiles);
    // Listening tells only of later changes, so the present maps and zoom are taken over by hand.
    tiles->MapsChanged();
    tiles->ZoomChanged();
    return holder;
}

CMapRendererView* MakeContentHost(CMapRenderer* renderer)
{
    CScene* scene = renderer->GetScene();
    CRTileVisitor visitor = [renderer](const std::function<void(CTile*)>& function)
    {
        if (CRLayerTiles* tiles = TilesLayerOf(renderer))
            tiles->ForEachVisibleTile(function);
    };
    std::function<int32_t()> zoom = [renderer] { return renderer->GetMapView()->GetZoom(); };
    // The factory refers to the locals visitor and zoom, so it can only run before this function
    // returns.
    auto* content = new CRLayerContent(scene, [&](int32_t type)
                                       { return CreateContentLayer(scene, type, visitor, zoom, renderer); });
    CMapRendererView* holder = HoldLayer(renderer, content);
    // The feature layers fill the map layer view, so their frames are in
    // its pixels.
    renderer->SetFeatureFrameQuery(
        [content](CFeature* feature, int32_t level)
        {
            const std::vector<CRFeatureView*> views = content->GetFeatureViews({feature});
            // An empty rectangle tells GetFeatureFrame to fall back to the feature's bounds.
            return views.empty() ? NRectangle() : views.front()->GetFrameAtZoom(level);
        });
    for (int32_t type = 0; type < kCRContentLayerCount; type++)
        if (CRContentLayer* layer = content->GetLayer(type))
        {
            renderer->GetMapView()->AddListener(layer);
            layer->ZoomChanged();
        }
    return holder;
}
} // namespace

CMapRendererView* CreateMapLayer(CMapRenderer* renderer, int32_t kind)
{
    // The tiles layer and the content host sit in renderer views that fill
    // the map layer view; the overlays are sub-views of the root view.
    if (kind == kMapLayerTiles)
        return MakeTilesLayer(renderer);
    if (kind == kMapLayerContent)
        return MakeContentHost(renderer);
    if (kind == kMapLayerCredits)
        return new CRLayerCredits(renderer);
    if (kind == kMapLayerScale)
        return new CRLayerScale(renderer);
    if (kind == kMapLayerZoom)
        return new CRLayerZoom(renderer);
    if (kind == kMapLayerDebugBounds)
        return new CRLayerDebugBounds(renderer);
    // Any other kind gets a plain view, so the constructor's loop has a view for each slot.
    return new CMapRendererView(renderer);
}

CMapRenderer::CMapRenderer(CMapView* mapView)
    : mTileServer(mapView->GetTileServer()), mMapView(mapView), mScene(mapView->GetScene())
{
    // Must exist before the layers are made: GetViewport reads its frame, and MakeTilesLayer
    // already hands that callback to the tiles layer.
    mMapLayerView = new CSceneView(mScene);
    mMapLayerView->SetAttributes(0, kCSViewHasContent);
    for (int32_t kind = 0; kind < kMapLayerCount; kind++)
        mLayers[size_t(kind)] = CreateMapLayer(this, kind);

    mMapLayerView->AddSubview(mLayers[kMapLayerTiles]);
    mMapLayerView->AddSubview(mLayers[kMapLayerContent]);
    CSceneView* root = mScene->GetRootView();
    root->AddSubview(mMapLayerView);
    for (int32_t kind : {kMapLayerCredits, kMapLayerScale, kMapLayerZoom, kMapLayerDebugBounds})
        root->AddSubview(mLayers[size_t(kind)]);
    mMapView->AddListener(this);
    // The map view may hold content already, which no later notice need report.
    SyncFeatures();
    SyncAnnotations();
    SyncBeacons();
}

CMapRenderer::~CMapRenderer()
{
    // Sent first, while the views still stand and listeners can still use the renderer.
    BroadcastMessage(kMsgRendererRemoved, this);
    if (CSceneView* root = mScene->GetRootView())
        root->RemoveAllSubviews();
    RemoveAllBroadcasters();
}

CMapRendererView* CMapRenderer::GetLayer(int32_t kind) const
{
    return kind >= 0 && kind < kMapLayerCount ? mLayers[size_t(kind)] : nullptr;
}

// Without an installed query every tool counts as disabled.
bool CMapRenderer::IsToolEnabled(int32_t toolType) const { return mToolQuery ? mToolQuery(toolType) : false; }

NRectangle CMapRenderer::GetFeatureFrame(CFeature* feature, int32_t level) const
{
    // A feature without a view of its own (not shown) is measured by its
    // bounds.
    if (mFeatureFrameQuery)
    {
        const NRectangle frame = mFeatureFrameQuery(feature, level);
        if (!frame.size.IsZero())
            return frame;
    }
    const CCoordinateRect bounds = feature->GetBounds();
    // Unset bounds give an empty rectangle, an area its pixel rectangle, and a single point a
    // square around it. With a fallback size of 20, a point at (100, 60) would give a square from
    // (90, 50).
    if (!bounds.IsSet())
        return NRectangle();
    if (!bounds.IsEmpty())
        return CoordinateRectToViewRect(bounds, nullptr, level);
    const NPoint point = CoordinateToPoint(bounds.GetTopLeft(), nullptr, level);
    const float half = kMapFeatureFallbackSize * 0.5f;
    return NRectangle(point.x - half, point.y - half, kMapFeatureFallbackSize, kMapFeatureFallbackSize);
}

void CMapRenderer::OnMapViewChanged(NBroadcastMsg message, void* param)
{
    (void)param;
    if (message == kMsgMapViewFeatures)
        SyncFeatures();
    if (message == kMsgMapViewAnnotations)
        SyncAnnotations();
    if (message == kMsgMapViewBeacons)
        SyncBeacons();
    // The scene is updated even when SyncFeatures left early because the views are held.
    if (message == kMsgMapViewAnnotations || message == kMsgMapViewBeacons || message == kMsgMapViewFeatures)
        mScene->Update();
}

void CMapRenderer::SyncFeatures()
{
    CRLayerContent* content = HeldLayer<CRLayerContent>(GetContentLayer());
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    // While held, the present views stay as they are; a skipped sync is not remembered, but the
    // next one passes the whole list.
    if (content == nullptr || group == nullptr || mMapView->AreFeatureViewsHeld())
        return;
    std::vector<CRContent> features;
    for (CFeature* feature : group->GetFeatures(true))
        features.push_back(static_cast<CRContent>(feature));
    content->SyncFeatures(features);
}

void CMapRenderer::SyncAnnotations()
{
    CRLayerContent* content = HeldLayer<CRLayerContent>(GetContentLayer());
    if (content == nullptr)
        return;
    const std::vector<CMapAnnotation*> annotations = mMapView->GetAnnotations();
    // An empty list is passed on too, so the content layer hears of the last note's removal.
    content->SyncAnnotations(std::vector<CRContent>(annotations.begin(), annotations.end()));
}

void CMapRenderer::SyncBeacons()
{
    if (CRLayerContent* content = HeldLayer<CRLayerContent>(GetContentLayer()))
    {
        const std::vector<CLocationBeacon*> beacons = mMapView->GetBeacons();
        content->SyncBeacons(std::vector<CRContent>(beacons.begin(), beacons.end()));
    }
}

int32_t CMapRenderer::ResolveZoom(int32_t level) const
{
    return level == kMapZoomCurrent ? mMapView->GetZoom() : level;
}

void CMapRenderer::UpdateLayout()
{
    const int32_t level = mMapView->GetZoom();
    const NRectangle view = mMapView->GetViewBounds();
    NRectangle frame;
    if (!view.size.IsZero())
    {
        const NPoint centre = mTileServer->CoordinateToPoint(mMapView->GetCentre(), level);
        const NSize world = mTileServer->GetWorldSize(level);
        // Each axis is decided alone. A world of 256 in a view of 800 is centred at 400 - 128 =
        // 272; a world of 1024 with the centre at 600 is placed at 400 - 600 = -200, which brings
        // that pixel to the middle.
        const float x = view.size.width > world.width ? 0.5f * view.size.width - 0.5f * world.width
                                                      : 0.5f * view.size.width - centre.x;
        const float y = view.size.height > world.height ? 0.5f * view.size.height - 0.5f * world.height
                                                        : 0.5f * view.size.height - centre.y;
        // The origin is rounded down to whole pixels: -112.5 becomes -113.
        frame = NRectangle(std::floor(x), std::floor(y), world.width, world.height);
    }
    mMapLayerView->SetFrame(frame);
    mScene->Update();
}

NPoint CMapRenderer::CoordinateToPoint(const CCoordinate& coordinate, const CSceneView* view,
                                       int32_t level) const
{
    // Without a view the point stays in map layer pixels of that level. With one it is shifted by
    // the present frame, which is laid out for the map view's own zoom, so another level does not
    // match it. At a frame origin of (-200, 40), pixel (500, 100) becomes (300, 140) in the root
    // view.
    NPoint point = mTileServer->CoordinateToPoint(coordinate, ResolveZoom(level));
    if (view != nullptr)
        point = CSceneView::ConvertPoint(point, mMapLayerView, view);
    return point;
}

NRectangle CMapRenderer::CoordinateRectToViewRect(const CCoordinateRect& rect, const CSceneView* view,
                                                  int32_t level) const
{
    NRectangle result = mTileServer->GetTileRect(rect, ResolveZoom(level));
    // Only the origin moves; the size is kept, which holds as long as the views do not scale.
    if (view != nullptr)
        result.origin = CSceneView::ConvertPoint(result.origin, mMapLayerView, view);
    return result;
}

CCoordinate CMapRenderer::PointToCoordinate(const NPoint& point, const CSceneView* view, int32_t level) const
{
    // The reverse order of CoordinateToPoint: first into map layer pixels, then to a coordinate.
    NPoint local = point;
    if (view != nullptr)
        local = CSceneView::ConvertPoint(point, view, mMapLayerView);
    return mTileServer->PointToCoordinate(local, ResolveZoom(level));
}

CCoordinateRect CMapRenderer::ViewRectToCoordinateRect(const NRectangle& rect, const CSceneView* view,
                                                       int32_t level) const
{
    // As in CoordinateRectToViewRect, the size is taken over unchanged.
    NRectangle local = rect;
    if (view != nullptr)
        local.origin = CSceneView::ConvertPoint(rect.origin, view, mMapLayerView);
    return mTileServer->PixelRectToCoordinateRect(local, ResolveZoom(level));
}
