#include "NRange.h"
#include "NString.h"

#include <gtest/gtest.h>

TEST(NRange, EmptyRangeActsAsItsLocation)
{
    NRange empty(5, 0);
    EXPECT_EQ(empty.GetLast(), 5);
    EXPECT_EQ(empty.GetNext(), 5);
    EXPECT_TRUE(empty.Contains(5));
    EXPECT_FALSE(empty.Contains(4));
    EXPECT_FALSE(empty.Contains(6));
}

TEST(NRange, UnionAndIntersection)
{
    struct
    {
        NRange a, b, unionAB, intersection;
    } cases[] = {
        {NRange(2, 3), NRange(10, 1), NRange(2, 9), kNRangeNone},
        {NRange(5, 0), NRange(5, 0), NRange(5, 1), NRange(5, 1)},
        {NRange(0, 5), NRange(4, 10), NRange(0, 14), NRange(4, 1)},
        {NRange(0, 5), NRange(5, 3), NRange(0, 8), kNRangeNone},
        {NRange(3, 0), NRange(0, 10), NRange(0, 10), NRange(3, 1)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.GetUnion(c.b), c.unionAB) << c.a.Description().GetUTF8() << c.b.Description().GetUTF8();
        EXPECT_EQ(c.a.GetIntersection(c.b), c.intersection);
        EXPECT_EQ(c.a.Intersects(c.b), c.intersection.GetSize() != 0);
    }
}

TEST(NRange, Normalized)
{
    struct
    {
        NRange range;
        NIndex size;
        NRange expected;
    } cases[] = {
        {NRange(8, 5), 10, NRange(8, 2)},  {NRange(10, 1), 10, kNRangeNone}, {kNRangeAll, 10, NRange(0, 10)},
        {NRange(0, 3), 0, kNRangeNone},    {NRange(-5, 3), 10, kNRangeNone}, {NRange(2, -7), 10, kNRangeNone},
        {NRange(4, -1), 10, NRange(4, 6)}, {NRange(0, 0), 10, NRange(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range.GetNormalized(c.size), c.expected) << c.range.Description().GetUTF8();
}

TEST(NRange, CompareSizeFirstAndDescription)
{
    EXPECT_EQ(NRange(9, 1).Compare(NRange(0, 2)), -1);
    EXPECT_EQ(NRange(1, 2).Compare(NRange(0, 2)), 1);
    EXPECT_EQ(NRange(3, 4).Description(), NString("{l=3, s=4}"));
    EXPECT_EQ(kNRangeNone, NRange(-1, 0));
    EXPECT_EQ(kNRangeAll, NRange(0, -1));
}
