/*
 * Stores tiles as rows of an SQLite file and reads them back through tasks on the render pool.
 * FindTile only checks that a row exists and returns a tile whose loader queues the read; the
 * worker reads and decodes, and the main thread applies the result. Writes encode the tile on the
 * worker and replace its row, and trimming removes the rows unused for longest. Each queued task
 * is counted in mPending, and Close waits for that count to reach zero before it closes the pool.
 * Row updates, writes and trims share mWriteLock.
 */
#include "CTileCacheDisk.h"

#include "CImageEncoder.h"
#include "CTile.h"
#include "CTileServer.h"
#include "FileSync.h"
#include "NArray.h"
#include "NDebug.h"
#include "NDictionary.h"
#include "NEncoder.h"
#include "NThread.h"
#include "NThreadTaskFunctor.h"
#include "NTimeUtilities.h"
#include "NUTI.h"
#include "NVariant.h"
#include "StLock.h"

#include <cstring>
#include <iterator>
#include <sqlite3.h>

namespace
{
constexpr const char* kBlockFileSystem = "SQLiteBlockFS";
constexpr const char* kKeyLabels = "Labels";
// Starts with a space and ends the statement, so it can follow any table name, and WriteRow can
// append its INSERT directly.
constexpr const char* kWhereKey = " WHERE X=:X AND Y=:Y AND Z=:Z AND TILESET=:TILESET;";

void SetKey(NDBQuery& query, const CTileCacheKey& key)
{
    query.SetInt64("X", key.GetLocation().x);
    query.SetInt64("Y", key.GetLocation().y);
    query.SetInt64("Z", key.GetLocation().z);
    query.SetInt64("TILESET", key.GetTileset());
}

int64_t Now() { return int64_t(NTimeUtilities::GetTime()); }

// An SQLite database file starts with these 16 bytes.
bool HasSQLiteHeader(const NFile& file)
{
    char header[16] = {};
    FILE* stream = fopen(file.GetPath().GetUTF8(), "rb");
    if (stream == nullptr)
        return false;
    const size_t got = fread(header, 1, sizeof(header), stream);
    fclose(stream);
    // The 16 bytes are the 15 characters and the closing zero of the literal. An empty or shorter
    // file fails on the length.
    return got == sizeof(header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool CanWriteFile(const NFile& file)
{
    // By the mode bits, so the answer is the same for every user.
    return file.IsWritable() && file.GetParent().IsWritable();
}

void DeleteDatabase(const NFile& file)
{
    // The side files must go as well: a log or journal left behind could be taken for part of the
    // new database of the same name.
    NFile(file.GetPath() + "-wal").Delete();
    NFile(file.GetPath() + "-shm").Delete();
    NFile(file.GetPath() + "-journal").Delete();
    NFile(file).Delete();
}

// What a queued disk task holds: its tile reference and its place in the
// file's count of pending tasks. A task deleted without running still gives
// both back.
class TaskHold
{
public:
    TaskHold(std::atomic<int32_t>& pending, CTile* tile) : mPending(pending), mTile(tile)
    {
        // Counted when the task is made, not when it runs, so Close also sees tasks still waiting
        // in the queue.
        mPending.fetch_add(1);
        if (mTile != nullptr)
            mTile->Retain();
    }
    TaskHold(const TaskHold&) = delete;
    TaskHold& operator=(const TaskHold&) = delete;
    ~TaskHold()
    {
        if (mTile != nullptr)
            mTile->Release();
        // Comes after the tile is released, and nothing below touches a member: once the count is
        // zero, Close may return and the cache that owns the counter may go.
        mPending.fetch_sub(1);
        NThread::NotifyWaiters();
    }
    CTile* GetTile() const { return mTile; }
    // Gives the reference back on the main thread, waiting for it there.
    void ReleaseOnMain()
    {
        CTile* tile = mTile;
        // Cleared first so that the destructor does not release the tile a second time. If the
        // main thread cannot take the call, the reference is given back here.
        mTile = nullptr;
        if (tile != nullptr && NThread::InvokeMain([tile]() { tile->Release(); }) != kNoErr)
            tile->Release();
    }

private:
    std::atomic<int32_t>& mPending;
    CTile* mTile;
};
} // namespace

CTileCacheDisk::~CTileCacheDisk() { Close(); }

NStatus CTileCacheDisk::Open(const NFile& file, bool readOnly)
{
    Close();
    const bool blockFile = file.GetExtension() == NString(kTileCacheExtension);
    const NString vfs = blockFile ? NString(kBlockFileSystem) : NString();
    const bool exists = file.IsFile();
    const char* path = file.GetPath().GetUTF8();

    if (exists && !blockFile && !HasSQLiteHeader(file))
    {
        // Not a database at all: not ours to delete.
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s is not an SQLite file; left alone", path);
        return kNErrVersionOld;
    }
    // Decided before the format check, so an old file that cannot be written is refused below
    // instead of being deleted.
    if (exists && !readOnly && !CanWriteFile(file))
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s cannot be written; opened read-only",
                                path);
        readOnly = true;
    }

    // A missing file counts as format 0 and so takes the path of an outdated one: refused when
    // read-only, otherwise created anew.
    const int32_t format = exists ? CheckFormat(file, vfs) : 0;
    if (format < kTileCacheFormat)
    {
        if (readOnly)
        {
            NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s has format %d; refused", path, format);
            return kNErrVersionOld;
        }
        if (exists)
            DeleteDatabase(file);
    }
    if (format > kTileCacheFormat)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s has newer format %d; refused", path,
                                format);
        return kNErrVersionUnknown;
    }

    // In WAL mode a commit need not wait for the disk: a crash may lose the
    // last tiles written, never the file. A file synced on close is not
    // synced before, and keeps its undo log in memory until it closes: each
    // row is written once, into the file itself, with no log to fold in.
    const bool syncOnClose = mSyncOnClose && !readOnly;
    // These settings belong to a connection and not to the file, so each pooled handle needs them,
    // and the function must be in place before the pool opens.
    mPool.SetHandleFunction(
        [syncOnClose](NDBHandle& handle)
        {
            handle.Execute(syncOnClose ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=NORMAL;");
            if (syncOnClose)
                handle.Execute("PRAGMA journal_mode=MEMORY;");
        });
    NStatus status = mPool.Open(file, readOnly ? kNDBReadOnly : 0, vfs);
    if (status != kNoErr)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s cannot be opened (%d)", path, int(status));
        Close();
        return status;
    }
    mFile = file;
    // Here the file was missing or has just been deleted, so the database is empty and needs its
    // tables.
    if (format < kTileCacheFormat)
    {
        status = Create();
        if (status != kNoErr)
        {
            Close();
            return status;
        }
    }
    if (!readOnly)
    {
        // A killed process leaves a file that opens; concurrent writers wait
        // for each other instead of failing. A file synced on close goes
        // into WAL mode when it closes.
        if (!syncOnClose)
            mPool.Execute("PRAGMA journal_mode=WAL;");
        mTimer.AddTimer([this](NTimerState) { QueueTrim(); }, 0.0, kTileCacheTrimInterval);
    }
    return kNoErr;
}

void CTileCacheDisk::Close()
{
    if (!mPool.IsOpen() && mPending.load() == 0)
        return;
    // Removed first, so that no new trim is queued while the pending tasks are waited for.
    mTimer.RemoveTimer(0);
    // Tasks of this file may still run or wait in the pool.
    NThread::WaitFor([this]() { return mPending.load() == 0; }, -1.0, 0.01);
    mCloseStatus = kNoErr;
    const bool sync = mSyncOnClose && mPool.IsOpen() && mPool.IsWritable();
    if (sync)
    {
        // Every row is in the file; it leaves in WAL mode, as the files
        // written as they go are (the log the switch makes is deleted by
        // the last connection to close).
        NDBHandle* handle = nullptr;
        mCloseStatus = mPool.AcquireHandle(handle) ? kNoErr : kNErrMemory;
        if (mCloseStatus == kNoErr)
        {
            NString mode;
            handle->Execute("PRAGMA journal_mode=WAL;",
                            [&mode](const NDBResult& result) { mode = result.GetString(0); });
            mPool.ReleaseHandle(handle);
            mCloseStatus = mode == NString("wal") ? kNoErr : kNErrBusy;
        }
    }
    mPool.Close();
    // Then the file and its name reach the disk, once.
    if (sync && mCloseStatus == kNoErr)
        mCloseStatus = FileSync::Sync(mFile);
    if (mCloseStatus != kNoErr)
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile cache %s could not be made durable (%d)",
                                mFile.GetPath().GetUTF8(), int(mCloseStatus));
    // Forgotten last, since the sync and the log message above still need the path.
    mFile = NFile();
}

// Returns 0 when the file cannot be opened or has no cache_config table, which Open treats as an
// outdated format: a writable open then replaces the file. It uses a connection of its own because
// the pool is not open yet.
int32_t CTileCacheDisk::CheckFormat(const NFile& file, const NString& vfs)
{
    NDBHandle handle;
    if (handle.Open(file, kNDBReadOnly, vfs) != kNoErr)
        return 0;
    if (!handle.HasTable("cache_config"))
        return 0;
    return handle.ExecuteInt32("SELECT CACHE_FORMAT FROM cache_config;");
}

NStatus CTileCacheDisk::Create()
{
    const char* statements[] = {
        "PRAGMA page_size=32768;",
        "CREATE TABLE cache_config (CACHE_FORMAT INTEGER);",
        "CREATE TABLE cache        (X INTEGER, Y INTEGER, Z INTEGER, TILESET INTEGER, ATTRIBUTES INTEGER, "
        "TIME INTEGER, SIZE INTEGER, TILE BLOB, LABELS BLOB);",
        "CREATE INDEX idx_cache_xyzt ON cache (X, Y, Z, TILESET);",
        "CREATE INDEX idx_cache_time ON cache (TIME);",
    };
    // One connection and one transaction: the new file is made with one
    // commit, not one for each statement. The file goes into WAL mode first
    // (its page size set before), so that commit needs no sync of its own;
    // a file synced on close needs none anyway.
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return kNErrMemory;
    // Statuses are combined with OR, so one failure makes the result non-zero and it stays so. The
    // sum tells that something failed, not which error it was.
    NStatus status = handle->Execute(statements[0]);
    if (!mSyncOnClose)
        status |= handle->Execute("PRAGMA journal_mode=WAL;");
    status |= handle->Execute("BEGIN;");
    // Starts at 1 because the page size was set above; SQLite cannot change it once the file is in
    // WAL mode.
    for (size_t index = 1; index < std::size(statements); index++)
        status |= handle->Execute(statements[index]);
    NDBQuery insert("INSERT INTO cache_config (CACHE_FORMAT) VALUES(:FORMAT);");
    insert.SetInt64("FORMAT", kTileCacheFormat);
    status |= handle->Execute(insert);
    // One failed statement rolls everything back, and the status keeps the error even when the
    // rollback succeeds.
    status |= handle->Execute(status == kNoErr ? "COMMIT;" : "ROLLBACK;");
    mPool.ReleaseHandle(handle);
    return status;
}

CTile* CTileCacheDisk::FindTile(const CTileCacheKey& key)
{
    if (!IsOpen())
        return nullptr;
    NDBQuery query(NString("SELECT count() FROM cache") + kWhereKey);
    SetKey(query, key);
    // Only the count is read here, so a lookup loads no image data. The row may still be trimmed
    // before the loader runs; DecodeRow then reports it as gone and the tile fails.
    if (mPool.ExecuteScalarInt64(query) == 0)
        return nullptr;
    // The loader keeps the address of this object, so the cache must outlive the tiles it returned
    // that have not been loaded.
    return new CTile(key.GetLocation(), key.GetTileset(), [this](CTile* tile) { QueueRead(tile); });
}

void CTileCacheDisk::QueueTask(const NFunctor& functor)
{
    GetTileServer()->QueueRender(new NThreadTaskFunctor(functor));
}

void CTileCacheDisk::QueueRead(CTile* tile)
{
    // Shared because the functor may be copied while a TaskHold may not; the count drops when the
    // last copy goes.
    auto hold = std::make_shared<TaskHold>(mPending, tile);
    const CTileCacheKey key(*tile);
    QueueTask(
        [this, hold, key]()
        {
            TileCacheRow row = ReadRow(key);
            DecodeRow(row);
            CTile* target = hold->GetTile();
            // The row is passed by reference from the worker's stack, so this call must not return
            // before ApplyRow has finished.
            NThread::InvokeMain([target, &row]() { ApplyRow(target, row); });
            hold->ReleaseOnMain();
        });
}

NStatus CTileCacheDisk::QueueWrite(const CTileCacheKey& key, CTile* tile)
{
    if (!IsOpen())
        return kNErrNotSupported;
    if (!mPool.IsWritable())
        return kNErrLocked;
    auto hold = std::make_shared<TaskHold>(mPending, tile);
    QueueTask(
        [this, hold, key]()
        {
            CTile* target = hold->GetTile();
            // Encoding happens here on the worker, so the caller of QueueWrite does not wait for
            // the PNG compression.
            const NStatus status = WriteRow(key, target->GetAttributeWord(), EncodeTile(target),
                                            EncodeLabels(target->GetLabels()));
            if (status != kNoErr)
                NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile %d/%d/%d not stored in %s (%d)",
                                        int(key.GetLocation().z), int(key.GetLocation().x),
                                        int(key.GetLocation().y), mFile.GetPath().GetUTF8(), int(status));
            // The trim keeps up with the writes.
            if (status == kNoErr && mWrites.fetch_add(1) % kTileCacheTrimBatch == kTileCacheTrimBatch - 1 &&
                mSizeLimit.load() > 0)
                Trim(mSizeLimit.load());
            hold->ReleaseOnMain();
        });
    return kNoErr;
}

void CTileCacheDisk::QueueTrim()
{
    if (!IsWritable() || mSizeLimit.load() <= 0)
        return;
    // Without a tile the hold only keeps Close waiting until the trim is done.
    auto hold = std::make_shared<TaskHold>(mPending, nullptr);
    QueueTask([this, hold]() { Trim(mSizeLimit.load()); });
}

TileCacheRow CTileCacheDisk::ReadRow(const CTileCacheKey& key)
{
    TileCacheRow row;
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return row;
    NDBQuery select(NString("SELECT ATTRIBUTES, TILE, LABELS FROM cache") + kWhereKey);
    SetKey(select, key);
    handle->Execute(select,
                    [&row](const NDBResult& result)
                    {
                        row.found = true;
                        row.attributes = uint32_t(result.GetInt64(0));
                        row.tile = result.GetData(1);
                        row.labels = result.GetData(2);
                    });
    // Reading a tile renews its TIME, which makes Trim remove the least recently used rows first.
    // Read-only files keep their times.
    if (row.found && mPool.IsWritable())
    {
        StLock lock(mWriteLock);
        NDBQuery update(NString("UPDATE cache SET TIME=:TIME") + kWhereKey);
        SetKey(update, key);
        update.SetInt64("TIME", Now());
        handle->Execute(update);
    }
    mPool.ReleaseHandle(handle);
    return row;
}

NStatus CTileCacheDisk::WriteRow(const CTileCacheKey& key, uint32_t attributes, const NData& tile,
                                 const NData& labels)
{
    // The index on the key is not unique, so the table itself would accept two rows for one tile.
    // Deleting and inserting in one transaction is what keeps it to one.
    StLock lock(mWriteLock);
    NDBHandle* handle = nullptr;
    if (!mPool.AcquireHandle(handle))
        return kNErrMemory;
    // One text; the transaction keeps a second writer of the same tile from
    // slipping in between and leaving two rows.
    NDBQuery query(NString("BEGIN IMMEDIATE;DELETE FROM cache") + kWhereKey +
                   "INSERT INTO cache (X, Y, Z, TILESET, ATTRIBUTES, TIME, SIZE, TILE, LABELS) "
                   "VALUES(:X, :Y, :Z, :TILESET, :ATTRIBUTES, :TIME, :SIZE, :TILE, :LABELS);COMMIT;");
    SetKey(query, key);
    query.SetInt64("ATTRIBUTES", int64_t(attributes));
    query.SetInt64("TIME", Now());
    // Trim adds up this column, so it must cover both blobs: a 4-byte colour with 200 bytes of
    // labels counts as 204.
    query.SetInt64("SIZE", int64_t(tile.GetSize()) + int64_t(labels.GetSize()));
    query.SetData("TILE", tile);
    query.SetData("LABELS", labels);
    const NStatus status = handle->ExecuteStatements(query);
    // A failure after BEGIN would leave the transaction open on a connection that goes back to the
    // pool for others to use.
    if (status != kNoErr)
        handle->Execute("ROLLBACK;");
    mPool.ReleaseHandle(handle);
    return status;
}

// Removes the oldest rows in batches and returns how many went. A sum equal to the limit still
// costs one batch, so the total ends below it. The sum covers the stored blobs, not the length of
// the file.
int64_t CTileCacheDisk::Trim(int64_t limit)
{
    int64_t removed = 0;
    StLock lock(mWriteLock);
    NDBHandle* handle = nullptr;
    if (!mPool.IsWritable() || !mPool.AcquireHandle(handle))
        return 0;
    NDBQuery remove("DELETE FROM cache WHERE ROWID IN (SELECT ROWID FROM cache ORDER BY TIME LIMIT :COUNT);");
    remove.SetInt64("COUNT", kTileCacheTrimBatch);
    // A 64-bit sum, and batches until the file is back under its limit.
    while (handle->ExecuteInt64("SELECT SUM(SIZE) FROM cache;") >= limit)
    {
        const int64_t before = handle->ExecuteInt64("SELECT count() FROM cache;");
        if (handle->Execute(remove) != kNoErr)
            break;
        const int64_t after = handle->ExecuteInt64("SELECT count() FROM cache;");
        // Stops when a batch removes nothing. With a limit of 0 and an empty table, the loop
        // condition would otherwise stay true for good.
        if (after >= before)
            break;
        removed += before - after;
    }
    mPool.ReleaseHandle(handle);
    return removed;
}

void CTileCacheDisk::ReleaseMemory()
{
    if (!mPool.IsOpen())
        return;
    std::vector<NDBHandle*> handles;
    for (NIndex count = mPool.GetHandleCount(); count > 0; count--)
    {
        NDBHandle* handle = nullptr;
        if (!mPool.AcquireHandle(handle))
            break;
        sqlite3_db_release_memory(handle->GetHandle());
        // Handles are kept until all have been visited; one returned at once could be handed out
        // again in the next round while others are missed.
        handles.push_back(handle);
    }
    for (NDBHandle*& handle : handles)
        mPool.ReleaseHandle(handle);
}

// Works on the row alone and never touches the tile, so it can run on a worker. Whatever goes
// wrong is noted in problem, and a non-empty problem makes ApplyRow fail the tile, even if only
// the labels were unreadable.
void CTileCacheDisk::DecodeRow(TileCacheRow& row)
{
    row.decoded = true;
    if (!row.found)
    {
        row.problem = "its row is gone";
        return;
    }
    if (!DecodeLabels(row.labels, row.labelList))
        row.problem = "its labels cannot be read";
    if ((row.attributes & kTilePlainColor) != 0)
    {
        if (row.tile.GetSize() != 4)
        {
            row.problem = "its colour is not 4 bytes";
            return;
        }
        const uint8_t* bytes = row.tile.GetBytes();
        // Highest byte first, the reverse of EncodeTile: the bytes 80 FF 00 00 become 0x80FF0000
        // on every machine.
        const uint32_t packed = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
        row.color.SetPackedColor(packed, kNColorARGB);
    }
    else
    {
        row.image = CImageEncoder().Decode(row.tile);
        if (!row.image.IsValid())
            row.problem = "its image cannot be decoded";
    }
}

// Moves a decoded row into the tile, on the main thread. A row that was not decoded beforehand is
// decoded here. A failed tile is completed as well, so listeners hear of it either way.
void CTileCacheDisk::ApplyRow(CTile* tile, TileCacheRow& row)
{
    if (!row.decoded)
        DecodeRow(row);
    if (row.problem.IsEmpty())
    {
        // The stored word replaces all bits and so must come first; the setters below then adjust
        // the bits that match the content.
        tile->SetAttributes(row.attributes, ~NBitfield(0));
        CTileLabelList labels;
        for (std::unique_ptr<CTileLabel>& label : row.labelList)
            labels.push_back(label.release());
        row.labelList.clear();
        tile->SetLabels(labels);
        if ((row.attributes & kTilePlainColor) != 0)
            tile->SetBackground(row.color);
        else
            tile->SetImage(row.image);
    }
    else
    {
        const CTileLocation& location = tile->GetLocation();
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Tile %d/%d/%d of tileset %u failed: %s", int(location.z),
                                int(location.x), int(location.y), unsigned(tile->GetTileset()),
                                row.problem.GetUTF8());
        tile->SetFailed();
    }
    // Must precede SetComplete: its broadcast reaches CTileCache::Store, which would otherwise
    // write the tile just read back to disk.
    tile->SetAttributes(kTileNeverStore, 0);
    tile->SetComplete();
}

// A plain tile takes 4 bytes instead of a PNG. DecodeRow tells the two apart by the
// kTilePlainColor bit, so the attribute word stored with the blob must agree with it.
NData CTileCacheDisk::EncodeTile(CTile* tile)
{
    if (tile->HasAttribute(kTilePlainColor))
    {
        const uint32_t packed = tile->GetBackground().GetARGB(kNColorARGB);
        const uint8_t bytes[4] = {uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8),
                                  uint8_t(packed)};
        return NData(4, bytes);
    }
    return CImageEncoder().EncodePNG(tile->GetImage(), NUTI("public.png"));
}

NData CTileCacheDisk::EncodeLabels(const std::vector<CTileLabel*>& labels)
{
    std::vector<NData> images;
    images.reserve(labels.size());
    for (const CTileLabel* label : labels)
        images.push_back(label->EncodeImage());
    return EncodeLabels(labels, images);
}

NData CTileCacheDisk::EncodeLabels(const std::vector<CTileLabel*>& labels, const std::vector<NData>& images)
{
    NArray list;
    for (size_t index = 0; index < labels.size(); index++)
    {
        NDictionary entry;
        // Images are matched to labels by position. With three labels and two images, the third
        // label is encoded here.
        labels[index]->Encode(entry, index < images.size() ? images[index] : labels[index]->EncodeImage());
        list.AppendValue(entry);
    }
    NDictionary archive;
    archive.SetValue(kKeyLabels, list);
    return NEncoder().Archive(archive);
}

bool CTileCacheDisk::DecodeLabels(const NData& data, std::vector<std::unique_ptr<CTileLabel>>& labels)
{
    labels.clear();
    // An empty blob means a tile without labels and counts as success; data that does not
    // unarchive to a dictionary counts as failure.
    if (data.IsEmpty())
        return true;
    const NVariant value = NEncoder().Unarchive(data);
    const NDictionary* archive = value.GetValue<NDictionary>();
    if (archive == nullptr)
        return false;
    const NArray list = archive->GetArray(kKeyLabels);
    for (NIndex index = 0; index < list.GetSize(); index++)
    {
        auto label = std::make_unique<CTileLabel>();
        label->Decode(list.GetDictionary(index));
        labels.push_back(std::move(label));
    }
    return true;
}
