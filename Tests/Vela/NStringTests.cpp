/*
 * Checks how a string chooses its storage, converts between encodings, shares its text between
 * copies and behaves when input is empty or malformed. ASCII text is stored as UTF-8 and other
 * text as UTF-16, so size and storage have to be judged after conversion, not from the input
 * bytes. Raw bytes usually enter through Make and come back through GetUTF8, GetUTF16 or GetData,
 * with ToBytes making the result comparable. Later tests concentrate on boundaries: slices of long
 * text, the body's own small storage, and strings fed from their own bytes.
 */
#include "NString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <zlib.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// Passes an exact byte count, so the input needs no terminator and may contain zeros. A braced
// argument dies with the calling statement, so a string read later must own its text.
NString Make(const Bytes& bytes, NStringEncoding encoding)
{
    return NString(bytes.data(), NIndex(bytes.size()), encoding);
}

// Answers empty data before GetBytes is called, so no pointer arithmetic is done on data that may
// have no bytes.
Bytes ToBytes(const NData& data)
{
    return data.IsEmpty() ? Bytes() : Bytes(data.GetBytes(0), data.GetBytes(0) + data.GetSize());
}
} // namespace

TEST(NString, ConstructionAndStorage)
{
    // A null pointer gives an empty string even when the stated length is 5. A length of -1 means
    // the text is measured up to its terminator.
    EXPECT_TRUE(NString(nullptr, 5, kNStringEncodingUTF8).IsEmpty());
    EXPECT_TRUE(NString("", -1, kNStringEncodingUTF8).IsEmpty());

    // The mark FE FF is consumed and the three remaining units are ASCII, so eight input bytes
    // become three stored ones.
    NString abc = Make({0xFE, 0xFF, 0x00, 'a', 0x00, 'b', 0x00, 'c'}, kNStringEncodingUTF16BE);
    EXPECT_EQ(abc.GetStoredEncoding(), kNStringEncodingUTF8);
    EXPECT_EQ(abc.GetSize(), 3);
    EXPECT_STREQ(abc.GetUTF8(), "abc");

    // C3 A9 decodes to 0x03 * 64 + 0x29 = 0xE9, one character outside ASCII. It is therefore
    // stored as one UTF-16 unit, and index 1 reads the terminator.
    NString e = Make({0xC3, 0xA9}, kNStringEncodingUTF8);
    EXPECT_EQ(e.GetStoredEncoding(), kNStringEncodingUTF16);
    EXPECT_EQ(e.GetSize(), 1);
    EXPECT_EQ(std::string(e.GetUTF8()), "\xC3\xA9");
    EXPECT_EQ(e.GetUTF16()[0], u'\u00E9');
    EXPECT_EQ(e.GetUTF16()[1], 0);

    // 0x28 is not a continuation byte. The whole text is refused, not just the bad character.
    EXPECT_TRUE(Make({0xC3, 0x28}, kNStringEncodingUTF8).IsEmpty());

    // GetSize stops at the first zero and gives 2, yet GetData still returns all five bytes. Code
    // that copies a string must not take GetSize for the stored length.
    NString zero = Make({'a', 'b', 0, 'c', 'd'}, kNStringEncodingUTF8);
    EXPECT_EQ(zero.GetSize(), 2);
    EXPECT_EQ(ToBytes(zero.GetData(kNStringEncodingUTF8)), (Bytes{'a', 'b', 0, 'c', 'd'}));

    EXPECT_EQ(NString('x').GetSize(), 1);
    // A lone char above 0x7F names no character by itself, so the result is empty.
    EXPECT_TRUE(NString(char(0xE9)).IsEmpty());

    const char16_t wide[] = u"d\u00E9j\u00E0";
    NString deja(wide, -1, kNStringEncodingUTF16);
    EXPECT_EQ(deja.GetSize(), 4);
    EXPECT_EQ(std::string(deja.GetUTF8()), "d\xC3\xA9j\xC3\xA0");

    // Buffers are copied, not interned.
    char buffer[16];
    // One address carries two texts in turn. A lookup by address would give "first" for the second
    // string as well.
    strcpy(buffer, "first");
    NString first(buffer);
    strcpy(buffer, "second");
    NString second(buffer);
    const char* pointer = buffer;
    NString third(pointer);
    EXPECT_STREQ(first.GetUTF8(), "first");
    EXPECT_STREQ(second.GetUTF8(), "second");
    EXPECT_STREQ(third.GetUTF8(), "second");
}

namespace
{
// A string whose body holds no bytes at all, not even a terminator.
class BareString : public NString
{
public:
    explicit BareString(NStringEncoding encoding)
    {
        // The getters find no terminator to point at in this body, so they have to supply one
        // themselves for either encoding.
        NStringValue& body = GetMutable();
        body.encoding = encoding;
        body.data = NData();
        body.size = 0;
    }
};
} // namespace

TEST(NString, EmptyTextIsNeverNull)
{
    // Emptiness is reached by several routes, because SetData and ReplaceAll may leave a different
    // body behind than a constructor does.
    NString cleared("abc");
    cleared.SetData(NData(), kNStringEncodingUTF16);
    NString replaced("aaa");
    replaced.ReplaceAll("a", "");
    const NString empties[] = {NString(),
                               NString(""),
                               NString(nullptr, 0, kNStringEncodingUTF16),
                               cleared,
                               replaced,
                               BareString(kNStringEncodingUTF8),
                               BareString(kNStringEncodingUTF16)};
    for (const NString& text : empties)
    {
        ASSERT_NE(text.GetUTF8(), nullptr);
        EXPECT_STREQ(text.GetUTF8(), "");
        ASSERT_NE(text.GetUTF16(), nullptr);
        EXPECT_EQ(text.GetUTF16()[0], u'\0');
        // Starts at 1 so that a getter which forgets to write the size is caught.
        size_t size = 1;
        EXPECT_STREQ(text.GetUTF8(&size), "");
        EXPECT_EQ(size, 0u);
    }
}

TEST(NString, GetDataFlags)
{
    NString a("A");
    // The order is mark, text, terminator, each in the target encoding: FE FF, then 00 41, then 00
    // 00.
    EXPECT_EQ(
        ToBytes(a.GetData(kNStringEncodingUTF16BE, kNStringIncludeTerminator | kNStringIncludeByteOrderMark)),
        (Bytes{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}));
    // The UTF-32 mark takes four bytes. Its first two equal the UTF-16LE mark, so the full width
    // has to be written.
    EXPECT_EQ(ToBytes(a.GetData(kNStringEncodingUTF32LE, kNStringIncludeByteOrderMark)),
              (Bytes{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}));
    EXPECT_EQ(ToBytes(a.GetData(kNStringEncodingUTF8, kNStringIncludeTerminator)), (Bytes{0x41, 0x00}));
    // GetData yields nothing for these two single-byte encodings, even though "A" would fit in
    // them. Callers must be ready for empty data.
    EXPECT_TRUE(a.GetData(kNStringEncodingISOLatin1).IsEmpty());
    EXPECT_TRUE(a.GetData(kNStringEncodingASCII, kNStringIncludeTerminator).IsEmpty());

    NString e = Make({0xC3, 0xA9}, kNStringEncodingUTF8);
    EXPECT_EQ(ToBytes(e.GetData(kNStringEncodingUTF16LE)), (Bytes{0xE9, 0x00}));
    EXPECT_EQ(ToBytes(e.GetData(kNStringEncodingUTF8, kNStringIncludeByteOrderMark)),
              (Bytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}));
}

TEST(NString, SetDataFailureKeepsText)
{
    NString text("keep");
    NData bad(2, "\xC3\x28", true);
    // The new bytes must be checked before the old body is touched, or a failed call would lose
    // "keep". The unknown encoding 99 is reported with a different error from bad bytes.
    EXPECT_EQ(text.SetData(bad, kNStringEncodingUTF8), kNErrMalformed);
    EXPECT_STREQ(text.GetUTF8(), "keep");
    EXPECT_EQ(text.SetData(NData(1, "a", true), 99), kNErrParam);
    EXPECT_STREQ(text.GetUTF8(), "keep");
    EXPECT_EQ(text.SetData(NData(3, "new", true), kNStringEncodingUTF8), kNoErr);
    EXPECT_STREQ(text.GetUTF8(), "new");
}

TEST(NString, LiteralsAreInterned)
{
    // Both strings come from the same literal at the same address, which lets the second call find
    // the first one's body.
    auto make = [] { return NString("interned literal"); };
    NString a = make();
    NString b = make();
    EXPECT_EQ(a.GetUTF8(), b.GetUTF8());
    EXPECT_EQ(a.GetShareCount(), b.GetShareCount());
    // a and b account for two shares. A third means another holder keeps the body alive.
    EXPECT_GE(a.GetShareCount(), 3);
    EXPECT_EQ(a.GetHash(), adler32(0, reinterpret_cast<const Bytef*>("interned literal"), 16));
}

TEST(NString, HashDoesNotDependOnInputEncoding)
{
    // The checksum starts from 0, not zlib's customary 1. For "abc" the low sum is 97 + 98 + 99 =
    // 294 and the high sum 97 + 195 + 294 = 586, giving 0x024A0126. With no bytes it stays 0, as
    // the empty string expects.
    uLong expected = adler32(0, reinterpret_cast<const Bytef*>("abc"), 3);
    EXPECT_EQ(NString("abc").GetHash(), expected);
    EXPECT_EQ(Make({'a', 0, 'b', 0, 'c', 0}, kNStringEncodingUTF16).GetHash(), expected);
    EXPECT_EQ(NString().GetHash(), 0u);

    // Both end up as the same stored text, so equal strings hash equally whichever encoding they
    // came from.
    NString e8 = Make({0xC3, 0xA9}, kNStringEncodingUTF8);
    NString e16 = Make({0xE9, 0x00}, kNStringEncodingUTF16);
    EXPECT_EQ(e8.GetHash(), e16.GetHash());
    EXPECT_EQ(e8, e16);
}

TEST(NString, CompareIsCodePointOrder)
{
    EXPECT_LT(NString("abc"), NString("abd"));
    EXPECT_LT(NString("ab"), NString("abc"));
    EXPECT_EQ(NString("same").Compare(NString("same", -1, kNStringEncodingUTF8)), 0);
    NString e = Make({0xC3, 0xA9}, kNStringEncodingUTF8);
    // The operands are stored in different encodings, so raw bytes cannot be compared. 0x7A is
    // below 0xE9, whereas a dictionary order would put the accented letter before "z".
    EXPECT_LT(NString("z"), e);
    EXPECT_GT(e, NString("e"));
    EXPECT_NE(NString("a"), NString("b"));
}

TEST(NString, CopiesShareBodyAndConvertedFormIsPerBody)
{
    NString e = Make({0xC3, 0xA9, 'x'}, kNStringEncodingUTF8);
    NString copy = e;
    // Equal pointers, not just equal text, show that the copy uses the same body.
    EXPECT_EQ(copy.GetUTF16(), e.GetUTF16());

    // Many threads reading the UTF-8 form of one shared string agree.
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes its own slot, so the vector needs no
    // lock.
    std::vector<const char*> seen(8);
    for (size_t n = 0; n < seen.size(); n++)
        threads.emplace_back(
            [&, n]
            {
                // Copying while other threads convert puts the share count and the creation of the
                // UTF-8 form under load together.
                NString local = e;
                seen[n] = e.GetUTF8();
                EXPECT_STREQ(local.GetUTF8(), "\xC3\xA9x");
            });
    for (auto& t : threads)
        t.join();
    for (const char* p : seen)
        EXPECT_EQ(p, seen[0]);

    // e must let go of the shared body before changing, or copy would turn into "y" too.
    EXPECT_EQ(e.SetData(NData(1, "y", true), kNStringEncodingUTF8), kNoErr);
    EXPECT_STREQ(e.GetUTF8(), "y");
    EXPECT_EQ(std::string(copy.GetUTF8()), "\xC3\xA9x");
}

// Long UTF-8 input is scanned and copied in slices: the storage and the
// character count must not depend on where in the text a zero byte or the
// first non-ASCII character lies.
TEST(NString, LongTextStorage)
{
    // The positions lie at the ends of 16, 128 and 16384 bytes, just past the last of these, and
    // at both ends of the text.
    const size_t size = 40000;
    for (size_t at :
         {size_t(0), size_t(15), size_t(127), size_t(16383), size_t(16384), size_t(30000), size - 1})
    {
        std::string text(size, 'x');
        text[at] = 0;
        NString zero(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        EXPECT_EQ(zero.GetStoredEncoding(), kNStringEncodingUTF8) << at;
        EXPECT_EQ(zero.GetSize(), NIndex(at)) << at; // characters before the first zero
        // With the zero at 39999 the stored size is 39999. At any other position all 40000 bytes
        // stay, although GetSize stops earlier.
        EXPECT_EQ(zero.GetStoredSize(), NIndex(at == size - 1 ? size - 1 : size))
            << at; // a final zero is dropped

        // Two bytes replace one, so the input has 40001 bytes but still 40000 characters.
        text.replace(at, 1, "\xC3\xA9");
        NString accented(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        EXPECT_EQ(accented.GetStoredEncoding(), kNStringEncodingUTF16) << at;
        EXPECT_EQ(accented.GetSize(), NIndex(size)) << at;
        EXPECT_EQ(std::string(accented.GetUTF8()), text) << at;
    }
    // Short texts end in partial blocks of the scan.
    for (size_t length = 1; length <= 150; length++)
        for (size_t at = 0; at < length; at++)
        {
            // Every length up to 150 is paired with every position, 11325 cases in all. ASSERT
            // stops at the first failure instead of reporting thousands.
            std::string text(length, 'x');
            text[at] = 0;
            NString zero(text.data(), NIndex(length), kNStringEncodingUTF8);
            ASSERT_EQ(zero.GetSize(), NIndex(at)) << length << " " << at;
            text[at] = char(0x80 | 0x40); // a lead byte without its continuation does not convert
            ASSERT_TRUE(NString(text.data(), NIndex(length), kNStringEncodingUTF8).IsEmpty())
                << length << " " << at;
        }
    std::string ascii(size, 'q');
    NString plain(ascii.data(), NIndex(ascii.size()), kNStringEncodingUTF8);
    EXPECT_EQ(plain.GetSize(), NIndex(size));
    EXPECT_EQ(std::string(plain.GetUTF8()), ascii);
}

// Bytes that look like a byte-order mark are characters in a single-byte set:
// the text is not ASCII and every operation sees them. In UTF-8, UTF-16 and
// UTF-32 the mark still goes.
TEST(NString, ByteOrderMarksMeanNothingInSingleByteSets)
{
    for (NStringEncoding encoding : {kNStringEncodingISOLatin1, kNStringEncodingWindowsLatin1})
    {
        for (const Bytes& bytes : {Bytes{0xFF, 0xFE, 'a', 'b'}, Bytes{0xFE, 0xFF, 'a', 'b'}})
        {
            SCOPED_TRACE(testing::Message() << int(encoding) << " " << int(bytes[0]));
            // The static query must agree with what construction then does, so both are checked on
            // the same bytes.
            EXPECT_EQ(NString::GetStorageEncoding(bytes.data(), NIndex(bytes.size()), encoding),
                      kNStringEncodingUTF16);
            NString text = Make(bytes, encoding);
            EXPECT_EQ(text.GetStoredEncoding(), kNStringEncodingUTF16);
            EXPECT_EQ(text.GetSize(), 4);
            // 0xFF is U+00FF, or C3 BF in UTF-8, and 0xFE is U+00FE, or C3 BE. The expected text
            // follows the input order.
            const char* marks = bytes[0] == 0xFF ? "\xC3\xBF\xC3\xBE" : "\xC3\xBE\xC3\xBF";
            EXPECT_EQ(std::string(text.GetUTF8()), std::string(marks) + "ab");
            EXPECT_EQ(std::string(text.GetLeft(2).GetUTF8()), marks);
            // Skips four bytes because the two leading characters take two bytes each in UTF-8, in
            // upper case as well.
            EXPECT_EQ(std::string(text.GetUpper().GetUTF8()).substr(4), "AB");
            EXPECT_NE(text, NString("ab"));
            NString removed = text;
            removed.Remove(NRange(0, 1));
            EXPECT_EQ(removed.GetSize(), 3);
        }
    }
    EXPECT_EQ(NString::GetStorageEncoding(Bytes{0xFF, 0xFE}.data(), 2, kNStringEncodingASCII),
              kNStringEncodingUTF16);

    const Bytes utf8 = {0xEF, 0xBB, 0xBF, 'a', 'b'};
    EXPECT_EQ(NString::GetStorageEncoding(utf8.data(), 5, kNStringEncodingUTF8), kNStringEncodingUTF8);
    EXPECT_EQ(Make(utf8, kNStringEncodingUTF8), NString("ab"));
    // A UTF-16 mark before UTF-8 is not UTF-8: the text is invalid, not "ab".
    EXPECT_TRUE(Make({0xFF, 0xFE, 'a', 'b'}, kNStringEncodingUTF8).IsEmpty());
    const Bytes utf16 = {0xFF, 0xFE, 'a', 0, 'b', 0};
    // Once the mark is gone, only ASCII is left, so the storage is UTF-8 despite the UTF-16 input.
    EXPECT_EQ(NString::GetStorageEncoding(utf16.data(), 6, kNStringEncodingUTF16LE), kNStringEncodingUTF8);
    EXPECT_EQ(Make(utf16, kNStringEncodingUTF16LE), NString("ab"));
    const Bytes utf32 = {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'};
    EXPECT_EQ(Make(utf32, kNStringEncodingUTF32BE), NString("a"));
}

TEST(NString, ShortTextKeptInTheBodyNeverOutlivesIt)
{
    // Lengths on both sides of the body's own storage.
    for (size_t length : {size_t(1), NStringValue::kInlineBytes - 2, NStringValue::kInlineBytes - 1,
                          NStringValue::kInlineBytes, NStringValue::kInlineBytes + 1})
    {
        const std::string text(length, 'q');
        // Declared outside the inner block so that both outlive the strings they are taken from.
        NData data;
        NUnicodeParser parser;
        {
            NString s(text.c_str());
            EXPECT_EQ(s.GetSize(), NIndex(length));
            NString shared = s;          // shares the body
            shared.Append(NString("!")); // copies it, then grows
            EXPECT_EQ(std::string(s.GetUTF8()), text);
            EXPECT_EQ(std::string(shared.GetUTF8()), text + "!");
            // The source is also the target here, so its bytes must stay readable while the body
            // grows.
            s.Append(s); // appends to itself
            EXPECT_EQ(std::string(s.GetUTF8()), text + text);
            NString again(text.c_str());
            // The terminator is requested so that the bytes can be read as a C string later, which
            // makes the size length + 1.
            data = again.GetData(kNStringEncodingUTF8, kNStringIncludeTerminator);
            parser = again.GetParser();
            // Bytes of the string itself given back to it.
            again.SetData(NData(again.GetStoredSize(), again.GetStoredBytes(), false), kNStringEncodingUTF8);
            EXPECT_EQ(std::string(again.GetUTF8()), text);
        }
        // The data and the parser hold the text after every string is gone.
        ASSERT_EQ(data.GetSize(), NIndex(length + 1));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBytes(0))), text);
        ASSERT_EQ(parser.GetSize(), NIndex(length));
        EXPECT_EQ(parser.GetCharacter(NIndex(length) - 1), UTF32Char('q'));
    }
}

TEST(NString, TextMovesBetweenTheBodyAndSharedDataIntact)
{
    // From long to short and back, each time from the string's own bytes,
    // with copies taken on the way that must keep their text.
    std::string text;
    // A running alphabet shows a shifted or overlapping copy, which a single repeated letter would
    // hide.
    for (size_t n = 0; n < 3 * NStringValue::kInlineBytes; n++)
        text += char('a' + n % 26);
    const size_t lengths[] = {
        text.size(), 5, NStringValue::kInlineBytes - 1, NStringValue::kInlineBytes, 0, text.size() - 1, 1};
    NString s(text.c_str());
    std::vector<std::pair<NString, std::string>> copies;
    for (size_t length : lengths)
    {
        SCOPED_TRACE(length);
        const std::string expected = text.substr(0, length);
        // A prefix can be taken from the string's own bytes only if that many are stored. After
        // length 0 the next step needs text.size() - 1 bytes, so it builds a new string instead.
        if (length <= size_t(s.GetStoredSize()))
            s.SetData(NData(NIndex(length), s.GetStoredBytes(), false), kNStringEncodingUTF8);
        else
            s = NString(expected.c_str());
        EXPECT_EQ(std::string(s.GetUTF8()), expected);
        EXPECT_EQ(s.GetSize(), NIndex(length));
        EXPECT_EQ(s, NString(expected.c_str()));
        EXPECT_EQ(s.GetHash(), NString(expected.c_str()).GetHash());
        copies.emplace_back(s, expected);
    }
    // The last copy still shares its text with s, so this append must leave that copy alone.
    s.Append(NString("!"));
    for (const auto& [copy, expected] : copies)
        EXPECT_EQ(std::string(copy.GetUTF8()), expected);
}
