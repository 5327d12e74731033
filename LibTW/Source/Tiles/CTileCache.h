// The two-level tile cache owned by the tile server: the memory level, the
// writable disk file "Tiles.sq3" in the product's internet-cache folder and
// any number of read-only pre-built caches. Main thread only; the disk work
// runs on the render pool.
#pragma once

#include "CTileCacheDisk.h"
#include "CTileCacheKey.h"
#include "CTileCacheMemory.h"
#include "NFile.h"
#include "NListener.h"
#include "NString.h"

#include <vector>

class CTile;

class CTileCache : public NListener
{
public:
    CTileCache() = default;
    ~CTileCache() override;

    // "Tiles.sq3" in the internet-cache folder's sub-folder of that name
    // (created when missing).
    static NFile GetCacheFile(const NString& name);

    // Configures the memory level and opens the disk file writable; a file
    // of an unusable format (-18, -19) gives 0 and no writable cache.
    NStatus Start(const NString& name);
    NStatus Start(const NFile& file);
    // Empties the memory level and closes the disk file.
    void Stop();
    // Empties the memory level and the disk file.
    void Clear();
    void SetMemoryInterval(double seconds);
    double GetMemoryInterval() const { return mMemory.GetPurgeInterval(); }
    // Frees what the idle pooled connections of every disk cache can give
    // back (sqlite3_db_release_memory).
    void ReleaseDatabaseMemory();

    // A read-only pre-built cache: -15 when not a file, else the open status.
    NStatus AddCache(const NFile& file);

    // The tile from memory or (a new tile bound to a read) from the disk
    // caches, or none; no reference for the caller.
    CTile* GetTile(const CTileLocation& location, int32_t tileset);
    CTile* ReadDiskCaches(const CTileCacheKey& key);
    // A tile the stack has just made: listened to and kept in memory.
    void AddTile(CTile* tile);
    // Queues the disk write when writing is allowed, the tile is complete,
    // bit 8 is clear and the writable file is open.
    void Store(const CTileCacheKey& key, CTile* tile);

    void DoMessage(NBroadcastMsg message, void* param) override;

    CTileCacheMemory& GetMemory() { return mMemory; }
    CTileCacheDisk& GetDisk() { return mDisk; }
    const std::vector<CTileCacheDisk*>& GetCaches() const { return mCaches; }

private:
    void Listen(CTile* tile);

    CTileCacheMemory mMemory;
    CTileCacheDisk mDisk;
    std::vector<CTileCacheDisk*> mCaches;
};
