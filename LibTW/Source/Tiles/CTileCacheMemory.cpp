/*
 * Keeps recently used tiles alive by holding one reference per cache entry. Insert takes that
 * reference; MayEvict, called back by the cache, refuses to let go of tiles held elsewhere and
 * releases the reference on eviction.
 */
#include "CTileCacheMemory.h"

#include "CTile.h"

CTileCacheMemory::CTileCacheMemory() { mCache.SetEvictCallback(MayEvict, this); }

CTileCacheMemory::~CTileCacheMemory() { RemoveAll(); }

NStatus CTileCacheMemory::Configure()
{
    mCache.SetName("CTileCacheMemory");
    mCache.SetMaxCost(kTileCacheMemoryMaxCost);
    mCache.SetPurgeInterval(kTileCacheMemoryPurgeInterval);
    mCache.SetEvictCallback(MayEvict, this);
    return kNoErr;
}

void CTileCacheMemory::Insert(const CTileCacheKey& key, CTile* tile)
{
    mCache.Lock();
    // Storing the tile already held there again would count its reference
    // twice. The writer lock also covers the look-up.
    CTile* held = static_cast<CTile*>(mCache.Acquire(key));
    // The pointer is only compared below, so the hold from Acquire can go at once.
    if (held != nullptr)
        mCache.Release(key);
    if (held != tile)
    {
        // Taken before the entry exists, so an eviction has a reference to release.
        tile->Retain();
        mCache.Insert(key, tile, kTileCacheMemoryTileCost);
    }
    mCache.Unlock();
}

CTile* CTileCacheMemory::Find(const CTileCacheKey& key)
{
    mCache.LockRead();
    CTile* tile = static_cast<CTile*>(mCache.Acquire(key));
    if (tile != nullptr)
        mCache.Release(key);
    mCache.UnlockRead();
    return tile;
}

void CTileCacheMemory::RemoveAll() { mCache.RemoveAll(); }

bool CTileCacheMemory::MayEvict(int32_t op, void* context, CacheEntry* entry)
{
    (void)context;
    CTile* tile = static_cast<CTile*>(entry->object);
    if (tile == nullptr)
        return false;
    // The 1 is the cache's own reference; at 2 someone else still holds the tile.
    if (op == kCCacheCanEvict)
        return tile->GetRetainCount() == 1;
    if (op == kCCacheEvicted)
        tile->Release();
    return true;
}
