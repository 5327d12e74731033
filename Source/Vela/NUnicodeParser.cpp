/*
 * Splits text data into characters once, in SetData, and answers later queries by index from the
 * result. ASCII text in UTF-8 keeps only a start offset and a count, while other text gets a table
 * with one byte range per character; GetCharacter and GetRange choose between the two by
 * mOneBytePerCharacter. Stored ranges count from the start of the data, a byte-order mark
 * included. The static methods detect, add and remove such marks and need no parsed state.
 */
#include "NUnicodeParser.h"

#include "NStringEncoder.h"

#include <cstring>

void NUnicodeParser::SetData(const NData& data, NStringEncoding encoding)
{
    mData = data;
    mEncoding = encoding;
    // Everything from an earlier call is reset first, because the early returns below leave the
    // table and the size as they stand here.
    mCharacters.clear();
    mSize = 0;
    mOffset = 0;
    mOneBytePerCharacter = false;

    NIndex size = data.GetSize();
    const uint8_t* bytes = data.GetBytes(0);
    if (bytes == nullptr)
    {
        mOneBytePerCharacter = true;
        return;
    }

    // A mark of any encoding is skipped, but it only moves the start: the encoding argument alone
    // decides how the bytes are split.
    NRange mark;
    if (GetByteOrderMark(bytes, size, &mark) != kNStringEncodingInvalid)
        mOffset = mark.GetNext();

    const uint8_t* p = bytes + mOffset;
    const uint8_t* end = bytes + size;

    switch (encoding)
    {
    case kNStringEncodingUTF8:
    {
        // Fast path: text that is ASCII up to its end or its first zero byte.
        const uint8_t* zero = static_cast<const uint8_t*>(memchr(p, 0, size_t(end - p)));
        const uint8_t* stop = zero != nullptr ? zero : end;
        const uint8_t* q = p;
        while (q < stop && *q < 0x80)
            q++;
        // Only ASCII was met, so character n is the byte at mOffset + n and no table is needed.
        // The bytes 61 62 00 63 give a size of 2.
        if (q == stop)
        {
            mOneBytePerCharacter = true;
            mSize = NIndex(stop - p);
            return;
        }

        // The byte count is an upper limit for the number of characters, so the table does not
        // grow while it is filled.
        mCharacters.reserve(size_t(stop - p));
        while (p < end && *p != 0)
        {
            // The lead byte alone gives the length; the bytes after it are not examined. 61 C3 A9
            // becomes the ranges (0, 1) and (1, 2).
            uint8_t lead = *p;
            NIndex length = 1;
            if (lead >= 0xFC)
                length = 6;
            else if (lead >= 0xF8)
                length = 5;
            else if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            // A sequence cut by the end of the data ends there.
            if (length > end - p)
                length = NIndex(end - p);
            mCharacters.emplace_back(NIndex(p - bytes), length);
            p += length;
        }
        break;
    }

    case kNStringEncodingUTF16:
    case kNStringEncodingUTF16BE:
    case kNStringEncodingUTF16LE:
    {
        bool swap = encoding == kNStringEncodingUTF16BE;
        mCharacters.reserve(size_t(end - p) / 2);
        // A single byte left over at the end forms no character.
        while (end - p >= 2)
        {
            uint16_t unit;
            memcpy(&unit, p, 2);
            if (swap)
                unit = __builtin_bswap16(unit);
            if (unit == 0)
                break;
            // A high surrogate takes the following unit with it, so D83D DE00 is one character of
            // 4 bytes. When only its own 2 bytes remain, the range is cut to those.
            NIndex length = (unit >= 0xD800 && unit <= 0xDBFF) ? 4 : 2;
            if (length > end - p)
                length = NIndex(end - p);
            mCharacters.emplace_back(NIndex(p - bytes), length);
            p += length;
        }
        break;
    }

    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32BE:
    case kNStringEncodingUTF32LE:
    {
        mCharacters.reserve(size_t(end - p) / 4);
        while (end - p >= 4)
        {
            uint32_t unit;
            memcpy(&unit, p, 4);
            // Zero reads the same in either byte order, so this test needs no swap.
            if (unit == 0)
                break;
            mCharacters.emplace_back(NIndex(p - bytes), 4);
            p += 4;
        }
        break;
    }

    default:
        break;
    }
    // The fast path has already returned with its own size. An encoding without a case above
    // leaves the table empty and gives size 0.
    mSize = NIndex(mCharacters.size());
}

UTF32Char NUnicodeParser::GetCharacter(NIndex index, bool toLower) const
{
    // Zero is also the answer for an index out of range; it cannot be a character of the text,
    // since splitting stops at the first zero.
    if (index < 0 || index >= mSize)
        return 0;
    UTF32Char c;
    if (mOneBytePerCharacter)
        c = *mData.GetBytes(mOffset + index);
    else
    {
        // Table ranges already include the offset of the mark, so mOffset must not be added here
        // as it is above.
        const NRange& range = mCharacters[size_t(index)];
        c = NStringEncoder::GetCodePoint(mEncoding, range.GetSize(), mData.GetBytes(range.GetLocation()));
    }
    return toLower ? ToLower(c) : c;
}

NRange NUnicodeParser::GetRange(NIndex index) const
{
    if (index < 0 || index >= mSize)
        return kNRangeNone;
    if (mOneBytePerCharacter)
        return NRange(mOffset + index, 1);
    return mCharacters[size_t(index)];
}

NRange NUnicodeParser::GetByteRange(const NRange& range) const
{
    NRange characters = range.GetNormalized(mSize);
    if (characters == kNRangeNone)
        return kNRangeNone;
    if (characters.IsEmpty())
        return NRange(GetRange(characters.GetLocation()).GetLocation(), 0);
    // The span runs from the start of the first character to the end of the last. For 61 C3 A9,
    // characters 0 and 1 give location 0 and size 2 + 1 = 3.
    NRange first = GetRange(characters.GetLocation());
    NRange last = GetRange(characters.GetLast());
    return NRange(first.GetLocation(), last.GetNext() - first.GetLocation());
}

NStringEncoding NUnicodeParser::GetByteOrderMark(const NData& data, NRange* range)
{
    return GetByteOrderMark(data.GetBytes(0), data.GetSize(), range);
}

NStringEncoding NUnicodeParser::GetByteOrderMark(const uint8_t* p, NIndex size, NRange* range)
{
    NStringEncoding encoding = kNStringEncodingInvalid;
    NIndex length = 0;
    if (p != nullptr)
    {
        // Each test checks the size before it reads the bytes. The four-byte mark FF FE 00 00 must
        // be tried before FF FE, which is its beginning; otherwise UTF-32 little-endian data would
        // be reported as UTF-16.
        if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
            encoding = kNStringEncodingUTF8, length = 3;
        else if (size >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0x00 && p[3] == 0x00)
            encoding = kNStringEncodingUTF32LE, length = 4;
        else if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF)
            encoding = kNStringEncodingUTF16BE, length = 2;
        else if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE)
            encoding = kNStringEncodingUTF16LE, length = 2;
        else if (size >= 4 && p[0] == 0x00 && p[1] == 0x00 && p[2] == 0xFE && p[3] == 0xFF)
            encoding = kNStringEncodingUTF32BE, length = 4;
    }
    if (range != nullptr)
        *range = encoding == kNStringEncodingInvalid ? kNRangeNone : NRange(0, length);
    return encoding;
}

void NUnicodeParser::AddByteOrderMark(NData& data, NStringEncoding encoding)
{
    static const uint8_t kUTF8[] = {0xEF, 0xBB, 0xBF};
    static const uint8_t kUTF16LE[] = {0xFF, 0xFE};
    static const uint8_t kUTF16BE[] = {0xFE, 0xFF};
    static const uint8_t kUTF32LE[] = {0xFF, 0xFE, 0x00, 0x00};
    static const uint8_t kUTF32BE[] = {0x00, 0x00, 0xFE, 0xFF};

    const uint8_t* mark = nullptr;
    NIndex size = 0;
    switch (encoding)
    {
    case kNStringEncodingUTF8:
        mark = kUTF8, size = 3;
        break;
    // The encodings without a stated order get the little-endian mark, which agrees with SetData
    // reading UTF-16 units unswapped unless the encoding is big-endian.
    case kNStringEncodingUTF16:
    case kNStringEncodingUTF16LE:
        mark = kUTF16LE, size = 2;
        break;
    case kNStringEncodingUTF16BE:
        mark = kUTF16BE, size = 2;
        break;
    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32LE:
        mark = kUTF32LE, size = 4;
        break;
    case kNStringEncodingUTF32BE:
        mark = kUTF32BE, size = 4;
        break;
    default:
        return;
    }
    data.ReplaceBytes(kNRangeNone, size, mark);
}

void NUnicodeParser::RemoveByteOrderMark(NData& data)
{
    NRange mark;
    if (GetByteOrderMark(data, &mark) != kNStringEncodingInvalid)
        data.RemoveRange(mark);
}

NStringEncoding NUnicodeParser::GetNativeEncoding(NStringEncoding encoding)
{
    switch (encoding)
    {
    case kNStringEncodingUTF16BE:
    case kNStringEncodingUTF16LE:
        return kNStringEncodingUTF16;
    case kNStringEncodingUTF32BE:
    case kNStringEncodingUTF32LE:
        return kNStringEncodingUTF32;
    default:
        return encoding;
    }
}

bool NUnicodeParser::IsNativeEncoding(NStringEncoding encoding)
{
    // The little-endian encodings count as native too, although GetNativeEncoding maps them to the
    // value without a stated order.
    return encoding != kNStringEncodingUTF16BE && encoding != kNStringEncodingUTF32BE;
}
