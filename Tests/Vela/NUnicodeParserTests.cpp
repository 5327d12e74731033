/*
 * Checks how NUnicodeParser divides raw bytes into characters and byte ranges in several
 * encodings, how it treats damaged input, and how byte order marks are found, added and removed.
 * Parse builds a parser from a list of bytes, and the tests then ask it by character index. Broken
 * or cut-off input still gives characters, with ranges that stay inside the data.
 */
#include "NUnicodeParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The vector is gone once this returns, so the parser must hold data of its own.
NUnicodeParser Parse(std::vector<uint8_t> bytes, NStringEncoding encoding)
{
    NUnicodeParser parser;
    parser.SetData(NData(NIndex(bytes.size()), bytes.data(), true), encoding);
    return parser;
}
} // namespace

TEST(NUnicodeParser, Characters)
{
    NUnicodeParser utf32 = Parse({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, kNStringEncodingUTF32LE);
    EXPECT_EQ(utf32.GetSize(), 1);
    EXPECT_EQ(utf32.GetCharacter(0), 0x41u);
    // The four-byte mark is not counted as a character, but ranges still count from the start of
    // the data, so the first character begins at byte 4.
    EXPECT_EQ(utf32.GetRange(0), NRange(4, 4));

    NUnicodeParser lone = Parse({0x80}, kNStringEncodingUTF8);
    // A continuation byte without its lead byte counts as one character of one byte.
    EXPECT_EQ(lone.GetSize(), 1);
    EXPECT_EQ(lone.GetRange(0), NRange(0, 1));

    NUnicodeParser zero = Parse({'a', 'b', 0, 'c', 'd'}, kNStringEncodingUTF8);
    // A zero character ends the text, so the c and d after it are not counted.
    EXPECT_EQ(zero.GetSize(), 2);

    NUnicodeParser mixed = Parse({'A', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 'z'}, kNStringEncodingUTF8);
    ASSERT_EQ(mixed.GetSize(), 4);
    // The second argument asks for the lower-case form.
    EXPECT_EQ(mixed.GetCharacter(0, true), UTF32Char('a'));
    EXPECT_EQ(mixed.GetCharacter(1), 0xE9u);
    EXPECT_EQ(mixed.GetCharacter(2), 0x1F600u);
    // The characters take 1, 2, 4 and 1 bytes. Characters 1 and 2 therefore start at byte 1 and
    // cover 2 + 4 = 6 bytes.
    EXPECT_EQ(mixed.GetByteRange(NRange(1, 2)), NRange(1, 6));
    EXPECT_EQ(mixed.GetRange(4), kNRangeNone);

    NUnicodeParser utf16be = Parse({0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41}, kNStringEncodingUTF16BE);
    ASSERT_EQ(utf16be.GetSize(), 2);
    // The pair D83D DE00 forms one character of four bytes.
    EXPECT_EQ(utf16be.GetRange(0), NRange(0, 4));
    EXPECT_EQ(utf16be.GetCharacter(1), 0x41u);
}

TEST(NUnicodeParser, TruncatedLastCharacterStaysInsideTheData)
{
    // A lead byte announcing three more bytes, with one present.
    NUnicodeParser cut = Parse({'a', 0xF0, 0x9F}, kNStringEncodingUTF8);
    ASSERT_EQ(cut.GetSize(), 2);
    // The range is cut to the two bytes present instead of the announced four, and the character
    // reads as 0.
    EXPECT_EQ(cut.GetRange(1), NRange(1, 2));
    EXPECT_EQ(cut.GetCharacter(1), 0u);

    NUnicodeParser half = Parse({0x41, 0x00, 0x3D, 0xD8}, kNStringEncodingUTF16);
    ASSERT_EQ(half.GetSize(), 2);
    // The first half of a surrogate pair at the end of the data keeps its own two bytes.
    EXPECT_EQ(half.GetRange(1), NRange(2, 2));
}

TEST(NUnicodeParser, ClassesAreASCIIOnly)
{
    // E9 is a letter, A0 a no-break space and 661 a digit in Unicode, yet none of them counts
    // here.
    EXPECT_FALSE(NUnicodeParser::IsAlpha(0xE9));
    EXPECT_EQ(NUnicodeParser::ToUpper(0xE9), 0xE9u);
    EXPECT_EQ(NUnicodeParser::ToUpper('q'), UTF32Char('Q'));
    EXPECT_TRUE(NUnicodeParser::IsSpace('\t'));
    EXPECT_FALSE(NUnicodeParser::IsSpace(0xA0));
    EXPECT_TRUE(NUnicodeParser::IsPunct('~'));
    EXPECT_TRUE(NUnicodeParser::IsDigit('7'));
    EXPECT_FALSE(NUnicodeParser::IsDigit(0x661));
}

TEST(NUnicodeParser, ByteOrderMarks)
{
    // The bytes FF FE 00 00 also begin with the two-byte UTF-16 mark, so the four-byte mark has to
    // win. An incomplete mark such as EF BB counts as none, and its length of 0 stands for
    // kNRangeNone.
    struct
    {
        std::vector<uint8_t> bytes;
        NStringEncoding encoding;
        NIndex length;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 'a'}, kNStringEncodingUTF8, 3},
        {{0xFF, 0xFE, 0x00, 0x00}, kNStringEncodingUTF32LE, 4},
        {{0xFE, 0xFF, 0x00}, kNStringEncodingUTF16BE, 2},
        {{0xFF, 0xFE, 0x41, 0x00}, kNStringEncodingUTF16LE, 2},
        {{0x00, 0x00, 0xFE, 0xFF}, kNStringEncodingUTF32BE, 4},
        {{0xEF, 0xBB}, kNStringEncodingInvalid, 0},
    };
    for (const auto& c : cases)
    {
        NRange range;
        NData data(NIndex(c.bytes.size()), c.bytes.data(), true);
        EXPECT_EQ(NUnicodeParser::GetByteOrderMark(data, &range), c.encoding);
        EXPECT_EQ(range, c.length == 0 ? kNRangeNone : NRange(0, c.length));
    }

    for (NStringEncoding e : {kNStringEncodingUTF8, kNStringEncodingUTF16, kNStringEncodingUTF16BE,
                              kNStringEncodingUTF32, kNStringEncodingUTF32BE})
    {
        NData data(1, "x", true);
        NUnicodeParser::AddByteOrderMark(data, e);
        // Both sides are reduced to the native name, since a mark written for plain UTF-16 may be
        // reported with its byte order.
        EXPECT_EQ(NUnicodeParser::GetNativeEncoding(NUnicodeParser::GetByteOrderMark(data)),
                  NUnicodeParser::GetNativeEncoding(e));
        NUnicodeParser::RemoveByteOrderMark(data);
        EXPECT_EQ(data.GetSize(), 1);
    }
    NData latin(1, "x", true);
    NUnicodeParser::AddByteOrderMark(latin, kNStringEncodingISOLatin1);
    // Latin-1 has no byte order mark, so the data stays as it was.
    EXPECT_EQ(latin.GetSize(), 1);

    EXPECT_EQ(NUnicodeParser::GetNativeEncoding(kNStringEncodingUTF16BE), kNStringEncodingUTF16);
    EXPECT_EQ(NUnicodeParser::GetNativeEncoding(kNStringEncodingUTF32LE), kNStringEncodingUTF32);
    EXPECT_FALSE(NUnicodeParser::IsNativeEncoding(kNStringEncodingUTF32BE));
    // Little-endian UTF-16 counts as native, while big-endian UTF-32 above does not.
    EXPECT_TRUE(NUnicodeParser::IsNativeEncoding(kNStringEncodingUTF16LE));
}
