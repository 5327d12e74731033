#include "NArray.h"
#include "NData.h"
#include "NDictionary.h"
#include "NNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
NString Text(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

bool HashOrder(const NString& a, const NString& b)
{
    if (a.GetHash() != b.GetHash())
        return a.GetHash() < b.GetHash();
    return a.Compare(b) < 0;
}
} // namespace

TEST(NDictionary, IteratesInHashOrder)
{
    NDictionary d;
    std::vector<NString> keys;
    for (const char* key : {"zebra", "apple", "mango", "b", "aa", "key10", "key9", "abc", "_fa", "`db"})
    {
        keys.push_back(Text(key));
        d.SetValue(Text(key), NVariant(NString(key)));
    }
    // "abc", "_fa" and "`db" share one Adler-32: the string order splits them.
    EXPECT_EQ(Text("abc").GetHash(), Text("_fa").GetHash());
    EXPECT_EQ(Text("abc").GetHash(), Text("`db").GetHash());

    std::vector<NString> expected = keys;
    std::sort(expected.begin(), expected.end(), HashOrder);
    std::vector<NString> visited;
    d.ForEach([&](const NString& key, const NVariant&) { visited.push_back(key); });
    ASSERT_EQ(visited.size(), expected.size());
    std::vector<NString> unsorted = d.GetKeys();
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(visited[i], expected[i]) << i;
        EXPECT_EQ(unsorted[i], expected[i]) << i;
    }

    std::vector<NString> sorted = d.GetKeys(true);
    std::vector<NString> alphabetical = keys;
    std::sort(alphabetical.begin(), alphabetical.end(),
              [](const NString& a, const NString& b) { return a.Compare(b) < 0; });
    for (size_t i = 0; i < alphabetical.size(); i++)
        EXPECT_EQ(sorted[i], alphabetical[i]) << i;
}

TEST(NDictionary, SetGetRemove)
{
    NDictionary d;
    EXPECT_FALSE(d.HasKey("a"));
    EXPECT_FALSE(d.GetValue("a").IsValid());
    EXPECT_EQ(d.RemoveValue("a"), 0);
    d.SetValue("a", NVariant(1));
    d.SetValue("a", NVariant(2));
    d.SetValue("b", NVariant(3));
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_EQ(d.GetInt32("a"), 2);
    EXPECT_EQ(d.RemoveValue("a"), 1);
    EXPECT_FALSE(d.HasKey("a"));
    EXPECT_EQ(d.GetSize(), 1);

    NDictionary other;
    other.SetValue("b", NVariant(30));
    other.SetValue("c", NVariant(40));
    d.SetValues(other);
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_EQ(d.GetInt32("b"), 30);
    EXPECT_EQ(d.GetInt32("c"), 40);
    d.SetValues(d);
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_STREQ(d.GetDescription().GetUTF8(), "{size=2}");
}

TEST(NDictionary, CopyOnWriteAndCompare)
{
    NDictionary a;
    a.SetValue("k", NVariant(1));
    NDictionary copy(a);
    EXPECT_EQ(a.Compare(copy), 0);
    copy.SetValue("k", NVariant(2));
    EXPECT_EQ(a.GetInt32("k"), 1);
    EXPECT_EQ(copy.GetInt32("k"), 2);
    EXPECT_NE(a.Compare(copy), 0);
    EXPECT_EQ(NDictionary().Compare(a), -1);

    // ForEach may change the dictionary it walks.
    a.SetValue("j", NVariant(1));
    NIndex calls = 0;
    a.ForEach(
        [&](const NString& key, const NVariant&)
        {
            calls++;
            a.RemoveValue(key);
        });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(NDictionary, TypedGetters)
{
    uint8_t byte = 1;
    NDictionary d;
    d.SetValue("s42", NVariant(NString("42")));
    d.SetValue("s2.5", NVariant(NString(" 2.5 ")));
    d.SetValue("hex", NVariant(NString("abc")));
    d.SetValue("one", NVariant(1));
    d.SetValue("yes", NVariant(true));
    d.SetValue("data", NVariant(NData(1, &byte)));
    d.SetValue("array", NVariant(NArray(std::vector<int32_t>{1, 2})));
    d.SetValue("id", NVariant(NString("9007199254740993")));

    EXPECT_EQ(d.GetInt32("s42"), 42);
    EXPECT_EQ(d.GetInt32("missing"), 0);
    EXPECT_EQ(d.GetInt32("hex"), 0);
    EXPECT_DOUBLE_EQ(d.GetFloat64("s2.5"), 2.5);
    EXPECT_EQ(d.GetInt64("id"), 9007199254740993LL);
    EXPECT_FALSE(d.GetBoolean("one"));
    EXPECT_FALSE(d.GetBoolean("missing"));
    EXPECT_TRUE(d.GetBoolean("yes"));
    EXPECT_EQ(d.GetInt32("yes"), 0);
    EXPECT_TRUE(d.GetString("one").IsEmpty());
    EXPECT_EQ(d.GetData("data").GetSize(), 1);
    EXPECT_EQ(d.GetArray("array").GetSize(), 2);
    EXPECT_TRUE(d.GetDictionary("array").IsEmpty());
}

TEST(NDictionary, Invert)
{
    NDictionary d;
    d.SetValue("one", NVariant(NString("1")));
    d.SetValue("two", NVariant(NString("2")));
    EXPECT_TRUE(d.Invert());
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_STREQ(d.GetString("1").GetUTF8(), "one");
    EXPECT_STREQ(d.GetString("2").GetUTF8(), "two");

    struct Case
    {
        NVariant a, b;
    };
    const Case failing[] = {
        {NVariant(NString("x")), NVariant(NString("x"))},
        {NVariant(NString("x")), NVariant(5)},
        {NVariant(NString("x")), NVariant(NString(""))},
    };
    for (const Case& c : failing)
    {
        NDictionary f;
        f.SetValue("a", c.a);
        f.SetValue("b", c.b);
        NDictionary before(f);
        EXPECT_FALSE(f.Invert());
        EXPECT_EQ(f.Compare(before), 0); // unchanged: still the same body
    }

    NDictionary empty;
    EXPECT_TRUE(empty.Invert());
    EXPECT_TRUE(empty.IsEmpty());
}
