// The node table of a search: dense numbers in the order nodes are added,
// over ids of every kind and past several growths of the table.
#include "CRouteNodeIndex.h"

#include <gtest/gtest.h>

#include <unordered_map>

TEST(CRouteNodeIndex, NumbersNodesInTheOrderMetAcrossGrowth)
{
    CRouteNodeIndex index;
    EXPECT_EQ(index.Find(0), CRouteNodeIndex::kNone);
    // Consecutive ids, ids that collide in the low bits, negative and extreme
    // ids, repeated so that every one is also met again.
    std::vector<int64_t> ids;
    for (int64_t i = 0; i < 5000; i++)
        ids.push_back(i);
    for (int64_t i = 1; i < 3000; i++)
        ids.push_back(i << 20);
    for (int64_t id : {int64_t(-1), int64_t(-2), INT64_MIN, INT64_MAX})
        ids.push_back(id);
    std::unordered_map<int64_t, uint32_t> expected;
    for (int round = 0; round < 2; round++)
    {
        for (int64_t id : ids)
        {
            bool added = false;
            const uint32_t number = index.FindOrAdd(id, added);
            auto [at, isNew] = expected.try_emplace(id, uint32_t(expected.size()));
            EXPECT_EQ(added, isNew) << id;
            EXPECT_EQ(number, at->second) << id;
        }
    }
    EXPECT_EQ(index.size(), expected.size());
    for (const auto& [id, number] : expected)
        EXPECT_EQ(index.Find(id), number) << id;
    EXPECT_EQ(index.Find(5000), CRouteNodeIndex::kNone);

    index.Clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.Find(7), CRouteNodeIndex::kNone);
    index.Reserve(100000);
    bool added = false;
    EXPECT_EQ(index.FindOrAdd(7, added), 0u);
    EXPECT_TRUE(added);
}
