// Character-indexed access to text data in any NStringEncoding: splits the
// data into characters once and maps character indices and ranges to bytes.
#pragma once

#include "NData.h"
#include "NRange.h"
#include "NStringEncoding.h"
#include "NUTFConverters.h"

#include <vector>

class NUnicodeParser
{
public:
    NUnicodeParser() = default;
    virtual ~NUnicodeParser() = default;

    // Stores the data (a byte-order mark included) and splits it into
    // characters, up to the end of the data or the first zero character.
    void SetData(const NData& data, NStringEncoding encoding);

    const NData& GetData() const { return mData; }
    NStringEncoding GetEncoding() const { return mEncoding; }

    NIndex GetSize() const { return mSize; }

    // The code point of a character, mapped to lower case when asked.
    UTF32Char GetCharacter(NIndex index, bool toLower = false) const;

    // The bytes of one character.
    NRange GetRange(NIndex index) const;

    // The bytes from the first byte of the range's first character to the
    // last byte of its last character.
    NRange GetByteRange(const NRange& range) const;

    // Classification: true only for code points 0 to 127, as the POSIX locale
    // classifies them.
    static bool IsSpace(UTF32Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsPunct(UTF32Char c)
    {
        return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
               (c >= '{' && c <= '~');
    }
    static bool IsAlpha(UTF32Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(UTF32Char c) { return c >= '0' && c <= '9'; }

    // Case mapping of A to Z and a to z only.
    static UTF32Char ToLower(UTF32Char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
    static UTF32Char ToUpper(UTF32Char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

    // The encoding named by a leading byte-order mark and the mark's bytes, or
    // kNStringEncodingInvalid and kNRangeNone.
    static NStringEncoding GetByteOrderMark(const NData& data, NRange* range = nullptr);
    static NStringEncoding GetByteOrderMark(const uint8_t* bytes, NIndex size, NRange* range = nullptr);

    // Inserts the mark of the encoding at the start (nothing for 8 to 11).
    static void AddByteOrderMark(NData& data, NStringEncoding encoding);

    // Removes the mark that GetByteOrderMark finds.
    static void RemoveByteOrderMark(NData& data);

    // The encoding family (3 and 4 give 2, 6 and 7 give 5, others themselves)
    // and whether an encoding is in native order (false only for 3 and 6).
    static NStringEncoding GetNativeEncoding(NStringEncoding encoding);
    static bool IsNativeEncoding(NStringEncoding encoding);

private:
    NData mData;
    NStringEncoding mEncoding = kNStringEncodingUTF8;
    NIndex mSize = 0;

    // Pure ASCII UTF-8 text has one byte a character starting at mOffset, and
    // keeps no table; every other text keeps one range per character.
    bool mOneBytePerCharacter = true;
    NIndex mOffset = 0;
    std::vector<NRange> mCharacters;
};
