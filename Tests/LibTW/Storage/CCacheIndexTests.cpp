/*
 * Drives CCacheIndex with random inserts and erases next to a std::map that records the entry
 * address for each key. Each step compares the return values, and every 997th step compares the
 * whole contents through Size, Find and ForEach.
 */
#include "CCache.h"
#include "CCacheIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace
{
// The value is word 0 of the key, which the ForEach check reads back to find the reference entry.
NCacheKey KeyOf(int32_t value) { return NCacheKey(value, value * 7, 0, 0, 0, 0, 0, -1); }
} // namespace

// Inserts and erases in random order, across growth and long runs of
// colliding slots, agree with an ordered map, and entries keep their
// addresses while other keys come and go.
TEST(CCacheIndex, AgreesWithAMapThroughInsertsAndErases)
{
    CCacheIndex index;
    std::map<int32_t, CacheEntry*> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> pick(0, 3000);
    for (int step = 0; step < 40000; step++)
    {
        const int32_t value = pick(random);
        // Two steps in three insert, so the index fills up while erases keep opening gaps.
        if (random() % 3 != 0)
        {
            auto [entry, added] = index.TryEmplace(KeyOf(value));
            ASSERT_EQ(added, reference.count(value) == 0) << value;
            if (added)
            {
                // The cost marks the entry with its key, so an entry mixed up with another shows
                // later.
                entry->cost = value;
                reference[value] = entry;
            }
            else
                ASSERT_EQ(entry, reference[value]);
        }
        else
        {
            ASSERT_EQ(index.Erase(KeyOf(value)), reference.erase(value) == 1) << value;
        }
        if (step % 997 == 0)
        {
            ASSERT_EQ(index.Size(), reference.size());
            for (const auto& [key, entry] : reference)
            {
                ASSERT_EQ(index.Find(KeyOf(key)), entry) << key;
                ASSERT_EQ(entry->cost, key);
            }
            size_t visited = 0;
            index.ForEach(
                [&](const NCacheKey& key, CacheEntry& entry)
                {
                    visited++;
                    EXPECT_EQ(reference.at(key.GetWord(0)), &entry);
                });
            ASSERT_EQ(visited, reference.size());
        }
    }
    index.Clear();
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Find(KeyOf(1)), nullptr);
    EXPECT_FALSE(index.Erase(KeyOf(1)));
}
