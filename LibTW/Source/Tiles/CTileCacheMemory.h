// The memory level of the tile cache: recently used tiles kept alive in a
// CCache (100 MiB at 262,144 bytes a tile, purged every 30 s). Each entry
// holds one reference; only tiles that nobody else holds may be evicted.
#pragma once

#include "CCache.h"
#include "CTileCacheKey.h"
#include "NTypes.h"

class CTile;

inline constexpr int32_t kTileCacheMemoryMaxCost = 104857600;
inline constexpr int32_t kTileCacheMemoryTileCost = 256 * 256 * 4;
inline constexpr double kTileCacheMemoryPurgeInterval = 30.0;

class CTileCacheMemory
{
public:
    // The eviction callback is installed at once: every entry's reference is
    // given back, configured or not.
    CTileCacheMemory();
    CTileCacheMemory(const CTileCacheMemory&) = delete;
    CTileCacheMemory& operator=(const CTileCacheMemory&) = delete;
    virtual ~CTileCacheMemory();

    // Name "CTileCacheMemory", the cost limit, the purge interval and the
    // eviction callback; 0.
    NStatus Configure();
    // Retains the tile and stores it under the key (replacing the tile held
    // there).
    void Insert(const CTileCacheKey& key, CTile* tile);
    // The tile or none, without a reference for the caller; stamps its use.
    CTile* Find(const CTileCacheKey& key);
    // Every entry is evicted.
    void RemoveAll();

    void SetPurgeInterval(double seconds) { mCache.SetPurgeInterval(seconds); }
    double GetPurgeInterval() const { return mCache.GetPurgeInterval(); }
    CCache& GetCache() { return mCache; }

    // Operation 0: may the entry go (only when the cache holds the only
    // reference); operation 1: it goes, the reference is released.
    static bool MayEvict(int32_t op, void* context, CacheEntry* entry);

private:
    CCache mCache;
};
