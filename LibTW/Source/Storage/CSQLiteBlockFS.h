// A read-only SQLite file system, "SQLiteBlockFS", whose every named file is
// read through a CBlockFile, so databases stored as block files (or plain)
// are queried in place.
#pragma once

#include "NUncopyable.h"

#include <sqlite3.h>

inline constexpr const char* kCSQLiteBlockFSName = "SQLiteBlockFS";

class CBlockFile;

class CSQLiteBlockFS : public NUncopyable
{
public:
    ~CSQLiteBlockFS() override;

    // The process-wide file system, made on first use.
    static CSQLiteBlockFS& Get();

    // Registers or unregisters the file system (never as the default);
    // answers SQLite's result code.
    int Register();
    int Unregister();

    // The SQLite record of the file system.
    sqlite3_vfs* GetVFS() { return &mVFS; }

private:
    CSQLiteBlockFS();

    struct File
    {
        sqlite3_file base;
        CBlockFile* blockFile;
        sqlite3_uint64 size;
    };

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result);
    static int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out);
    static int Randomness(sqlite3_vfs* vfs, int size, char* out);
    static int Sleep(sqlite3_vfs* vfs, int microseconds);
    static int CurrentTime(sqlite3_vfs* vfs, double* now);

    static int Close(sqlite3_file* file);
    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset);
    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset);
    static int Truncate(sqlite3_file* file, sqlite3_int64 size);
    static int Sync(sqlite3_file* file, int flags);
    static int FileSize(sqlite3_file* file, sqlite3_int64* size);
    static int Lock(sqlite3_file* file, int level);
    static int Unlock(sqlite3_file* file, int level);
    static int CheckReservedLock(sqlite3_file* file, int* result);
    static int FileControl(sqlite3_file* file, int op, void* argument);
    static int SectorSize(sqlite3_file* file);
    static int DeviceCharacteristics(sqlite3_file* file);

    static sqlite3_vfs* GetDefault(sqlite3_vfs* vfs);

    sqlite3_vfs* mDefault;
    sqlite3_vfs mVFS;
    sqlite3_io_methods mMethods;
};
