/*
 * Checks that CLibraryObjectIndex maps signed 64-bit ids to object pointers, whatever order or
 * spread the ids have. The first test compares the index with a sorted reference list while
 * filling and emptying it; the second covers replacement and the rule that Erase needs both the id
 * and the pointer to match. The items belong to the tests.
 */
#include "CLibraryObjectIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
struct Item
{
    int64_t id;
};

std::vector<int64_t> Range(int64_t first, int64_t last, int64_t step)
{
    std::vector<int64_t> ids;
    // Both ends are included when the step lands on them, and a negative step counts down. The
    // step must not be zero, or the loop would not end when first is at or above last.
    for (int64_t id = first; step > 0 ? id <= last : id >= last; id += step)
        ids.push_back(id);
    return ids;
}

std::vector<int64_t> Join(std::vector<int64_t> a, const std::vector<int64_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Whatever the order and spread of the ids, every object is found under its
// id, the entries come in id order, the first is the lowest, and removing
// them all in another order leaves nothing behind.
TEST(CLibraryObjectIndex, HoldsAnyIdsInIdOrder)
{
    constexpr int64_t kFar = int64_t(1) << 40;
    const struct
    {
        const char* name;
        std::vector<int64_t> ids;
    } cases[] = {
        {"rising from 1", Range(1, 20000, 1)},
        {"falling", Range(20000, 1, -1)},
        {"every third", Range(3, 30000, 3)},
        {"negative, zero and far", {kFar, -7, 0, 5, kFar + 1, -1, 4096 * 8}},
        {"far ones reached later", Join({90000, 50000, 70000}, Range(1, 100000, 7))},
    };
    for (const auto& c : cases)
    {
        std::vector<int64_t> ids = c.ids;
        std::sort(ids.begin(), ids.end());
        // Duplicates do occur: in the last case 90000 is given first and comes again as 1 + 7 *
        // 12857. The index must count it once.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // Sized in full before any address is taken, since growing the vector would move the items
        // the index points to.
        std::vector<Item> items(ids.size());
        CLibraryObjectIndex<Item> index;
        for (int64_t id : c.ids)
        {
            // The item's position is that of its id in the sorted list, so items[i] pairs with
            // ids[i] in the checks below.
            const size_t at = size_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
            items[at].id = id;
            index.Insert(id, &items[at]);
        }

        ASSERT_EQ(index.GetSize(), ids.size()) << c.name;
        const auto entries = index.GetEntries();
        ASSERT_EQ(entries.size(), ids.size()) << c.name;
        for (size_t i = 0; i < ids.size(); i++)
        {
            EXPECT_EQ(entries[i].first, ids[i]) << c.name;
            EXPECT_EQ(entries[i].second, &items[i]) << c.name;
            EXPECT_EQ(index.Find(ids[i]), &items[i]) << c.name;
        }
        EXPECT_EQ(index.Find(ids.back() + 1), nullptr) << c.name;
        EXPECT_EQ(index.GetFirst().first, ids.front()) << c.name;

        // Every other one first, then the rest from the top down.
        std::vector<size_t> order;
        // With five ids the order becomes 0, 2, 4, then 3, 1.
        for (size_t i = 0; i < ids.size(); i += 2)
            order.push_back(i);
        for (size_t i = ids.size(); i-- > 0;)
            if (i % 2 == 1)
                order.push_back(i);
        for (size_t i : order)
        {
            ASSERT_TRUE(index.Erase(ids[i], &items[i])) << c.name;
            EXPECT_EQ(index.Find(ids[i]), nullptr) << c.name;
        }
        EXPECT_TRUE(index.IsEmpty()) << c.name;
        EXPECT_TRUE(index.GetEntries().empty()) << c.name;
        EXPECT_EQ(index.GetFirst().second, nullptr) << c.name;
    }
}

TEST(CLibraryObjectIndex, ReplacesAndErasesOnlyTheObjectHeld)
{
    Item a{3}, b{3};
    CLibraryObjectIndex<Item> index;
    // Item a and item b carry id 3 throughout, so the index has to go by the id passed in and not
    // by the field.
    for (int64_t id : {int64_t(3), int64_t(1) << 40, int64_t(-2)})
    {
        index.Insert(id, &a);
        index.Insert(id, &b);
        EXPECT_EQ(index.GetSize(), 1u);
        EXPECT_EQ(index.Find(id), &b);
        // Insert has replaced a by b, so a stale pointer must not remove the entry; the successful
        // Erase of b below shows that it stayed.
        EXPECT_FALSE(index.Erase(id, &a));
        EXPECT_FALSE(index.Erase(id + 1, &b));
        EXPECT_TRUE(index.Erase(id, &b));
        EXPECT_TRUE(index.IsEmpty());
    }
}
