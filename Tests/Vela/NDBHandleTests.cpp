/*
 * Runs NDBHandle and NDBQuery against real SQLite files in a temporary folder that each fixture
 * test gets fresh and loses at its end. Most tests write through Execute or ExecuteStatements and
 * read back through the scalar calls, so binding, stepping and column reading are checked
 * together. The SQL text is the key to the statement cache, which is why several tests run one
 * text again with other values and look for leftovers. Lock, progress and interrupt tests bring in
 * a second connection, a nested call or a second thread, and there the order of steps decides the
 * result.
 */
#include "NDBHandle.h"

#include "NArray.h"
#include "NDate.h"
#include "NDictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sqlite3.h>
#include <thread>

namespace
{
// Shared starting point: an open database whose table t holds v = 10, 20, 30 under ids 1, 2, 3.
// The row counts and sums expected below build on these three rows, so changing them breaks many
// tests at once.
class NDBHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/NDBHandleTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = NFile((folder + "/test.sq3").c_str());
        ASSERT_EQ(db.Open(path), kNoErr);
        ASSERT_EQ(db.ExecuteStatements("CREATE TABLE t (id INTEGER PRIMARY KEY, v); "
                                       "INSERT INTO t (v) VALUES (10), (20), (30);"),
                  kNoErr);
    }
    void TearDown() override
    {
        // Closed first, so that SQLite has let go of its files before the folder is removed.
        db.Close();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    NFile path;
    NDBHandle db;
};

// Describes one column of the first row of table b as "type:value", for example "real:2.5". The
// ifnull is needed because joining text with NULL gives NULL in SQL; with it a NULL column reads
// as "null:". The column name becomes part of the SQL text, so pass plain identifiers only.
std::string TypeAndValue(NDBHandle& db, const char* column)
{
    return std::string(db.ExecuteString((std::string("SELECT typeof(") + column + ") || ':' || ifnull(" +
                                         column + ", '') FROM b;")
                                            .c_str())
                           .GetUTF8());
}
} // namespace

TEST_F(NDBHandleTest, StatementsAreCachedByText)
{
    // Measured from here because the count may already include statements prepared during SetUp.
    int32_t base = db.GetPrepareCount();
    NDBQuery insert("INSERT INTO t (v) VALUES (1);");
    NDBQuery count("SELECT count(*) FROM t;");
    for (int n = 0; n < 3; n++)
    {
        EXPECT_EQ(db.Execute(insert), kNoErr);
        // The insert of the same pass is already visible: 3 rows + 1 = 4 when n is 0, and 6 when n
        // is 2.
        EXPECT_EQ(db.ExecuteInt32(count), 4 + n);
    }
    // Two alternating texts are prepared once each.
    EXPECT_EQ(db.GetPrepareCount(), base + 2);

    // Only the first statement of a text runs; ExecuteStatements runs all.
    EXPECT_EQ(db.Execute("INSERT INTO t (v) VALUES (2); INSERT INTO t (v) VALUES (3);"), kNoErr);
    // 6 rows before, and just one of the two inserts ran: 7.
    EXPECT_EQ(db.ExecuteInt32(count), 7);
    EXPECT_EQ(db.ExecuteStatements("INSERT INTO t (v) VALUES (2); INSERT INTO t (v) VALUES (3); -- done"),
              kNoErr);
    // Both inserts ran, 7 + 2 = 9, and the trailing SQL comment, which holds no statement, is not
    // an error.
    EXPECT_EQ(db.ExecuteInt32(count), 9);

    // A failing preparation is -15 and leaves the handle usable.
    EXPECT_EQ(db.Execute("SELECT * FROM missing;"), kNErrParam);
    // An empty text holds no statement and is reported like one that cannot be prepared.
    EXPECT_EQ(db.Execute(""), kNErrParam);
    EXPECT_EQ(db.ExecuteInt32(count), 9);
}

// Covers arguments passed as a whole: a dictionary binds by parameter name, an array by position.
// typeof() is checked next to the value because a wrong storage class, such as text "7" for
// integer 7, would look the same in the value alone.
TEST_F(NDBHandleTest, ArgumentsBindByPositionAndName)
{
    ASSERT_EQ(db.Execute("CREATE TABLE b (a, b, c, d, e, f, g, h);"), kNoErr);
    NDictionary values;
    values.SetValue("real", 2.5);
    values.SetValue("int", 7);
    values.SetValue("bool", true);
    values.SetValue("date", NDate(1000.0)); // kinds without a column type stay NULL
    values.SetValue("text", NString("caf\xC3\xA9"));
    // The length is given because the data starts with a zero byte, where reading it as a C string
    // would stop.
    values.SetValue("blob", NData(3, "\x00\x01\x02"));
    values.SetValue("float", 0.5f);
    // 200 does not fit a signed byte; a conversion through one would store -56.
    values.SetValue("unsigned", uint8_t(200));
    // No parameter has this name, and the insert must succeed all the same.
    values.SetValue("extra", 99);
    NDBQuery named("INSERT INTO b VALUES (:real, :int, :bool, :date, :text, :blob, :float, :unsigned);",
                   values);
    ASSERT_EQ(db.Execute(named), kNoErr);
    EXPECT_EQ(TypeAndValue(db, "a"), "real:2.5");
    EXPECT_EQ(TypeAndValue(db, "b"), "integer:7");
    EXPECT_EQ(TypeAndValue(db, "c"), "integer:1");
    EXPECT_EQ(TypeAndValue(db, "d"), "null:");
    EXPECT_EQ(TypeAndValue(db, "e"), "text:caf\xC3\xA9");
    EXPECT_EQ(db.ExecuteData("SELECT f FROM b;"), NData(3, "\x00\x01\x02"));
    EXPECT_EQ(TypeAndValue(db, "g"), "real:0.5");
    EXPECT_EQ(TypeAndValue(db, "h"), "integer:200");

    // A parameter without a key reads as NULL, also on a reused statement
    // that had it bound before; a false bool binds 0.
    ASSERT_EQ(db.Execute("DELETE FROM b;"), kNoErr);
    NDictionary fewer;
    fewer.SetValue("int", int64_t(8));
    fewer.SetValue("bool", false);
    // Taking the SQL from the first query gives an identical text, so this meets the cached
    // statement that still had "real" and the others bound.
    ASSERT_EQ(db.Execute(NDBQuery(named.GetSQL(), fewer)), kNoErr);
    EXPECT_EQ(TypeAndValue(db, "a"), "null:");
    EXPECT_EQ(TypeAndValue(db, "b"), "integer:8");
    EXPECT_EQ(TypeAndValue(db, "c"), "integer:0");

    // Array elements bind 1, 2, ... by the same kinds; any other argument
    // (a plain number, nothing) binds nothing.
    NArray list;
    list.AppendValue(3);
    list.AppendValue(int64_t(4));
    list.AppendValue(0.25);
    list.AppendValue(true);
    list.AppendValue(NDate(5.0));
    list.AppendValue(NString("x"));
    // 3 * 1000 + 4 + 0.25 + 1 = 3005.25; the factor keeps ?1 and ?2 from being swapped unnoticed.
    EXPECT_DOUBLE_EQ(db.ExecuteFloat64(NDBQuery("SELECT ?1 * 1000 + ?2 + ?3 + ?4;", list)), 3005.25);
    // ?5 is the date, which has no column type, ?6 is the text, and ?7 lies past the six elements
    // of the list.
    EXPECT_STREQ(db.ExecuteString(NDBQuery("SELECT typeof(?5) || typeof(?6) || typeof(?7);", list)).GetUTF8(),
                 "nulltextnull");
    EXPECT_STREQ(db.ExecuteString(NDBQuery("SELECT typeof(?1);")).GetUTF8(), "null");
    EXPECT_STREQ(db.ExecuteString(NDBQuery("SELECT typeof(?1);", NVariant(5))).GetUTF8(), "null");

    // Values never change the statement: a quote is just text.
    NString hostile("x'); DROP TABLE t; --");
    NArray one;
    one.AppendValue(hostile);
    ASSERT_EQ(db.Execute(NDBQuery("INSERT INTO t (v) VALUES (?1);", one)), kNoErr);
    EXPECT_TRUE(db.HasTable("t"));
    NArray id;
    id.AppendValue(db.GetLastInsertRowID());
    // Reading the row back by its id shows that the whole text was stored unchanged, quote
    // included.
    EXPECT_EQ(db.ExecuteString(NDBQuery("SELECT v FROM t WHERE id = ?1;", id)), hostile);

    // The parameter index of a key is remembered per statement; a new
    // statement with the same key at another position finds its own.
    NDictionary key;
    key.SetValue("k", 6);
    EXPECT_EQ(db.ExecuteInt32(NDBQuery("SELECT :k;", key)), 6);
    // Here ?1 takes index 1 and :k gets 2, while in the text before :k was 1. With the old index,
    // 6 would land in ?1, making the first condition false and the result 0.
    EXPECT_EQ(db.ExecuteInt32(NDBQuery("SELECT ?1 IS NULL AND :k = 6;", key)), 1);
}

// Covers values set one by one on a query, how they combine with arguments given as a whole, and
// how long a bound value has to last.
TEST_F(NDBHandleTest, TypedValuesBindByNameAndPosition)
{
    ASSERT_EQ(db.Execute("CREATE TABLE b (a, b, c, d, e, f, g, h);"), kNoErr);
    // SQLite numbers the named parameters in order of appearance, so :int to :none are 1 to 6, ?7
    // is 7 and :given becomes 8.
    NDBQuery query("INSERT INTO b VALUES (:int, :real, :text, :blob, :empty, :none, ?7, :given);");
    query.SetInt64("int", 7);
    query.SetFloat64("real", 2.5);
    query.SetString("text", NString("caf\xC3\xA9"));
    query.SetData("blob", NData(3, "\x00\x01\x02"));
    // Empty data is a blob of length zero and differs from NULL: column e reads "blob:" and column
    // f, set with SetNull, reads "null:".
    query.SetData("empty", NData());
    query.SetNull("none");
    query.SetInt64(7, -3);
    query.SetInt64("unused", 1); // names no parameter: ignored
    NDictionary arguments;
    arguments.SetValue("given", NString("argument"));
    arguments.SetValue("int", 100); // a typed value of the same name wins
    // Arguments fill in what has no typed value: "given" comes from the dictionary, while "int"
    // stays 7 and not 100.
    query.SetArguments(arguments);
    ASSERT_EQ(db.Execute(query), kNoErr);
    EXPECT_EQ(TypeAndValue(db, "a"), "integer:7");
    EXPECT_EQ(TypeAndValue(db, "b"), "real:2.5");
    EXPECT_EQ(TypeAndValue(db, "c"), "text:caf\xC3\xA9");
    EXPECT_EQ(db.ExecuteData("SELECT d FROM b;"), NData(3, "\x00\x01\x02"));
    EXPECT_EQ(TypeAndValue(db, "e"), "blob:");
    EXPECT_EQ(TypeAndValue(db, "f"), "null:");
    EXPECT_EQ(TypeAndValue(db, "g"), "integer:-3");
    EXPECT_EQ(TypeAndValue(db, "h"), "text:argument");

    // Values are replaced in place row after row; the text bound last time
    // may be gone by the next run, and what a run leaves out is NULL.
    ASSERT_EQ(db.Execute("DELETE FROM b;"), kNoErr);
    for (int row = 0; row < 3; row++)
    {
        // This string ends with each pass while the query lives on, so the text is set anew before
        // each run.
        NString text(("row " + std::to_string(row)).c_str());
        query.SetString("text", text);
        query.SetInt64("int", row);
        if (row == 2)
        {
            // Only the last row loses these two. count() of a column skips NULL, hence 2 of 3 for
            // both b and h below.
            query.SetNull("real");
            query.SetArguments(NVariant());
        }
        ASSERT_EQ(db.Execute(query), kNoErr);
    }
    EXPECT_EQ(db.ExecuteInt32("SELECT count(*) FROM b;"), 3);
    EXPECT_STREQ(db.ExecuteString("SELECT group_concat(c, ',') FROM b;").GetUTF8(), "row 0,row 1,row 2");
    EXPECT_EQ(db.ExecuteInt32("SELECT sum(a) FROM b;"), 3);
    EXPECT_EQ(db.ExecuteInt32("SELECT count(b) FROM b;"), 2);
    EXPECT_EQ(db.ExecuteInt32("SELECT count(h) FROM b;"), 2);

    // A bound text stays valid for the whole run, even when the caller
    // replaces it from the row callback while later rows still compare it.
    NDBQuery select("SELECT v FROM t WHERE CAST(v AS TEXT) != :skip;");
    select.SetString("skip", NString(std::string("20").c_str()));
    int rows = 0;
    ASSERT_EQ(db.Execute(select,
                         [&](const NDBResult&)
                         {
                             select.SetString("skip", NString(std::string("other").c_str()));
                             rows++;
                         }),
              kNoErr);
    // The rows are 10 and 30. Had the new text taken effect after the first row, 20 would differ
    // from "other" and be delivered too, making 3.
    EXPECT_EQ(rows, 2);

    // ExecuteStatements gives the values to every statement of the text.
    NDBQuery both("INSERT INTO t (v) VALUES (:v); INSERT INTO t (v) VALUES (:v + 1);");
    both.SetInt64("v", 50);
    ASSERT_EQ(db.ExecuteStatements(both), kNoErr);
    // 50 from the first statement plus 51 from the second; the condition leaves out the fixture's
    // rows, whose largest value is 30.
    EXPECT_EQ(db.ExecuteInt32("SELECT sum(v) FROM t WHERE v >= 50;"), 101);
}

TEST_F(NDBHandleTest, ScalarsReadTheFirstRow)
{
    EXPECT_EQ(db.ExecuteInt32("SELECT v FROM t ORDER BY id;"), 10);
    // No row gives 0, and so does the statement below that cannot be prepared. A caller who must
    // tell these from a stored 0 needs the status that Execute returns.
    EXPECT_EQ(db.ExecuteInt32("SELECT v FROM t WHERE id > 100;"), 0);
    EXPECT_EQ(db.ExecuteInt32("SELECT nonsense;"), 0);
    EXPECT_DOUBLE_EQ(db.ExecuteFloat64("SELECT 1.25;"), 1.25);
    EXPECT_FLOAT_EQ(db.ExecuteFloat32("SELECT 0.5;"), 0.5f);
    EXPECT_TRUE(db.ExecuteString("SELECT NULL;").IsEmpty());
    EXPECT_TRUE(db.ExecuteData("SELECT x'';").IsEmpty());

    ASSERT_EQ(db.Execute("INSERT INTO t (v) VALUES (40);"), kNoErr);
    EXPECT_EQ(db.GetLastInsertRowID(), 4);

    std::vector<int64_t> ids;
    std::vector<NString> names;
    EXPECT_EQ(db.Execute("SELECT id, v AS value FROM t ORDER BY id;",
                         [&](const NDBResult& row)
                         {
                             // The element type of the vector matches the 64-bit row ids; another
                             // test collects int32_t values through the same function.
                             AppendColumnValue(row, 0, &ids);
                             // The name reported is the alias given in the SQL, "value", and not
                             // the column's own name v.
                             names.push_back(row.GetColumnName(1));
                             EXPECT_EQ(row.GetColumnCount(), 2);
                         }),
              kNoErr);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_STREQ(names.front().GetUTF8(), "value");
}

// Texts in place: the view holds every byte, the text to zero what a string
// of it holds; NULL and numbers read as text the way SQLite gives them.
TEST_F(NDBHandleTest, TextViewsInPlace)
{
    const struct
    {
        const char* value;
        std::string view;
        std::string toZero;
    } cases[] = {
        {"'Mill Lane'", "Mill Lane", "Mill Lane"},
        {"''", "", ""},
        {"NULL", "", ""},
        {"12", "12", "12"},
        {"CAST(x'41004200' AS TEXT)", std::string("A\0B\0", 4), "A"},
    };
    for (const auto& item : cases)
    {
        std::string view, toZero;
        EXPECT_EQ(db.Execute((std::string("SELECT ") + item.value + ";").c_str(),
                             [&](const NDBResult& row)
                             {
                                 // Copied inside the callback, since SQLite keeps column memory
                                 // valid only until the statement moves on or is reset.
                                 view = std::string(row.GetTextView(0));
                                 toZero = std::string(row.GetTextToZero(0));
                                 EXPECT_EQ(NString(toZero.c_str()), row.GetString(0));
                             }),
                  kNoErr);
        EXPECT_EQ(view, item.view) << item.value;
        EXPECT_EQ(toZero, item.toZero) << item.value;
    }
}

TEST_F(NDBHandleTest, HasTableBindsTheName)
{
    // Were the name pasted in double quotes, SQLite would read "name" as the column itself, and a
    // comparison with it would hold for every row. Bound, it stays a value.
    EXPECT_TRUE(db.HasTable("t"));
    EXPECT_FALSE(db.HasTable("missing"));
    // Column names of sqlite_master are not tables, and quotes change nothing.
    for (const char* name : {"name", "type", "sql", "tbl_name", "rootpage", "t\" OR \"1\"=\"1"})
        EXPECT_FALSE(db.HasTable(name)) << name;
}

TEST_F(NDBHandleTest, BusyWaitsUntilTheTimeOut)
{
    // A plain SQLite connection holds the lock, so the conflict is between two connections and not
    // inside one handle.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.GetPath().GetUTF8(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO t (v) VALUES (50);", nullptr, nullptr, nullptr),
        SQLITE_OK);

    // A time-out of 0 gives up at once. BEGIN EXCLUSIVE also keeps readers out in SQLite's
    // rollback journal modes, so the SELECT below is busy as well.
    EXPECT_EQ(db.Execute("INSERT INTO t (v) VALUES (60);", nullptr, 0.0), kNErrBusy);
    EXPECT_EQ(db.Execute("SELECT count(*) FROM t;", nullptr, 0.0), kNErrBusy);

    // Waiting for ever ends when the other connection commits.
    std::thread committer(
        [&]
        {
            // The pause lets the insert below run into the lock first. Should the commit win the
            // race, the insert still succeeds and the test still passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        });
    EXPECT_EQ(db.Execute("INSERT INTO t (v) VALUES (60);", nullptr, kNDBWaitForever), kNoErr);
    // The thread uses the other connection, so it has to finish before that connection is closed.
    committer.join();
    sqlite3_close(other);
    // 3 rows + the committed 50 + the 60 that waited = 5; the insert that was refused as busy left
    // nothing behind.
    EXPECT_EQ(db.ExecuteInt32("SELECT count(*) FROM t;"), 5);
}

TEST_F(NDBHandleTest, LockedFullAndReadOnly)
{
    // Dropping a table that a running statement of the same connection reads
    // is locked; the reader's rows are each delivered once.
    std::vector<int32_t> values;
    // Starts as success, so the check for kNErrLocked also fails if the callback never got to the
    // DROP.
    NStatus dropped = kNoErr;
    EXPECT_EQ(db.Execute("SELECT v FROM t ORDER BY id;",
                         [&](const NDBResult& row)
                         {
                             AppendColumnValue(row, 0, &values);
                             // Tried once, on the first row, while the outer SELECT is still open
                             // on the same handle.
                             if (values.size() == 1)
                                 dropped = db.Execute("DROP TABLE t;");
                         }),
              kNoErr);
    EXPECT_EQ(dropped, kNErrLocked);
    EXPECT_EQ(values, (std::vector<int32_t>{10, 20, 30}));

    ASSERT_EQ(db.Execute("CREATE TABLE big (x);"), kNoErr);
    int32_t pages = db.ExecuteInt32("PRAGMA page_count;");
    ASSERT_EQ(
        db.Execute(NDBQuery(NString(("PRAGMA max_page_count = " + std::to_string(pages + 2) + ";").c_str()))),
        kNoErr);
    EXPECT_EQ(db.Execute("INSERT INTO big SELECT randomblob(100000);"), kNErrInternal);

    NDBHandle reader;
    EXPECT_EQ(reader.Open(path, kNDBReadOnly), kNoErr);
    EXPECT_FALSE(reader.IsWritable());
    EXPECT_EQ(reader.Execute("INSERT INTO t (v) VALUES (1);"), kNErrPermission);

    NDBHandle missing;
    // Opening read-only does not create the file, so a missing one is an error and the handle
    // stays closed.
    EXPECT_EQ(missing.Open(NFile((folder + "/none.sq3").c_str()), kNDBReadOnly), kNErrNotFound);
    EXPECT_FALSE(missing.IsOpen());
}

// Two ways to stop a running statement: a true result from the progress function, and Interrupt
// called from another thread. Both end in kNErrCancelled.
TEST_F(NDBHandleTest, ProgressAndInterruptCancel)
{
    // The recursion has no end condition and count(*) gives no row before it ends, so cancelling
    // is the only way out; if it fails, the test hangs.
    const char* endless =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c;";

    int reports = 0;
    db.SetProgressInterval(0.0);
    // The state is tested first, so that only updates are counted; the fourth one makes the result
    // true and cancels.
    db.SetProgressFunction([&](NProgressState state, float)
                           { return state == kNProgressUpdate && ++reports > 3; });
    EXPECT_EQ(db.Execute(endless), kNErrCancelled);
    EXPECT_GT(reports, 3);
    // Removed because reports stays above 3, so the function would cancel at the next update too.
    db.SetProgressFunction(nullptr);

    // An interrupt counts only while a statement runs, so the other thread
    // waits for the first report from inside the statement, not the one that
    // announces it.
    std::atomic<bool> started{false};
    db.SetProgressFunction(
        [&](NProgressState state, float)
        {
            if (state == kNProgressUpdate)
                started = true;
            // Goes on each time, so the cancellation can only come from Interrupt.
            return 0;
        });
    std::thread interrupter(
        [&]
        {
            while (!started)
                std::this_thread::yield();
            db.Interrupt();
        });
    EXPECT_EQ(db.Execute(endless), kNErrCancelled);
    interrupter.join();
    // The function refers to a local variable, while the handle is closed only in TearDown, after
    // that variable is gone.
    db.SetProgressFunction(nullptr);
    EXPECT_EQ(db.ExecuteInt32("SELECT count(*) FROM t;"), 3);
}

TEST_F(NDBHandleTest, CopyTo)
{
    // The triple join gives 3 * 3 * 3 = 27 new rows, 30 in all, each with 1000 random bytes, so
    // the copy spans many pages.
    ASSERT_EQ(db.Execute("INSERT INTO t (v) SELECT randomblob(1000) FROM t, t AS u, t AS w;"), kNoErr);

    int ends = 0;
    // Installed after the insert, so that only the copy can add to the count.
    db.SetProgressFunction(
        [&](NProgressState state, float)
        {
            ends += state == kNProgressEnd;
            return 0;
        });
    NFile copy((folder + "/copy.sq3").c_str());
    EXPECT_EQ(db.CopyTo(copy), kNoErr);
    EXPECT_EQ(ends, 1);

    NDBHandle copied;
    ASSERT_EQ(copied.Open(copy, kNDBReadOnly), kNoErr);
    EXPECT_STREQ(copied.ExecuteString("PRAGMA integrity_check;").GetUTF8(), "ok");
    EXPECT_EQ(copied.ExecuteInt32("SELECT count(*) FROM t;"), 30);

    EXPECT_NE(db.CopyTo(NFile((folder + "/no/such/folder/copy.sq3").c_str())), kNoErr);
}

// Checks the mapping from SQLite result codes alone; GetStatus is static and needs no open
// database. Several codes share a status, so it cannot be turned back into a code. SQLITE_ROW,
// unlike SQLITE_DONE, does not count as success.
TEST(NDBHandle, StatusTable)
{
    const std::pair<int, NStatus> cases[] = {
        {SQLITE_OK, kNoErr},
        {SQLITE_DONE, kNoErr},
        {SQLITE_ERROR, kNErrParam},
        {SQLITE_INTERNAL, kNErrParam},
        {SQLITE_PERM, kNErrPermission},
        {SQLITE_READONLY, kNErrPermission},
        {SQLITE_ABORT, kNErrCancelled},
        {SQLITE_INTERRUPT, kNErrCancelled},
        {SQLITE_BUSY, kNErrBusy},
        {SQLITE_LOCKED, kNErrLocked},
        {SQLITE_NOMEM, kNErrMemory},
        {SQLITE_IOERR, kNErrMalformed},
        {SQLITE_CORRUPT, kNErrMalformed},
        {SQLITE_NOTFOUND, kNErrNotFound},
        {SQLITE_CANTOPEN, kNErrNotFound},
        {SQLITE_FULL, kNErrInternal},
        {SQLITE_ROW, kNErrInternal},
        {SQLITE_CONSTRAINT, kNErrInternal},
    };
    for (const auto& [result, status] : cases)
        EXPECT_EQ(NDBHandle::GetStatus(result), status) << result;
}
