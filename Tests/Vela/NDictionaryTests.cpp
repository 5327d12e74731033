/*
 * Checks a hash-ordered dictionary against plain standard containers that are filled in step with
 * it. The small tests pin down single calls: what absent keys give, how typed getters convert,
 * when an inversion is refused. The larger ones drive the same edits into the dictionary and into
 * a std::map ordered by NDictionaryKeyCompare, then compare look-ups and iteration entry by entry.
 * Copies share one body until a side writes, so several tests edit a copy and then check that the
 * original kept its entries.
 */
#include "NArray.h"
#include "NData.h"
#include "NDictionary.h"
#include "NNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

namespace
{
// The byte count is passed explicitly, so the conversion does not depend on a terminator.
NString Text(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// Compares hashes first and falls back to the text only on a tie, which gives std::sort a strict
// order even for keys whose hashes collide.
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
    // For the three colliding keys the running byte sums are 98, 196, 295 for "abc", 96, 198, 295
    // for "_fa" and 97, 197, 295 for "`db". They end on the same sum and all add up to 589, so
    // both halves of the Adler-32 agree.
    for (const char* key : {"zebra", "apple", "mango", "b", "aa", "key10", "key9", "abc", "_fa", "`db"})
    {
        keys.push_back(Text(key));
        d.SetValue(Text(key), NVariant(NString(key)));
    }
    // "abc", "_fa" and "`db" share one Adler-32: the string order splits them.
    EXPECT_EQ(Text("abc").GetHash(), Text("_fa").GetHash());
    EXPECT_EQ(Text("abc").GetHash(), Text("`db").GetHash());

    // The expected order comes from HashOrder alone, so the dictionary is not being compared with
    // itself.
    std::vector<NString> expected = keys;
    std::sort(expected.begin(), expected.end(), HashOrder);
    std::vector<NString> visited;
    d.ForEach([&](const NString& key, const NVariant&) { visited.push_back(key); });
    // This has to be an ASSERT, because the loop below indexes both vectors by the expected size.
    ASSERT_EQ(visited.size(), expected.size());
    // Without an argument GetKeys gives the same hash order as ForEach; "unsorted" only means not
    // alphabetical.
    std::vector<NString> unsorted = d.GetKeys();
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(visited[i], expected[i]) << i;
        EXPECT_EQ(unsorted[i], expected[i]) << i;
    }

    // Passing true asks for the order of Compare alone, where hashes play no part.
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
    // An absent key is not an error: the look-up gives an invalid variant and the removal reports
    // 0 entries removed.
    EXPECT_FALSE(d.HasKey("a"));
    EXPECT_FALSE(d.GetValue("a").IsValid());
    EXPECT_EQ(d.RemoveValue("a"), 0);
    d.SetValue("a", NVariant(1));
    // Setting an existing key replaces its value, so three calls leave two entries and "a" reads
    // 2.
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
    // Merging lets the argument win: "b" goes from 3 to 30 and "c" is added, so the size goes from
    // 1 to 2.
    d.SetValues(other);
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_EQ(d.GetInt32("b"), 30);
    EXPECT_EQ(d.GetInt32("c"), 40);
    // Source and target are the same object here, so the merge must cope with reading the entries
    // it is writing.
    d.SetValues(d);
    EXPECT_EQ(d.GetSize(), 2);
    // The description gives the entry count and none of the contents.
    EXPECT_STREQ(d.GetDescription().GetUTF8(), "{size=2}");
}

TEST(NDictionary, CopyOnWriteAndCompare)
{
    NDictionary a;
    a.SetValue("k", NVariant(1));
    NDictionary copy(a);
    EXPECT_EQ(a.Compare(copy), 0);
    // The first write to the copy has to detach it from the shared body; otherwise a would read 2
    // as well.
    copy.SetValue("k", NVariant(2));
    EXPECT_EQ(a.GetInt32("k"), 1);
    EXPECT_EQ(copy.GetInt32("k"), 2);
    EXPECT_NE(a.Compare(copy), 0);
    // An empty dictionary orders before one that has entries.
    EXPECT_EQ(NDictionary().Compare(a), -1);

    // ForEach may change the dictionary it walks.
    a.SetValue("j", NVariant(1));
    NIndex calls = 0;
    // Each callback removes the entry it was given. Both entries must still be visited, so the
    // walk cannot depend on the live contents staying in place.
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
    // This is 2^53 + 1, which a double cannot hold. Reading it back exactly shows that GetInt64
    // does not parse the text by way of floating point.
    d.SetValue("id", NVariant(NString("9007199254740993")));

    EXPECT_EQ(d.GetInt32("s42"), 42);
    EXPECT_EQ(d.GetInt32("missing"), 0);
    // Text that is not a decimal number gives 0, the same as a missing key; "abc" is not taken as
    // hexadecimal.
    EXPECT_EQ(d.GetInt32("hex"), 0);
    // The spaces around the stored " 2.5 " do not stop the conversion.
    EXPECT_DOUBLE_EQ(d.GetFloat64("s2.5"), 2.5);
    EXPECT_EQ(d.GetInt64("id"), 9007199254740993LL);
    // Strings convert to numbers, but numbers and booleans do not convert into each other, and a
    // number does not become a string. A mismatch gives the getter's empty result: false, 0 or an
    // empty object.
    EXPECT_FALSE(d.GetBoolean("one"));
    EXPECT_FALSE(d.GetBoolean("missing"));
    EXPECT_TRUE(d.GetBoolean("yes"));
    EXPECT_EQ(d.GetInt32("yes"), 0);
    EXPECT_TRUE(d.GetString("one").IsEmpty());
    EXPECT_EQ(d.GetData("data").GetSize(), 1);
    EXPECT_EQ(d.GetArray("array").GetSize(), 2);
    EXPECT_TRUE(d.GetDictionary("array").IsEmpty());
}

// Invert turns values into keys, so it can only succeed when the values are usable as distinct
// keys.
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
    // One case for each refusal: two equal values, which would collide as keys, a value that is
    // not a string, and an empty string.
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
        // The copy is taken before the call, so a half-finished inversion would show up as a
        // difference.
        NDictionary before(f);
        EXPECT_FALSE(f.Invert());
        EXPECT_EQ(f.Compare(before), 0); // unchanged: still the same body
    }

    NDictionary empty;
    EXPECT_TRUE(empty.Invert());
    EXPECT_TRUE(empty.IsEmpty());
}

namespace
{
// Keys of the form "feature/N/name" share few Adler-32 values, so most
// look-ups meet keys of an equal hash.
NString FeatureKey(int n) { return Text("feature/" + std::to_string(n * 7919) + "/name"); }

// Checks the dictionary against a model: every entry found with its value,
// absent keys missing, and iteration in (hash, text) order.
void ExpectMatches(const NDictionary& d, const std::map<NString, int, NDictionaryKeyCompare>& model,
                   int range)
{
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(size_t(d.GetSize()), model.size());
    // The range may reach past the keys in the model, so that absent keys are probed as well as
    // present ones.
    for (int n = 0; n < range; n++)
    {
        NString key = FeatureKey(n);
        auto found = model.find(key);
        if (found == model.end())
            EXPECT_FALSE(d.HasKey(key)) << n;
        else
            EXPECT_EQ(d.GetInt32(key), found->second) << n;
    }
    // The map uses the dictionary's own key order, so the two can be walked in step.
    auto expected = model.begin();
    for (const auto& [key, value] : d.Get())
    {
        // Stops before the end iterator is dereferenced, should the dictionary yield more entries
        // than the model.
        ASSERT_NE(expected, model.end());
        EXPECT_EQ(key, expected->first);
        EXPECT_EQ(*value.GetValue<int32_t>(), expected->second);
        ++expected;
    }
    EXPECT_EQ(expected, model.end());
}
} // namespace

// Every edit is made to the dictionary and the model alike, so any divergence shows at the next
// ExpectMatches.
TEST(NDictionary, CollidingKeysThroughEditsAndCopies)
{
    // Sizes on both sides of the scanned, eagerly ordered and indexed forms.
    for (int count : {5, 9, 40, 1500})
    {
        NDictionary d;
        std::map<NString, int, NDictionaryKeyCompare> model;
        for (int n = 0; n < count; n++)
        {
            d.SetValue(FeatureKey(n), NVariant(n));
            model[FeatureKey(n)] = n;
            // At 1500 entries this checks 16 times, at n = 0, 97 up to 1455; the smaller sizes
            // check only at n = 0. Keys not yet added must be reported absent.
            if (n % 97 == 0)
                ExpectMatches(d, model, count); // walk while growing
        }
        ExpectMatches(d, model, count);

        // A copy shares the body until one side writes; each then keeps its
        // own entries, index and order.
        NDictionary copy(d);
        auto copyModel = model;
        // With count 9 this removes keys 0, 3 and 6, and the next loop adds 9 to 12, leaving the
        // copy with 10 entries.
        for (int n = 0; n < count; n += 3)
        {
            EXPECT_EQ(copy.RemoveValue(FeatureKey(n)), 1);
            copyModel.erase(FeatureKey(n));
        }
        for (int n = count; n < count + count / 2; n++)
        {
            copy.SetValue(FeatureKey(n), NVariant(-n));
            copyModel[FeatureKey(n)] = -n;
        }
        // Key 1 is not a multiple of 3, so it survived the removals and this is an overwrite,
        // which must not reach d.
        copy.SetValue(FeatureKey(1), NVariant(1000000));
        copyModel[FeatureKey(1)] = 1000000;
        // Twice the count covers the keys added to the copy alone, which d must not find.
        ExpectMatches(d, model, 2 * count);
        ExpectMatches(copy, copyModel, 2 * count);

        // Remove everything but a few, in an order unrelated to insertion,
        // then grow again.
        for (int n = count - 1; n >= 3; n -= 1)
        {
            // 31 shares no factor with 5, 9, 40 or 1500, so the products hit a different key each
            // time and exactly three remain. For 40 those are 0, 31 and 22.
            EXPECT_EQ(d.RemoveValue(FeatureKey((n * 31) % count)),
                      NIndex(model.erase(FeatureKey((n * 31) % count))));
        }
        ExpectMatches(d, model, count);
        // Mixes overwrites of any surviving even keys with fresh insertions. The value n + 1
        // differs from the first round, so a stale entry would be noticed.
        for (int n = 0; n < count; n += 2)
        {
            d.SetValue(FeatureKey(n), NVariant(n + 1));
            model[FeatureKey(n)] = n + 1;
        }
        ExpectMatches(d, model, count);
        EXPECT_EQ(d.RemoveValue(FeatureKey(count + 5)), 0);
    }
}

TEST(NDictionary, KeysBeyondASCII)
{
    // Such keys are stored as UTF-16: look-ups must meet them however the
    // probe was made.
    NDictionary d;
    const char* keys[] = {"caf\xC3\xA9", "na\xC3\xAFve", "\xE2\x82\xAC", "cafe", "e"};
    // Later rounds set the same 25 keys again, so the size must stay at 5 plus 20. A key that
    // failed to match itself would be added twice.
    for (int round = 0; round < 3; round++)
    {
        for (int n = 0; n < 5; n++)
            d.SetValue(Text(keys[n]), NVariant(n));
        for (int n = 0; n < 20; n++)
            d.SetValue(Text("filler" + std::to_string(n)), NVariant(n));
    }
    EXPECT_EQ(d.GetSize(), 25);
    for (int n = 0; n < 5; n++)
    {
        // Built with length -1 instead of a byte count, and then once more from UTF-16 data,
        // unlike the stored keys.
        NString probe(keys[n], -1, kNStringEncodingUTF8);
        EXPECT_EQ(d.GetInt32(probe), n) << n;
        NData utf16 = probe.GetData(kNStringEncodingUTF16);
        EXPECT_EQ(d.GetInt32(NString(utf16, kNStringEncodingUTF16)), n) << n;
    }
    // A prefix of two stored keys, but not a key itself.
    EXPECT_FALSE(d.HasKey(Text("caf")));
}

TEST(NDictionary, SharedBodyWalkedFromThreads)
{
    // Readers sharing one body may all be the first to need its order.
    NDictionary d;
    // The expected order is taken from the model, so that d itself is not walked before the
    // threads start.
    std::map<NString, int, NDictionaryKeyCompare> model;
    for (int n = 0; n < 3000; n++)
    {
        d.SetValue(FeatureKey(n), NVariant(n));
        model[FeatureKey(n)] = n;
    }
    std::vector<NString> expected;
    for (const auto& entry : model)
        expected.push_back(entry.first);

    // Sized up front so that the references captured by the threads stay valid. Each thread writes
    // its own element, and the results are read only after the joins.
    std::vector<std::vector<NString>> walks(4);
    std::vector<std::thread> threads;
    for (auto& walk : walks)
        threads.emplace_back([&d, &walk] { walk = NDictionary(d).GetKeys(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& walk : walks)
        EXPECT_EQ(walk, expected);
}
