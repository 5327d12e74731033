#include "NCache.h"

#include <gtest/gtest.h>

namespace
{
// A clock that moves only when a test says so.
NTime gNow = 1000.0;
NTime TestClock() { return gNow; }

class CountedValue : public NCacheValue
{
public:
    CountedValue(int32_t cost, int* deaths) : NCacheValue(cost), mDeaths(deaths) {}
    ~CountedValue() override { ++*mDeaths; }

private:
    int* mDeaths;
};

class NCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000.0;
        NCacheValue::SetClock(TestClock);
    }
    void TearDown() override { NCacheValue::SetClock(nullptr); }

    // Stores a value that only the cache holds, one clock tick later.
    void Store(NCache& cache, int32_t key, int32_t cost = 1)
    {
        gNow += 1.0;
        NCacheValue* value = new CountedValue(cost, &deaths);
        cache.SetValue(NCacheKey(key, 0, 0, 0), value);
        value->Release();
    }

    int deaths = 0;
};
} // namespace

TEST(NCacheKey, Forms)
{
    NCacheKey empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty, NCacheKey());

    NCacheKey four(1, 2, 3, 4);
    EXPECT_EQ(four, NCacheKey(1, 0, 2, 0, 3, 0, 4, 0));
    EXPECT_TRUE(four.IsValid());

    NCacheKey fromData(NData(3, "abc"));
    EXPECT_EQ(fromData, NCacheKey(NData(3, "abc")));
    // MD5("abc") = 900150983cd24fb0..., read as big-endian words.
    EXPECT_EQ(uint32_t(fromData.GetWord(0)), 0x90015098u);
    EXPECT_EQ(uint32_t(fromData.GetWord(3)), 0xe17f72u | (0x28u << 24));
    EXPECT_EQ(fromData.GetWord(4), -1);

    NData hashed(3, "xyz");
    NCacheKey fromHash(static_cast<const NHashable&>(hashed));
    EXPECT_EQ(uint32_t(fromHash.GetWord(0)), hashed.GetHash());
    EXPECT_EQ(fromHash.GetWord(1), -1);

    // Signed word order, first difference decides.
    EXPECT_EQ(NCacheKey(-5, 0, 0, 0).Compare(NCacheKey(3, 0, 0, 0)), -1);
    EXPECT_EQ(NCacheKey(1, 0, 0, 9).Compare(NCacheKey(1, 0, 0, 2)), 1);

    four.Clear();
    EXPECT_FALSE(four.IsValid());
}

TEST_F(NCacheTest, DefaultsAndCountLimit)
{
    NCache cache;
    EXPECT_EQ(cache.GetMaxCount(), 100);
    EXPECT_EQ(cache.GetMaxCost(), 31457280);
    EXPECT_EQ(cache.GetCost(), 0);
    EXPECT_EQ(cache.GetSize(), 0);

    for (int32_t key = 0; key < 101; key++)
        Store(cache, key);
    EXPECT_EQ(cache.GetSize(), 101);
    EXPECT_TRUE(cache.IsOverLimit());

    // The 102nd purges the oldest first, then goes in.
    Store(cache, 101);
    EXPECT_EQ(cache.GetSize(), 101);
    EXPECT_FALSE(cache.HasValue(NCacheKey(0, 0, 0, 0)));
    EXPECT_TRUE(cache.HasValue(NCacheKey(101, 0, 0, 0)));
    EXPECT_EQ(deaths, 1);
}

TEST_F(NCacheTest, PurgeIsLeastRecentlyUsedAndSkipsHeldValues)
{
    NCache cache;
    cache.SetMaxCount(3);
    for (int32_t key = 1; key <= 4; key++)
        Store(cache, key);

    // Key 1 is oldest but held by a user; key 2 is next but was just read.
    NCacheValueRef held = cache.GetValue(NCacheKey(1, 0, 0, 0));
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->IsPurgeable());
    gNow += 1.0;
    EXPECT_TRUE(cache.GetValue(NCacheKey(2, 0, 0, 0)));

    Store(cache, 5);
    EXPECT_TRUE(cache.HasValue(NCacheKey(1, 0, 0, 0)));
    EXPECT_TRUE(cache.HasValue(NCacheKey(2, 0, 0, 0)));
    EXPECT_FALSE(cache.HasValue(NCacheKey(3, 0, 0, 0)));
    EXPECT_EQ(cache.GetSize(), 4);

    // The caller's reference outlives the entry.
    cache.RemoveValue(NCacheKey(1, 0, 0, 0));
    EXPECT_EQ(held->GetCost(), 1);
    int before = deaths;
    held.reset();
    EXPECT_EQ(deaths, before + 1);

    EXPECT_FALSE(cache.GetValue(NCacheKey(42, 0, 0, 0)));
    cache.RemoveValue(NCacheKey(42, 0, 0, 0));
}

TEST_F(NCacheTest, CostsReplacementAndZeroLimits)
{
    NCache cache;
    cache.SetMaxCount(0);
    cache.SetMaxCost(10);
    Store(cache, 1, 6);
    Store(cache, 2, 6);
    EXPECT_EQ(cache.GetCost(), 12);
    EXPECT_TRUE(cache.IsOverLimit());

    // Replacing releases the old value first and adjusts the cost.
    Store(cache, 2, 3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(cache.GetCost(), 9);
    EXPECT_EQ(cache.GetSize(), 2);

    // Storing the value already held under the key keeps it alive.
    NCacheValueRef same = cache.GetValue(NCacheKey(2, 0, 0, 0));
    cache.SetValue(NCacheKey(2, 0, 0, 0), same.get());
    same.reset();
    EXPECT_EQ(cache.GetCost(), 9);
    EXPECT_EQ(cache.GetValue(NCacheKey(2, 0, 0, 0))->GetCost(), 3);

    cache.SetMaxCost(0);
    for (int32_t key = 10; key < 300; key++)
        Store(cache, key, 1000);
    EXPECT_EQ(cache.GetSize(), 292);
    EXPECT_FALSE(cache.IsOverLimit());

    NCacheEntries entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 292u);
    EXPECT_EQ(entries.front().first, NCacheKey(1, 0, 0, 0));

    cache.RemoveAll();
    EXPECT_EQ(cache.GetSize(), 0);
    EXPECT_EQ(cache.GetCost(), 0);
    EXPECT_EQ(deaths, 1 + 292);
}
