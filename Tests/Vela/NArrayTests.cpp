/*
 * Exercises an array of variant values: element access, typed conversion, copying, iteration,
 * search and sorting. Values go in one by one or as typed vectors and come back through getters
 * that convert, so the checks can tell the stored type from the converted result. Sorted arrays
 * are compared with fixed lists or std::sort, or, where the comparator gives no usable order, with
 * the elements present before the sort. Random input uses fixed seeds, so a failing run can be
 * repeated.
 */
#include "NArray.h"
#include "NData.h"
#include "NDictionary.h"
#include "NNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

TEST(NArray, NewArrayIsEmptyAndRangeChecked)
{
    NArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetShareCount(), 0);
    EXPECT_THROW(a.GetValue(0), std::out_of_range);
    // Writing past the end throws instead of growing the array. After the append below, index 0 is
    // the one valid index, so -1 and 1 both throw.
    EXPECT_THROW(a.SetValue(0, NVariant(1)), std::out_of_range);
    a.AppendValue(NVariant(1));
    EXPECT_THROW(a.GetValue(-1), std::out_of_range);
    EXPECT_THROW(a.GetValue(1), std::out_of_range);
    EXPECT_THROW(a.GetInt32(1), std::out_of_range);
}

TEST(NArray, VectorsAndLists)
{
    NArray ints(std::vector<int32_t>{1, 2, 3});
    EXPECT_EQ(ints.GetSize(), 3);
    EXPECT_EQ(ints.GetValue(1).GetType(), typeid(int32_t));
    // Elements keep the type of their vector, but a list getter of another type converts each one.
    EXPECT_EQ(ints.GetFloat64List(), (std::vector<double>{1, 2, 3}));

    NArray a;
    a.SetValues(std::vector<int64_t>{7, 8});
    EXPECT_EQ(a.GetValue(0).GetType(), typeid(int64_t));
    // SetValues replaces the old contents: two int64 values give way to one float, leaving size 1
    // and not 3.
    a.SetValues(std::vector<float>{1.5f});
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetValue(0).GetType(), typeid(float));
    a.SetValues(std::vector<double>{2.5, -1});
    EXPECT_EQ(a.GetInt32List(), (std::vector<int32_t>{2, -1}));
    a.SetValues(std::vector<NString>{"x", "12"});
    // Text that is not a number converts to 0, so "x" gives 0 and "12" gives 12.
    EXPECT_EQ(a.GetInt64List(), (std::vector<int64_t>{0, 12}));
    std::vector<NString> strings = a.GetStringList();
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_STREQ(strings[0].GetUTF8(), "x");

    a.AppendValues(ints);
    // Appending an array to itself must stop at the size it had before the call. Two strings and
    // three ints make 5, doubled to 10, and index 9 is the last 3 from ints.
    a.AppendValues(a);
    EXPECT_EQ(a.GetSize(), 10);
    EXPECT_EQ(a.GetInt32(9), 3);
}

TEST(NArray, TypedGetters)
{
    NArray inner(std::vector<int32_t>{1});
    NDictionary dict;
    dict.SetValue("k", NVariant(1));
    uint8_t bytes[] = {9};
    NArray a;
    a.AppendValue(NVariant(true));                      // 0
    a.AppendValue(NVariant(1));                         // 1
    a.AppendValue(NVariant(NString("42")));             // 2
    a.AppendValue(NVariant(NString("4x")));             // 3
    a.AppendValue(NVariant(2.75));                      // 4
    a.AppendValue(NVariant(NData(1, bytes)));           // 5
    a.AppendValue(NVariant(inner));                     // 6
    a.AppendValue(NVariant(dict));                      // 7
    a.AppendValue(NVariant(NNumber(int64_t(1) << 40))); // 8

    EXPECT_TRUE(a.GetBoolean(0));
    // Booleans and numbers do not convert into each other: the int32 1 is not true, and the stored
    // true reads as int32 0.
    EXPECT_FALSE(a.GetBoolean(1));
    EXPECT_EQ(a.GetInt32(0), 0);
    EXPECT_EQ(a.GetInt32(2), 42);
    // Trailing text spoils the whole number: "4x" gives 0, not 4.
    EXPECT_EQ(a.GetInt32(3), 0);
    EXPECT_EQ(a.GetInt32(4), 2);
    EXPECT_FLOAT_EQ(a.GetFloat32(4), 2.75f);
    EXPECT_EQ(a.GetInt64(8), int64_t(1) << 40);
    // 2^40 does not fit an int32 and reads as 0, while GetInt64 returns it whole.
    EXPECT_EQ(a.GetInt32(8), 0);
    EXPECT_STREQ(a.GetString(2).GetUTF8(), "42");
    // A getter that cannot convert the element returns an empty value and does not throw. A number
    // is not turned into text here.
    EXPECT_TRUE(a.GetString(1).IsEmpty());
    EXPECT_EQ(a.GetData(5).GetSize(), 1);
    EXPECT_TRUE(a.GetData(2).IsEmpty());
    EXPECT_EQ(a.GetArray(6).GetSize(), 1);
    EXPECT_TRUE(a.GetArray(7).IsEmpty());
    EXPECT_EQ(a.GetDictionary(7).GetInt32("k"), 1);
    EXPECT_TRUE(a.GetDictionary(6).IsEmpty());
}

TEST(NArray, CopyOnWriteAndCompare)
{
    NArray a(std::vector<int32_t>{1, 2});
    NArray b(std::vector<int32_t>{1, 2});
    NArray copy(a);
    // Two arrays built separately from the same numbers do not compare equal, but an unchanged
    // copy does. A nonzero result is therefore no proof that the elements differ.
    EXPECT_NE(a.Compare(b), 0);
    EXPECT_EQ(a.Compare(copy), 0);
    EXPECT_EQ(NArray().Compare(a), -1);

    // The write must detach copy from the storage it shares with a, or a would read 5 as well.
    copy.SetValue(0, NVariant(5));
    EXPECT_EQ(a.GetInt32(0), 1);
    EXPECT_EQ(copy.GetInt32(0), 5);
    EXPECT_NE(a.Compare(copy), 0);
    EXPECT_STREQ(a.GetDescription().GetUTF8(), "{size=2}");
}

TEST(NArray, ForEachAndHasValue)
{
    NArray a(std::vector<int32_t>{10, 11, 12, 13, 14});
    struct Case
    {
        NRange range;
        std::vector<NIndex> visited;
    };
    // A range is a location and a size. Size -1 runs to the end, and (3, 10) is cut to indexes 3
    // and 4. A negative location visits nothing: (-2, 3) is not trimmed to index 0.
    const Case cases[] = {
        {NRange(2, -1), {2, 3, 4}}, {kNRangeAll, {0, 1, 2, 3, 4}},
        {NRange(3, 10), {3, 4}},    {NRange(1, 0), {}},
        {NRange(5, 1), {}},         {NRange(-2, 3), {}},
    };
    for (const Case& c : cases)
    {
        std::vector<NIndex> visited;
        a.ForEach(
            [&](NIndex index, const NVariant& value)
            {
                visited.push_back(index);
                // Element i holds 10 + i, so this proves that the index passed counts from the
                // start of the array and not from the start of the range.
                EXPECT_EQ(NNumber(value).GetInt32(), 10 + index);
            },
            c.range);
        EXPECT_EQ(visited, c.visited);
    }

    NArray reals(std::vector<double>{1.0, 3.0});
    // The default search compares numbers across types, so the int32 3 finds the double 3.0.
    EXPECT_TRUE(reals.HasValue(NVariant(int32_t(3))));
    EXPECT_FALSE(reals.HasValue(NVariant(2)));
    // A comparator result of 0 means a match. Integer halving maps both 2 and 3 to 1, so 2 now
    // finds 3.0.
    EXPECT_TRUE(reals.HasValue(
        NVariant(2), [](const NVariant& x, const NVariant& y)
        { return NComparison(NNumber(x).GetInt32() / 2 == NNumber(y).GetInt32() / 2 ? 0 : 1); }));
}

TEST(NArray, SortDefaultOrder)
{
    NArray a;
    // Three different number types in one array must be ordered by value.
    a.AppendValue(NVariant(NNumber(3)));
    a.AppendValue(NVariant(2.5));
    a.AppendValue(NVariant(int8_t(1)));
    a.Sort();
    EXPECT_EQ(a.GetFloat64List(), (std::vector<double>{1, 2.5, 3}));

    NArray s(std::vector<NString>{"pear", "apple", "fig"});
    s.Sort();
    std::vector<NString> sorted = s.GetStringList();
    EXPECT_STREQ(sorted[0].GetUTF8(), "apple");
    EXPECT_STREQ(sorted[2].GetUTF8(), "pear");

    // A range sorts only its part; a copy keeps the old order.
    NArray r(std::vector<int32_t>{5, 4, 3, 2, 1});
    NArray before(r);
    // The empty comparator selects the default order. The range covers indexes 1 to 3, so 4, 3, 2
    // turn into 2, 3, 4 while the 5 and the 1 stay put.
    r.Sort({}, NRange(1, 3));
    EXPECT_EQ(r.GetInt32List(), (std::vector<int32_t>{5, 2, 3, 4, 1}));
    EXPECT_EQ(before.GetInt32List(), (std::vector<int32_t>{5, 4, 3, 2, 1}));
}

TEST(NArray, SortMatchesAStrictOrder)
{
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 31, 32, 33, 41, 100, 1000, 5000})
    {
        // A spread of 3 leaves just the values 0, 1 and 2, so large arrays are full of duplicates;
        // the wide spread makes most values distinct.
        for (int spread : {3, 1000000})
        {
            std::vector<int32_t> values(size_t(size), 0);
            for (int32_t& v : values)
                v = int32_t(random() % uint32_t(spread));
            NArray a(values);
            a.Sort();
            std::sort(values.begin(), values.end());
            EXPECT_EQ(a.GetInt32List(), values) << size;

            // Descending through a comparator.
            a.Sort([](const NVariant& x, const NVariant& y) { return y.Compare(x); });
            // Equal int32 values cannot be told apart, so the reversed ascending list is the exact
            // descending result even with duplicates.
            std::reverse(values.begin(), values.end());
            EXPECT_EQ(a.GetInt32List(), values) << size;
        }
    }
}

TEST(NArray, SortSurvivesComparatorsWithoutAnOrder)
{
    // Mixed numbers within the tolerance, and functors that answer at random
    // or always -1: the sort must end with the same elements, reading
    // nothing outside the array (ASan checks).
    std::mt19937 random(99);
    // The empty entry means the default order. The random one yields -1, 0 or 1 and may contradict
    // itself on the same pair.
    std::vector<NVariantComparator> comparators = {
        {},
        [&random](const NVariant&, const NVariant&) { return NComparison(int(random() % 3) - 1); },
        [](const NVariant&, const NVariant&) { return kNCompareLessThan; },
        [](const NVariant&, const NVariant&) { return kNCompareGreaterThan; },
    };
    for (const NVariantComparator& comparator : comparators)
    {
        for (int size : {5, 40, 300, 3000})
        {
            NArray a;
            std::vector<int64_t> ids;
            for (int i = 0; i < size; i++)
            {
                switch (random() % 4)
                {
                case 0:
                    a.AppendValue(NVariant(int32_t(random() % 5)));
                    break;
                case 1:
                    // The offsets 0, 5e-10 and 1e-9 put nearly equal doubles beside the whole
                    // numbers that case 0 stores as int32.
                    a.AppendValue(NVariant(double(random() % 5) + 5e-10 * double(random() % 3)));
                    break;
                case 2:
                    a.AppendValue(NVariant(float(random() % 5) + 0.5f));
                    break;
                default:
                    a.AppendValue(NVariant(NString("text")));
                    break;
                }
            }
            std::vector<const void*> before;
            // The data address serves as the identity of each element and has to stay with it when
            // Sort moves it. Both lists are sorted before the comparison because the resulting
            // order is not under test; a lost or doubled address shows as a difference.
            a.ForEach([&](NIndex, const NVariant& v) { before.push_back(v.GetData()); });
            a.Sort(comparator);
            std::vector<const void*> after;
            a.ForEach([&](NIndex, const NVariant& v) { after.push_back(v.GetData()); });
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(before, after);
        }
    }
}
