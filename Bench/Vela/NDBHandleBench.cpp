/*
 * Times inserting 100,000 rows into a new SQLite table through NDBHandle, with a dictionary for
 * each row, one reused dictionary or a query with typed values, and through a prepared statement
 * of the C API as the baseline. Every benchmark writes the same values and times the same span,
 * from BEGIN to COMMIT. Making the file and the table and closing the database happen while the
 * timer is paused. All of them use one path in turn, so each iteration removes the file first and
 * closes its database before the next begins.
 */
#include "NDBHandle.h"
#include "NDictionary.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kRows = 100000;

// The process id keeps two runs at the same time from sharing a file. Within one process the path
// is the same on every call.
std::string TempPath() { return "/tmp/NDBHandleBench." + std::to_string(getpid()) + ".sq3"; }

// Rows inserted through named parameters, each with a dictionary of its own
// or through one dictionary updated in place (as a caller that saves many
// records does).
void InsertNamed(benchmark::State& state, bool reuseArguments)
{
    std::string path = TempPath();
    for (auto _ : state)
    {
        state.PauseTiming();
        // A run that was cut short may have left a file, and CREATE TABLE would fail on a table
        // that is already there. Removing a file that does not exist does no harm.
        std::filesystem::remove(path);
        NDBHandle db;
        db.Open(NFile(path.c_str()));
        db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, x REAL, n INTEGER);");
        state.ResumeTiming();

        // One transaction covers all rows. Without it SQLite would commit every INSERT by itself,
        // and the time would mostly show file writes.
        db.Execute("BEGIN;");
        NString sql("INSERT INTO t (name, x, n) VALUES (:name, :x, :n);");
        NString name("a point name");
        // The keys are made once, so the cost per row leaves out building them.
        NString nameKey("name"), xKey("x"), nKey("n");
        NDictionary arguments;
        for (int i = 0; i < kRows; i++)
        {
            // With reuse, the three SetValue calls below overwrite the values of the row before.
            // The query is built anew for each row either way, so the two variants differ only in
            // the dictionary.
            if (!reuseArguments)
                arguments = NDictionary();
            arguments.SetValue(nameKey, name);
            arguments.SetValue(xKey, i * 0.5);
            arguments.SetValue(nKey, int64_t(i));
            db.Execute(NDBQuery(sql, arguments));
        }
        db.Execute("COMMIT;");

        // Closing is left out of the time, as for the C API below.
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void BM_NDBHandleInsertNamed(benchmark::State& state) { InsertNamed(state, false); }

void BM_NDBHandleInsertNamedReused(benchmark::State& state) { InsertNamed(state, true); }

// The same rows through the query's typed named values: one query, its
// values replaced in place for every row.
void BM_NDBHandleInsertTyped(benchmark::State& state)
{
    std::string path = TempPath();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(path);
        NDBHandle db;
        db.Open(NFile(path.c_str()));
        db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, x REAL, n INTEGER);");
        state.ResumeTiming();

        db.Execute("BEGIN;");
        NDBQuery query("INSERT INTO t (name, x, n) VALUES (:name, :x, :n);");
        NString name("a point name");
        for (int i = 0; i < kRows; i++)
        {
            // Names are given without the colon they have in the SQL. All three are set for each
            // row, so nothing carries over from the row before: row 3 gets x = 1.5 and n = 3.
            query.SetString("name", name);
            query.SetFloat64("x", i * 0.5);
            query.SetInt64("n", i);
            db.Execute(query);
        }
        db.Execute("COMMIT;");

        // Closing is left out of the time, as for the C API below.
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void BM_SQLiteInsertPrepared(benchmark::State& state)
{
    std::string path = TempPath();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, x REAL, n INTEGER);", nullptr,
                     nullptr, nullptr);
        state.ResumeTiming();

        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (name, x, n) VALUES (:name, :x, :n);", -1, &statement, nullptr);
        // The indexes are looked up once, outside the row loop. The C API wants the name with its
        // colon and returns 0 for a name it does not find.
        int nameIndex = sqlite3_bind_parameter_index(statement, ":name");
        int xIndex = sqlite3_bind_parameter_index(statement, ":x");
        int nIndex = sqlite3_bind_parameter_index(statement, ":n");
        for (int i = 0; i < kRows; i++)
        {
            // SQLITE_TRANSIENT makes SQLite copy the text at every bind, so the baseline also pays
            // for a string copy per row.
            sqlite3_bind_text(statement, nameIndex, "a point name", -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, xIndex, i * 0.5);
            sqlite3_bind_int64(statement, nIndex, i);
            sqlite3_step(statement);
            // A statement that has been stepped must be reset before it takes new values, or the
            // next binds fail. Reset keeps the old values, but all three are replaced.
            sqlite3_reset(statement);
        }
        // The statement has to be finalized before the database closes, as sqlite3_close refuses
        // while one is still open.
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
} // namespace

BENCHMARK(BM_NDBHandleInsertNamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NDBHandleInsertNamedReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NDBHandleInsertTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteInsertPrepared)->Unit(benchmark::kMillisecond);
