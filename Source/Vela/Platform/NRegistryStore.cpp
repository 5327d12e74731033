/*
 * Keeps typed values under key paths in an SQLite file and answers reads from an in-memory copy.
 * Each public call on a key checks the root first: local-machine paths go to the static machine
 * methods, which ask the system, while current-user paths take mLock and reach GetKey, which loads
 * a key with its values on first use. Changes run through Write as one transaction, and the cache
 * follows only after that succeeds. The database opens on demand, and only Write may create its
 * file. mLock is recursive because OpenDatabase calls GetFile while the lock is already held.
 */
#include "NRegistryStore.h"

#include "NArray.h"
#include "NDBHandle.h"
#include "NSystemUtilities.h"
#include "NWinSystem.h"
#include "NWinTime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// NOCASE folds the ASCII letters only, which is the same rule as GetFoldedName. The two must stay
// alike, or the cache and the tables would disagree on which names are equal. IF NOT EXISTS lets
// every open run these statements.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS RegistryKeys (key_path TEXT NOT NULL COLLATE NOCASE PRIMARY KEY);"
    "CREATE TABLE IF NOT EXISTS RegistryValues (key_path TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY (key_path, name));";

// Local-machine keys served from the system.
const char* const kProcessorKey = "hardware\\description\\system\\centralprocessor\\0";
// These constants are compared with folded paths, so they must be written in lower case. This one
// is a prefix: the zone name follows the last separator.
const char* const kTimeZonesKey = "software\\microsoft\\windows nt\\currentversion\\time zones\\";
const char* const kServerKey = "system\\currentcontrolset\\services\\lanmanserver\\parameters";

NString MakeString(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// mkdir -p, each new folder for the user only.
NStatus CreateFolders(const std::string& path)
{
    // The search starts at 1 to step over the root slash. "/a/b" makes "/a" and then, with slash
    // at npos, the whole "/a/b", after which the loop returns.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        std::string part = path.substr(0, slash);
        // EEXIST counts as success, since most of the path is normally there already.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return NWinSystem::GetErrorCode(errno);
        if (slash == std::string::npos)
            return kNoErr;
    }
}

NData GetUTF16Data(const NString& text)
{
    // Little-endian UTF-16 with its terminating zero.
    return text.GetData(kNStringEncodingUTF16LE, kNStringIncludeTerminator);
}

NData GetDWORDData(uint32_t value)
{
    // The low byte goes first whatever the machine's own order: 2400 (0x960) becomes 60 09 00 00.
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return NData(4, bytes);
}
} // namespace

NRegistryStore& NRegistryStore::Get()
{
    // The instance is never deleted, so code running during static destruction can still use it.
    // Its destructor therefore does not run, and writes must not depend on it.
    static NRegistryStore* sStore = new NRegistryStore;
    return *sStore;
}

NRegistryStore::NRegistryStore() = default;

NRegistryStore::~NRegistryStore() { CloseDatabase(); }

NString NRegistryStore::GetExecutableName()
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned size.
    ssize_t size = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (size <= 0)
        return NString();
    std::string path(buffer, size_t(size));
    std::string name = path.substr(path.rfind('/') + 1);
    // Only the last extension goes, and a leading dot is not one: "tool.bin" gives "tool", "a.b.c"
    // gives "a.b", and ".tool" stays whole.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return MakeString(name);
}

NFile NRegistryStore::GetFile() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mOverride.IsValid())
        return mOverride;

    // A relative or missing XDG_CONFIG_HOME is passed over for HOME, which must be absolute too.
    // With HOME=/h and a program named tool the result is /h/.config/tool/Registry.sq3. With
    // neither usable the file is invalid, and OpenDatabase reports kNErrNotFound.
    std::string base;
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        base = config;
    else
    {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return NFile();
        base = std::string(home) + "/.config";
    }
    NString name = GetExecutableName();
    if (name.IsEmpty())
        return NFile();
    return NFile(MakeString(base)).GetChild(name).GetChild("Registry.sq3");
}

void NRegistryStore::SetFile(const NFile& file)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Connection and cache must go together, or keys loaded from the old file would answer for the
    // new one. Pointers that GetKey returned earlier are dead after this.
    CloseDatabase();
    mKeys.clear();
    mOverride = file;
}

void NRegistryStore::SetTimeout(double seconds)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mTimeout = seconds;
}

std::string NRegistryStore::GetFoldedName(const NString& name)
{
    // Folding changes bytes one for one, so the folded text has the same length and separators as
    // the original. HasMachineKey relies on this when it cuts the original path at a folded
    // prefix.
    std::string folded(name.GetUTF8());
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

void NRegistryStore::CloseDatabase()
{
    if (mDatabase != nullptr)
        mDatabase->Close();
    mDatabase.reset();
}

// Opens the connection unless it is open already. Without create, a missing file gives
// kNErrNotFound and nothing is made on disk, so mere reads leave no empty store behind.
NStatus NRegistryStore::OpenDatabase(bool create)
{
    if (mDatabase != nullptr)
        return kNoErr;

    NFile file = GetFile();
    if (!file.IsValid())
        return kNErrNotFound;
    if (!create && !file.Exists())
        return kNErrNotFound;

    NStatus status = CreateFolders(file.GetParent().GetPath().GetUTF8());
    if (status != kNoErr)
        return status;

    // The connection is built in a local and moved to mDatabase only when every step has
    // succeeded. A half-prepared one is closed, and the next call starts afresh.
    auto database = std::make_unique<NDBHandle>();
    status = database->Open(file);
    if (status == kNoErr)
        status = database->Execute("PRAGMA journal_mode=WAL", nullptr, mTimeout);
    // In WAL mode, FULL syncs the log at each commit, so a committed value survives a power
    // failure. The setting belongs to the connection and has to be repeated at every open.
    if (status == kNoErr)
        status = database->Execute("PRAGMA synchronous=FULL", nullptr, mTimeout);
    if (status == kNoErr)
        status = database->ExecuteStatements(kSchema, nullptr, mTimeout);
    if (status != kNoErr)
    {
        database->Close();
        return status;
    }
    mDatabase = std::move(database);
    return kNoErr;
}

// Returns the cached key, loading it on first use, or null when the database could not be opened.
// A key that does not exist is cached as well, with exists false, so callers must test both. Map
// entries do not move, so the pointer stays valid until SetFile clears the map.
NRegistryStore::Key* NRegistryStore::GetKey(const std::string& folded, const NString& path)
{
    auto found = mKeys.find(folded);
    if (found != mKeys.end())
        return &found->second;

    Key key;
    NStatus status = OpenDatabase(false);
    if (status == kNoErr)
    {
        NArray arguments;
        arguments.AppendValue(path);
        key.exists = mDatabase->ExecuteInt32(
                         NDBQuery("SELECT count(*) FROM RegistryKeys WHERE key_path = ?1", arguments)) > 0;
        if (key.exists)
        {
            mDatabase->Execute(
                NDBQuery("SELECT name, type, data FROM RegistryValues WHERE key_path = ?1", arguments),
                [&](const NDBResult& row)
                {
                    Value value;
                    value.type = uint32_t(row.GetInt64(1));
                    value.data = row.GetData(2);
                    // The name is folded here because every lookup in values uses the folded form.
                    key.values[GetFoldedName(row.GetString(0))] = value;
                });
        }
    }
    // Without a store file there are no keys yet; a file that could not be
    // opened is asked again next time.
    if (status != kNoErr && status != kNErrNotFound)
        return nullptr;
    return &mKeys.emplace(folded, std::move(key)).first->second;
}

NStatus NRegistryStore::CreateKeys(const NString& path)
{
    // The key and every key above it, as the registry creates them.
    std::string text(path.GetUTF8());
    // For "a\b\c" this inserts "a", "a\b" and "a\b\c"; rows already there are ignored. It needs an
    // open database and runs inside the transaction of Write, so a failure part way leaves no
    // stray parents.
    for (size_t slash = text.find('\\');; slash = text.find('\\', slash + 1))
    {
        NArray arguments;
        arguments.AppendValue(MakeString(text.substr(0, slash)));
        NStatus status = mDatabase->Execute(
            NDBQuery("INSERT OR IGNORE INTO RegistryKeys (key_path) VALUES (?1)", arguments), nullptr,
            mTimeout);
        if (status != kNoErr || slash == std::string::npos)
            return status;
    }
}

// Runs one change as a transaction: the key and its parents first, then sql. An empty sql only
// creates the keys, which is how OpenKey uses it. The cache is left to the caller.
NStatus NRegistryStore::Write(const NString& sql, const NString& path, const NString& name, uint32_t type,
                              const NData& data)
{
    NStatus status = OpenDatabase(true);
    if (status != kNoErr)
        return status;

    // IMMEDIATE takes the write lock at the start, so the wait for another process happens here,
    // before anything has changed.
    status = mDatabase->Execute("BEGIN IMMEDIATE", nullptr, mTimeout);
    if (status != kNoErr)
        return status;
    status = CreateKeys(path);
    if (status == kNoErr && !sql.IsEmpty())
    {
        NArray arguments;
        arguments.AppendValue(path);
        arguments.AppendValue(name);
        // The DELETE statement has only ?1 and ?2. Type and data are added only for a statement
        // that names ?3, so that the arguments match its parameters.
        if (sql.Contains("?3"))
        {
            arguments.AppendValue(int64_t(type));
            arguments.AppendValue(data);
        }
        status = mDatabase->Execute(NDBQuery(sql, arguments), nullptr, mTimeout);
    }
    if (status == kNoErr)
        status = mDatabase->Execute("COMMIT", nullptr, mTimeout);
    // Ends the transaction after a failed statement or COMMIT, so the next BEGIN does not find one
    // open. Its own result is dropped and the caller gets the first error.
    if (status != kNoErr)
        mDatabase->Execute("ROLLBACK", nullptr, mTimeout);
    return status;
}

NStatus NRegistryStore::OpenKey(HKEY root, const NString& path, bool create)
{
    // Machine keys use neither the cache nor the database, so this branch needs no lock.
    if (root == HKEY_LOCAL_MACHINE)
    {
        if (create)
            return kNErrPermission;
        return HasMachineKey(path) ? kNoErr : kNErrNotFound;
    }
    if (root != HKEY_CURRENT_USER)
        return kNErrParam;

    std::lock_guard<std::recursive_mutex> guard(mLock);
    const std::string folded = GetFoldedName(path);
    Key* key = GetKey(folded, path);
    if (key != nullptr && key->exists)
        return kNoErr;
    if (!create)
        return kNErrNotFound;

    NStatus status = Write(NString(), path, NString(), 0, NData());
    if (status != kNoErr)
        return status;
    // Looked up again because the first call may have returned null; Write has opened the database
    // since then.
    key = GetKey(folded, path);
    if (key != nullptr)
        key->exists = true;
    return kNoErr;
}

NStatus NRegistryStore::QueryValue(HKEY root, const NString& path, const NString& name, uint32_t& type,
                                   NData& data)
{
    // Both outputs are reset first, so a failed query leaves REG_NONE and empty data, not the
    // caller's old contents.
    type = REG_NONE;
    data.Clear();
    if (root == HKEY_LOCAL_MACHINE)
        return QueryMachineValue(path, name, type, data);
    if (root != HKEY_CURRENT_USER)
        return kNErrParam;

    std::lock_guard<std::recursive_mutex> guard(mLock);
    Key* key = GetKey(GetFoldedName(path), path);
    if (key == nullptr || !key->exists)
        return kNErrNotFound;
    auto found = key->values.find(GetFoldedName(name));
    if (found == key->values.end())
        return kNErrNotFound;
    type = found->second.type;
    data = found->second.data;
    return kNoErr;
}

NStatus NRegistryStore::SetValue(HKEY root, const NString& path, const NString& name, uint32_t type,
                                 const NData& data)
{
    if (root == HKEY_LOCAL_MACHINE)
        return kNErrPermission;
    if (root != HKEY_CURRENT_USER)
        return kNErrParam;

    std::lock_guard<std::recursive_mutex> guard(mLock);
    const std::string folded = GetFoldedName(path);
    GetKey(folded, path);
    // OR REPLACE works on the primary key of path and name, which ignores ASCII case: storing
    // "Size" over "size" replaces the row instead of adding a second.
    NStatus status =
        Write("INSERT OR REPLACE INTO RegistryValues (key_path, name, type, data) VALUES (?1, ?2, ?3, ?4)",
              path, name, type, data);
    if (status != kNoErr)
        return status;

    // The cache changes only once the value is in the file.
    Key* key = GetKey(folded, path);
    if (key != nullptr)
    {
        key->exists = true;
        Value& value = key->values[GetFoldedName(name)];
        value.type = type;
        value.data = data;
    }
    return kNoErr;
}

NStatus NRegistryStore::RemoveValue(HKEY root, const NString& path, const NString& name)
{
    if (root == HKEY_LOCAL_MACHINE)
        return kNErrPermission;
    if (root != HKEY_CURRENT_USER)
        return kNErrParam;

    std::lock_guard<std::recursive_mutex> guard(mLock);
    // A missing key or value is settled from the cache, without starting a transaction.
    Key* key = GetKey(GetFoldedName(path), path);
    if (key == nullptr || !key->exists)
        return kNErrNotFound;
    auto found = key->values.find(GetFoldedName(name));
    if (found == key->values.end())
        return kNErrNotFound;
    NStatus status =
        Write("DELETE FROM RegistryValues WHERE key_path = ?1 AND name = ?2", path, name, 0, NData());
    // The iterator is still good here, as Write does not touch mKeys and the lock is held
    // throughout.
    if (status == kNoErr)
        key->values.erase(found);
    return status;
}

NStatus NRegistryStore::Flush()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mDatabase == nullptr)
        return kNoErr;
    // PASSIVE does not wait for other readers or writers, so it may move only part of the log.
    // With no open connection there is nothing to move.
    return mDatabase->Execute("PRAGMA wal_checkpoint(PASSIVE)", nullptr, mTimeout);
}

bool NRegistryStore::HasMachineKey(const NString& path)
{
    const std::string folded = GetFoldedName(path);
    if (folded == kProcessorKey || folded == kServerKey)
        return true;
    const size_t prefix = strlen(kTimeZonesKey);
    // The size test refuses the bare prefix, which names no zone.
    if (folded.compare(0, prefix, kTimeZonesKey) == 0 && folded.size() > prefix)
    {
        std::string zone(path.GetUTF8());
        return !NWinTime::GetIANAZone(MakeString(zone.substr(prefix))).IsEmpty();
    }
    return false;
}

NStatus NRegistryStore::QueryMachineValue(const NString& path, const NString& name, uint32_t& type,
                                          NData& data)
{
    // This check also guards the zone branch below: a path that passes it with the zone prefix has
    // a name after it, and that name is known to GetIANAZone.
    if (!HasMachineKey(path))
        return kNErrNotFound;
    const std::string folded = GetFoldedName(path);
    const std::string value = GetFoldedName(name);

    if (folded == kProcessorKey && value == "~mhz")
    {
        type = REG_DWORD;
        data = GetDWORDData(uint32_t(NSystemUtilities::GetCPUSpeed()));
        return kNoErr;
    }
    if (folded == kServerKey && value == "srvcomment")
    {
        // The buffer is zeroed and one byte is held back, so the name ends in a zero even when it
        // fills the space.
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) != 0)
            return kNErrNotFound;
        type = REG_SZ;
        data = GetUTF16Data(NString(host));
        return kNoErr;
    }
    if (folded.compare(0, strlen(kTimeZonesKey), kTimeZonesKey) == 0 && value == "tzi")
    {
        std::string zone = std::string(path.GetUTF8()).substr(strlen(kTimeZonesKey));
        type = REG_BINARY;
        data = NWinTime::GetZoneInformation(MakeString(zone)).GetData();
        return kNoErr;
    }
    return kNErrNotFound;
}
