/*
 * Checks a word tokenizer for SQLite full-text search and a read-only SQLite file system that
 * serves databases packed by CBlockFile. Fixture writes one plain database and packs it, and the
 * comparison test runs the same queries on both files, taking the plain answers as the reference.
 * The tokenizer has to be registered on each connection before a full-text table is created or
 * searched there. The remaining tests call the tokenizer module and the file methods directly,
 * without a database in between, and check which settings registration leaves on a connection.
 */
#include "CBlockFile.h"
#include "CSQLiteBlockFS.h"
#include "SQLiteWordTokenizer.h"

#include "NDBHandle.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Token
{
    std::string text;
    int start;
    int end;
    int position;
    bool operator==(const Token&) const = default;
};

// The default length of -2 stands for "use input.size()", which leaves -1 free to be passed on to
// xOpen as SQLite's own mark for zero-terminated input. Start and end in the returned tokens are
// byte offsets into the input, not character counts.
std::vector<Token> Tokenize(const std::string& input, int length = -2)
{
    const sqlite3_tokenizer_module& module = SQLiteWordTokenizer;
    sqlite3_tokenizer* tokenizer = nullptr;
    EXPECT_EQ(module.xCreate(0, nullptr, &tokenizer), SQLITE_OK);
    sqlite3_tokenizer_cursor* cursor = nullptr;
    EXPECT_EQ(module.xOpen(tokenizer, input.c_str(), length == -2 ? int(input.size()) : length, &cursor),
              SQLITE_OK);
    std::vector<Token> tokens;
    const char* text;
    int bytes, start, end, position;
    // The token text comes with a byte count, so the string is built from both and no terminating
    // zero is relied on. It is copied at once because the next xNext call may reuse the buffer.
    while (module.xNext(cursor, &text, &bytes, &start, &end, &position) == SQLITE_OK)
        tokens.push_back({std::string(text, size_t(bytes)), start, end, position});
    module.xClose(cursor);
    module.xDestroy(tokenizer);
    return tokens;
}

// Returns the first column of each row as text. A NULL becomes an empty string, so the row still
// counts in the comparison, and a query that ends in anything but SQLITE_DONE fails the test
// instead of passing with fewer rows.
std::vector<std::string> Column(sqlite3* db, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        rows.push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    EXPECT_EQ(result, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rows;
}

// ASSERT_EQ returns from this function only, so after a failed statement the caller carries on
// with the test marked as failed.
void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
}

struct Fixture
{
    TempFolder folder;
    std::string plainPath = folder / "places.sqlite";
    std::string packedPath = folder / "places.twdb";

    Fixture()
    {
        sqlite3* db = nullptr;
        sqlite3_open(plainPath.c_str(), &db);
        // The CREATE VIRTUAL TABLE below names the tokenizer, so SQLite must know it on this
        // connection first.
        RegisterWordTokenizer(db);
        // BEGIN is left open on purpose: the 4000 rows below share one transaction, ended by the
        // COMMIT after the loop, instead of paying for a commit each.
        Exec(
            db,
            "PRAGMA page_size=4096; CREATE VIRTUAL TABLE names USING fts4(name, tokenize=SQLiteTokeniserTWDB);"
            "CREATE TABLE places(id INTEGER PRIMARY KEY, name TEXT, kind INTEGER); BEGIN;");
        const char* samples[] = {"Saint-Étienne",  "Café Noir",   "Rue du Moulin", "Old Mill Road",
                                 "rd_12 Junction", "MÜNCHEN Hbf", "Noirmoutier",   "St Mary's Church"};
        for (int i = 0; i < 4000; i++)
        {
            // The number makes each name unique and i % 8 picks the sample, so row 3996 is "rd_12
            // Junction 3996" (3996 % 8 = 4). The snippet query searches for that row.
            std::string name = std::string(samples[i % 8]) + " " + std::to_string(i);
            // %Q adds the quotes and doubles the apostrophe in "St Mary's Church", which would
            // otherwise end the SQL string early. The text belongs to SQLite's allocator and goes
            // back through sqlite3_free.
            char* sql = sqlite3_mprintf("INSERT INTO names(docid, name) VALUES(%d, %Q);"
                                        "INSERT INTO places VALUES(%d, %Q, %d);",
                                        i, name.c_str(), i, name.c_str(), i % 8);
            Exec(db, sql);
            sqlite3_free(sql);
        }
        Exec(db, "COMMIT;");
        // Closing comes before packing, so that the file is complete on disk when Write reads it.
        sqlite3_close(db);
        EXPECT_EQ(CBlockFile().Write(NFile(plainPath.c_str()), NFile(packedPath.c_str())), kNoErr);
        CSQLiteBlockFS::Get().Register();
    }
};
} // namespace

TEST(SQLiteWordTokenizer, SplitsWordsAndKeepsOffsets)
{
    // "Saint-Étienne rd_12": the accented capital separates words.
    std::vector<Token> expected = {{"saint", 0, 5, 0}, {"tienne", 8, 14, 1}, {"rd_12", 15, 20, 2}};
    // É takes bytes 6 and 7, so "tienne" starts at 8. The underscore and digits belong to a word,
    // which keeps "rd_12" in one piece.
    EXPECT_EQ(Tokenize("Saint-\xC3\x89tienne rd_12"), expected);
    // A zero-terminated input of unknown length.
    EXPECT_EQ(Tokenize("Saint-\xC3\x89tienne rd_12", -1), expected);
    // Every word after a word that ends before a non-ASCII letter is kept.
    std::vector<Token> cafe = {{"caf", 0, 3, 0}, {"noir", 6, 10, 1}};
    EXPECT_EQ(Tokenize("Caf\xC3\xA9 Noir"), cafe);
    // The literal is split because a hex escape takes in all hex digits that follow: "\xACcd"
    // would be read as a single escape.
    EXPECT_EQ(Tokenize("ab\xE2\x82\xAC"
                       "cd\xF0\x9F\x98\x80"
                       "ef")
                  .size(),
              3u);
    EXPECT_TRUE(Tokenize("").empty());
    EXPECT_TRUE(Tokenize(" -- ").empty());
    // Bytes that are not UTF-8 separate words like any other non-word byte.
    std::vector<Token> broken = {{"ab", 0, 2, 0}, {"cd", 3, 5, 1}};
    EXPECT_EQ(Tokenize("ab\xFF"
                       "cd\xC3"),
              broken);
}

TEST(CSQLiteBlockFS, PackedDatabaseAnswersLikeThePlainOne)
{
    Fixture fixture;
    // 'noir' must find "Café Noir" but not "Noirmoutier", while 'noir*' finds both. 'tienne' and
    // 'nchen' are what remains of a word after an accented capital has split it. The snippet query
    // also depends on the token offsets, and the 'Rue%' query yields "500:1000", from 500 rows of
    // kind 2.
    std::vector<const char*> queries = {
        "SELECT docid FROM names WHERE name MATCH 'noir' ORDER BY docid",
        "SELECT docid FROM names WHERE name MATCH 'tienne' ORDER BY docid",
        "SELECT docid FROM names WHERE name MATCH 'nchen' ORDER BY docid",
        "SELECT docid FROM names WHERE name MATCH 'noir*' ORDER BY docid",
        "SELECT docid FROM names WHERE name MATCH '\"old mill\"' ORDER BY docid",
        "SELECT snippet(names) FROM names WHERE name MATCH 'rd_12 3996'",
        "SELECT count(*) || ':' || sum(kind) FROM places WHERE name LIKE 'Rue%'",
        "SELECT name FROM places ORDER BY name DESC LIMIT 5",
        "PRAGMA page_count",
        "PRAGMA integrity_check",
    };
    // The plain file has to come first, because its pass fills the answers that the packed pass is
    // compared with.
    for (bool packed : {false, true})
    {
        NDBHandle handle;
        NFile path((packed ? fixture.packedPath : fixture.plainPath).c_str());
        ASSERT_EQ(handle.Open(path, kNDBReadOnly, packed ? "SQLiteBlockFS" : ""), kNoErr);
        ASSERT_EQ(RegisterWordTokenizer(handle), SQLITE_OK);
        // Static storage carries the answers from the first pass of the loop into the second.
        static std::vector<std::vector<std::string>> plainAnswers;
        for (size_t i = 0; i < queries.size(); i++)
        {
            std::vector<std::string> rows = Column(handle.GetHandle(), queries[i]);
            EXPECT_FALSE(rows.empty()) << queries[i];
            if (!packed)
                plainAnswers.push_back(rows);
            else
                EXPECT_EQ(rows, plainAnswers[i]) << queries[i];
        }
        if (packed)
        {
            // Nothing can be written through the file system.
            char* message = nullptr;
            EXPECT_NE(sqlite3_exec(handle.GetHandle(), "INSERT INTO places VALUES(99999, 'x', 1)", nullptr,
                                   nullptr, &message),
                      SQLITE_OK);
            sqlite3_free(message);
        }
    }
}

TEST(CSQLiteBlockFS, FileMethods)
{
    TempFolder folder;
    std::string content(5000, 'q');
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char('a' + i % 26);
    folder.Write("plain.bin", content);
    sqlite3_vfs* vfs = CSQLiteBlockFS::Get().GetVFS();
    std::string path = folder / "plain.bin";
    // The file system keeps its own record behind the sqlite3_file header, so the caller must
    // provide szOsFile bytes and not just sizeof(sqlite3_file).
    std::vector<char> record(size_t(vfs->szOsFile));
    sqlite3_file* file = reinterpret_cast<sqlite3_file*>(record.data());

    EXPECT_EQ(vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB, nullptr),
              SQLITE_READONLY);
    int outFlags = 0;
    ASSERT_EQ(vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &outFlags),
              SQLITE_OK);
    EXPECT_EQ(outFlags, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB);
    const sqlite3_io_methods* methods = file->pMethods;
    sqlite3_int64 size = 0;
    EXPECT_EQ(methods->xFileSize(file, &size), SQLITE_OK);
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(methods->xSectorSize(file), 1048576);

    // The buffer is filled with 'x' beforehand, so zeros found in it later can only have been
    // written by xRead.
    std::string buffer(100, 'x');
    // Only 40 of the 100 bytes exist at offset 4960. SQLite requires a short read to fill the
    // other 60 with zeros, as it goes on to use the whole buffer.
    EXPECT_EQ(methods->xRead(file, buffer.data(), 100, 5000 - 40), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(buffer, content.substr(4960) + std::string(60, '\0'));
    buffer.assign(100, 'x');
    EXPECT_EQ(methods->xRead(file, buffer.data(), 100, 5000), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(buffer, std::string(100, '\0'));
    EXPECT_EQ(methods->xRead(file, buffer.data(), 100, 10), SQLITE_OK);
    EXPECT_EQ(buffer, content.substr(10, 100));

    EXPECT_EQ(methods->xWrite(file, buffer.data(), 10, 0), SQLITE_READONLY);
    EXPECT_EQ(methods->xTruncate(file, 0), SQLITE_READONLY);
    int lockState = -1;
    EXPECT_EQ(methods->xFileControl(file, SQLITE_FCNTL_LOCKSTATE, &lockState), SQLITE_OK);
    EXPECT_EQ(lockState, 0);
    EXPECT_EQ(methods->xFileControl(file, SQLITE_FCNTL_PRAGMA, nullptr), SQLITE_NOTFOUND);
    int reserved = -1;
    EXPECT_EQ(methods->xCheckReservedLock(file, &reserved), SQLITE_OK);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(methods->xClose(file), SQLITE_OK);
    // The refused write and truncation must have left the file on disk as it was.
    EXPECT_EQ(folder.Read("plain.bin"), content);

    // A missing file reads as an empty one.
    std::string missing = folder / "missing";
    ASSERT_EQ(vfs->xOpen(vfs, missing.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, nullptr),
              SQLITE_OK);
    EXPECT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
    EXPECT_EQ(size, 0);
    file->pMethods->xClose(file);
}

TEST(CSQLiteBlockFS, RegistrationShutsOutCraftedPointers)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(RegisterWordTokenizer(db), SQLITE_OK);
    // The pointer registered is the module, at a pointer's full width.
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT fts3_tokenizer(?)", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_text(statement, 1, kSQLiteWordTokenizerName, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    ASSERT_EQ(sqlite3_column_bytes(statement, 0), int(sizeof(void*)));
    const void* module = nullptr;
    memcpy(&module, sqlite3_column_blob(statement, 0), sizeof(module));
    EXPECT_EQ(module, &SQLiteWordTokenizer);
    sqlite3_finalize(statement);

    // A pointer written into SQL text is refused.
    char* message = nullptr;
    EXPECT_NE(
        sqlite3_exec(db, "SELECT fts3_tokenizer('evil', x'4141414141414141')", nullptr, nullptr, &message),
        SQLITE_OK);
    sqlite3_free(message);
    // A value of -1 asks sqlite3_db_config for the current setting without changing it, and the
    // answer lands in value. Starting from -1 shows that each call really wrote something.
    int value = -1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &value);
    EXPECT_EQ(value, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &value);
    EXPECT_EQ(value, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, -1, &value);
    EXPECT_EQ(value, 0);
    sqlite3_close(db);
}
