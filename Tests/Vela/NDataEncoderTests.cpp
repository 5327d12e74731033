/*
 * Checks the Base64 and hexadecimal text that an encoder makes from bytes, and the bytes it reads
 * back from text. Pattern builds the input and ReadFixture loads the stored text for the same
 * size, so Base64 output is held against outside files and not just against its own decoder. The
 * other tests use short literals for loose input, odd digit counts and an encoding number without
 * a format.
 */
#include "NDataEncoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
NData Pattern(NIndex size)
{
    NData data;
    for (NIndex i = 0; i < size; i++)
    {
        // Only the low 8 bits stay: i = 7 gives 270, stored as 14. As 37 is odd, 256 steps in a
        // row give 256 different bytes.
        uint8_t byte = uint8_t(i * 37 + 11);
        data.AppendBytes(1, &byte);
    }
    return data;
}

std::string ReadFixture(NIndex size)
{
    // A file that cannot be opened reads as an empty string, which the caller's ASSERT_FALSE turns
    // into a failure.
    std::ifstream in(std::string(TW_FIXTURES) + "/Base64/pattern-" + std::to_string(size) + ".b64",
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(NDataEncoder, Base64MatchesCoreutilsLines)
{
    // coreutils `base64 -w 72` always ends with a line feed; ours ends with
    // one only when the data is a multiple of 54 bytes.
    NDataEncoder encoder;
    for (NIndex size : {1, 2, 3, 53, 54, 55, 108, 200, 1000})
    {
        std::string expected = ReadFixture(size);
        ASSERT_FALSE(expected.empty()) << size;
        expected.pop_back();
        if (size % 54 == 0)
            expected += '\n';

        NData data = Pattern(size);
        NString text = encoder.Encode(data, kNDataEncodingBase64);
        EXPECT_EQ(std::string(text.GetUTF8()), expected) << size;
        EXPECT_EQ(encoder.Decode(text, kNDataEncodingBase64), data) << size;
    }

    // 54 bytes fill one line of 72 characters plus its line feed, 73; the 55th byte adds a padded
    // group of four, 77.
    EXPECT_EQ(encoder.Encode(Pattern(54), kNDataEncodingBase64).GetSize(), 73);
    EXPECT_EQ(encoder.Encode(Pattern(55), kNDataEncodingBase64).GetSize(), 77);
    EXPECT_STREQ(encoder.Encode(NData(3, "abc"), kNDataEncodingBase64).GetUTF8(), "YWJj");
    EXPECT_TRUE(encoder.Encode(NData(), kNDataEncodingBase64).IsEmpty());
}

TEST(NDataEncoder, Base64DecodingSkipsForeignCharacters)
{
    NDataEncoder encoder;
    EXPECT_EQ(encoder.Decode("YW\nJj", kNDataEncodingBase64), NData(3, "abc"));
    EXPECT_EQ(encoder.Decode(" Y W J j ", kNDataEncodingBase64), NData(3, "abc"));
    EXPECT_EQ(encoder.Decode("YWI=", kNDataEncodingBase64), NData(2, "ab"));
    // Padding may be absent: six characters carry 36 bits, enough for four bytes, and the last 4
    // bits are dropped.
    EXPECT_EQ(encoder.Decode("YWJjZA", kNDataEncodingBase64), NData(4, "abcd"));
    EXPECT_TRUE(encoder.Decode("", kNDataEncodingBase64).IsEmpty());
}

TEST(NDataEncoder, Hex)
{
    NDataEncoder encoder;
    // The size is passed separately because the first byte is zero and would end a C string.
    EXPECT_STREQ(encoder.Encode(NData(2, "\x00\xAB"), kNDataEncodingHex).GetUTF8(), "00AB");
    EXPECT_TRUE(encoder.Encode(NData(), kNDataEncodingHex).IsEmpty());

    EXPECT_EQ(encoder.Decode("00AB", kNDataEncodingHex), NData(2, "\x00\xAB"));
    EXPECT_EQ(encoder.Decode("00ab", kNDataEncodingHex), NData(2, "\x00\xAB"));
    // The unpaired fifth digit is dropped.
    EXPECT_EQ(encoder.Decode("00ABC", kNDataEncodingHex), NData(2, "\x00\xAB"));
    EXPECT_TRUE(encoder.Decode("A", kNDataEncodingHex).IsEmpty());
    // A pair with no leading hex digit reads 0; one digit reads alone.
    EXPECT_EQ(encoder.Decode("zzAz", kNDataEncodingHex), NData(2, "\x00\x0A"));

    // 256 bytes of the pattern hold each byte value once, so both digits of a pair take all 16
    // values.
    NData all = Pattern(256);
    EXPECT_EQ(encoder.Decode(encoder.Encode(all, kNDataEncodingHex), kNDataEncodingHex), all);
}

TEST(NDataEncoder, UnknownEncodingGivesEmptyResults)
{
    NDataEncoder encoder;
    EXPECT_TRUE(encoder.Encode(NData(3, "abc"), 2).IsEmpty());
    EXPECT_TRUE(encoder.Decode("YWJj", 2).IsEmpty());
}
