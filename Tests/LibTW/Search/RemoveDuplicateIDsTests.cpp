/*
 * Checks both modes of RemoveDuplicateIDs, which changes the vector in place. With true, {5, 3, 5,
 * 1, 3, 5} becomes {5, 3, 1}; with false, it becomes {1, 3, 5}.
 */
#include "RemoveDuplicateIDs.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(RemoveDuplicateIDs, KeepsFirstOccurrencesInOrderOrSorts)
{
    struct Case
    {
        std::vector<int64_t> ids;
        std::vector<int64_t> kept;   // keep order
        std::vector<int64_t> sorted; // no order
    };
    for (const Case& c :
         {Case{{}, {}, {}}, Case{{7}, {7}, {7}}, Case{{5, 3, 5, 1, 3, 5}, {5, 3, 1}, {1, 3, 5}},
          Case{{-2, 9, -2, 9, 0}, {-2, 9, 0}, {-2, 0, 9}}})
    {
        std::vector<int64_t> kept(c.ids), sorted(c.ids);
        RemoveDuplicateIDs(kept, true);
        RemoveDuplicateIDs(sorted, false);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(sorted, c.sorted);
    }

    // Objects by pointer: the first of each stays where it was.
    int a = 0, b = 0, d = 0;
    // The three ints are all 0, so keeping three pointers shows that addresses are compared, not
    // the values behind them.
    std::vector<int*> objects = {&b, &a, &b, &d, &a};
    RemoveDuplicateIDs(objects, true);
    EXPECT_EQ(objects, (std::vector<int*>{&b, &a, &d}));
}
