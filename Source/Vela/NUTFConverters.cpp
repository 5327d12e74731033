/*
 * Converts text between UTF-8, UTF-16 and UTF-32, one code point at a time, into buffers the
 * caller supplies. Each converter works on local cursors: s and t mark what is finished, and s
 * moves on only when an item has been dealt with. Both cursors are stored back into the caller's
 * starts on every way out of the loop, so after a stop the source start is at the item that caused
 * it and a later call can resume there. IsLegalUTF8Sequence uses the same decoder as the
 * converters from UTF-8, so they agree on what is well formed.
 */
#include "NUTFConverters.h"

#include <cstddef>

namespace
{
constexpr UTF32Char kHighSurrogateStart = 0xD800;
constexpr UTF32Char kHighSurrogateEnd = 0xDBFF;
constexpr UTF32Char kLowSurrogateStart = 0xDC00;
constexpr UTF32Char kLowSurrogateEnd = 0xDFFF;

// One range test covers both halves because the low surrogates begin right after the high ones
// end.
inline bool IsSurrogate(UTF32Char c) { return c >= kHighSurrogateStart && c <= kLowSurrogateEnd; }

// Length of a well-formed sequence starting with the lead byte, or 0 when the
// byte cannot start one.
inline int GetSequenceLength(UTF8Char lead)
{
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF are continuation bytes. 0xC0 and 0xC1 could only start a two-byte form of a
    // value below 0x80, which must be written as one byte.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    // 0xF4 is the last usable lead: 0xF5 would already stand for at least 0x140000, above the
    // Unicode limit of 0x10FFFF.
    if (lead < 0xF5)
        return 4;
    return 0;
}

// Exhausted means that more input could still complete the sequence, Illegal that no further bytes
// can. The converters report the two as different results.
enum class Decode
{
    OK,
    Exhausted,
    Illegal
};

// Decodes one sequence at p, by the table of well-formed byte sequences.
inline Decode DecodeUTF8(const UTF8Char*& p, const UTF8Char* end, UTF32Char& value)
{
    // The lead byte is read without a bounds check, so p must be below end. p and value change
    // only when the result is OK.
    UTF8Char lead = *p;
    if (lead < 0x80)
    {
        value = lead;
        p++;
        return Decode::OK;
    }
    int length = GetSequenceLength(lead);
    if (length == 0)
        return Decode::Illegal;

    // Check every byte that is present; a valid prefix cut by the end of the
    // input is exhausted, anything else illegal.
    UTF8Char low = 0x80;
    // The narrower ranges for the second byte shut out values that the lead byte alone would let
    // through. E0 80 to E0 9F would encode values below 0x800 and F0 80 to F0 8F values below
    // 0x10000, both too long; ED stops at 9F to stay below 0xD800, and F4 at 8F to stay within
    // 0x10FFFF.
    UTF8Char high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;

    ptrdiff_t available = end - p;
    // Bytes are tested in order, so a bad byte is found before the missing ones: at the end of the
    // input E2 82 is exhausted, while E2 28 is illegal.
    for (int n = 1; n < length; n++)
    {
        if (n >= available)
            return Decode::Exhausted;
        UTF8Char c = p[n];
        if (n == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return Decode::Illegal;
    }

    switch (length)
    {
    case 2:
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        value = (UTF32Char(lead & 0x1F) << 6) | (p[1] & 0x3F);
        break;
    case 3:
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        value = (UTF32Char(lead & 0x0F) << 12) | (UTF32Char(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        break;
    default:
        // F0 9F 98 80 gives 0x1F000 | 0x600 = 0x1F600.
        value = (UTF32Char(lead & 0x07) << 18) | (UTF32Char(p[1] & 0x3F) << 12) |
                (UTF32Char(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        break;
    }
    p += length;
    return Decode::OK;
}

// Does no range check: any value from 0x10000 up counts as four bytes, so callers replace values
// above kNUTFMaxLegal first.
inline int GetEncodedLength(UTF32Char c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return 4;
}

// The length must be the one GetEncodedLength gives for c, and the caller must have checked that t
// has room for it. t is passed by value, so the caller advances its own cursor.
inline void EncodeUTF8(UTF32Char c, int length, UTF8Char* t)
{
    switch (length)
    {
    case 1:
        t[0] = UTF8Char(c);
        break;
    case 2:
        t[0] = UTF8Char(0xC0 | (c >> 6));
        t[1] = UTF8Char(0x80 | (c & 0x3F));
        break;
    case 3:
        // 0x20AC splits into 0x2, 0x02 and 0x2C and is written as E2 82 AC.
        t[0] = UTF8Char(0xE0 | (c >> 12));
        t[1] = UTF8Char(0x80 | ((c >> 6) & 0x3F));
        t[2] = UTF8Char(0x80 | (c & 0x3F));
        break;
    default:
        t[0] = UTF8Char(0xF0 | (c >> 18));
        t[1] = UTF8Char(0x80 | ((c >> 12) & 0x3F));
        t[2] = UTF8Char(0x80 | ((c >> 6) & 0x3F));
        t[3] = UTF8Char(0x80 | (c & 0x3F));
        break;
    }
}

// Writes a code point as one or two UTF-16 units; false when the target
// cannot take them.
inline bool PutUTF16(UTF32Char c, UTF16Char*& t, UTF16Char* end)
{
    // A surrogate value would be written here as it is, so callers have to deal with those
    // beforehand.
    if (c < 0x10000)
    {
        if (t >= end)
            return false;
        *t++ = UTF16Char(c);
        return true;
    }
    // Both units must fit before either is written, so a full target does not end in half a pair.
    if (t + 1 >= end)
        return false;
    // For 0x1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    c -= 0x10000;
    *t++ = UTF16Char(kHighSurrogateStart + (c >> 10));
    *t++ = UTF16Char(kLowSurrogateStart + (c & 0x3FF));
    return true;
}

enum class Read16
{
    OK,
    Exhausted,
    Unpaired
};

// Reads one code point from UTF-16 at p, combining a surrogate pair. An
// unpaired surrogate is returned as its own value with Unpaired.
inline Read16 GetUTF16(const UTF16Char*& p, const UTF16Char* end, UTF32Char& c)
{
    // p moves past the first unit whatever the result, so callers pass a copy and take it over
    // only when they accept the outcome. p must be below end.
    c = *p++;
    if (c >= kHighSurrogateStart && c <= kHighSurrogateEnd)
    {
        // The partner may still arrive with the next piece of input, so this is not yet an
        // unpaired surrogate.
        if (p >= end)
            return Read16::Exhausted;
        UTF32Char c2 = *p;
        if (c2 >= kLowSurrogateStart && c2 <= kLowSurrogateEnd)
        {
            // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
            c = ((c - kHighSurrogateStart) << 10) + (c2 - kLowSurrogateStart) + 0x10000;
            p++;
            return Read16::OK;
        }
        // The second unit has not been consumed and is read again as an item of its own: D83D 0041
        // yields an unpaired D83D, then 0x41.
        return Read16::Unpaired;
    }
    // A low surrogate seen here had no high one before it, since a proper pair is consumed
    // together above.
    return (c >= kLowSurrogateStart && c <= kLowSurrogateEnd) ? Read16::Unpaired : Read16::OK;
}
} // namespace

NUTFResult ConvertUTF8toUTF16(const UTF8Char*& sourceStart, const UTF8Char* sourceEnd,
                              UTF16Char*& targetStart, UTF16Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF8Char* s = sourceStart;
    UTF16Char* t = targetStart;
    while (s < sourceEnd)
    {
        // Runs of ASCII need no decoding.
        if (*s < 0x80)
        {
            if (t >= targetEnd)
            {
                result = kNUTFTargetExhausted;
                break;
            }
            *t++ = UTF16Char(*s++);
            continue;
        }
        // Decoding moves a copy, so a cut or illegal sequence leaves s on its lead byte. The
        // caller can keep those bytes and put the next input behind them.
        const UTF8Char* p = s;
        UTF32Char c = 0;
        Decode d = DecodeUTF8(p, sourceEnd, c);
        if (d != Decode::OK)
        {
            result = d == Decode::Exhausted ? kNUTFSourceExhausted : kNUTFSourceIllegal;
            break;
        }
        if (IsSurrogate(c))
        {
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                break;
            }
            c = kNUTFReplacement;
        }
        // PutUTF16 writes nothing when it fails and s has not moved, so the code point is decoded
        // afresh on the next call.
        if (!PutUTF16(c, t, targetEnd))
        {
            result = kNUTFTargetExhausted;
            break;
        }
        s = p;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

NUTFResult ConvertUTF8toUTF32(const UTF8Char*& sourceStart, const UTF8Char* sourceEnd,
                              UTF32Char*& targetStart, UTF32Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF8Char* s = sourceStart;
    UTF32Char* t = targetStart;
    while (s < sourceEnd)
    {
        // Each code point needs exactly one element, so room can be tested before decoding. A full
        // target is therefore reported even when the next sequence is cut or illegal.
        if (t >= targetEnd)
        {
            result = kNUTFTargetExhausted;
            break;
        }
        const UTF8Char* p = s;
        UTF32Char c = 0;
        Decode d = DecodeUTF8(p, sourceEnd, c);
        if (d != Decode::OK)
        {
            result = d == Decode::Exhausted ? kNUTFSourceExhausted : kNUTFSourceIllegal;
            break;
        }
        if (IsSurrogate(c))
        {
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                break;
            }
            c = kNUTFReplacement;
        }
        *t++ = c;
        s = p;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

NUTFResult ConvertUTF16toUTF8(const UTF16Char*& sourceStart, const UTF16Char* sourceEnd,
                              UTF8Char*& targetStart, UTF8Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF16Char* s = sourceStart;
    UTF8Char* t = targetStart;
    while (s < sourceEnd)
    {
        // The shortcut gives the same output as the general path, one byte per unit, without the
        // surrogate and length tests.
        if (*s < 0x80)
        {
            if (t >= targetEnd)
            {
                result = kNUTFTargetExhausted;
                break;
            }
            *t++ = UTF8Char(*s++);
            continue;
        }
        const UTF16Char* p = s;
        UTF32Char c;
        Read16 read = GetUTF16(p, sourceEnd, c);
        if (read == Read16::Exhausted)
        {
            result = kNUTFSourceExhausted;
            break;
        }
        if (read == Read16::Unpaired)
        {
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                break;
            }
            // The replacement takes three bytes in UTF-8, so the length is worked out after this
            // substitution.
            c = kNUTFReplacement;
        }
        int length = GetEncodedLength(c);
        // A sequence is written whole or not at all: 0x20AC with two bytes left stops here with
        // neither cursor moved.
        if (t + length > targetEnd)
        {
            result = kNUTFTargetExhausted;
            break;
        }
        EncodeUTF8(c, length, t);
        t += length;
        s = p;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

NUTFResult ConvertUTF16toUTF32(const UTF16Char*& sourceStart, const UTF16Char* sourceEnd,
                               UTF32Char*& targetStart, UTF32Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF16Char* s = sourceStart;
    UTF32Char* t = targetStart;
    while (s < sourceEnd)
    {
        const UTF16Char* p = s;
        UTF32Char c;
        Read16 read = GetUTF16(p, sourceEnd, c);
        if (read == Read16::Exhausted)
        {
            result = kNUTFSourceExhausted;
            break;
        }
        // Lenient mode passes an unpaired surrogate through as its value.
        if (read == Read16::Unpaired && mode == kNUTFStrict)
        {
            result = kNUTFSourceIllegal;
            break;
        }
        // Room is tested after reading, so a cut pair, or an unpaired surrogate in strict mode, is
        // reported ahead of a full target.
        if (t >= targetEnd)
        {
            result = kNUTFTargetExhausted;
            break;
        }
        *t++ = c;
        s = p;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

NUTFResult ConvertUTF32toUTF8(const UTF32Char*& sourceStart, const UTF32Char* sourceEnd,
                              UTF8Char*& targetStart, UTF8Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF32Char* s = sourceStart;
    UTF8Char* t = targetStart;
    while (s < sourceEnd)
    {
        UTF32Char c = *s;
        bool illegal = false;
        if (IsSurrogate(c))
        {
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                break;
            }
            c = kNUTFReplacement;
        }
        else if (c > kNUTFMaxLegal)
        {
            c = kNUTFReplacement;
            // The illegal result is set only once the replacement has been written. If the target
            // is full, the call reports that instead and leaves the value for the next call.
            illegal = true;
        }
        int length = GetEncodedLength(c);
        if (t + length > targetEnd)
        {
            result = kNUTFTargetExhausted;
            break;
        }
        EncodeUTF8(c, length, t);
        t += length;
        s++;
        // The loop goes on, so this result can come back with the whole source consumed; a later
        // stop overwrites it with its own result.
        if (illegal)
            result = kNUTFSourceIllegal;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

NUTFResult ConvertUTF32toUTF16(const UTF32Char*& sourceStart, const UTF32Char* sourceEnd,
                               UTF16Char*& targetStart, UTF16Char* targetEnd, NUTFMode mode)
{
    NUTFResult result = kNUTFConversionOK;
    const UTF32Char* s = sourceStart;
    UTF16Char* t = targetStart;
    while (s < sourceEnd)
    {
        UTF32Char c = *s;
        if (IsSurrogate(c))
        {
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                break;
            }
            c = kNUTFReplacement;
        }
        else if (c > kNUTFMaxLegal)
        {
            // Strict mode drops the value without output and carries on, whereas a surrogate stops
            // the loop. The position of the source start tells the two apart.
            if (mode == kNUTFStrict)
            {
                result = kNUTFSourceIllegal;
                // The value must be stepped over here, because continue skips the increment at the
                // end of the loop.
                s++;
                continue;
            }
            c = kNUTFReplacement;
        }
        if (!PutUTF16(c, t, targetEnd))
        {
            result = kNUTFTargetExhausted;
            break;
        }
        s++;
    }
    sourceStart = s;
    targetStart = t;
    return result;
}

bool IsLegalUTF8Sequence(const UTF8Char* source, const UTF8Char* sourceEnd)
{
    // Null and empty input count as not legal, which also keeps DecodeUTF8 from reading a missing
    // lead byte.
    if (source == nullptr || source >= sourceEnd)
        return false;
    UTF32Char value;
    const UTF8Char* p = source;
    // Only the first sequence is judged; bytes after it are ignored, and a cut sequence counts as
    // not legal.
    return DecodeUTF8(p, sourceEnd, value) == Decode::OK;
}
