// The bottom layer of the map: the tiles of the current zoom, requested from
// the centre outwards, and the helpers that list and visit visible tiles.
#pragma once

#include "CMapPack.h"
#include "CRTiledZoom.h"
#include "CTileLocation.h"
#include "NListener.h"
#include "NRectangle.h"
#include "NTimer.h"

#include <functional>
#include <memory>
#include <vector>

class CMapPack;
class CTileStack;

inline constexpr double kCRTilesFlushDelay = 0.3;
// Tiles kept beyond the visible range, on every side.
inline constexpr int32_t kCRTilesKeepMargin = 1;
// How long the views of a zoom that is no longer shown are kept.
inline constexpr double kCRTilesOtherZoomDelay = 2.0;

// The locations of the range in rings about its centre (high row, high
// column, low row, low column), each once, then reversed: the outermost
// come first and the centre tile last, so that a pool that takes the newest
// request first renders the centre first.
std::vector<CTileLocation> ListTilesCentreFirst(const CTileRange& range, int32_t zoom);

// Where the map stands: the zoom, the map layer view's frame in its parent
// and the visible rectangle in the map layer view's coordinates.
struct CRTilesViewport
{
    int32_t zoom = -1;
    NRectangle mapLayerFrame;
    NRectangle visible;
};

// The columns and rows of the zoom: all of them when the map layer's origin
// is positive on both axes; otherwise each axis whose origin is not
// positive is cut to the visible rectangle.
CTileRange GetVisibleTileRange(const CRTilesViewport& viewport);

// What the tiles layer asks of the map around it.
struct CRTilesHost
{
    std::function<CRTilesViewport()> viewport;
    std::function<std::vector<CMapPack*>()> maps;
    // A finished tile carried labels.
    std::function<void()> labelsChanged;
    // Empty: the layer's own tile stack.
    CRTileSource source;
};

class CRLayerTiles : public CSceneView, public NListener
{
public:
    CRLayerTiles(CScene* scene, const CRTilesHost& host);
    ~CRLayerTiles() override;

    // Null outside 0 to 18 (also for -1).
    CRTiledZoom* GetZoomView(int32_t zoom) const;
    int32_t GetZoom() const { return mZoom; }
    CTileRange GetVisibleRange() const;

    // 'Mcmp' and 'mpmd' change the maps, 'Mcvi' refreshes, 'Mczo' zooms.
    void DoMessage(NBroadcastMsg message, void* param) override;

    void MapsChanged();
    void ZoomChanged();
    // Requests the visible tiles centre first and drops the views of tiles
    // far outside the visible range and of zooms left a while ago.
    void Refresh();
    void RequestTiles(const std::vector<CTileLocation>& locations);

    // Finished tiles are re-examined together, 0.3 s after the first.
    void TileCompleted(const CTileLocation& location);
    void FlushCompleted();
    bool IsFlushPending() const { return mTimer.IsActive(); }

    // Every complete tile of the visible range, row by row from the top.
    void ForEachVisibleTile(const std::function<void(CTile*)>& function);
    void SetStackMaps(const std::vector<CMapPack*>& packs);

    size_t GetTileViewCount() const;

private:
    std::vector<TileGroup> GetTiles(const CTileLocation& location);

    CRTilesHost mHost;
    NTimer mTimer;
    std::unique_ptr<CTileStack> mStack;
    std::vector<CTileLocation> mPending;
    int32_t mZoom = -1;
    std::vector<CRTiledZoom*> mZoomViews;
    std::vector<double> mLeftAt;
};
