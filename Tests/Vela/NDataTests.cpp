/*
 * Exercises a byte container whose copies share one body until one of them changes, and which can
 * also refer to a caller's buffer or to a range of a shared body. Bytes builds data from a literal
 * and Text turns data back into a string, so contents are compared as text. Equal GetBytes
 * pointers show that nothing was copied, and changing one holder or the buffer afterwards shows
 * who still shares it. The later tests fix what edits and ranges outside the data do.
 */
#include "NData.h"
#include "NString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The length comes from strlen, so the text must hold no zero byte. Passing false as the last
// argument would make the data refer to the buffer, as the referring tests do.
NData Bytes(const char* text) { return NData(NIndex(strlen(text)), text, true); }

std::string Text(const NData& data)
{
    // Empty data is answered first, so no string is built from the pointer of a byte that does not
    // exist.
    return data.IsEmpty()
               ? std::string()
               : std::string(reinterpret_cast<const char*>(data.GetBytes(0)), size_t(data.GetSize()));
}
} // namespace

TEST(NData, HashIsAdler32FromZero)
{
    uint8_t one = 1;
    EXPECT_EQ(NData().GetHash(), 0u);
    // With both Adler sums starting at 0, a single byte 1 leaves each at 1, and 1 * 65536 + 1 is
    // 65537. The usual start of 1 would give 131074.
    EXPECT_EQ(NData(1, &one).GetHash(), 65537u);
    EXPECT_EQ(Bytes("abc").GetHash(), Bytes("abc").GetHash());
    EXPECT_EQ(Bytes("abc").Compare(Bytes("abc")), 0);
    EXPECT_NE(Bytes("abc").Compare(Bytes("abd")), 0);
}

TEST(NData, CopiesShareUntilWritten)
{
    NData a = Bytes("hello");
    NData b = a;
    EXPECT_EQ(a.GetBytes(0), b.GetBytes(0));
    // Asking for writable bytes is what separates b from the shared body; a keeps the old one.
    b.GetMutableBytes(0)[0] = 'J';
    EXPECT_EQ(Text(a), "hello");
    EXPECT_EQ(Text(b), "Jello");

    // A hash computed before the change is not kept.
    NHashCode before = a.GetHash();
    a.AppendBytes(1, "!");
    EXPECT_NE(a.GetHash(), before);
}

// A move hands over the body, a shared range of it or a caller's buffer
// unchanged, with no second share, and leaves the source empty.
TEST(NData, MovesTakeTheBytesAndLeaveTheSourceEmpty)
{
    NData whole = Bytes("abcdefgh");
    char buffer[] = "xyz";
    struct Case
    {
        NData source;
        std::string text;
    } cases[] = {
        {whole, "abcdefgh"}, {whole.GetSharedSubData(NRange(2, 3)), "cde"}, {NData(3, buffer, false), "xyz"}};
    for (Case& item : cases)
    {
        // Pointer and mode are read before the move, since the source no longer has them
        // afterwards.
        const uint8_t* bytes = item.source.GetBytes(0);
        const bool referring = item.source.IsReferring();
        NData moved(std::move(item.source));
        EXPECT_EQ(Text(moved), item.text);
        EXPECT_EQ(moved.GetBytes(0), bytes);
        EXPECT_EQ(moved.IsReferring(), referring);
        EXPECT_TRUE(item.source.IsEmpty());
        EXPECT_EQ(item.source.GetShareCount(), 0);

        // The target already holds bytes, so move assignment has to replace them, not just fill an
        // empty object.
        NData target = Bytes("old");
        target = std::move(moved);
        EXPECT_EQ(Text(target), item.text);
        EXPECT_EQ(target.GetBytes(0), bytes);
        EXPECT_TRUE(moved.IsEmpty());
        EXPECT_EQ(target.GetHash(), Bytes(item.text.c_str()).GetHash());
    }
    // The whole, its range and nothing else share the body.
    EXPECT_EQ(whole.GetShareCount(), 1);
}

TEST(NData, ReferringModeCopiesOnFirstChange)
{
    char buffer[] = "abcdef";
    NData data(6, buffer, false);
    EXPECT_TRUE(data.IsReferring());
    EXPECT_EQ(data.GetSize(), 6);
    EXPECT_EQ(data.GetBytes(0), reinterpret_cast<uint8_t*>(buffer));

    NData copy = data;
    EXPECT_EQ(copy.GetBytes(2), reinterpret_cast<uint8_t*>(buffer + 2));

    // Shrinking only shortens the view, so the data still refers to the buffer.
    EXPECT_TRUE(data.SetSize(4));
    EXPECT_TRUE(data.IsReferring());
    EXPECT_EQ(Text(data), "abcd");

    // Appending cannot write into the caller's buffer, so the four visible bytes are copied first.
    // The later write to buffer[0] therefore shows in copy, which still refers to it, and not in
    // data.
    data.AppendBytes(1, "x");
    EXPECT_FALSE(data.IsReferring());
    buffer[0] = 'Z';
    EXPECT_EQ(Text(data), "abcdx");
    EXPECT_EQ(Text(copy), "Zbcdef");
}

TEST(NData, ReplaceAppendRemove)
{
    NData front = Bytes("abcde");
    // kNRangeNone replaces nothing and inserts at the front.
    front.ReplaceBytes(kNRangeNone, 3, "xyz");
    EXPECT_EQ(Text(front), "xyzabcde");

    NData grow = Bytes("abcde");
    // The new bytes may be more or fewer than those replaced: 5 - 2 + 4 leaves 7 here, 5 - 2 + 1
    // leaves 4 below.
    grow.ReplaceBytes(NRange(3, 2), 4, "1234");
    EXPECT_EQ(Text(grow), "abc1234");

    NData shrink = Bytes("abcde");
    shrink.ReplaceBytes(NRange(3, 2), 1, "1");
    EXPECT_EQ(Text(shrink), "abc1");

    NData atEnd = Bytes("abc");
    // An empty range that starts exactly at the end is valid and appends.
    atEnd.ReplaceBytes(NRange(3, 0), 2, "de");
    EXPECT_EQ(Text(atEnd), "abcde");

    struct
    {
        NIndex count;
        bool front;
        // A count above the size, 9 of 5, removes everything.
        const char* expected;
    } removals[] = {{5, true, ""}, {5, false, ""}, {2, true, "cde"}, {2, false, "abc"}, {9, true, ""}};
    for (const auto& r : removals)
    {
        NData data = Bytes("abcde");
        data.RemoveBytes(r.count, r.front);
        EXPECT_EQ(Text(data), r.expected) << r.count << " " << r.front;
    }

    NData zeros;
    EXPECT_EQ(zeros.AppendBytes(0, "x"), nullptr);
    EXPECT_TRUE(zeros.IsEmpty());
    // A null source with a positive count appends zero bytes.
    zeros.AppendBytes(4, nullptr);
    EXPECT_EQ(zeros.GetSize(), 4);
    EXPECT_EQ(memcmp(zeros.GetBytes(0), "\0\0\0\0", 4), 0);

    NData self = Bytes("ab");
    // Source and target are the same object, so its bytes must stay readable while it grows.
    self.AppendData(self);
    EXPECT_EQ(Text(self), "abab");

    EXPECT_EQ(Text(Bytes("ab").Concatenate(Bytes("cd"))), "abcd");
    EXPECT_EQ(Bytes("012345678901").GetDescription(), NString("{size=12}"));
}

TEST(NData, BadRangesGiveEmptyResults)
{
    NData data = Bytes("abcde");
    EXPECT_EQ(data.GetBytes(5), nullptr);
    EXPECT_EQ(data.GetBytes(-1), nullptr);
    EXPECT_EQ(data.GetMutableBytes(7), nullptr);

    char buffer[] = "xyz";
    NData referring(3, buffer, false);
    EXPECT_EQ(referring.GetBytes(3), nullptr);

    EXPECT_EQ(Text(data.GetSubData(NRange(1, 3))), "bcd");
    EXPECT_EQ(Text(data.GetSubData(NRange(2, -1))), "cde");
    // A range that runs past the end, 3 + 10 over 5 bytes, gives nothing here, while RemoveRange
    // below cuts the same range to the end and leaves "abc".
    EXPECT_TRUE(data.GetSubData(NRange(3, 10)).IsEmpty());
    EXPECT_TRUE(data.GetSubData(NRange(-2, 3)).IsEmpty());

    EXPECT_EQ(data.ReplaceBytes(NRange(9, 1), 1, "q"), nullptr);
    data.RemoveRange(NRange(-3, 2));
    data.RemoveRange(NRange(10, 2));
    EXPECT_EQ(Text(data), "abcde");
    data.RemoveRange(NRange(3, 10));
    EXPECT_EQ(Text(data), "abc");
    EXPECT_FALSE(data.SetSize(-1));
}

// A range shared with its source reads the same bytes without a copy, stays
// valid after the source is gone, and copies on its first change without
// touching the source or the other ranges.
TEST(NData, SharedSubDataSharesTheBodyAndCopiesOnChange)
{
    NData source = Bytes("abcdefgh");
    NData middle = source.GetSharedSubData(NRange(2, 3));
    NData tail = source.GetSharedSubData(NRange(5, -1));
    EXPECT_EQ(Text(middle), "cde");
    EXPECT_EQ(Text(tail), "fgh");
    EXPECT_EQ(middle.GetBytes(0), source.GetBytes(2));
    EXPECT_FALSE(middle.IsReferring());
    EXPECT_EQ(middle.Compare(Bytes("cde")), 0);
    EXPECT_EQ(middle.GetHash(), Bytes("cde").GetHash());

    // In order: past the end (6 + 5 over 8), a negative start, no length, and "to the end" from a
    // start where nothing is left.
    const NIndex outside[][2] = {{6, 5}, {-1, 2}, {3, 0}, {8, -1}};
    for (const auto& range : outside)
        EXPECT_TRUE(source.GetSharedSubData(NRange(range[0], range[1])).IsEmpty());

    source.AppendBytes(1, "!");
    source.Clear();
    // Taken before middle is written, so it proves that the change stays out of other holders of
    // the same range.
    NData copy = middle;
    *middle.GetMutableBytes(0) = 'X';
    middle.AppendBytes(1, "?");
    EXPECT_EQ(Text(middle), "Xde?");
    EXPECT_EQ(Text(copy), "cde");
    EXPECT_EQ(Text(tail), "fgh");
    EXPECT_TRUE(tail.SetSize(2));
    EXPECT_EQ(Text(tail), "fg");

    // Data referring to a caller's buffer gives a copy, not a second reference.
    char buffer[] = "xyz";
    NData referring(3, buffer, false);
    NData part = referring.GetSharedSubData(NRange(1, 2));
    buffer[1] = 'Q';
    EXPECT_EQ(Text(part), "yz");
}
