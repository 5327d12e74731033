/*
 * Looks tiles up in memory first and then in the disk files, and sends finished tiles to the
 * writable one. A tile found on disk is only a shell whose loader reads the row later. New tiles
 * enter through AddTile, and the cache listens to them so that completion triggers the write.
 */
#include "CTileCache.h"

#include "CTile.h"
#include "CTileServer.h"
#include "NFileUtilities.h"

CTileCache::~CTileCache()
{
    // Memory is emptied first, because tiles not yet loaded there hold loaders that point into the
    // disk caches deleted next.
    Stop();
    for (CTileCacheDisk* cache : mCaches)
        delete cache;
}

NFile CTileCache::GetCacheFile(const NString& name)
{
    // The internet-cache folder itself may be missing on a fresh account.
    NFileUtilities::GetDirectory(kNLocationCache).CreateDirectory();
    return NFileUtilities::GetDirectory(kNLocationCache, name, false, true).GetChild(kTileCacheFileName);
}

NStatus CTileCache::Start(const NString& name) { return Start(GetCacheFile(name)); }

NStatus CTileCache::Start(const NFile& file)
{
    mMemory.Configure();
    const NStatus status = mDisk.Open(file, false);
    // Open has left the file closed in these cases, so lookups miss and Store returns early while
    // the memory level works on.
    if (status == kNErrVersionOld || status == kNErrVersionUnknown)
        return kNoErr;
    return status;
}

void CTileCache::Stop()
{
    mMemory.RemoveAll();
    mDisk.Close();
}

void CTileCache::Clear()
{
    mMemory.RemoveAll();
    if (mDisk.IsWritable())
    {
        NDBHandlePool& pool = mDisk.GetPool();
        pool.Execute("DELETE FROM cache;");
        // Deleting rows alone leaves the file at its old length; VACUUM gives the space back.
        pool.Execute("VACUUM;");
    }
}

void CTileCache::SetMemoryInterval(double seconds) { mMemory.SetPurgeInterval(seconds); }

void CTileCache::ReleaseDatabaseMemory()
{
    mDisk.ReleaseMemory();
    for (CTileCacheDisk* cache : mCaches)
        cache->ReleaseMemory();
}

NStatus CTileCache::AddCache(const NFile& file)
{
    if (!file.IsFile())
        return kNErrParam;
    auto* cache = new CTileCacheDisk;
    const NStatus status = cache->Open(file, true);
    if (status != kNoErr)
    {
        delete cache;
        return status;
    }
    mCaches.push_back(cache);
    return kNoErr;
}

CTile* CTileCache::GetTile(const CTileLocation& location, int32_t tileset)
{
    const CTileCacheKey key(location, tileset);
    CTile* tile = mMemory.Find(key);
    if (tile != nullptr)
        return tile;
    tile = ReadDiskCaches(key);
    if (tile == nullptr)
        return nullptr;
    mMemory.Insert(key, tile);
    // A new tile starts with one reference. Insert must hold its own, because this one is given up
    // and the tile is still used below.
    tile->Release();
    Listen(tile);
    return tile;
}

CTile* CTileCache::ReadDiskCaches(const CTileCacheKey& key)
{
    if (!GetTileServer()->CanReadDiskCache())
        return nullptr;
    // The writable file is asked first, then the pre-built ones in the order they were added; the
    // first hit wins.
    CTile* tile = mDisk.FindTile(key);
    for (size_t index = 0; tile == nullptr && index < mCaches.size(); index++)
        tile = mCaches[index]->FindTile(key);
    return tile;
}

void CTileCache::AddTile(CTile* tile)
{
    const CTileCacheKey key(*tile);
    Listen(tile);
    mMemory.Insert(key, tile);
    // Writes a tile that is already complete; otherwise DoMessage stores it when it completes.
    Store(key, tile);
}

void CTileCache::Store(const CTileCacheKey& key, CTile* tile)
{
    if (!GetTileServer()->CanWriteDiskCache() || !tile->IsComplete() || tile->HasAttribute(kTileNeverStore) ||
        !mDisk.IsOpen())
        return;
    mDisk.QueueWrite(key, tile);
}

void CTileCache::DoMessage(NBroadcastMsg message, void* param)
{
    if (message != kMsgTileComplete)
        return;
    CTile* tile = static_cast<CTile*>(param);
    Store(CTileCacheKey(*tile), tile);
}

void CTileCache::Listen(CTile* tile)
{
    // A second registration would bring the completion message, and so the write, twice.
    if (!IsListeningTo(tile))
        tile->AddListener(this);
}
