// One disk level of the tile cache: an SQLite file of tiles (format 9, page
// size 32768), either the writable "Tiles.sq3" or a read-only pre-built
// cache. Reads, writes and trims run on the tile server's render pool; the
// results reach the tiles in a main-thread hand-over.
#pragma once

#include "CTileCacheKey.h"
#include "CImage.h"
#include "CTileLabel.h"
#include "NColor.h"
#include "NDBHandlePool.h"
#include "NData.h"
#include "NFile.h"
#include "NFunctorInvoker.h"
#include "NMutexLock.h"
#include "NTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CTile;

inline constexpr int32_t kTileCacheFormat = 9;
inline constexpr const char* kTileCacheExtension = "twdb";
inline constexpr const char* kTileCacheFileName = "Tiles.sq3";
// The writable file is trimmed back below this many bytes of tiles.
inline constexpr int64_t kTileCacheDiskLimit = 104857600;
inline constexpr int32_t kTileCacheTrimBatch = 100;
inline constexpr double kTileCacheTrimInterval = 300.0;

// What a read found in a row, decoded on the worker and applied to the tile
// on the main thread.
struct TileCacheRow
{
    bool found = false;
    uint32_t attributes = 0;
    NData tile;
    NData labels;

    // Filled by DecodeRow.
    bool decoded = false;
    NColor color;
    CImage image;
    std::vector<std::unique_ptr<CTileLabel>> labelList;
    NString problem; // why the row cannot be used; empty when it can
};

class CTileCacheDisk
{
public:
    CTileCacheDisk() = default;
    CTileCacheDisk(const CTileCacheDisk&) = delete;
    CTileCacheDisk& operator=(const CTileCacheDisk&) = delete;
    virtual ~CTileCacheDisk();

    // Opens the file; an older format is deleted and recreated when
    // writable and refused (-18) when read-only, a newer one is refused
    // (-19). A writable file is in WAL mode and trimmed every 300 s.
    NStatus Open(const NFile& file, bool readOnly);
    void Close();
    // A file written in one go: while open nothing is synced to the disk,
    // and Close makes it durable at once (the log checkpointed into the file,
    // both synced). A crash meanwhile can leave a broken file, which such a
    // writer deletes anyway. Set before Open.
    void SetSyncOnClose(bool sync) { mSyncOnClose = sync; }
    bool IsSyncOnClose() const { return mSyncOnClose; }
    // How the last Close of such a file ended: 0 when every row reached the
    // disk.
    NStatus GetCloseStatus() const { return mCloseStatus; }
    bool IsOpen() const { return mPool.IsOpen(); }
    bool IsWritable() const { return mPool.IsOpen() && mPool.IsWritable(); }
    const NFile& GetFile() const { return mFile; }
    NDBHandlePool& GetPool() { return mPool; }

    // The format number in the file's cache_config; 0 when it cannot be read.
    static int32_t CheckFormat(const NFile& file, const NString& vfs = NString());

    // A new tile with a read loader when the file has a row for the key.
    CTile* FindTile(const CTileCacheKey& key);
    // The loader: retains the tile and queues its read.
    void QueueRead(CTile* tile);
    // -14 when not open, -9 when read-only; else retains the tile and queues
    // its write.
    NStatus QueueWrite(const CTileCacheKey& key, CTile* tile);
    // Queues a trim on the render pool (what the timer does).
    void QueueTrim();
    // The size the writable file is trimmed back below (bytes); 0 keeps
    // every row (a file that must hold all it is given).
    void SetSizeLimit(int64_t limit) { mSizeLimit = limit; }
    int64_t GetSizeLimit() const { return mSizeLimit.load(); }

    // The work of the tasks, also callable directly (any thread; the writes
    // of one file run one at a time).
    TileCacheRow ReadRow(const CTileCacheKey& key);
    NStatus WriteRow(const CTileCacheKey& key, uint32_t attributes, const NData& tile, const NData& labels);
    // Deletes the rows used longest ago, in batches of 100, until the sum of
    // SIZE is below the limit; the number of rows deleted.
    int64_t Trim(int64_t limit = kTileCacheDiskLimit);

    // Decodes the blobs of a row (any thread): the colour of a plain colour
    // tile (exactly 4 bytes), else the image; the labels.
    static void DecodeRow(TileCacheRow& row);
    // Applies a decoded row to the tile (main thread): attribute word,
    // labels, colour or image. A missing row, a colour of the wrong size or
    // an undecodable image makes the tile failed, with a log line. Then sets
    // bit 8 and completes the tile.
    static void ApplyRow(CTile* tile, TileCacheRow& row);

    // The TILE blob: 4 bytes A, R, G, B for plain colour tiles, else PNG.
    static NData EncodeTile(CTile* tile);
    static NData EncodeLabels(const std::vector<CTileLabel*>& labels);
    // The same with each label's image already encoded (images[i] is
    // labels[i]->EncodeImage()), so the encodes can share out over threads.
    static NData EncodeLabels(const std::vector<CTileLabel*>& labels, const std::vector<NData>& images);
    // Null entries are never returned; false when the blob is not a labels
    // archive.
    static bool DecodeLabels(const NData& data, std::vector<std::unique_ptr<CTileLabel>>& labels);

    // sqlite3_db_release_memory on the pool's idle connections.
    void ReleaseMemory();

    // Number of tasks of this file queued or running.
    int32_t GetPendingTasks() const { return mPending.load(); }

private:
    NStatus Create();
    void QueueTask(const NFunctor& functor);
    void RunRead(const CTileCacheKey& key, CTile* tile);
    void RunWrite(const CTileCacheKey& key, CTile* tile);

    NTimer mTimer;
    NDBHandlePool mPool;
    // Writers of this file take turns here rather than in SQLite, whose busy
    // answer makes a writer sleep for a long pause.
    NMutexLock mWriteLock;
    NFile mFile;
    std::atomic<int32_t> mPending{0};
    std::atomic<int32_t> mWrites{0};
    std::atomic<int64_t> mSizeLimit{kTileCacheDiskLimit};
    bool mSyncOnClose = false;
    NStatus mCloseStatus = kNoErr;
};
