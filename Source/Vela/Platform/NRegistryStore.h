// The registry layer under NRegistry: typed values under key paths.
//
// The current user's keys live in one SQLite file of our own,
// $XDG_CONFIG_HOME/<executable name>/Registry.sq3, table RegistryValues
// (key_path, name, type, data) beside the table of existing keys. Every write
// is one transaction, so a program stopped mid-write loses nothing already
// stored. Key paths keep "\" as separator and, like value names, compare
// case-insensitively (ASCII). Reads come from an in-memory cache that every
// write goes through.
//
// The local-machine keys are read-only and served from the system: the
// processor's "~MHz", the time-zone records "TZI" from tzdata, and the
// computer description "srvcomment" from the host name.
#pragma once

#include "NData.h"
#include "NFile.h"
#include "NRegistry.h"
#include "NString.h"
#include "NTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class NDBHandle;

class NRegistryStore
{
public:
    // The process's store.
    static NRegistryStore& Get();

    NRegistryStore();
    ~NRegistryStore();
    NRegistryStore(const NRegistryStore&) = delete;
    NRegistryStore& operator=(const NRegistryStore&) = delete;

    // The file of the current user's keys.
    NFile GetFile() const;

    // Moves the store to another file (tests); an empty file goes back to the
    // default. The open file is closed and the cache forgotten.
    void SetFile(const NFile& file);

    // How long a write waits for another process's write to end (10 s; tests
    // shorten it).
    void SetTimeout(double seconds);

    // kNoErr when the key exists, or was created; kNErrNotFound when it does not exist, kNErrPermission
    // for a local-machine key to be created, kNErrParam for an unknown root.
    NStatus OpenKey(HKEY root, const NString& path, bool create);

    // The type and bytes of a value; kNErrNotFound when it is missing.
    NStatus QueryValue(HKEY root, const NString& path, const NString& name, uint32_t& type, NData& data);

    // Stores a value (its key is created when missing); kNErrPermission for local-machine
    // keys, a database status when the write failed (nothing is changed then).
    NStatus SetValue(HKEY root, const NString& path, const NString& name, uint32_t type, const NData& data);

    // Deletes a value; kNErrNotFound when it was not there.
    NStatus RemoveValue(HKEY root, const NString& path, const NString& name);

    // Every write is committed when it returns; this moves the write-ahead log
    // into the file.
    NStatus Flush();

    // Names are compared in this form: ASCII letters lower-cased.
    static std::string GetFoldedName(const NString& name);

    // The running executable's file name without its extension.
    static NString GetExecutableName();

private:
    struct Value
    {
        uint32_t type = REG_NONE;
        NData data;
    };
    struct Key
    {
        bool exists = false;
        std::map<std::string, Value> values;
    };

    Key* GetKey(const std::string& folded, const NString& path);
    NStatus OpenDatabase(bool create);
    void CloseDatabase();
    NStatus Write(const NString& sql, const NString& path, const NString& name, uint32_t type,
                  const NData& data);
    NStatus CreateKeys(const NString& path);

    static NStatus QueryMachineValue(const NString& path, const NString& name, uint32_t& type, NData& data);
    static bool HasMachineKey(const NString& path);

    mutable std::recursive_mutex mLock;
    double mTimeout = 10.0;
    NFile mOverride;
    std::unique_ptr<NDBHandle> mDatabase;
    std::map<std::string, Key> mKeys;
};
