// Turns a map view into a tree of scene views: the map layer view that moves
// with the map (tiles, then the content host), then the credits, scale bar,
// zoom control and debug bounds layers, fixed over it. Keeps the map layer
// view placed for the current centre and zoom, and converts between
// coordinates and the tile server's world pixels.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NPoint.h"
#include "NRectangle.h"

#include <array>
#include <cstdint>
#include <functional>

class CFeature;
class CMapRenderer;
class CMapRendererView;
class CMapView;
class CScene;
class CSceneView;
class CTileServer;

inline constexpr NBroadcastMsg kMsgRendererRemoved = 'rdrm'; // the renderer

// The renderer's layers, in the order they are made.
inline constexpr int32_t kMapLayerTiles = 0;
inline constexpr int32_t kMapLayerContent = 1;
inline constexpr int32_t kMapLayerCredits = 2;
inline constexpr int32_t kMapLayerScale = 3;
inline constexpr int32_t kMapLayerZoom = 4;
inline constexpr int32_t kMapLayerDebugBounds = 5;
inline constexpr int32_t kMapLayerCount = 6;

// Makes one layer of the stack for a renderer; a plain renderer view for a
// kind outside the six.
CMapRendererView* CreateMapLayer(CMapRenderer* renderer, int32_t kind);

class CMapRenderer : public NBroadcaster, public NListener
{
public:
    // Answers whether a tool type is enabled (the tools layer's answer).
    using ToolQuery = std::function<bool(int32_t toolType)>;
    // The frame of a feature's view at a level, in map layer pixels; the
    // zero rectangle when it has none.
    using FeatureFrameQuery = std::function<NRectangle(CFeature* feature, int32_t level)>;

    // Builds the stack on the map view's scene and listens to the map view.
    explicit CMapRenderer(CMapView* mapView);
    CMapRenderer(const CMapRenderer&) = delete;
    CMapRenderer& operator=(const CMapRenderer&) = delete;

    // Sends 'rdrm', then deletes every sub-view of the scene's root view.
    ~CMapRenderer() override;

    CMapView* GetMapView() const { return mMapView; }
    CScene* GetScene() const { return mScene; }
    CTileServer* GetTileServer() const { return mTileServer; }
    CSceneView* GetMapLayerView() const { return mMapLayerView; }
    CMapRendererView* GetLayer(int32_t kind) const;
    CMapRendererView* GetTilesLayer() const { return GetLayer(kMapLayerTiles); }
    CMapRendererView* GetContentLayer() const { return GetLayer(kMapLayerContent); }

    // The tools layer's answer; false while no tools layer answers.
    bool IsToolEnabled(int32_t toolType) const;
    void SetToolQuery(const ToolQuery& query) { mToolQuery = query; }

    // The frame of a feature's view at a level. Without a query set by the
    // content layers, or when it answers a zero size: the pixel rectangle of the feature's bounds, and for a
    // point feature a square of kMapFeatureFallbackSize pixels around it.
    NRectangle GetFeatureFrame(CFeature* feature, int32_t level) const;
    void SetFeatureFrameQuery(const FeatureFrameQuery& query) { mFeatureFrameQuery = query; }

    // 'Mcan', 'Mcbc' or 'Mcft' of the map view update the scene; 'Mcft'
    // first hands the shown group's visible features to the content host.
    void OnMapViewChanged(NBroadcastMsg message, void* param);
    void SyncFeatures();
    // Offers the map view's annotations to the content host.
    void SyncAnnotations();
    void DoMessage(NBroadcastMsg message, void* param) override { OnMapViewChanged(message, param); }
    // Offers the map view's beacons to the content layers ('Mcbc').
    void SyncBeacons();

    // -2 is the map view's zoom; other values are used as given.
    int32_t ResolveZoom(int32_t level) const;

    // Places the map layer view for the map view's zoom, centre and size.
    void UpdateLayout();

    // With a view, points and rectangle origins are in that view's
    // coordinates; without, in the map layer view's (world pixels).
    NPoint CoordinateToPoint(const CCoordinate& coordinate, const CSceneView* view, int32_t level) const;
    NRectangle CoordinateRectToViewRect(const CCoordinateRect& rect, const CSceneView* view,
                                        int32_t level) const;
    CCoordinate PointToCoordinate(const NPoint& point, const CSceneView* view, int32_t level) const;
    CCoordinateRect ViewRectToCoordinateRect(const NRectangle& rect, const CSceneView* view,
                                             int32_t level) const;

private:
    CTileServer* mTileServer;
    CMapView* mMapView;
    CScene* mScene;
    CSceneView* mMapLayerView = nullptr;
    std::array<CMapRendererView*, kMapLayerCount> mLayers{};
    ToolQuery mToolQuery;
    FeatureFrameQuery mFeatureFrameQuery;
};

// The side of the square that stands for a point feature's view while the
// content layers give no frames.
inline constexpr float kMapFeatureFallbackSize = 32.0f;
