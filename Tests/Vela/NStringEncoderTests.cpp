/*
 * Runs byte sequences through the encoder and the lower-level UTF converters and compares status,
 * bytes and lengths with known results. Most cases wrap source bytes in an NData, convert into a
 * second NData and turn that back into a byte vector. A table covers malformed, truncated and
 * unmappable input, a round trip covers the Unicode scalar values from 1 up, and text fixtures
 * under TW_FIXTURES supply the expected eight-bit mappings. The last test calls the converters
 * directly, where the source and target pointers advance as text is consumed.
 */
#include "NStringEncoder.h"
#include "NUTFConverters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

NData ToData(const Bytes& bytes) { return NData(NIndex(bytes.size()), bytes.data(), true); }

// Empty data is answered first, so GetBytes is never asked for the address of a byte that does not
// exist.
Bytes ToBytes(const NData& data)
{
    return data.IsEmpty() ? Bytes() : Bytes(data.GetBytes(0), data.GetBytes(0) + data.GetSize());
}

// One row of the conversion table. The expected bytes are compared only when the status is kNoErr,
// so failing rows leave them empty.
struct ConvertCase
{
    const char* name;
    Bytes source;
    NStringEncoding from;
    NStringEncoding to;
    NStatus status;
    Bytes expected;
};
} // namespace

TEST(NStringEncoder, ConvertTable)
{
    // UTF-16 results are listed byte by byte, low byte first unless the encoding is the BE one.
    // For the astral rows F0 9F 98 80 is U+1F600; less 0x10000 that is 0xF600, whose top ten bits
    // 0x3D give D83D and whose low ten bits 0x200 give DE00, hence 3D D8 00 DE. A leading byte
    // order mark is consumed and does not reach the output. U+110000 fails on the way to UTF-8 but
    // becomes U+FFFD on the way to UTF-16.
    const ConvertCase cases[] = {
        {"malformed", {0xC3, 0x28}, kNStringEncodingUTF8, kNStringEncodingUTF16, kNErrMalformed, {}},
        {"truncated", {0xE2, 0x82}, kNStringEncodingUTF8, kNStringEncodingUTF16, kNErrExhaustedSrc, {}},
        {"astral",
         {0xF0, 0x9F, 0x98, 0x80},
         kNStringEncodingUTF8,
         kNStringEncodingUTF16,
         kNoErr,
         {0x3D, 0xD8, 0x00, 0xDE}},
        {"astral BE",
         {0xF0, 0x9F, 0x98, 0x80},
         kNStringEncodingUTF8,
         kNStringEncodingUTF16BE,
         kNoErr,
         {0xD8, 0x3D, 0xDE, 0x00}},
        {"high surrogate last",
         {0x3D, 0xD8},
         kNStringEncodingUTF16,
         kNStringEncodingUTF8,
         kNErrExhaustedSrc,
         {}},
        // A lone surrogate never becomes ill-formed UTF-8: it is replaced.
        {"lone surrogate",
         {0x3D, 0xD8, 0x41, 0x00},
         kNStringEncodingUTF16,
         kNStringEncodingUTF8,
         kNoErr,
         {0xEF, 0xBF, 0xBD, 0x41}},
        {"lone low surrogate",
         {0x00, 0xDC},
         kNStringEncodingUTF16,
         kNStringEncodingUTF8,
         kNoErr,
         {0xEF, 0xBF, 0xBD}},
        {"cp1252 euro",
         {0x80},
         kNStringEncodingWindowsLatin1,
         kNStringEncodingUTF8,
         kNoErr,
         {0xE2, 0x82, 0xAC}},
        {"cp1252 unmapped", {0x81}, kNStringEncodingWindowsLatin1, kNStringEncodingUTF8, kNoErr, {'?'}},
        {"ascii high", {0xE9}, kNStringEncodingASCII, kNStringEncodingUTF8, kNoErr, {'?'}},
        {"ascii zero", {'a', 0x00}, kNStringEncodingASCII, kNStringEncodingUTF8, kNoErr, {'a', '?'}},
        // Latin-1 keeps its control characters, so line structure survives.
        {"latin1 line feed",
         {'a', 0x0A, 0x09, 0x0D},
         kNStringEncodingISOLatin1,
         kNStringEncodingUTF8,
         kNoErr,
         {'a', 0x0A, 0x09, 0x0D}},
        {"latin1 e acute", {0xE9}, kNStringEncodingISOLatin1, kNStringEncodingUTF16, kNoErr, {0xE9, 0x00}},
        {"mac roman euro",
         {0xDB, 0xF0},
         kNStringEncodingMacRoman,
         kNStringEncodingUTF16,
         kNoErr,
         {0xAC, 0x20, 0xFF, 0xF8}},
        {"to latin1", {'a'}, kNStringEncodingUTF8, kNStringEncodingISOLatin1, kNErrParam, {}},
        {"unknown source", {'a'}, 42, kNStringEncodingUTF8, kNErrParam, {}},
        {"utf16be mark",
         {0xFE, 0xFF, 0x00, 0x41},
         kNStringEncodingUTF16BE,
         kNStringEncodingUTF8,
         kNoErr,
         {0x41}},
        {"utf32le mark",
         {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00},
         kNStringEncodingUTF32LE,
         kNStringEncodingUTF16,
         kNoErr,
         {0x41, 0x00}},
        {"mark beats source encoding",
         {0xEF, 0xBB, 0xBF, 'x'},
         kNStringEncodingUTF8,
         kNStringEncodingUTF32BE,
         kNoErr,
         {0, 0, 0, 'x'}},
        {"terminator dropped",
         {'h', 'i', 0x00},
         kNStringEncodingUTF8,
         kNStringEncodingUTF16,
         kNoErr,
         {'h', 0, 'i', 0}},
        {"utf32 above range",
         {0x00, 0x00, 0x11, 0x00},
         kNStringEncodingUTF32,
         kNStringEncodingUTF8,
         kNErrMalformed,
         {}},
        {"utf32 to utf16 above range",
         {0x00, 0x00, 0x11, 0x00},
         kNStringEncodingUTF32,
         kNStringEncodingUTF16,
         kNoErr,
         {0xFD, 0xFF}},
        {"overlong", {0xC0, 0xAF}, kNStringEncodingUTF8, kNStringEncodingUTF16, kNErrMalformed, {}},
        {"five bytes",
         {0xF8, 0x88, 0x80, 0x80, 0x80},
         kNStringEncodingUTF8,
         kNStringEncodingUTF16,
         kNErrMalformed,
         {}},
    };
    NStringEncoder encoder;
    for (const auto& c : cases)
    {
        // A fresh destination for each row keeps bytes of an earlier conversion from passing as
        // the result of this one.
        NData destination;
        NStatus status = encoder.Convert(ToData(c.source), destination, c.from, c.to);
        EXPECT_EQ(status, c.status) << c.name;
        if (status == kNoErr)
        {
            EXPECT_EQ(ToBytes(destination), c.expected) << c.name;
        }
    }
}

TEST(NStringEncoder, UnsupportedDestinationIsUntouched)
{
    NStringEncoder encoder;
    // The destination starts out filled, so clearing it before the encoding check would show up as
    // a difference.
    Bytes keep = {1, 2, 3};
    NData destination = ToData(keep);
    EXPECT_EQ(encoder.Convert(ToData({'a'}), destination, kNStringEncodingUTF8, kNStringEncodingMacRoman),
              kNErrParam);
    EXPECT_EQ(ToBytes(destination), keep);
}

TEST(NStringEncoder, RoundTripsEveryScalarValue)
{
    std::vector<UTF32Char> all;
    // Zero is left out, and the surrogates D800 to DFFF are skipped because they are not scalar
    // values. That leaves 0x10FFFF - 0x800 = 1112063 characters. U+FEFF is among them, but in the
    // middle of the text, where it must survive as a character and not be dropped as a mark.
    for (UTF32Char c = 1; c <= 0x10FFFF; c++)
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(c);
    NData utf32(NIndex(all.size() * 4), all.data(), true);

    NStringEncoder encoder;
    for (NStringEncoding via :
         {kNStringEncodingUTF8, kNStringEncodingUTF16, kNStringEncodingUTF16BE, kNStringEncodingUTF32BE})
    {
        NData middle, back;
        ASSERT_EQ(encoder.Convert(utf32, middle, kNStringEncodingUTF32, via), kNoErr) << via;
        ASSERT_EQ(encoder.Convert(middle, back, via, kNStringEncodingUTF32), kNoErr) << via;
        // The sizes must agree before memcmp runs, since it reads the full length of utf32 from
        // both buffers.
        ASSERT_EQ(back.GetSize(), utf32.GetSize()) << via;
        EXPECT_EQ(memcmp(back.GetBytes(0), utf32.GetBytes(0), size_t(utf32.GetSize())), 0) << via;
    }
}

TEST(NStringEncoder, EightBitTablesMatchPythonCodecs)
{
    struct
    {
        const char* file;
        NStringEncoding encoding;
    } sets[] = {{"MacRoman.txt", kNStringEncodingMacRoman},
                {"Windows1252.txt", kNStringEncodingWindowsLatin1},
                {"Latin1.txt", kNStringEncodingISOLatin1}};
    NStringEncoder encoder;
    for (const auto& set : sets)
    {
        std::ifstream in(std::string(TW_FIXTURES) + "/Encodings/" + set.file);
        // A fixture that cannot be opened has to stop the test here, or the loop would read
        // nothing.
        ASSERT_TRUE(in) << set.file;
        std::string line;
        int checked = 0;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            // Each data line holds a byte and its code point in hexadecimal. When the second
            // number is absent, code stays 0, which marks the byte as undefined in that set.
            unsigned byte = 0, code = 0;
            std::istringstream(line) >> std::hex >> byte >> code;
            if (byte == 0)
                continue;
            // A byte the set leaves undefined reads as "?".
            UTF32Char expected = code == 0 ? '?' : code;
            uint8_t b = uint8_t(byte);
            NData source(1, &b, true), destination;
            ASSERT_EQ(encoder.Convert(source, destination, set.encoding, kNStringEncodingUTF32), kNoErr);
            UTF32Char got = 0;
            // The result is a single UTF-32 unit in native byte order; copying it out avoids
            // assuming that the buffer is aligned for UTF32Char.
            memcpy(&got, destination.GetBytes(0), 4);
            EXPECT_EQ(got, expected) << set.file << " byte " << byte;
            checked++;
        }
        // Bytes 1 to 255 must each have a line, so a shortened fixture fails instead of quietly
        // testing less.
        EXPECT_EQ(checked, 255) << set.file;
    }
}

TEST(NStringEncoder, TerminatorsAndLengths)
{
    // In UTF-16 these two bytes are the one unit 0x0061, not a terminated text, so two zero bytes
    // are added. The second call finds a zero unit at the end and adds nothing. Read as UTF-32,
    // the four bytes 61 00 00 00 are the character "a", so there is no terminator to remove; as
    // UTF-16 the last unit goes.
    NData data = ToData({'a', 0});
    NStringEncoder::AddTerminator(data, kNStringEncodingUTF16);
    EXPECT_EQ(ToBytes(data), (Bytes{'a', 0, 0, 0}));
    NStringEncoder::AddTerminator(data, kNStringEncodingUTF16);
    EXPECT_EQ(data.GetSize(), 4);
    NStringEncoder::RemoveTerminator(data, kNStringEncodingUTF32);
    EXPECT_EQ(data.GetSize(), 4);
    NStringEncoder::RemoveTerminator(data, kNStringEncodingUTF16);
    EXPECT_EQ(ToBytes(data), (Bytes{'a', 0}));

    // For Mac Roman no terminator is added, and the size stays 1.
    NData eight = ToData({'a'});
    NStringEncoder::AddTerminator(eight, kNStringEncodingMacRoman);
    EXPECT_EQ(eight.GetSize(), 1);

    // Lengths are in bytes and leave out the terminator: three UTF-16 units give 6 and two UTF-32
    // units give 8.
    const char16_t text16[] = u"abc";
    EXPECT_EQ(NStringEncoder::GetTextLength(text16, kNStringEncodingUTF16BE), 6);
    const char32_t text32[] = U"ab";
    EXPECT_EQ(NStringEncoder::GetTextLength(text32, kNStringEncodingUTF32), 8);
    EXPECT_EQ(NStringEncoder::GetTextLength("abcd", kNStringEncodingISOLatin1), 4);

    // Text without a mark is reported as UTF-8, while a leading FE FF selects big-endian UTF-16.
    EXPECT_EQ(NStringEncoder::GetEncoding(ToData({'a', 'b'})), kNStringEncodingUTF8);
    EXPECT_EQ(NStringEncoder::GetEncoding(ToData({0xFE, 0xFF, 0, 'a'})), kNStringEncodingUTF16BE);

    const uint8_t e[] = {0xE9};
    EXPECT_EQ(NStringEncoder::GetCodePoint(kNStringEncodingISOLatin1, 1, e), 0xE9u);
    const uint8_t be[] = {0x00, 0x41};
    EXPECT_EQ(NStringEncoder::GetCodePoint(kNStringEncodingUTF16BE, 2, be), 0x41u);
}

TEST(NUTFConverters, StrictModeAndLegality)
{
    // D83D is a high surrogate and 0041 is no low surrogate. Strict mode reports this as an error,
    // where the encoder table above expects a replacement character.
    const UTF16Char lone[] = {0xD83D, 0x0041};
    const UTF16Char* s = lone;
    UTF8Char out[8];
    UTF8Char* t = out;
    EXPECT_EQ(ConvertUTF16toUTF8(s, lone + 2, t, out + 8, kNUTFStrict), kNUTFSourceIllegal);

    // A target that cannot take the next character stops before it.
    const UTF8Char euro[] = {'a', 0xE2, 0x82, 0xAC};
    const UTF8Char* e = euro;
    UTF32Char one[1];
    UTF32Char* o = one;
    EXPECT_EQ(ConvertUTF8toUTF32(e, euro + 4, o, one + 1, kNUTFStrict), kNUTFTargetExhausted);
    // The converter moves both pointers: "a" has filled the single slot, and e rests on the first
    // byte of the euro sign, so a caller could resume there with a new target.
    EXPECT_EQ(e, euro + 1);
    EXPECT_EQ(o, one + 1);

    // ED A0 BD has the shape of a three-byte sequence but decodes to the surrogate D83D, so it is
    // illegal. The last check passes just two of the three euro bytes.
    const UTF8Char surrogate[] = {0xED, 0xA0, 0xBD};
    EXPECT_FALSE(IsLegalUTF8Sequence(surrogate, surrogate + 3));
    EXPECT_TRUE(IsLegalUTF8Sequence(euro + 1, euro + 4));
    EXPECT_FALSE(IsLegalUTF8Sequence(euro + 1, euro + 3));
}
