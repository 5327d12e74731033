/*
 * Exercises a pool of database connections on a fresh file for each test: running SQL through the
 * pool, borrowing handles directly, and using it from two threads. In the default mode the pool
 * opens another connection when the existing ones are busy, while in shared mode callers take
 * turns on a single one. A handle taken with AcquireHandle stays with the caller until
 * ReleaseHandle gives it back.
 */
#include "NDBHandlePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>

namespace
{
class NDBHandlePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/NDBHandlePoolTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Names the database without creating it; the read-only open in the first test relies on
        // the file being absent.
        path = NFile((folder + "/pool.sq3").c_str());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;
    NFile path;
};
} // namespace

TEST_F(NDBHandlePoolTest, OpenScriptsAndScalars)
{
    NDBHandlePool missing;
    // Must come before the normal open below, which creates the file.
    EXPECT_EQ(missing.Open(path, kNDBReadOnly), kNErrNotFound);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Execute("SELECT 1;"), kNErrMemory);

    NDBHandlePool pool;
    ASSERT_EQ(pool.Open(path), kNoErr);
    EXPECT_TRUE(pool.IsOpen());
    EXPECT_TRUE(pool.IsWritable());

    // A text of several statements runs them all.
    ASSERT_EQ(pool.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v, d); "
                           "INSERT INTO t (v, d) VALUES (5, x'0102'), (6, NULL);"),
              kNoErr);
    // A scalar is the first column of the first row, here the 5 of the row inserted first.
    EXPECT_EQ(pool.ExecuteScalar("SELECT v FROM t ORDER BY id;"), 5);
    EXPECT_EQ(pool.ExecuteScalarInt64("SELECT count(*) FROM t;"), 2);
    EXPECT_DOUBLE_EQ(pool.ExecuteScalarFloat64("SELECT v / 2.0 FROM t;"), 2.5);
    EXPECT_FLOAT_EQ(pool.ExecuteScalarFloat32("SELECT 0.25;"), 0.25f);
    EXPECT_STREQ(pool.ExecuteScalarString("SELECT 'x' || v FROM t;").GetUTF8(), "x5");
    EXPECT_EQ(pool.ExecuteScalarData("SELECT d FROM t;"), NData(2, "\x01\x02"));
    // No row reads as 0, so the caller cannot tell it from a stored 0.
    EXPECT_EQ(pool.ExecuteScalar("SELECT v FROM t WHERE id = 99;"), 0);
    EXPECT_EQ(pool.Execute("SELECT nonsense;"), kNErrParam);

    pool.Close();
    EXPECT_FALSE(pool.IsOpen());
}

TEST_F(NDBHandlePoolTest, ConcurrentCallersGetTheirOwnConnections)
{
    NDBHandlePool pool;
    // Atomic because the function runs on whichever thread causes a connection to be opened.
    std::atomic<int> configured{0};
    pool.SetHandleFunction(
        [&](NDBHandle& handle)
        {
            EXPECT_TRUE(handle.IsOpen());
            configured++;
        });
    ASSERT_EQ(pool.Open(path), kNoErr);
    EXPECT_EQ(configured, 1);

    // Both statements are inside their row callbacks at the same time.
    std::barrier meet(2);
    auto run = [&]
    { EXPECT_EQ(pool.Execute("SELECT 1;", [&](const NDBResult&) { meet.arrive_and_wait(); }), kNoErr); };
    std::thread a(run), b(run);
    a.join();
    b.join();
    EXPECT_EQ(pool.GetHandleCount(), 2);
    EXPECT_EQ(configured, 2);

    // First released, first acquired.
    NDBHandle* first = nullptr;
    NDBHandle* second = nullptr;
    ASSERT_TRUE(pool.AcquireHandle(first));
    ASSERT_TRUE(pool.AcquireHandle(second));
    // Kept aside because ReleaseHandle sets the caller's pointer to null. The second handle goes
    // back first, so it must be the next one handed out.
    NDBHandle* expected = second;
    pool.ReleaseHandle(second);
    pool.ReleaseHandle(first);
    EXPECT_EQ(first, nullptr);
    NDBHandle* next = nullptr;
    ASSERT_TRUE(pool.AcquireHandle(next));
    EXPECT_EQ(next, expected);

    // A handle held across Close is closed when it comes back.
    pool.Close();
    // The idle handle went with Close, but this one was still out; its return must not put it back
    // in stock, so the count is 0.
    pool.ReleaseHandle(next);
    EXPECT_EQ(pool.GetHandleCount(), 0);
    NDBHandle* none = nullptr;
    EXPECT_FALSE(pool.AcquireHandle(none));
}

TEST_F(NDBHandlePoolTest, SharedModeSerialisesCallers)
{
    NDBHandlePool pool;
    ASSERT_EQ(pool.Open(path, kNDBPoolShared), kNoErr);

    NDBHandle* held = nullptr;
    ASSERT_TRUE(pool.AcquireHandle(held));
    std::atomic<bool> done{false};
    std::thread other(
        [&]
        {
            EXPECT_EQ(pool.ExecuteScalar("SELECT 7;"), 7);
            done = true;
        });
    // Gives the other thread time to finish if nothing held it back. A slow start cannot make the
    // check below fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);

    // The holder may run statements through the pool itself (the lock is
    // re-entrant) before it lets go.
    EXPECT_EQ(pool.ExecuteScalar("SELECT 3;"), 3);
    // Saved before the release clears held, to show later that the same connection is handed out
    // again.
    NDBHandle* same = held;
    pool.ReleaseHandle(held);
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(pool.GetHandleCount(), 1);

    NDBHandle* again = nullptr;
    ASSERT_TRUE(pool.AcquireHandle(again));
    EXPECT_EQ(again, same);
    pool.ReleaseHandle(again);
}
