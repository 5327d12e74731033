// A connection to one SQLite database file. Runs one statement at a time with
// bound arguments, waits out busy and locked databases in fixed pauses,
// reports progress and can be cancelled through its NProgressable base, and
// copies the database with SQLite's online backup. Used by one thread at a
// time; Interrupt is the one call meant for another thread.
#pragma once

#include "NDBQuery.h"
#include "NDBResult.h"
#include "NFile.h"
#include "NProgressable.h"
#include "NUncopyable.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Open flags: bit 0 opens read-only; bit 1 is the pool's shared mode; bit 2
// says one thread at a time uses the connection (a pool's handles), so SQLite
// need not lock it on every call.
inline constexpr uint32_t kNDBReadOnly = 1 << 0;
inline constexpr uint32_t kNDBPoolShared = 1 << 1;
inline constexpr uint32_t kNDBOneThreadAtATime = 1 << 2;

// A time-out that waits for ever.
inline constexpr double kNDBWaitForever = -1.0;

class NDBHandle : public NProgressable, public NUncopyable
{
public:
    NDBHandle() = default;
    ~NDBHandle() override;

    // Opens the file (created unless read-only) through the named VFS, or
    // the default one when the name is empty.
    NStatus Open(const NFile& file, uint32_t flags = 0, const NString& vfs = NString());
    void Close();

    bool IsOpen() const { return mConnection != nullptr; }
    bool IsWritable() const { return (mFlags & kNDBReadOnly) == 0; }
    NFile GetFile() const { return mFile; }
    sqlite3* GetHandle() const { return mConnection; }

    // Ends the running statement with kNErrCancelled; callable from any thread.
    void Interrupt();

    // Runs the first statement of the query's text, passing each row to the
    // callback (which may be empty). A busy database is waited out until the
    // time-out (-1.0 waits for ever), a locked one is tried 10 times 0.05 s
    // apart as long as no row was delivered.
    NStatus Execute(const NDBQuery& query, const NDBResultFunctor& callback = nullptr,
                    double timeout = kNDBWaitForever);

    // Runs every statement of the text in turn, each with the query's
    // arguments, stopping at the first failure.
    NStatus ExecuteStatements(const NDBQuery& query, const NDBResultFunctor& callback = nullptr,
                              double timeout = kNDBWaitForever);

    // Column 0 of the first row; 0 or empty when there is no row or the
    // query fails.
    int32_t ExecuteInt32(const NDBQuery& query);
    int64_t ExecuteInt64(const NDBQuery& query);
    float ExecuteFloat32(const NDBQuery& query);
    double ExecuteFloat64(const NDBQuery& query);
    NString ExecuteString(const NDBQuery& query);
    NData ExecuteData(const NDBQuery& query);

    // The row id of the last successful insert on this connection.
    int64_t GetLastInsertRowID() const;

    // Whether the schema has an object of that name (the name is bound, never
    // formatted into the SQL).
    bool HasTable(const NString& name);

    // Copies the whole database onto the destination, replacing what is
    // there; any failure is reported so the caller can remove a partial copy.
    NStatus CopyTo(const NFile& destination);

    // SQLite's primary result codes as statuses.
    static NStatus GetStatus(int32_t sqliteResult);

    // Statements prepared since the handle was opened (the statement cache
    // makes repeated texts free).
    int32_t GetPrepareCount() const { return mPrepareCount; }

private:
    struct Statement
    {
        NString sql;
        sqlite3_stmt* statement = nullptr;
        bool running = false;
        int parameterCount = 0;
        // Parameters are rebound in rounds: each remembers the round that
        // bound it (0: NULL), and those a round leaves out are set to NULL,
        // so no clearing of all bindings is needed beforehand.
        uint32_t round = 0;
        std::vector<uint32_t> stamps;
        // Dictionary keys and the parameter index each names (0: none).
        std::vector<std::pair<NString, int>> parameters;
        // The key last seen in each dictionary slot and its index.
        std::vector<std::pair<NString, int>> slots;
        // The name last seen for each typed value and its index.
        std::vector<std::pair<std::string, int>> values;
        // Text and blob values are bound without a copy: the statement holds
        // a share of each (strings and data are copy-on-write, so a held
        // share never changes) until the parameter is bound again, which
        // every run does before it steps.
        std::vector<NString> texts;
        std::vector<NData> blobs;

        int GetParameter(const NString& key);
        int GetSlotParameter(uint32_t slot, const NString& key);
        int GetValueParameter(size_t position, const std::string& name);
        bool BindVariant(int index, const NVariant& value);
        int BindText(int index, const NString& text);
        int BindBlob(int index, const NData& data);
        void Mark(int index)
        {
            if (index > 0 && index <= parameterCount)
                stamps[size_t(index)] = round;
        }
    };

    int PrepareStatement(const std::string& text, double timeout, sqlite3_stmt** statement, size_t* used);
    Statement* GetStatement(const NString& sql, double timeout, int* result);
    void BindArguments(Statement& cached, const NDBQuery& query);
    int RunStatement(Statement& cached, const NDBQuery& query, const NDBResultFunctor& callback,
                     double timeout, bool* delivered);
    bool BeginExecute();
    void EndExecute(bool reporting);
    static int ProgressHandler(void* handle);

    NFile mFile;
    uint32_t mFlags = 0;
    sqlite3* mConnection = nullptr;
    std::list<Statement> mStatements;
    int32_t mPrepareCount = 0;
};

// Column 0 of the first row of a query run by a handle or a pool (later rows
// are stepped over); the starting value when there is no row or the query
// fails.
template <typename T, typename Runner> T ExecuteScalarQuery(Runner& runner, const NDBQuery& query, T initial)
{
    T value = initial;
    bool found = false;
    runner.Execute(
        query,
        [&](const NDBResult& row)
        {
            if (!found)
                GetColumnValue(row, 0, &value);
            found = true;
        },
        kNDBWaitForever);
    return value;
}
