// The process-wide owner of the tile machinery: the tile grid of square
// 256-pixel tiles at zooms 0 to 18 with one spherical Mercator projection per
// zoom, the newest-first render pool on which all tile work runs, and the
// tile cache. Zooms outside 0 to 18 are clamped before any lookup.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CProjection.h"
#include "CTileLocation.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"
#include "NThreadPoolLIFO.h"
#include "NTypes.h"

#include <atomic>
#include <memory>

class CTileCache;
class NThreadTask;

inline constexpr int32_t kTileSize = 256;
inline constexpr int32_t kTileZoomLevels = 19;
inline constexpr int32_t kTileMinZoom = 0;
inline constexpr int32_t kTileMaxZoom = 18;

inline constexpr const char* kPrefTileServerDiskCacheCanRead = "TileServerDiskCacheCanRead";
inline constexpr const char* kPrefTileServerDiskCacheCanWrite = "TileServerDiskCacheCanWrite";

class CTileServer
{
public:
    // The 19 projections, then the pool, then the cache.
    CTileServer();
    CTileServer(const CTileServer&) = delete;
    CTileServer& operator=(const CTileServer&) = delete;
    virtual ~CTileServer();

    // Starts the tile cache with the product name (the folder of the disk
    // cache); its status.
    NStatus Start(const NString& name);
    // Deletes the queued tasks, waits for the running ones (serving their
    // main-thread hand-overs meanwhile), then stops the cache.
    void Stop();
    // True from the start of Stop until the next Start.
    bool IsStopping() const { return mStopping.load(); }

    // Geometry; every zoom is clamped to 0 to 18 first.
    static int32_t ClampZoom(int32_t zoom);
    int32_t GetTileSize() const { return kTileSize; }
    int64_t GetScale(int32_t zoom) const;
    NSize GetWorldSize(int32_t zoom) const;
    NRectangle GetTilePixelRect(const CTileLocation& location) const;
    const CProjection& GetProjection(int32_t zoom) const;
    NPoint CoordinateToPoint(const CCoordinate& coordinate, int32_t zoom) const;
    CCoordinate PointToCoordinate(const NPoint& point, int32_t zoom) const;
    NRectangle GetTileRect(const CCoordinateRect& rect, int32_t zoom) const;
    CCoordinateRect PixelRectToCoordinateRect(const NRectangle& rect, int32_t zoom) const;

    // Hands the task to the render pool, which owns and deletes it (held
    // while the pool is suspended).
    void QueueRender(NThreadTask* task);

    CTileCache* GetCache() const { return mCache.get(); }
    NThreadPoolLIFO* GetRenderPool() { return &mRenderPool; }

    // The preferences "TileServerDiskCacheCanRead" / "...CanWrite": their
    // boolean value when set, else true; read afresh at every call.
    bool CanReadDiskCache() const;
    bool CanWriteDiskCache() const;

    // While suspended, both answers are false whatever the preferences say;
    // the preferences themselves are not touched, so a crash meanwhile
    // leaves them as they were.
    void SetDiskCacheSuspended(bool suspended) { mDiskCacheSuspended = suspended; }
    bool IsDiskCacheSuspended() const { return mDiskCacheSuspended.load(); }

private:
    CProjection mProjections[kTileZoomLevels];
    NThreadPoolLIFO mRenderPool;
    std::unique_ptr<CTileCache> mCache;
    std::atomic<bool> mStopping{false};
    std::atomic<bool> mDiskCacheSuspended{false};
};

CTileServer* GetTileServer();
