/*
 * Answers tile geometry from one Mercator projection per zoom, all built in the constructor, and
 * passes render tasks on to the pool. Stop and the destructor follow the same order: drop the
 * queued tasks, wait for the running ones, and only then let go of the cache those tasks use. The
 * two disk cache answers combine the suspend flag with a stored preference.
 */
#include "CTileServer.h"

#include "CTileCache.h"
#include "NPreferences.h"
#include "NThreadTask.h"

#include <algorithm>
#include <cmath>

namespace
{
bool GetPreferenceFlag(const char* key)
{
    NPreferences* preferences = NPreferences::Get();
    if (preferences == nullptr || !preferences->HasValue(key))
        return true;
    return preferences->GetValueBoolean(key);
}
} // namespace

CTileServer::CTileServer()
{
    for (int32_t zoom = 0; zoom < kTileZoomLevels; zoom++)
    {
        mProjections[zoom] = CProjection(kProjectionMercator, GetWorldSize(zoom));
        // Computes the projection's derived constants now, so that workers
        // only ever read it.
        (void)mProjections[zoom].Project(CCoordinate(0.0, 0.0, 0.0));
    }
    mCache = std::make_unique<CTileCache>();
}

CTileServer::~CTileServer()
{
    // The workers may still touch the cache; stop them first.
    mRenderPool.RemoveTasks();
    // Members are destroyed in reverse order, the cache before the pool, so without this wait a
    // running task could outlive the cache.
    mRenderPool.WaitForTasks(-1.0);
}

NStatus CTileServer::Start(const NString& name)
{
    mStopping = false;
    return mCache->Start(name);
}

void CTileServer::Stop()
{
    // Set first, so that a task still running during the wait already sees IsStopping answer true.
    mStopping = true;
    mRenderPool.RemoveTasks();
    // Waiting on the main thread keeps serving the main-thread calls, so a
    // worker waiting in its hand-over finishes.
    mRenderPool.WaitForTasks(-1.0);
    mCache->Stop();
}

int32_t CTileServer::ClampZoom(int32_t zoom) { return std::clamp(zoom, kTileMinZoom, kTileMaxZoom); }

int64_t CTileServer::GetScale(int32_t zoom) const { return int64_t(std::pow(2.0, double(ClampZoom(zoom)))); }

NSize CTileServer::GetWorldSize(int32_t zoom) const
{
    // At zoom 18 this is 256 << 18 = 67108864, a power of two, which a float holds exactly.
    const uint32_t size = uint32_t(kTileSize) << uint32_t(ClampZoom(zoom));
    return NSize(float(size), float(size));
}

NRectangle CTileServer::GetTilePixelRect(const CTileLocation& location) const
{
    // Multiples of 256 stay exact in a float here: x = 262143 gives 67108608.
    return NRectangle(float(uint32_t(location.x) * uint32_t(kTileSize)),
                      float(uint32_t(location.y) * uint32_t(kTileSize)), float(kTileSize), float(kTileSize));
}

const CProjection& CTileServer::GetProjection(int32_t zoom) const { return mProjections[ClampZoom(zoom)]; }

NPoint CTileServer::CoordinateToPoint(const CCoordinate& coordinate, int32_t zoom) const
{
    return GetProjection(zoom).Project(coordinate);
}

CCoordinate CTileServer::PointToCoordinate(const NPoint& point, int32_t zoom) const
{
    return GetProjection(zoom).Unproject(point);
}

NRectangle CTileServer::GetTileRect(const CCoordinateRect& rect, int32_t zoom) const
{
    return GetProjection(zoom).ProjectRect(rect);
}

CCoordinateRect CTileServer::PixelRectToCoordinateRect(const NRectangle& rect, int32_t zoom) const
{
    return GetProjection(zoom).UnprojectRect(rect);
}

void CTileServer::QueueRender(NThreadTask* task) { mRenderPool.PushTask(task); }

bool CTileServer::CanReadDiskCache() const
{
    return !IsDiskCacheSuspended() && GetPreferenceFlag(kPrefTileServerDiskCacheCanRead);
}

bool CTileServer::CanWriteDiskCache() const
{
    return !IsDiskCacheSuspended() && GetPreferenceFlag(kPrefTileServerDiskCacheCanWrite);
}

CTileServer* GetTileServer()
{
    static CTileServer server;
    return &server;
}
