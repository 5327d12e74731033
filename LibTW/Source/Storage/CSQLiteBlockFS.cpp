/*
 * Implements an SQLite VFS as two tables of static callbacks: read-only named files are served
 * from a CBlockFile, while unnamed temporary files and the path, random, sleep and clock calls go
 * to the default VFS. The constructor fills both tables and keeps the object's address in
 * pAppData, which is how the static callbacks get back to it. Open builds the per-file record,
 * Read and its neighbours work on that record, and Close gives up what it owns. SQLite can find
 * the file system by name only after Register.
 */
#include "CSQLiteBlockFS.h"

#include "CBlockFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The size SQLite reserves for one open file: room for our own record and
// for the default file system's, which handles temporary files.
constexpr int kFileRecordSize = 1048;
constexpr int kMaxPathname = 1024;
} // namespace

CSQLiteBlockFS::CSQLiteBlockFS() : mDefault(sqlite3_vfs_find(nullptr))
{
    // Zeroing first leaves every callback that is not set below null. Version 1 tells SQLite not
    // to look for the members that later versions of the structure added.
    memset(&mVFS, 0, sizeof(mVFS));
    mVFS.iVersion = 1;
    // SQLite allocates this many bytes per open file, and the same memory may be filled by the
    // default VFS, so the largest need wins: a default record of 2000 bytes would raise the size
    // from 1048 to 2000.
    mVFS.szOsFile =
        std::max({kFileRecordSize, int(sizeof(File)), mDefault != nullptr ? mDefault->szOsFile : 0});
    mVFS.mxPathname = kMaxPathname;
    mVFS.zName = kCSQLiteBlockFSName;
    // The callbacks are static and receive only the sqlite3_vfs, so this pointer is their way to
    // the object; the object must stay at its address while registered.
    mVFS.pAppData = this;
    mVFS.xOpen = Open;
    mVFS.xDelete = Delete;
    mVFS.xAccess = Access;
    mVFS.xFullPathname = FullPathname;
    mVFS.xRandomness = Randomness;
    mVFS.xSleep = Sleep;
    mVFS.xCurrentTime = CurrentTime;

    memset(&mMethods, 0, sizeof(mMethods));
    // Version 1 methods offer neither shared memory nor memory mapping, so SQLite fetches pages
    // through xRead.
    mMethods.iVersion = 1;
    mMethods.xClose = Close;
    mMethods.xRead = Read;
    mMethods.xWrite = Write;
    mMethods.xTruncate = Truncate;
    mMethods.xSync = Sync;
    mMethods.xFileSize = FileSize;
    mMethods.xLock = Lock;
    mMethods.xUnlock = Unlock;
    mMethods.xCheckReservedLock = CheckReservedLock;
    mMethods.xFileControl = FileControl;
    mMethods.xSectorSize = SectorSize;
    mMethods.xDeviceCharacteristics = DeviceCharacteristics;
}

// SQLite must not keep a record that is going away.
CSQLiteBlockFS::~CSQLiteBlockFS() { Unregister(); }

CSQLiteBlockFS& CSQLiteBlockFS::Get()
{
    static CSQLiteBlockFS shared;
    return shared;
}

// The 0 keeps the current default VFS in place; a connection has to ask for this one by name.
int CSQLiteBlockFS::Register() { return sqlite3_vfs_register(&mVFS, 0); }

int CSQLiteBlockFS::Unregister() { return sqlite3_vfs_unregister(&mVFS); }

sqlite3_vfs* CSQLiteBlockFS::GetDefault(sqlite3_vfs* vfs)
{
    return static_cast<CSQLiteBlockFS*>(vfs->pAppData)->mDefault;
}

int CSQLiteBlockFS::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (name != nullptr && (flags & SQLITE_OPEN_READONLY) == 0)
        return SQLITE_READONLY;
    // Clears the whole record, not just the File part, because the default VFS may use all
    // szOsFile bytes.
    memset(file, 0, size_t(vfs->szOsFile));

    // Temporary files go to the default file system, which fills the record.
    sqlite3_vfs* fallback = GetDefault(vfs);
    // The default VFS installs its own pMethods here, so later calls on a temporary file go to it
    // and never reach Close or Read below.
    if (name == nullptr)
        return fallback->xOpen(fallback, name, file, flags, outFlags);

    // The nothrow form turns a failed allocation into a result code, as no exception may pass
    // through SQLite's C code.
    CBlockFile* blockFile = new (std::nothrow) CBlockFile();
    if (blockFile == nullptr)
        return SQLITE_NOMEM;
    blockFile->SetFile(NFile(name));

    File* record = reinterpret_cast<File*>(file);
    record->base.pMethods = &static_cast<CSQLiteBlockFS*>(vfs->pAppData)->mMethods;
    record->blockFile = blockFile;
    // The size is taken once at opening, and Read uses this copy as its limit.
    record->size = blockFile->GetSize();
    if (outFlags != nullptr)
        *outFlags = flags;
    return SQLITE_OK;
}

int CSQLiteBlockFS::Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    // The default VFS is passed its own record, not ours, since its functions look up their own
    // data in it. The forwarding calls below do the same.
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xDelete(fallback, name, syncDir);
}

int CSQLiteBlockFS::Access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xAccess(fallback, name, flags, result);
}

int CSQLiteBlockFS::FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xFullPathname(fallback, name, size, out);
}

int CSQLiteBlockFS::Randomness(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xRandomness(fallback, size, out);
}

int CSQLiteBlockFS::Sleep(sqlite3_vfs* vfs, int microseconds)
{
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xSleep(fallback, microseconds);
}

int CSQLiteBlockFS::CurrentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_vfs* fallback = GetDefault(vfs);
    return fallback->xCurrentTime(fallback, now);
}

// Frees only the block file; the record's memory belongs to SQLite.
int CSQLiteBlockFS::Close(sqlite3_file* file)
{
    File* record = reinterpret_cast<File*>(file);
    delete record->blockFile;
    record->blockFile = nullptr;
    return SQLITE_OK;
}

// Reads past the end are zero-filled and reported short, as SQLite expects.
int CSQLiteBlockFS::Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    File* record = reinterpret_cast<File*>(file);
    if (amount < 0 || offset < 0)
        return SQLITE_IOERR_READ;
    uint64_t start = uint64_t(offset);
    uint64_t count = uint64_t(amount);
    // The sum cannot wrap, as both parts are non-negative signed values widened to 64 bits. With a
    // size of 100, an offset of 90 and an amount of 20, count becomes 10, ten bytes are read over
    // a zeroed buffer and the answer is a short read. At offset 120 count is 0 and the block file
    // is not asked.
    if (start + count > record->size)
    {
        count = start < record->size ? record->size - start : 0;
        memset(buffer, 0, size_t(amount));
    }
    if (count != 0 && !record->blockFile->Read(start, uint32_t(count), buffer))
        return SQLITE_IOERR_READ;
    return count == uint64_t(amount) ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

int CSQLiteBlockFS::Write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }

int CSQLiteBlockFS::Truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }

// Nothing is ever pending, because Write refuses all data.
int CSQLiteBlockFS::Sync(sqlite3_file*, int) { return SQLITE_OK; }

int CSQLiteBlockFS::FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    *size = sqlite3_int64(reinterpret_cast<File*>(file)->blockFile->GetSize());
    return SQLITE_OK;
}

// Lock and Unlock succeed without taking anything on the file.
int CSQLiteBlockFS::Lock(sqlite3_file*, int) { return SQLITE_OK; }

int CSQLiteBlockFS::Unlock(sqlite3_file*, int) { return SQLITE_OK; }

int CSQLiteBlockFS::CheckReservedLock(sqlite3_file*, int* result)
{
    *result = 0;
    return SQLITE_OK;
}

// Requests this file system does not know answer SQLITE_NOTFOUND, so SQLite
// carries on (PRAGMAs pass through here first).
int CSQLiteBlockFS::FileControl(sqlite3_file*, int op, void* argument)
{
    if (op == SQLITE_FCNTL_LOCKSTATE)
    {
        *static_cast<int*>(argument) = 0;
        return SQLITE_OK;
    }
    return SQLITE_NOTFOUND;
}

int CSQLiteBlockFS::SectorSize(sqlite3_file* file)
{
    // SQLite is told the block size of the block file as its sector size.
    return int(reinterpret_cast<File*>(file)->blockFile->GetBlockSize());
}

int CSQLiteBlockFS::DeviceCharacteristics(sqlite3_file*) { return 0; }
