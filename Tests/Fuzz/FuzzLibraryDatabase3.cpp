// Rows of a user's SQLite library file: each line of the input is one row,
// "table|value|value|...", inserted with bound values into a fresh file of
// the current schema (a value is bound as text, so the column's affinity makes
// numbers of numeric text; "#" and hex digits make a blob; an empty value is
// NULL). The store then opens the file and is asked for everything in it:
// nothing may fault, leak or hang, whatever the rows hold, and no track may
// come back with more segments than its rows can account for.
#include "CFeatureLibrary.h"
#include "CFeatureTrack.h"
#include "CLibraryDatabase3.h"
#include "CLibrarySchema.h"
#include "FuzzFolder.h"
#include "FuzzLibraryWalk.h"
#include "NDataEncoder.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The tables rows may go into; the input names them, it never writes SQL.
const char* const kTables[] = {
    "config",       "objects",        "bounds",        "styles",    "lines",          "line_points",
    "polygons",     "polygon_points", "polygon_loops", "routes",    "route_segments", "route_links",
    "route_points", "tracks",         "track_points",  "waypoints", "query_objects"};

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text)
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    return pieces;
}

void InsertRow(sqlite3* db, const std::vector<std::string>& fields)
{
    const char* table = nullptr;
    for (const char* known : kTables)
        if (fields[0] == known)
            table = known;
    if (table == nullptr || fields.size() < 2 || fields.size() > 40)
        return;
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " VALUES(";
    for (size_t i = 1; i < fields.size(); i++)
        sql += i == 1 ? "?" : ",?";
    sql += ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return;
    for (size_t i = 1; i < fields.size(); i++)
    {
        const std::string& value = fields[i];
        const int index = int(i);
        if (value.empty())
            sqlite3_bind_null(statement, index);
        else if (value[0] == '#')
        {
            const NData blob = NDataEncoder().Decode(NString(value.substr(1).c_str()), kNDataEncodingHex);
            sqlite3_bind_blob(statement, index, blob.GetBytes(), int(blob.GetSize()), SQLITE_TRANSIENT);
        }
        else
            sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("library3");
    if (folder.path.empty())
        return 0;
    const std::string empty = folder.path + "/Empty.db3";
    const std::string path = folder.path + "/Library.db3";
    static const bool made = [&]
    {
        NDBHandle handle;
        return handle.Open(NFile(empty.c_str())) == kNoErr && CLibrarySchema::CreateSchema(handle) == kNoErr;
    }();
    std::error_code ec;
    if (!made ||
        !std::filesystem::copy_file(empty, path, std::filesystem::copy_options::overwrite_existing, ec))
        return 0;
    std::filesystem::remove(path + "-journal", ec);

    const std::vector<std::string> lines =
        SplitText(std::string(reinterpret_cast<const char*>(data), size), '\n');
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
    {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& line : lines)
            InsertRow(db, SplitText(line, '|'));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);

    CFeatureLibrary library;
    CLibraryDatabase3 store(&library);
    if (store.Open(NFile(path.c_str())) == kNoErr)
    {
        WalkLibraryStore(store);
        // A row gives a track a segment, and a gap in the segment indices
        // at most 1024 empty ones.
        for (const auto& [id, feature] : store.GetLoadedFeatures())
            if (const auto* track = dynamic_cast<const CFeatureTrack*>(feature))
                if (track->GetSegments().size() > lines.size() * 1025)
                {
                    fprintf(stderr, "TRACK %lld OF %zu ROWS HAS %zu SEGMENTS\n", static_cast<long long>(id),
                            lines.size(), track->GetSegments().size());
                    abort();
                }
        store.Close();
    }
    return 0;
}
