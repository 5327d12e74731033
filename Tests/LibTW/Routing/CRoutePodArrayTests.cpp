// The search's growing record array: records keep their values and order
// across growth and inserts at any place.
#include "CRoutePodArray.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CRoutePodArray, KeepsOrderAcrossGrowthAndInserts)
{
    struct Item
    {
        int64_t key = 0;
        uint8_t flag = 0;
    };
    CRoutePodArray<Item> array;
    std::vector<int64_t> expected;
    for (int64_t i = 0; i < 10000; i++)
    {
        array.push_back(Item{i, uint8_t(i & 1)});
        expected.push_back(i);
    }
    // At the front, in the middle and at the end.
    for (size_t at : {size_t(0), size_t(5000), size_t(10002)})
    {
        array.insert(array.begin() + at, Item{-int64_t(at), 1});
        expected.insert(expected.begin() + std::ptrdiff_t(at), -int64_t(at));
    }
    ASSERT_EQ(array.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        ASSERT_EQ(array[i].key, expected[i]) << i;
    EXPECT_EQ(array[1].flag, 0);
    EXPECT_EQ(array[2].flag, 1);

    array.Release();
    EXPECT_TRUE(array.empty());
    array.push_back(Item{7, 0});
    EXPECT_EQ(array.end() - array.begin(), 1);
}
