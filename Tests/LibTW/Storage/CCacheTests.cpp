/*
 * Exercises CCache with a fixture that puts it on the main loop's manual clock, so entries age and
 * purge timers fire without waiting. Insert, Remove and Purge run between Lock and Unlock, while
 * look-ups run between LockRead and UnlockRead. A Recorder registered as the evict callback logs
 * what the cache asks and reports, and the tests compare that log with the expected evictions. An
 * acquired entry stays in use until it is released, and this is what protects it from a purge.
 */
#include "CCache.h"

#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace
{
constexpr double kStart = 5000.0;

// Logs each callback as a pair of operation and object, in call order, and answers with the allow
// flag. In the expected lists, operation 0 asks whether an entry may go and operation 1 reports
// that it went. A cache keeps a pointer to its recorder and calls it from its destructor, so the
// recorder must be declared first.
struct Recorder
{
    bool allow = true;
    std::vector<std::pair<int32_t, intptr_t>> calls;

    static bool Callback(int32_t op, void* context, CacheEntry* entry)
    {
        Recorder* self = static_cast<Recorder*>(context);
        self->calls.emplace_back(op, reinterpret_cast<intptr_t>(entry->object));
        return self->allow;
    }
    std::vector<intptr_t> Evicted() const
    {
        std::vector<intptr_t> out;
        for (auto [op, object] : calls)
            if (op == kCCacheEvicted)
                out.push_back(object);
        return out;
    }
};

// Small integers serve as object pointers. They are compared, never dereferenced.
void* Object(intptr_t n) { return reinterpret_cast<void*>(n); }

NCacheKey Key(int32_t n) { return NCacheKey(n, 0, 0, 0); }

// Caches on the manual clock of the main loop, so purges and timers agree.
class CCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { NMainLoop::SetManualClock(kStart); }
    void TearDown() override { NMainLoop::ClearManualClock(); }

    void Prepare(CCache& cache, Recorder& recorder, int32_t maxCost = 100, double interval = 10.0)
    {
        cache.SetClock(NTimeUtilities::GetUpTime);
        cache.SetMaxCost(maxCost);
        cache.SetPurgeInterval(interval);
        cache.SetEvictCallback(Recorder::Callback, &recorder);
    }

    // Takes the exclusive lock itself, so it is not for callers that hold it. An insert that takes
    // the total over the limit also purges.
    void Insert(CCache& cache, int32_t n, int32_t cost)
    {
        cache.Lock();
        cache.Insert(Key(n), Object(n), cost);
        cache.Unlock();
    }

    void Purge(CCache& cache)
    {
        cache.Lock();
        cache.Purge();
        cache.Unlock();
    }
};
} // namespace

TEST_F(CCacheTest, DefaultsAndName)
{
    CCache cache;
    // 0x3200000 is 50 * 2^20, or 52428800.
    EXPECT_EQ(cache.GetMaxCost(), 0x3200000);
    EXPECT_EQ(cache.GetPurgeInterval(), 60.0);
    EXPECT_TRUE(cache.GetName().StartsWith("CCache_"));
    cache.SetName("CMapServer::Geometry");
    EXPECT_EQ(cache.GetName(), NString("CMapServer::Geometry"));
}

TEST_F(CCacheTest, TimerRunsWhileEntriesExist)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder);
    EXPECT_FALSE(cache.IsPurgeTimerActive());
    Insert(cache, 1, 10);
    Insert(cache, 2, 10);
    EXPECT_TRUE(cache.IsPurgeTimerActive());
    cache.Lock();
    // One entry is left, so the timer has to keep running. It stops with the removal of the last
    // one.
    cache.Remove(Key(1));
    cache.Unlock();
    EXPECT_TRUE(cache.IsPurgeTimerActive());
    cache.Lock();
    cache.Remove(Key(2));
    cache.Unlock();
    EXPECT_FALSE(cache.IsPurgeTimerActive());
    EXPECT_EQ(cache.GetTotalCost(), 0);
}

TEST_F(CCacheTest, PurgeEvictsOldestFirstDownToHalf)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder, 100);
    // The entries are stamped 5000 to 5005. The sixth takes the total to 120, over the limit of
    // 100, but none is older than 5 s, so nothing goes yet.
    for (int n = 1; n <= 6; n++)
    {
        Insert(cache, n, 20);
        NMainLoop::AdvanceClock(1.0);
    }
    // Entry 1 is used again, so it is now the newest.
    cache.LockRead();
    // Use stamps the entry at 5006, one second after entry 6 was inserted.
    EXPECT_EQ(cache.Acquire(Key(1)), Object(1));
    cache.Release(Key(1));
    cache.UnlockRead();
    EXPECT_EQ(cache.GetTotalCost(), 120);

    NMainLoop::AdvanceClock(20.0);
    Purge(cache);
    // 120 -> at most 50: entries 2, 3, 4 and 5 go, oldest first.
    EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{2, 3, 4, 5}));
    // Three evictions would leave 60, still above half the limit, so a fourth is needed.
    EXPECT_EQ(cache.GetTotalCost(), 40);
    cache.LockRead();
    // A missing key gives null and takes no use, so there is nothing to release.
    EXPECT_EQ(cache.Acquire(Key(2)), nullptr);
    EXPECT_EQ(cache.Acquire(Key(1)), Object(1));
    cache.Release(Key(1));
    cache.UnlockRead();

    // A second purge within half the interval does nothing.
    recorder.calls.clear();
    cache.SetMaxCost(40);
    // Only 4 s after the last purge, less than half of the 10 s interval.
    NMainLoop::AdvanceClock(4.0);
    Purge(cache);
    EXPECT_TRUE(recorder.calls.empty());
    NMainLoop::AdvanceClock(12.0);
    Purge(cache);
    // The new target is 20, so one of the two entries must go. Entry 6 was last used at 5005,
    // entry 1 at 5026.
    EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{6}));
}

TEST_F(CCacheTest, EntriesInUseOrRecentOrRefusedStay)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder, 10);
    Insert(cache, 1, 20);
    Insert(cache, 2, 20);
    cache.LockRead();
    // Not released until the end of the test, so the entry is in use during both purges.
    EXPECT_EQ(cache.Acquire(Key(1)), Object(1));
    cache.UnlockRead();
    NMainLoop::AdvanceClock(5.0);
    Insert(cache, 3, 20); // over the limit: purges, but nothing is old enough
    EXPECT_TRUE(recorder.calls.empty());

    NMainLoop::AdvanceClock(100.0);
    recorder.allow = false;
    Purge(cache);
    // Entry 1 is in use and never asked about; 2 and 3 are refused.
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<int32_t, intptr_t>>{{0, 2}, {0, 3}}));
    EXPECT_EQ(cache.GetSize(), 3);

    recorder.allow = true;
    recorder.calls.clear();
    // The clock must move on, or this purge would fall within half an interval of the last one and
    // do nothing.
    NMainLoop::AdvanceClock(100.0);
    Purge(cache);
    EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{2, 3}));
    cache.LockRead();
    cache.Release(Key(1));
    cache.UnlockRead();
}

TEST_F(CCacheTest, TimerPurgesInTheBackground)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder, 10, 10.0);
    Insert(cache, 1, 20);
    Insert(cache, 2, 20);
    // No test code calls Purge here. 25 s is more than two intervals, so the timer fires and finds
    // both entries old enough.
    NMainLoop::RunFor(25.0);
    EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{1, 2}));
    EXPECT_EQ(cache.GetSize(), 0);
    EXPECT_FALSE(cache.IsPurgeTimerActive());
}

TEST_F(CCacheTest, ReplacingAndRemovingAllKeepTheCostRight)
{
    // Declared outside the block because the cache's destructor still calls into it.
    Recorder recorder;
    {
        CCache cache;
        Prepare(cache, recorder, 1000);
        Insert(cache, 1, 30);
        cache.Lock();
        // An insert under a held key replaces the entry: the cost becomes 50, not 80, and the old
        // object is reported as evicted.
        cache.Insert(Key(1), Object(11), 50);
        cache.Unlock();
        EXPECT_EQ(cache.GetTotalCost(), 50);
        EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{1}));

        Insert(cache, 2, 5);
        recorder.calls.clear();
        cache.RemoveAll();
        EXPECT_EQ(cache.GetTotalCost(), 0);
        EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{11, 2}));
        EXPECT_FALSE(cache.IsPurgeTimerActive());

        Insert(cache, 3, 7);
        Insert(cache, 4, 7);
        // Cleared so that only the destructor's reports remain for the check below.
        recorder.calls.clear();
    }
    // The destructor reports what was left, without asking.
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<int32_t, intptr_t>>{{1, 3}, {1, 4}}));
}

TEST_F(CCacheTest, ConcurrentLookups)
{
    Recorder recorder;
    CCache cache;
    // The limit is far above the total of 64, so no purge interferes with the threads.
    Prepare(cache, recorder, 1 << 30);
    for (int n = 0; n < 64; n++)
        Insert(cache, n, 1);
    std::vector<std::thread> threads;
    std::atomic<int> misses{0};
    for (int t = 0; t < 8; t++)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 5000; i++)
                {
                    // 7 and 64 have no common factor, so each thread passes through all 64 keys,
                    // with its starting point shifted by t.
                    int n = (i * 7 + t) % 64;
                    cache.LockRead();
                    if (cache.Acquire(Key(n)) != Object(n))
                        misses++;
                    cache.Release(Key(n));
                    cache.UnlockRead();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(misses.load(), 0);
    // Nothing is in use afterwards: everything can be evicted.
    NMainLoop::AdvanceClock(1000.0);
    // With a limit of 0 everything must go, so a single use count left above zero would keep its
    // entry and show in the size.
    cache.SetMaxCost(0);
    Purge(cache);
    EXPECT_EQ(cache.GetSize(), 0);
}

// An entry handed out by AcquireEntry stays through purges until it comes
// back by ReleaseEntry, which stamps it: it then ages from that moment.
TEST_F(CCacheTest, HandedOutEntriesStayAndAgeFromTheirRelease)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder, 10);
    Insert(cache, 1, 20);
    cache.LockRead();
    // The pointer outlives the read lock because its use keeps the entry in the cache.
    CacheEntry* entry = cache.AcquireEntry(Key(1));
    EXPECT_EQ(cache.AcquireEntry(Key(9)), nullptr);
    cache.UnlockRead();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->object, Object(1));

    NMainLoop::AdvanceClock(100.0);
    Purge(cache);
    EXPECT_TRUE(recorder.Evicted().empty());

    cache.ReleaseEntry(entry);
    EXPECT_EQ(entry->useCount.load(), 0);
    // 6 s is more than half the interval, so the purge is not skipped as too soon. The entry stays
    // because of its own age.
    NMainLoop::AdvanceClock(6.0);
    Purge(cache); // released 6 s ago: not old enough for a 10 s interval
    EXPECT_TRUE(recorder.Evicted().empty());
    // Now 12 s after the release, past the interval of 10 s.
    NMainLoop::AdvanceClock(6.0);
    Purge(cache);
    EXPECT_EQ(recorder.Evicted(), (std::vector<intptr_t>{1}));
}

// Without a clock of its own a cache stamps released entries on the system
// clock's time base (seconds since 2001), as its inserts and purges read it.
TEST(CCacheStamp, DefaultReleaseStampIsTheSystemTime)
{
    CCache cache;
    cache.Lock();
    cache.Insert(Key(1), Object(1), 1);
    cache.Unlock();
    cache.LockRead();
    CacheEntry* entry = cache.AcquireEntry(Key(1));
    cache.UnlockRead();
    ASSERT_NE(entry, nullptr);
    // This test runs on the real clock, so the stamp can only be compared within a tolerance.
    const double before = NTimeUtilities::GetTime();
    cache.ReleaseEntry(entry);
    EXPECT_NEAR(entry->lastAccess.load(), before, 0.1);
}

// A batch look-up hands out what one look-up per key would, in order, across
// lists shorter and longer than its look-ahead: held keys are acquired once
// per listing, absent ones are null, and a batch release lets every one go
// with one stamp.
TEST_F(CCacheTest, BatchLookupsAgreeWithSingleLookups)
{
    Recorder recorder;
    CCache cache;
    Prepare(cache, recorder, 1 << 20);
    // Held are the even keys from 0 to 598.
    for (int32_t n = 0; n < 600; n += 2)
        Insert(cache, n, 1);
    struct Case
    {
        const char* name;
        std::vector<int32_t> keys;
    };
    std::vector<int32_t> mixed;
    // 37 and 650 have no common factor, so the first 650 steps give each value once and the last
    // 50 repeat the start.
    for (int32_t n = 0; n < 700; n++)
        mixed.push_back((n * 37) % 650); // held, absent (odd or past 600) and repeated
    const Case cases[] = {
        {"empty", {}},
        {"one held", {4}},
        {"one absent", {5}},
        {"duplicates", {8, 8, 9, 8}},
        {"shorter than the look-ahead", {0, 1, 2, 3, 4, 5, 6}},
        {"just past it", {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 41}},
        {"long", mixed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<NCacheKey> keys;
        for (int32_t n : c.keys)
            keys.push_back(Key(n));
        // Filled with a pointer that is not null, so a slot the batch leaves unwritten for an
        // absent key fails the comparison.
        std::vector<CacheEntry*> entries(keys.size(), reinterpret_cast<CacheEntry*>(1));
        std::map<CacheEntry*, int32_t> uses;
        cache.LockRead();
        const size_t found = cache.AcquireEntries(keys.data(), keys.size(), entries.data());
        size_t expected = 0;
        for (size_t i = 0; i < keys.size(); i++)
        {
            // Takes a second use of the entry, given back at the end of the step, so only the
            // batch's uses remain to be counted.
            CacheEntry* single = cache.AcquireEntry(keys[i]);
            ASSERT_EQ(entries[i], single) << c.keys[i];
            if (single == nullptr)
                continue;
            expected++;
            EXPECT_EQ(single->object, Object(c.keys[i]));
            // For the keys 8, 8, 9, 8 this counts three uses of one entry, and found is 3.
            uses[single]++;
            cache.ReleaseEntry(single);
        }
        cache.UnlockRead();
        EXPECT_EQ(found, expected);
        for (const auto& [entry, count] : uses)
            EXPECT_EQ(entry->useCount.load(), count);

        std::vector<CacheEntry*> held;
        for (CacheEntry* entry : entries)
            if (entry != nullptr)
                held.push_back(entry);
        // Separates the batch's stamp from the one the single releases have just set.
        NMainLoop::AdvanceClock(1.0);
        // An entry listed several times is in the list as often, so each of its uses is given
        // back.
        cache.ReleaseEntries(held.data(), held.size());
        for (CacheEntry* entry : held)
        {
            EXPECT_EQ(entry->useCount.load(), 0);
            EXPECT_EQ(entry->lastAccess.load(), NTimeUtilities::GetUpTime());
        }
    }
}
