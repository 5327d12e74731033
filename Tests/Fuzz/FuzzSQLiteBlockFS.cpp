// Any bytes as a map database read through the block file system: the input
// is the database file, packed by the block file writer when the first byte
// ends in bits 01, else read as it is (a plain file reads as its own
// content). Opening it read-only and reading every table, the full-text
// index included, must never fault or read outside the file.
#include "CBlockFile.h"
#include "CSQLiteBlockFS.h"
#include "FuzzFolder.h"
#include "NDBHandle.h"
#include "SQLiteWordTokenizer.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder made("blockfs");
    static const int registered = CSQLiteBlockFS::Get().Register();
    const std::string& folder = made.path;
    if (folder.empty() || registered != SQLITE_OK || size < 2)
        return 0;
    const std::string raw = folder + "/content";
    const std::string file = folder + "/map.db";
    if (!FuzzFolder::WriteFile(raw, data + 1, size - 1))
        return 0;
    if ((data[0] & 3) == 1)
    {
        if (CBlockFile().Write(NFile(raw.c_str()), NFile(file.c_str())) != kNoErr)
            return 0;
    }
    else
        std::filesystem::rename(raw, file);

    NDBHandle handle;
    if (handle.Open(NFile(file.c_str()), kNDBReadOnly, kCSQLiteBlockFSName) != kNoErr)
        return 0;
    RegisterWordTokenizer(handle);
    sqlite3* db = handle.GetHandle();
    // A corrupt file must not make a query run for long.
    int steps = 0;
    sqlite3_progress_handler(
        db, 1000, [](void* count) { return ++*static_cast<int*>(count) > 2000 ? 1 : 0; }, &steps);
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &statement,
                           nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(statement) == SQLITE_ROW && tables.size() < 16)
            if (const unsigned char* name = sqlite3_column_text(statement, 0))
                tables.emplace_back(reinterpret_cast<const char*>(name));
    }
    sqlite3_finalize(statement);
    for (const std::string& table : tables)
    {
        char* sql = sqlite3_mprintf("SELECT * FROM \"%w\" LIMIT 64", table.c_str());
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(statement); i++)
                    (void)sqlite3_column_bytes(statement, i);
        sqlite3_finalize(statement);
        sqlite3_free(sql);
    }
    sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
    return 0;
}
