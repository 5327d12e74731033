/*
 * Implements a copy-on-write Unicode string that stores ASCII as one byte per character and other
 * text as UTF-16, both with a terminator. New text enters mainly through SetData, which picks the
 * form, counts the characters and replaces the body; edits finish with ValueChanged, which drops
 * the cached conversion and hash. Searches work on byte offsets in the UTF-8 form and map them
 * back to character indices, and splitting, trimming by pattern and replacing build on them.
 * Ranges given to or returned by the public methods count characters, not bytes or UTF-16 units.
 */
#include "NString.h"

#include "NStringEncoder.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <zlib.h>

// NStringUnits ---------------------------------------------------------------

NStringUnits::NStringUnits(const NStringUnits& other) : mInlineSize(other.mInlineSize), mInline(other.mInline)
{
    // The inline bytes and the NData share storage, and mInline tells which of them is alive. In a
    // new object neither is constructed yet, so the NData has to be built in place rather than
    // assigned.
    if (mInline)
        memcpy(mBytes, other.mBytes, mInlineSize);
    else
        new (&mData) NData(other.mData);
}

NStringUnits& NStringUnits::operator=(const NStringUnits& other)
{
    if (this == &other)
        return *this;
    // An inline source first has any NData held here destroyed, because its bytes then overwrite
    // the same storage. A source with an NData goes to the other assignment, which deals with both
    // states of this object.
    if (other.mInline)
    {
        Destroy();
        memcpy(mBytes, other.mBytes, other.mInlineSize);
        mInlineSize = other.mInlineSize;
        mInline = true;
    }
    else
        *this = other.mData;
    return *this;
}

NStringUnits& NStringUnits::operator=(const NData& data)
{
    if (!mInline)
    {
        mData = data;
        return *this;
    }
    // Data referring to the held bytes is copied before they give way.
    const uint8_t* bytes = data.GetBytes(0);
    if (data.IsReferring() && bytes >= mBytes && bytes < mBytes + kInlineBytes)
    {
        // Building mData writes over mBytes, so an NData that merely refers to those bytes would
        // be read while its text is being overwritten. The temporary owns a copy, and mData is
        // made from that.
        NData own(data.GetSize(), bytes, true);
        new (&mData) NData(own);
    }
    else
        new (&mData) NData(data);
    mInline = false;
    return *this;
}

// Precondition: count is less than kInlineBytes, because the terminator goes to mBytes[count].
// mInlineSize includes that terminator, so "abc" stores 4 and an empty text 1; GetStoredSize takes
// it off again.
void NStringUnits::SetInline(const void* bytes, size_t count)
{
    if (mInline)
    {
        // The source may overlap the held bytes, as when a string is set from a part of itself,
        // hence memmove. A null source is allowed only with a count of 0.
        if (count != 0)
            memmove(mBytes, bytes, count);
    }
    else
    {
        // The bytes may lie in the data about to go.
        uint8_t copy[kInlineBytes];
        if (count != 0)
            memcpy(copy, bytes, count);
        Destroy();
        if (count != 0)
            memcpy(mBytes, copy, count);
        mInline = true;
    }
    mBytes[count] = 0;
    mInlineSize = uint8_t(count + 1);
}

// Gives an NData that can grow, which Append needs, by leaving the inline form. The size handed
// over includes the terminator, so stored text still ends in one.
NData& NStringUnits::GetMutableData()
{
    if (mInline)
    {
        // Copied out first, because constructing mData destroys the inline bytes it is made from.
        NData own(NIndex(mInlineSize), mBytes, true);
        new (&mData) NData(own);
        mInline = false;
    }
    return mData;
}

// NStringValue ---------------------------------------------------------------

NStringValue::NStringValue(const NStringValue& other)
    : size(other.size), encoding(other.encoding), data(other.data), converted(nullptr)
{
}

// The converted text is not copied: each body deletes its own, so a copied pointer would be freed
// twice. The one held here is dropped as well, since it describes the text just replaced.
NStringValue& NStringValue::operator=(const NStringValue& other)
{
    if (this != &other)
    {
        size = other.size;
        encoding = other.encoding;
        data = other.data;
        ClearConverted();
    }
    return *this;
}

NStringValue::~NStringValue() { ClearConverted(); }

void NStringValue::ClearConverted()
{
    // Only the body's one owner clears it, so a plain load first spares the
    // exchange when there is nothing to clear.
    if (converted.load(std::memory_order_acquire) != nullptr)
        delete converted.exchange(nullptr, std::memory_order_acq_rel);
}

// Helpers --------------------------------------------------------------------

namespace
{
// Scans bytes for a high bit and for the first zero byte in one pass, 64
// bytes at a time. Returns whether every byte is below 0x80; zeroAt receives
// the offset of the first zero byte, or size when there is none. The scan
// stops early at the first byte of 0x80 or more.
bool ScanASCIISSE2(const uint8_t* p, size_t size, size_t& zeroAt)
{
    // The value size stands for no zero found yet, so the later tests of zeroAt == size let only
    // the first zero be recorded.
    zeroAt = size;
    size_t n = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; n + 64 <= size; n += 64)
    {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 48));
        // Four blocks are folded into two summaries: the OR keeps any high bit, and the unsigned
        // minimum is 0 exactly when one of the four bytes in a column is 0. The column does not
        // tell which block held the zero, so memchr finds the place, at most once per scan.
        __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
        int high = _mm_movemask_epi8(any);
        int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(least, zero));
        if (zeros != 0 && zeroAt == size)
        {
            const void* z = memchr(p + n, 0, 64);
            zeroAt = size_t(static_cast<const uint8_t*>(z) - p);
        }
        if (high != 0)
            return false;
    }
    for (; n + 16 <= size; n += 16)
    {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(a, zero));
        if (zeros != 0 && zeroAt == size)
            zeroAt = n + size_t(__builtin_ctz(unsigned(zeros)));
        if (_mm_movemask_epi8(a) != 0)
            return false;
    }
    if (n < size && size >= 16)
    {
        // The last bytes: one load that ends at the end, its first bytes
        // (already scanned) shifted out of the masks.
        unsigned skip = unsigned(n - (size - 16));
        // For a size of 20 the loops stop at n = 16. This load covers bytes 4 to 19, skip is 12,
        // and the shift leaves the bits of bytes 16 to 19. Bit 0 then stands for byte n, which is
        // why n is added back.
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16));
        unsigned zeros = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero))) >> skip;
        if (zeros != 0 && zeroAt == size)
            zeroAt = n + size_t(__builtin_ctz(zeros));
        return (unsigned(_mm_movemask_epi8(a)) >> skip) == 0;
    }
    // Bytes are left here only when the text is shorter than 16, where a 16-byte load ending at
    // the last byte would begin before the text.
    for (; n < size; n++)
    {
        if (p[n] == 0 && zeroAt == size)
            zeroAt = n;
        if (p[n] >= 0x80)
            return false;
    }
    return true;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same, 128 bytes at a time with AVX2; the rest goes to the SSE2 scan.
__attribute__((target("avx2"))) bool ScanASCIIAVX2(const uint8_t* p, size_t size, size_t& zeroAt)
{
    zeroAt = size;
    size_t n = 0;
    const __m256i zero = _mm256_setzero_si256();
    for (; n + 128 <= size; n += 128)
    {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n + 32));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n + 64));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n + 96));
        __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        __m256i least = _mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d));
        int high = _mm256_movemask_epi8(any);
        int zeros = _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero));
        if (zeros != 0 && zeroAt == size)
        {
            const void* z = memchr(p + n, 0, 128);
            zeroAt = size_t(static_cast<const uint8_t*>(z) - p);
        }
        if (high != 0)
            return false;
    }
    // At most 127 bytes remain. The second scan counts from its own start, so n is added to its
    // result, and it matters only when the main loop saw no zero. With 130 bytes and a zero at
    // 129, restZero is 1 and zeroAt becomes 129.
    size_t restZero;
    bool ascii = ScanASCIISSE2(p + n, size - n, restZero);
    if (zeroAt == size && restZero < size - n)
        zeroAt = n + restZero;
    return ascii;
}
#endif

// On a false result the scan ended early, so zeroAt says nothing about the text beyond that point;
// callers use it only after true.
bool ScanASCII(const uint8_t* p, size_t size, size_t& zeroAt)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // The processor is asked once. A text under 128 bytes would not fill a single AVX2 round, so
    // it goes straight to the SSE2 scan.
    static const bool sAVX2 = __builtin_cpu_supports("avx2");
    if (sAVX2 && size >= 128)
        return ScanASCIIAVX2(p, size, zeroAt);
#endif
    return ScanASCIISSE2(p, size, zeroAt);
}

// Characters of well-formed UTF-8 before its first zero byte: the bytes that
// do not continue a sequence (continuation bytes are 0x80 to 0xBF, -128 to
// -65 as signed bytes).
size_t CountUTF8Characters(const uint8_t* p, size_t size)
{
    // Cutting at the first zero makes this count agree with CountCharacters, which stops there
    // too.
    const void* terminator = memchr(p, 0, size);
    if (terminator != nullptr)
        size = size_t(static_cast<const uint8_t*>(terminator) - p);
    size_t count = 0;
    size_t n = 0;
    const __m128i lastContinuation = _mm_set1_epi8(-65);
    const __m128i zero = _mm_setzero_si128();
    while (n + 16 <= size)
    {
        // Per-byte tallies (each compare gives -1) for up to 255 blocks,
        // then summed across the bytes.
        size_t blocks = std::min<size_t>((size - n) / 16, 255);
        __m128i tally = zero;
        for (; blocks != 0; blocks--, n += 16)
        {
            // In "é" the byte C3 is -61 and counts, while A9 is -87 and does not, giving one
            // character. Subtracting the compare's -1 adds 1 to that byte's tally. A tally byte
            // holds at most 255, hence the cap on blocks; one more round could wrap it to 0.
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
            tally = _mm_sub_epi8(tally, _mm_cmpgt_epi8(a, lastContinuation));
        }
        // The sum arrives as two halves of at most 8 * 255 = 2040 each, so taking 32 bits of the
        // lower and 16 bits of the upper loses nothing.
        __m128i sums = _mm_sad_epu8(tally, zero);
        count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
    }
    for (; n < size; n++)
        count += int8_t(p[n]) > -65 ? 1 : 0;
    return count;
}

bool IsASCII(const uint8_t* p, size_t size)
{
    size_t zeroAt;
    return ScanASCII(p, size, zeroAt);
}

// True when every 16- or 32-bit unit is below 0x80.
template <typename Unit> bool HasOnlyASCIIUnits(const uint8_t* bytes, NIndex size, bool bigEndian)
{
    // A trailing partial unit is not looked at: 5 bytes of UTF-16 test two units. Units are copied
    // out with memcpy because the bytes need not be aligned.
    for (NIndex n = 0; n + NIndex(sizeof(Unit)) <= size; n += NIndex(sizeof(Unit)))
    {
        Unit unit;
        memcpy(&unit, bytes + n, sizeof(Unit));
        if (bigEndian)
            unit = sizeof(Unit) == 2 ? Unit(__builtin_bswap16(uint16_t(unit)))
                                     : Unit(__builtin_bswap32(uint32_t(unit)));
        if (unit >= 0x80)
            return false;
    }
    return true;
}

// Characters of stored text before its first zero character.
NIndex CountCharacters(const NData& data, NStringEncoding encoding)
{
    const uint8_t* bytes = data.GetBytes(0);
    NIndex size = data.GetSize();
    if (bytes == nullptr)
        return 0;
    if (encoding == kNStringEncodingUTF8)
    {
        // UTF-8 storage holds only ASCII.
        const void* zero = memchr(bytes, 0, size_t(size));
        return zero != nullptr ? NIndex(static_cast<const uint8_t*>(zero) - bytes) : size;
    }
    NIndex units = size / 2;
    NIndex count = 0;
    for (NIndex n = 0; n < units; n++)
    {
        char16_t unit;
        memcpy(&unit, bytes + 2 * n, 2);
        if (unit == 0)
            break;
        count++;
        // A high surrogate and the unit after it are one character, so D83D DE00 counts once. The
        // extra step here passes the second half.
        if (unit >= 0xD800 && unit <= 0xDBFF)
            n++;
    }
    return count;
}

// The size is the one the caller passed along with the literal. A lookup at the same address with
// another size misses, and the entry is then replaced.
struct LiteralEntry
{
    NIndex size;
    NString value;
};

// One part of the shared literal table. Each shard has its own lock, so threads asking for
// literals in different shards do not wait for each other. The key is the literal's address, not
// its text.
struct LiteralShard
{
    std::shared_mutex lock;
    std::unordered_map<const char*, LiteralEntry> entries;
};

constexpr size_t kLiteralShards = 16;

LiteralShard* GetLiteralShards()
{
    // Built once and kept until the process ends, so constants destroyed at
    // exit can still reach it.
    static LiteralShard* sShards = new LiteralShard[kLiteralShards];
    return sShards;
}

// Reads the next code point of stored text, or 0 at its end.
inline UTF32Char NextCodePoint(const uint8_t* bytes, NStringEncoding encoding, size_t& offset, size_t size)
{
    if (encoding == kNStringEncodingUTF8)
        return offset < size ? bytes[offset++] : 0;
    if (offset + 2 > size)
        return 0;
    char16_t unit;
    memcpy(&unit, bytes + offset, 2);
    offset += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && offset + 2 <= size)
    {
        char16_t low;
        memcpy(&low, bytes + offset, 2);
        // For D83D DE00 the sum is 0xF400 + 0x200 + 0x10000 = 0x1F600. A high surrogate with no
        // low one behind it is returned as it stands, and the unit after it is left for the next
        // call.
        if (low >= 0xDC00 && low <= 0xDFFF)
        {
            offset += 2;
            return ((UTF32Char(unit) - 0xD800) << 10) + (UTF32Char(low) - 0xDC00) + 0x10000;
        }
    }
    return unit;
}
} // namespace

// NString --------------------------------------------------------------------

NString::NString(const void* bytes, NIndex size, NStringEncoding encoding)
{
    // Null or empty input leaves the handle without a body, so it reads as the shared empty value.
    if (bytes == nullptr || size == 0)
        return;
    if (encoding == kNStringEncodingUTF8 && size > 0 && size_t(size) < NStringValue::kInlineBytes)
    {
        // Short ASCII with no zero byte (names, keys, column values): the
        // body is made with its text at once, as SetData would make it.
        const uint8_t* text = static_cast<const uint8_t*>(bytes);
        uint8_t outside = 0;
        // Subtracting 1 in eight bits turns two tests into one: 0 wraps to 0xFF and 0x80 becomes
        // 0x7F, both caught, while 0x01 to 0x7F become 0 to 0x7E and pass.
        for (NIndex n = 0; n < size; n++)
            outside |= uint8_t(text[n] - 1) >= 0x7F ? 1 : 0;
        if (outside == 0)
        {
            // A new handle has no converted text or hash to drop, so ValueChanged is not called.
            // The encoding is the one GetMutable copies from the empty value.
            NStringValue& body = GetMutable();
            body.data.SetInline(text, size_t(size));
            body.size = size;
            return;
        }
    }
    // A size of -1 has the length measured; any other negative size leaves the string empty.
    if (size == -1)
    {
        size = NStringEncoder::GetTextLength(bytes, encoding);
        if (size == 0)
            return;
    }
    if (size < 0)
        return;
    SetData(NData(size, bytes, false), encoding);
}

NString::NString(const NData& data, NStringEncoding encoding) { SetData(data, encoding); }

NString::NString(char c)
{
    // A zero or a byte from 0x80 up leaves the string empty: alone, such a byte is not valid
    // UTF-8.
    uint8_t byte = uint8_t(c);
    if (byte != 0 && byte < 0x80)
        SetData(NData(1, &byte, true), kNStringEncodingUTF8);
}

const NStringValue& NString::GetNullValue() const
{
    // Every string without a body reads this value. Its inline empty text gives readers a
    // terminator even then, and as a function static it is ready for strings used during static
    // initialisation.
    static const NStringValue sEmpty = []
    {
        NStringValue value;
        value.data.SetInline("", 0);
        return value;
    }();
    return sEmpty;
}

NStringEncoding NString::GetStorageEncoding(const NData& data, NStringEncoding encoding)
{
    return GetStorageEncoding(data.GetBytes(0), data.GetSize(), encoding);
}

// Picks the form that SetData converts to, judging only what follows the byte-order mark. "abc" in
// UTF-16LE is 6 bytes whose three units are all below 0x80, so it ends up as one byte per
// character.
NStringEncoding NString::GetStorageEncoding(const uint8_t* bytes, NIndex size, NStringEncoding encoding)
{
    if (bytes == nullptr || size <= 0)
        return kNStringEncodingUTF8;
    // A byte-order mark means something only in UTF-16 and UTF-32 (and UTF-8
    // its own): in a single-byte set "\xFF\xFE" are two characters.
    const NIndex mark = NStringEncoder::GetByteOrderMarkSize(bytes, size, encoding);
    bytes += mark;
    size -= mark;
    switch (encoding)
    {
    case kNStringEncodingUTF8:
    case kNStringEncodingASCII:
    case kNStringEncodingMacRoman:
    case kNStringEncodingISOLatin1:
    case kNStringEncodingWindowsLatin1:
        return IsASCII(bytes, size_t(size)) ? kNStringEncodingUTF8 : kNStringEncodingUTF16;

    case kNStringEncodingUTF16:
    case kNStringEncodingUTF16BE:
    case kNStringEncodingUTF16LE:
        return HasOnlyASCIIUnits<uint16_t>(bytes, size, encoding == kNStringEncodingUTF16BE)
                   ? kNStringEncodingUTF8
                   : kNStringEncodingUTF16;

    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32BE:
    case kNStringEncodingUTF32LE:
        return HasOnlyASCIIUnits<uint32_t>(bytes, size, encoding == kNStringEncodingUTF32BE)
                   ? kNStringEncodingUTF8
                   : kNStringEncodingUTF16;

    // An encoding not listed above is stored as UTF-16 without a look at the bytes, even if the
    // text is all ASCII.
    default:
        return kNStringEncodingUTF16;
    }
}

// Replaces the text. The body is touched only when the new text is complete, so a failed
// conversion returns its status and leaves the old text in place. UTF-8 input is tried as a short
// inline copy, then as a sliced ASCII copy, and is converted to UTF-16 when a high bit turns up.
NStatus NString::SetData(const NData& data, NStringEncoding encoding)
{
    const uint8_t* bytes = data.GetBytes(0);
    NIndex size = data.GetSize();
    NStringEncoding storage;

    NData stored;
    if (encoding == kNStringEncodingUTF8)
    {
        // ASCII given as UTF-8 is stored as it is: the scan finds both the
        // storage and the character count. Only UTF-8's own mark goes.
        const NIndex mark = NStringEncoder::GetByteOrderMarkSize(bytes, size, encoding);
        bytes += mark;
        size -= mark;
        // The text is scanned and copied a slice at a time, so each slice
        // is copied while the scan has it in the nearest cache. The first
        // slice is scanned before anything is allocated.
        constexpr size_t kSlice = 16384;
        size_t total = size < 0 ? 0 : size_t(size);
        size_t zeroAt = total;
        bool ascii = size >= 0;
        if (ascii)
        {
            // One closing zero in the source counts as its terminator and is not copied. Other
            // zeros stay in the stored text, though the character count stops at the first. "ab\0"
            // has total 3 and copySize 2; "a\0b" keeps 3 bytes with a count of 1.
            size_t copySize = total > 0 && bytes[total - 1] == 0 ? total - 1 : total;
            if (copySize < NStringValue::kInlineBytes)
            {
                // Short text: scanned once and kept in the body itself.
                if (ScanASCII(bytes, total, zeroAt))
                {
                    NStringValue& body = GetMutable();
                    body.encoding = kNStringEncodingUTF8;
                    body.data.SetInline(bytes, copySize);
                    body.size = NIndex(std::min(zeroAt, copySize));
                    ValueChanged(false);
                    return kNoErr;
                }
                // The scan has already met a high bit, so the slice loop is skipped and the
                // conversion follows.
                ascii = false;
            }
            for (size_t done = 0; ascii && done < total; done += kSlice)
            {
                size_t slice = std::min(kSlice, total - done);
                size_t sliceZero;
                if (!ScanASCII(bytes + done, slice, sliceZero))
                {
                    ascii = false;
                    break;
                }
                // sliceZero counts from the start of its slice: a zero 10 bytes into the second
                // slice gives 16384 + 10 = 16394.
                if (zeroAt == total && sliceZero < slice)
                    zeroAt = done + sliceZero;
                if (done == 0)
                    stored.Reserve(NIndex(copySize + 1));
                // When the last slice holds nothing but the source's terminator, done equals
                // copySize: the slice is scanned but adds nothing.
                if (done < copySize)
                    stored.AppendBytes(NIndex(std::min(slice, copySize - done)), bytes + done);
            }
            if (ascii)
            {
                // The source's own terminator was left out of copySize, so one is added whether or
                // not the source had it.
                stored.AppendBytes(1, nullptr);
                NStringValue& body = GetMutable();
                body.encoding = kNStringEncodingUTF8;
                body.data = stored;
                body.size = NIndex(std::min(zeroAt, copySize));
                ValueChanged(false);
                return kNoErr;
            }
            // A high bit can turn up after some slices have been copied; that partial ASCII text
            // must not reach the conversion's output.
            stored.Clear();
        }
        storage = kNStringEncodingUTF16;
    }
    else
        storage = GetStorageEncoding(bytes, size, encoding);
    {
        NStringEncoder encoder;
        // The converter receives the whole of data, any byte-order mark included. Only the local
        // bytes and size have moved past a UTF-8 mark, for the scan and the count.
        NStatus status = encoder.Convert(data, stored, encoding, storage);
        if (status != kNoErr)
            return status;
        NStringEncoder::AddTerminator(stored, storage);
    }

    NStringValue& body = GetMutable();
    body.encoding = storage;
    body.data = stored;
    if (encoding == kNStringEncodingUTF8)
    {
        // The conversion succeeded, so the source is well formed and each of
        // its sequences gave one character: count them in the source rather
        // than walk the converted units.
        body.size = NIndex(CountUTF8Characters(bytes, size_t(size)));
        ValueChanged(false);
    }
    else
        ValueChanged(true);
    return kNoErr;
}

// Must follow a change to an existing body's text, since the converted text and the hash still
// describe the old one. Pass false for recount only when body.size is already right. GetMutable
// makes no further copy here, because the caller's own GetMutable left the body unshared.
void NString::ValueChanged(bool recount)
{
    NStringValue& body = GetMutable();
    if (recount)
        body.size = CountCharacters(body.data.GetData(), body.encoding);
    body.ClearConverted();
    ClearHash();
}

// Bytes of text without the terminator: "é" is held in 4 bytes of UTF-16 and gives 2. Text behind
// an embedded zero is included here, although GetSize does not count it. A body with no bytes
// would give a negative number, hence the floor of 0.
NIndex NString::GetStoredSize() const
{
    const NStringValue& body = Get();
    NIndex unit = body.encoding == kNStringEncodingUTF8 ? 1 : 2;
    NIndex size = body.data.GetSize() - unit;
    return size < 0 ? 0 : size;
}

// Caches the text in the form the body does not use. One slot without a note of its encoding is
// enough, as long as an ASCII body is asked only for UTF-16 and a UTF-16 body only for UTF-8,
// which the callers here observe. The body owns the result.
const NData* NString::GetConverted(NStringEncoding encoding) const
{
    const NStringValue& body = Get();
    NData* converted = body.converted.load(std::memory_order_acquire);
    if (converted != nullptr)
        return converted;

    // The conversion runs without a lock, so two threads sharing a body may both do it. The
    // exchange admits one result; the loser finds the winner's pointer in expected, deletes its
    // own and returns the other.
    NData* made = new NData(GetData(encoding, kNStringIncludeTerminator));
    NData* expected = nullptr;
    if (!body.converted.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
    {
        // Another thread published first.
        delete made;
        return expected;
    }
    return made;
}

// An ASCII body hands out its own bytes without a copy; a UTF-16 body goes through the cached
// conversion. Either way the pointer belongs to the body, so it must not be kept beyond a change
// to the string or its end.
const char* NString::GetUTF8() const
{
    const NStringValue& body = Get();
    if (body.encoding == kNStringEncodingUTF8)
    {
        // An empty body may hold no bytes at all, not even the terminator.
        const uint8_t* stored = body.data.GetBytes(0);
        return stored != nullptr ? reinterpret_cast<const char*>(stored) : "";
    }
    const NData* converted = GetConverted(kNStringEncodingUTF8);
    const uint8_t* bytes = converted->GetBytes(0);
    return bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "";
}

const char16_t* NString::GetUTF16() const
{
    const NStringValue& body = Get();
    if (body.encoding == kNStringEncodingUTF16)
    {
        const uint8_t* stored = body.data.GetBytes(0);
        return stored != nullptr ? reinterpret_cast<const char16_t*>(stored) : u"";
    }
    const NData* converted = GetConverted(kNStringEncodingUTF16);
    const uint8_t* bytes = converted->GetBytes(0);
    return bytes != nullptr ? reinterpret_cast<const char16_t*>(bytes) : u"";
}

NData NString::GetData(NStringEncoding encoding, NStringRendering flags) const
{
    // Encodings from ASCII to Windows Latin 1 in the enumeration give empty data, whatever the
    // text.
    if (encoding >= kNStringEncodingASCII && encoding <= kNStringEncodingWindowsLatin1)
        return NData();

    const NStringValue& body = Get();
    bool addMark = (flags & kNStringIncludeByteOrderMark) != 0;
    bool addTerminator = (flags & kNStringIncludeTerminator) != 0;

    NData result;
    // Stored UTF-16 is little-endian, so a request for that byte order by name needs no conversion
    // either.
    bool sameForm = encoding == body.encoding ||
                    (body.encoding == kNStringEncodingUTF16 && encoding == kNStringEncodingUTF16LE);
    if (sameForm)
    {
        // The stored bytes already end in a terminator and can be handed out whole. In the other
        // cases the text is copied without it, so that a mark and a new terminator can be added
        // below.
        if (addTerminator && !addMark)
            return body.GetSharableData();
        NIndex unit = body.encoding == kNStringEncodingUTF8 ? 1 : 2;
        result.SetData(body.data.GetSize() - unit, body.data.GetBytes(0), true);
    }
    else
    {
        NStringEncoder encoder;
        // After a failure no mark or terminator is added; the caller gets whatever the converter
        // left in result.
        if (encoder.Convert(body.data.GetData(), result, body.encoding, encoding) != kNoErr)
            return result;
    }

    if (addMark)
        NUnicodeParser::AddByteOrderMark(result, encoding);
    if (addTerminator)
        NStringEncoder::AddTerminator(result, encoding);
    return result;
}

NUnicodeParser NString::GetParser() const
{
    NUnicodeParser parser;
    parser.SetData(Get().GetSharableData(), Get().encoding);
    return parser;
}

namespace
{
// Whether an interned value still holds the text at a literal's address.
bool HoldsLiteral(const NString& value, const char* literal, NIndex size)
{
    // ASCII needs both tests: the bytes must agree over size, and the full lengths must agree too,
    // so a longer text with the same beginning does not pass. Other text is compared in its UTF-8
    // form up to the terminators.
    return value.GetStoredEncoding() == kNStringEncodingUTF8
               ? memcmp(value.GetStoredBytes(), literal, size_t(size)) == 0 &&
                     NIndex(strlen(literal)) == value.GetStoredSize()
               : strcmp(value.GetUTF8(), literal) == 0;
}

// A small per-thread table in front of the shared one, so that literals in
// hot code take no lock. It holds the shared table's values. Once the
// thread's table is destroyed (at thread or process exit), literals go to
// the shared table directly.
struct LiteralCacheEntry
{
    const char* literal = nullptr;
    NIndex size = 0;
    NString value;
};
constexpr size_t kLiteralCacheSize = 64;
// A plain bool has no destructor, so it can still be read after this thread's cache has been
// destroyed, which is just when AssignLiteral needs it.
thread_local bool tLiteralCacheGone = false;

struct LiteralCache
{
    LiteralCacheEntry entries[kLiteralCacheSize];
    ~LiteralCache() { tLiteralCacheGone = true; }
};
} // namespace

NString NString::GetLiteral(const char* literal, NIndex size)
{
    NString value;
    value.AssignLiteral(literal, size);
    return value;
}

// Asks this thread's table before the shared one. The slot depends on the address alone, so
// literals 512 bytes apart replace each other: 0x1000 and 0x1200 both fall in slot 0. A hit needs
// the address, the size and the bytes to match; a miss refills the slot.
void NString::AssignLiteral(const char* literal, NIndex size)
{
    if (tLiteralCacheGone)
    {
        *this = GetSharedLiteral(literal, size);
        return;
    }
    thread_local LiteralCache tCache;
    LiteralCacheEntry& cached =
        tCache.entries[(reinterpret_cast<uintptr_t>(literal) >> 3) % kLiteralCacheSize];
    if (cached.literal != literal || cached.size != size || !HoldsLiteral(cached.value, literal, size))
    {
        cached.value = GetSharedLiteral(literal, size);
        cached.literal = literal;
        cached.size = size;
    }
    *this = cached.value;
}

NString NString::GetSharedLiteral(const char* literal, NIndex size)
{
    // The low four address bits are dropped, so literals within the same 16 aligned bytes share a
    // shard.
    LiteralShard& shard = GetLiteralShards()[(reinterpret_cast<uintptr_t>(literal) >> 4) % kLiteralShards];
    {
        // Readers share this lock. The value is copied for the return while the lock is still
        // held, before another thread can replace the entry.
        std::shared_lock<std::shared_mutex> guard(shard.lock);
        auto found = shard.entries.find(literal);
        // The text is checked too: an address names a literal only while the
        // bytes there are those the entry was made from.
        if (found != shard.entries.end() && found->second.size == size &&
            HoldsLiteral(found->second.value, literal, size))
            return found->second.value;
    }

    // Built outside the lock, so two threads may make the same literal at once; the later one
    // replaces the entry, and both values remain usable. Replacing also renews an entry whose size
    // or bytes no longer match. The -1 has the length measured, as size serves only the lookup
    // check.
    NString value(literal, -1, kNStringEncodingUTF8);
    value.GetHash();

    std::unique_lock<std::shared_mutex> guard(shard.lock);
    shard.entries.insert_or_assign(literal, LiteralEntry{size, value});
    return value;
}

// Hashes the UTF-8 form whatever the storage, so the result does not depend on how the text is
// held. The Adler-32 sum starts from 0: for "ab" the low half is 97 + 98 = 195 and the high half
// 97 + 195 = 292, giving 292 * 65536 + 195.
NHashCode NString::CalculateHash() const
{
    const NStringValue& body = Get();
    if (body.size == 0 && GetStoredSize() == 0)
        return 0;
    const uint8_t* bytes = body.data.GetBytes(0);
    // The terminator is left out of the hash. This size is replaced below when the body is UTF-16.
    NIndex size = body.data.GetSize() - 1;
    if (body.encoding != kNStringEncodingUTF8)
    {
        const NData* utf8 = GetConverted(kNStringEncodingUTF8);
        bytes = utf8->GetBytes(0);
        size = utf8->GetSize() - 1;
    }
    if (size <= 0)
        return 0;
    return NHashCode(adler32(0, bytes, uInt(size)));
}

NComparison NString::Compare(const NString& other) const { return CompareCharacters(other, kNStringNone); }

bool NString::operator==(const NString& other) const
{
    const NStringValue& a = Get();
    const NStringValue& b = other.Get();
    if (&a == &b)
        return true;
    if (a.size != b.size)
        return false;
    // The counts are known to be equal here, so comparing a.size bytes settles it for two ASCII
    // bodies. Any other pair goes through the comparison by code point.
    if (a.encoding == kNStringEncodingUTF8 && b.encoding == kNStringEncodingUTF8)
        return memcmp(a.data.GetBytes(0), b.data.GetBytes(0), size_t(a.size)) == 0;
    return Compare(other) == kNCompareEqualTo;
}

// Operations -----------------------------------------------------------------

#define PCRE2_CODE_UNIT_WIDTH 8
#include "NRegex.h"
#include "NStringCompare.h"
#include "NWinSystem.h"

#include <algorithm>
#include <pcre2.h>
#include <string>

namespace
{
// The UTF-8 form of a whole string. ASCII (UTF-8 storage) has one byte per
// character, so byte offsets are character indices.
struct TextView
{
    const char* bytes;
    size_t size;
    bool ascii;
};

// The view borrows the string's bytes and must not be used once the string has changed or gone,
// which is why ReplaceAll builds its result in separate data.
TextView GetView(const NString& text)
{
    TextView view;
    view.bytes = text.GetUTF8(&view.size);
    view.ascii = text.GetStoredEncoding() == kNStringEncodingUTF8;
    return view;
}

// Only bytes 0x80 to 0xBF fail this test, so counting the others counts characters: 0xC3 & 0xC0 is
// 0xC0 and starts one, 0xA9 & 0xC0 is 0x80 and continues one.
inline bool IsLeadByte(char c) { return (uint8_t(c) & 0xC0) != 0x80; }

// Byte offset of a character of a UTF-8 text (the size at or past the end).
size_t GetByteOffset(const TextView& view, NIndex index)
{
    if (view.ascii)
        return std::min(size_t(index), view.size);
    // In "aéb", the bytes 61 C3 A9 62, index 2 passes the lead bytes at 0 and 1 and returns 3. The
    // && keeps count from rising at continuation bytes.
    NIndex count = 0;
    for (size_t n = 0; n < view.size; n++)
        if (IsLeadByte(view.bytes[n]) && count++ == index)
            return n;
    return view.size;
}

// Maps byte offsets of a UTF-8 text to character indices, walking from the
// last offset asked (either way), so ordered queries cost one pass.
class CharacterMap
{
public:
    explicit CharacterMap(const TextView& view) : mView(view) {}

    NIndex operator()(size_t offset)
    {
        if (mView.ascii)
            return NIndex(offset);
        // mIndex is the number of lead bytes before mByte, and both loops keep that true. The
        // second one runs when a capture group begins before the end of the whole match that was
        // mapped just before it.
        for (; mByte < offset; mByte++)
            mIndex += IsLeadByte(mView.bytes[mByte]) ? 1 : 0;
        for (; mByte > offset; mByte--)
            mIndex -= IsLeadByte(mView.bytes[mByte - 1]) ? 1 : 0;
        return mIndex;
    }

    NRange GetRange(size_t start, size_t end)
    {
        // Tested first, because walking to SIZE_MAX would read past the text.
        if (start == SIZE_MAX)
            return kNRangeNone;
        NIndex first = (*this)(start);
        return NRange(first, (*this)(end)-first);
    }

private:
    TextView mView;
    size_t mByte = 0;
    NIndex mIndex = 0;
};

// A byte span of a match; start SIZE_MAX for a group that took no part.
struct Span
{
    size_t start;
    size_t end;
};

// Only A to Z change, each to one other byte, so sizes and offsets stay the same and a hit in the
// folded text lies at the same place in the original.
std::string FoldCase(const char* bytes, size_t size)
{
    std::string folded(bytes, size);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return folded;
}

// Finds the needle (size >= 2) in the haystack: candidates are the places
// where its first, middle and last bytes match, tested a block of 16 or 64
// places at a time, then checked in full. Text that yields many false
// candidates hands the rest of the search to memmem, which stays linear.
// The block loop is a macro so that each instruction set gets its own copy
// with the comparisons inlined.
#define TW_FIND_BYTES_LOOP(WIDTH, CANDIDATES)                                                                \
    size_t failed = 0;                                                                                       \
    size_t n = 0;                                                                                            \
    for (; n + needleSize - 1 + WIDTH <= size; n += WIDTH)                                                   \
    {                                                                                                        \
        uint64_t mask = CANDIDATES(hay + n);                                                                 \
        if (mask == 0)                                                                                       \
            continue;                                                                                        \
        while (mask != 0)                                                                                    \
        {                                                                                                    \
            size_t at = n + size_t(__builtin_ctzll(mask));                                                   \
            if (needleSize <= 3 || memcmp(hay + at + 1, needle + 1, needleSize - 2) == 0)                    \
                return hay + at;                                                                             \
            mask &= mask - 1;                                                                                \
            failed++;                                                                                        \
        }                                                                                                    \
        if (failed > 64 + n / 16)                                                                            \
            break;                                                                                           \
    }                                                                                                        \
    if (n >= size)                                                                                           \
        return nullptr;                                                                                      \
    return static_cast<const char*>(memmem(hay + n, size - n, needle, needleSize));

const char* FindBytesSSE2(const char* hay, size_t size, const char* needle, size_t needleSize)
{
    // For needles of 2 and 3 bytes these positions are 0, 1, 1 and 0, 1, 2. They cover every byte,
    // so the loop needs no memcmp for such needles.
    const size_t middle = needleSize / 2, end = needleSize - 1;
    const __m128i first = _mm_set1_epi8(needle[0]), centre = _mm_set1_epi8(needle[middle]),
                  last = _mm_set1_epi8(needle[end]);
    auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto candidates = [&](const char* p)
    {
        __m128i x = _mm_and_si128(_mm_cmpeq_epi8(load(p), first), _mm_cmpeq_epi8(load(p + middle), centre));
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_and_si128(x, _mm_cmpeq_epi8(load(p + end), last)))));
    };
    // The loop goes on only while n + needleSize - 1 + 16 <= size, so even the load at the
    // needle's last byte ends inside the text. The places left over go to memmem.
    TW_FIND_BYTES_LOOP(16, candidates)
}

#if defined(__GNUC__) && defined(__x86_64__)
// 64 places at a time: two blocks of 32.
__attribute__((target("avx2"))) inline uint32_t CandidatesAVX2(const char* p, size_t middle, size_t end,
                                                               __m256i first, __m256i centre, __m256i last)
{
    __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), first);
    __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + middle)), centre);
    __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + end)), last);
    return uint32_t(_mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(a, b), c)));
}

__attribute__((target("avx2"))) const char* FindBytesAVX2(const char* hay, size_t size, const char* needle,
                                                          size_t needleSize)
{
    const size_t middle = needleSize / 2, end = needleSize - 1;
    const __m256i first = _mm256_set1_epi8(needle[0]), centre = _mm256_set1_epi8(needle[middle]),
                  last = _mm256_set1_epi8(needle[end]);
// The block at p + 32 fills the upper half of the mask, so bit k stands for place k and the lowest
// set bit is the earliest candidate.
#define TW_CANDIDATES(p)                                                                                     \
    (uint64_t(CandidatesAVX2(p + 32, middle, end, first, centre, last)) << 32 |                              \
     CandidatesAVX2(p, middle, end, first, centre, last))
    TW_FIND_BYTES_LOOP(64, TW_CANDIDATES)
#undef TW_CANDIDATES
}
#endif
#undef TW_FIND_BYTES_LOOP

// The first occurrence of the needle in the haystack, or null.
const char* FindBytes(const char* hay, size_t size, const char* needle, size_t needleSize)
{
    // The vector versions need a needle of at least two bytes that fits the text; the other sizes
    // are dealt with here.
    if (needleSize == 0 || needleSize > size)
        return nullptr;
    if (needleSize == 1)
        return static_cast<const char*>(memchr(hay, needle[0], size));
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool sAVX2 = __builtin_cpu_supports("avx2");
    if (sAVX2)
        return FindBytesAVX2(hay, size, needle, needleSize);
#endif
    return FindBytesSSE2(hay, size, needle, needleSize);
}

// The search core: calls found(first, last, regex) for each match of the
// pattern in the bytes [start, end) of the text, in order, with byte offsets
// into the whole text; regex is the compiled pattern (null for a literal
// search), whose groups the callback may read. A callback returning false
// ends the search.
template <typename Found>
void ForEachMatch(const TextView& text, size_t start, size_t end, const NString& pattern, NStringFlags flags,
                  bool findAll, Found&& found)
{
    size_t patternSize;
    const char* patternBytes = pattern.GetUTF8(&patternSize);
    // An empty range has no matches, even for a pattern that could match an empty text.
    if (patternSize == 0 || start >= end)
        return;
    // The regex sees the range as its entire subject: \A matches at its start, and a lookbehind
    // cannot see the text before it. The offsets it reports need start added.
    const char* subject = text.bytes + start;
    size_t size = end - start;

    bool literal = (flags & kNStringPattern) == 0;
    if (literal && patternSize > size)
        return;
    if (literal)
    {
        // Valid UTF-8 in both, so a byte match always starts and ends on
        // character boundaries. Only A to Z fold, so without case both sides
        // are folded and compared as bytes. Matches restart after each match.
        std::string foldedSubject, foldedPattern;
        if ((flags & kNStringNoCase) != 0)
        {
            foldedSubject = FoldCase(subject, size);
            foldedPattern = FoldCase(patternBytes, patternSize);
            subject = foldedSubject.data();
            patternBytes = foldedPattern.data();
        }
        // Going on after the whole hit keeps matches from overlapping: "aa" in "aaaa" is found at
        // 0 and 2, not at 1.
        for (size_t from = 0; from + patternSize <= size;)
        {
            const char* hit = FindBytes(subject + from, size - from, patternBytes, patternSize);
            if (hit == nullptr)
                break;
            size_t at = size_t(hit - subject);
            if (!found(start + at, start + at + patternSize, static_cast<NRegex*>(nullptr)) || !findAll)
                break;
            from = at + patternSize;
        }
        return;
    }

    // In multiline mode ^ and $ also match at line breaks, which is why callers that mean the ends
    // of the whole text use \A and \z.
    uint32_t options = NRegex::kMultiline | NRegex::kDotAll;
    if ((flags & kNStringNoCase) != 0)
        options |= NRegex::kCaseless;
    std::shared_ptr<NRegex> regex = NRegex::Get(std::string_view(patternBytes, patternSize), options);
    // Without a compiled pattern the search finds nothing, and the caller sees no difference from
    // a text without matches.
    if (regex == nullptr)
        return;

    size_t offset = 0;
    uint32_t matchOptions = 0;
    // The pattern a* on "baac" gives 0-0, 1-3, 3-3 and 4-4. After the empty match at 0 the
    // anchored retry fails, the search steps to 1 and finds "aa". The test allows offset == size,
    // so an empty match at the very end is found too.
    while (offset <= size)
    {
        if (!regex->Match(subject, size, offset, matchOptions))
        {
            if (matchOptions == 0)
                break;
            // No non-empty match where the empty one was: step one character.
            matchOptions = 0;
            if (offset == size)
                break;
            offset++;
            // Continuation bytes are passed as well, since PCRE2 must not be started in the middle
            // of a UTF-8 sequence.
            while (offset < size && !IsLeadByte(subject[offset]))
                offset++;
            continue;
        }
        // \K inside a lookahead can put the start of a match behind its end; such a match is
        // treated as empty at its start.
        size_t first = regex->GetStart(0), last = std::max(regex->GetStart(0), regex->GetEnd(0));
        // A match that reaches the end stops the search, so no empty match follows it: a* on "ba"
        // gives 0-0 and 1-2 only.
        if (!found(start + first, start + last, regex.get()) || !findAll || last == size)
            break;
        // After an empty match, first look for a non-empty one at the same
        // place, so the search always moves on.
        matchOptions = first == last ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
        offset = last;
    }
}

// The matches as byte spans of the whole text, in order. With groups, each
// match gives the whole match then one span per capture group.
void SearchSpans(const TextView& text, size_t start, size_t end, const NString& pattern, NStringFlags flags,
                 bool findAll, bool groups, std::vector<Span>& spans)
{
    ForEachMatch(
        text, start, end, pattern, flags, findAll,
        [&](size_t first, size_t last, NRegex* regex)
        {
            spans.push_back({first, last});
            uint32_t captures = groups && regex != nullptr ? regex->GetCaptureCount() : 0;
            for (uint32_t group = 1; group <= captures; group++)
            {
                size_t groupStart = regex->GetStart(group);
                // A group that took no part still adds an entry, so each match fills 1 + captures
                // places. FindAll relies on that block size when it reverses the list.
                if (groupStart == SIZE_MAX)
                    spans.push_back({SIZE_MAX, SIZE_MAX});
                else
                    spans.push_back({start + groupStart, start + std::max(groupStart, regex->GetEnd(group))});
            }
            return true;
        });
}

// The bytes of a character range of the text, or false when it is empty.
bool GetByteSpan(const NString& text, const TextView& view, const NRange& range, size_t& start, size_t& end)
{
    NRange normal = range.GetNormalized(text.GetSize());
    if (normal.GetLocation() < 0 || normal.IsEmpty())
        return false;
    start = GetByteOffset(view, normal.GetLocation());
    if (view.ascii)
        end = size_t(normal.GetNext());
    else
    {
        // The end is counted from the start found above, so the text before it is not walked
        // twice. For the range (1, 2) of "aéb" start is 1, the rest C3 A9 62 holds both characters
        // in 3 bytes, and end is 4.
        TextView rest{view.bytes + start, view.size - start, false};
        end = start + GetByteOffset(rest, normal.GetSize());
    }
    return true;
}

// Whole-match byte spans (no groups) of a search over a character range.
std::vector<Span> GetMatches(const NString& text, const TextView& view, const NString& pattern,
                             NStringFlags flags, const NRange& range, bool findAll)
{
    std::vector<Span> spans;
    size_t start, end;
    if (GetByteSpan(text, view, range, start, end))
        SearchSpans(view, start, end, pattern, flags, findAll, false, spans);
    return spans;
}

// The code points of a string.
std::vector<UTF32Char> GetCodePoints(const NString& text)
{
    std::vector<UTF32Char> result;
    result.reserve(size_t(text.GetSize()));
    const uint8_t* bytes = text.GetStoredBytes();
    size_t size = size_t(text.GetStoredSize());
    NStringEncoding encoding = text.GetStoredEncoding();
    size_t offset = 0;
    // Runs by the character count, so text behind an embedded zero is left out.
    for (NIndex n = 0; n < text.GetSize(); n++)
        result.push_back(NextCodePoint(bytes, encoding, offset, size));
    return result;
}

NString FromCodePoints(const std::vector<UTF32Char>& points)
{
    // The size passed below is in bytes, so 3 code points give 12. The constructor picks the
    // storage afresh, and a text that has become ASCII goes back to one byte per character.
    if (points.empty())
        return NString();
    return NString(points.data(), NIndex(points.size() * sizeof(UTF32Char)), kNStringEncodingUTF32);
}

inline bool FoldedEqual(const char* a, const char* b, size_t size, bool noCase)
{
    if (!noCase)
        return memcmp(a, b, size) == 0;
    for (size_t n = 0; n < size; n++)
        if (NUnicodeParser::ToLower(uint8_t(a[n])) != NUnicodeParser::ToLower(uint8_t(b[n])))
            return false;
    return true;
}

bool IsWhitespacePattern(const NString& pattern)
{
    // Compares the text and not the pointer, so any string with the two bytes of
    // kNStringWhitespace counts as the white space marker.
    size_t size;
    const char* bytes = pattern.GetUTF8(&size);
    return size == 2 && memcmp(bytes, kNStringWhitespace, 2) == 0;
}

// Splitting and trimming: white space becomes runs of it, and a pattern of
// one character is matched literally.
NString PreparePattern(const NString& pattern, NStringFlags& flags)
{
    // flags changes for the caller too, which must use the new value with the returned pattern.
    // Since one character is always literal, splitting at "." cuts at full stops even with
    // kNStringPattern set.
    if (IsWhitespacePattern(pattern))
    {
        flags |= kNStringPattern;
        return NString("\\s+");
    }
    if (pattern.GetSize() == 1)
        flags &= ~kNStringPattern;
    return pattern;
}

// Callers pass (?: and ) around the pattern so that an anchor covers every alternative: \A(?:a|b)
// anchors both, \Aa|b only the first.
NString MakePattern(const char* before, const NString& pattern, const char* after)
{
    size_t size;
    const char* bytes = pattern.GetUTF8(&size);
    std::string text(before);
    text.append(bytes, size);
    text.append(after);
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}
} // namespace

const char* NString::GetUTF8(size_t* size) const
{
    // The size ends at the first zero in both storage forms, as body.size and strlen each stop
    // there.
    const NStringValue& body = Get();
    const char* bytes = GetUTF8();
    // UTF-8 storage holds ASCII, so its character count is its byte count.
    *size = body.encoding == kNStringEncodingUTF8 ? size_t(body.size) : strlen(bytes);
    return bytes;
}

void NString::AssignUTF8(const char* bytes, size_t size)
{
    // An empty text gives up the body instead of making a new one.
    if (size == 0)
    {
        *this = NString();
        return;
    }
    SetData(NData(NIndex(size), bytes, false), kNStringEncodingUTF8);
}

// Orders by code point. UTF-16 units cannot simply be compared, as their order differs: U+1F600 is
// stored as D83D DE00 and would come before U+FF01. So text that is not ASCII on both sides is
// decoded first, while two ASCII bodies are read byte by byte.
NComparison NString::CompareCharacters(const NString& other, NStringFlags flags) const
{
    const NStringValue& a = Get();
    const NStringValue& b = other.Get();
    if (&a == &b)
        return kNCompareEqualTo;

    bool utf8 = a.encoding == kNStringEncodingUTF8 && b.encoding == kNStringEncodingUTF8;
    if (utf8 && flags == kNStringNone)
    {
        // ASCII of known lengths: byte order is code-point order.
        NIndex common = std::min(a.size, b.size);
        int diff = common > 0 ? memcmp(a.data.GetBytes(0), b.data.GetBytes(0), size_t(common)) : 0;
        if (diff != 0)
            return diff < 0 ? kNCompareLessThan : kNCompareGreaterThan;
        // "ab" and "abc" agree over their 2 common bytes, so the sizes decide and the shorter is
        // less.
        return CompareValues(a.size, b.size);
    }
    if (utf8)
    {
        const uint8_t* pa = a.data.GetBytes(0);
        const uint8_t* pb = b.data.GetBytes(0);
        return NStringCompare::CompareCodePoints([pa](NIndex n) { return UTF32Char(pa[n]); }, a.size,
                                                 [pb](NIndex n) { return UTF32Char(pb[n]); }, b.size, flags);
    }
    std::vector<UTF32Char> ca = GetCodePoints(*this), cb = GetCodePoints(other);
    return NStringCompare::CompareCodePoints([&ca](NIndex n) { return ca[size_t(n)]; }, NIndex(ca.size()),
                                             [&cb](NIndex n) { return cb[size_t(n)]; }, NIndex(cb.size()),
                                             flags);
}

bool NString::IsEqual(const NString& other, NStringFlags flags) const
{
    // Cheap rejections come first. The hash depends on case, so it is skipped with kNStringNoCase.
    // Equal hashes prove nothing, since different texts can share an Adler-32 sum, and the
    // characters are still compared.
    if (GetSize() != other.GetSize())
        return false;
    if ((flags & kNStringNoCase) == 0 && GetHash() != other.GetHash())
        return false;
    return CompareCharacters(other, flags) == kNCompareEqualTo;
}

NRange NString::Find(const NString& pattern, NStringFlags flags, const NRange& range) const
{
    TextView view = GetView(*this);
    bool backwards = (flags & kNStringBackwards) != 0;
    // Searching backwards gathers all matches from the front and takes the last. As they do not
    // overlap, "aa" in "aaa" is found at 0 in either direction.
    std::vector<Span> spans = GetMatches(*this, view, pattern, flags, range, backwards);
    if (spans.empty())
        return kNRangeNone;
    const Span& span = backwards ? spans.back() : spans.front();
    CharacterMap map(view);
    return map.GetRange(span.start, span.end);
}

NRangeList NString::FindAll(const NString& pattern, NStringFlags flags, const NRange& range) const
{
    NRangeList result;
    TextView view = GetView(*this);
    size_t start, end;
    if (!GetByteSpan(*this, view, range, start, end))
        return result;
    std::vector<Span> spans;
    // Each match adds its own range and then one per capture group, with kNRangeNone for a group
    // that took no part.
    SearchSpans(view, start, end, pattern, flags, true, true, spans);
    CharacterMap map(view);
    result.reserve(spans.size());
    for (const Span& span : spans)
        result.push_back(map.GetRange(span.start, span.end));

    if ((flags & kNStringBackwards) != 0 && !result.empty())
    {
        // Matches in reverse order, each still followed by its groups.
        size_t block = 1;
        // With one capture group block is 2, and m1, g1, m2, g2 becomes m2, g2, m1, g1. The number
        // of groups is asked of the regex again because the list of spans does not carry it.
        if ((flags & kNStringPattern) != 0)
        {
            size_t size;
            const char* bytes = pattern.GetUTF8(&size);
            uint32_t options = NRegex::kMultiline | NRegex::kDotAll |
                               ((flags & kNStringNoCase) != 0 ? NRegex::kCaseless : 0);
            std::shared_ptr<NRegex> regex = NRegex::Get(std::string_view(bytes, size), options);
            block += regex != nullptr ? regex->GetCaptureCount() : 0;
        }
        NRangeList reversed;
        reversed.reserve(result.size());
        for (size_t n = result.size(); n >= block; n -= block)
            reversed.insert(reversed.end(), result.begin() + ptrdiff_t(n - block),
                            result.begin() + ptrdiff_t(n));
        result.swap(reversed);
    }
    return result;
}

bool NString::Contains(const NString& pattern, NStringFlags flags) const
{
    TextView view = GetView(*this);
    // One match settles the question, so the search stops at the first, and the direction flag
    // cannot change the answer.
    return !GetMatches(*this, view, pattern, flags & ~kNStringBackwards, kNRangeAll, false).empty();
}

bool NString::Replace(const NString& pattern, const NString& replacement, NStringFlags flags,
                      const NRange& range)
{
    NRange found = Find(pattern, flags, range);
    if (found.GetLocation() < 0)
        return false;
    // The replacement goes in as plain text: references to capture groups in it are not expanded,
    // here or in ReplaceAll.
    ReplaceRange(found, replacement);
    return true;
}

NIndex NString::ReplaceAll(const NString& pattern, const NString& replacement, NStringFlags flags,
                           const NRange& range)
{
    TextView view = GetView(*this);
    size_t start, end;
    if (!GetByteSpan(*this, view, range, start, end))
        return 0;
    size_t replacementSize;
    const char* replacementBytes = replacement.GetUTF8(&replacementSize);

    // The new text is written as the matches are found, straight into the
    // new body's bytes: they start at the old text's size and grow only when
    // the replacement is longer than what it replaces.
    NData data;
    uint8_t* out = nullptr;
    size_t capacity = 0, used = 0, previous = 0;
    NIndex count = 0;
    auto append = [&](const char* bytes, size_t size)
    {
        // The extra byte keeps room for the terminator. Doubling keeps reallocations few when
        // replacements are longer than the matches. SetSize may move the bytes, so out has to be
        // fetched again.
        if (used + size + 1 > capacity)
        {
            capacity = std::max(used + size + 1, capacity * 2);
            data.SetSize(NIndex(capacity));
            out = data.GetMutableBytes(0);
        }
        memcpy(out + used, bytes, size);
        used += size;
    };
    ForEachMatch(view, start, end, pattern, flags & ~kNStringBackwards, true,
                 [&](size_t first, size_t last, NRegex*)
                 {
                     // Memory is taken at the first match, so a text without one costs no
                     // allocation and is left as it was.
                     if (count++ == 0)
                     {
                         capacity = view.size + 1;
                         data.SetSize(NIndex(capacity));
                         out = data.GetMutableBytes(0);
                     }
                     // Each match adds the text since the previous one and then the replacement;
                     // the tail follows after the search. Replacing "-" by "+" in "a-b-c" appends
                     // a, +, b, + and at last c.
                     append(view.bytes + previous, first - previous);
                     append(replacementBytes, replacementSize);
                     previous = last;
                     return true;
                 });
    if (count == 0)
        return 0;
    append(view.bytes + previous, view.size - previous);

    if (view.ascii && replacement.GetStoredEncoding() == kNStringEncodingUTF8)
    {
        // ASCII stays ASCII, and neither side holds a zero byte, so the
        // bytes and their count make the new body as they are.
        data.SetSize(NIndex(used + 1));
        data.GetMutableBytes(0)[used] = 0;
        *this = NString();
        // With the old body given up, GetMutable starts from the empty value instead of copying
        // text about to be replaced. The bytes that view and replacement borrowed are already in
        // data by now.
        NStringValue& body = GetMutable();
        body.encoding = kNStringEncodingUTF8;
        body.data = data;
        body.size = NIndex(used);
        ValueChanged(false);
        return count;
    }
    // Goes through SetData, which picks the storage again: replacing the last character outside
    // ASCII brings the text back to one byte per character.
    AssignUTF8(reinterpret_cast<const char*>(out), used);
    return count;
}

void NString::ReplaceRange(const NRange& range, const NString& replacement)
{
    NIndex count = GetSize();
    if ((range.GetLocation() == kNRangeAll.GetLocation() && range.GetSize() == kNRangeAll.GetSize()) ||
        (range.GetLocation() == 0 && range.GetSize() == count))
    {
        *this = replacement;
        return;
    }
    // Clamped to the text, so a range at the end inserts there.
    NIndex location = std::clamp(range.GetLocation(), 0, count);
    // A negative size reaches to the end. The sum is made in 64 bits, so a very large size cannot
    // overflow before it is cut to count. In "hello" the range (1, 3) ends at 4, and the
    // replacement "u" gives "huo".
    NIndex end =
        range.GetSize() < 0 ? count : NIndex(std::min<int64_t>(int64_t(location) + range.GetSize(), count));
    // Built apart from this string and assigned last, so the replacement may be this same string.
    NString result = GetLeft(location);
    result.Append(replacement);
    result.Append(GetString(end));
    *this = result;
}

bool NString::StartsWith(const NString& text, NStringFlags flags) const
{
    if ((flags & kNStringPattern) != 0)
        return Find(MakePattern("\\A(?:", text, ")"), (flags & kNStringNoCase) | kNStringPattern)
                   .GetLocation() >= 0;
    if (text.GetSize() > GetSize())
        return false;
    size_t size, textSize;
    const char* bytes = GetUTF8(&size);
    const char* textBytes = text.GetUTF8(&textSize);
    // Character counts can fit where bytes do not: "ab" and "éé" both have 2 characters, but 2 and
    // 4 bytes. The byte sizes are therefore checked before the comparison.
    return textSize <= size && FoldedEqual(bytes, textBytes, textSize, (flags & kNStringNoCase) != 0);
}

bool NString::EndsWith(const NString& text, NStringFlags flags) const
{
    if ((flags & kNStringPattern) != 0)
        return Find(MakePattern("(?:", text, ")\\z"), (flags & kNStringNoCase) | kNStringPattern)
                   .GetLocation() >= 0;
    if (text.GetSize() > GetSize())
        return false;
    size_t size, textSize;
    const char* bytes = GetUTF8(&size);
    const char* textBytes = text.GetUTF8(&textSize);
    // The size test also keeps the start, bytes + size - textSize, from falling before the text.
    return textSize <= size &&
           FoldedEqual(bytes + size - textSize, textBytes, textSize, (flags & kNStringNoCase) != 0);
}

NStringList NString::Split(const NString& separator, NStringFlags flags) const
{
    NString pattern = PreparePattern(separator, flags);
    TextView view = GetView(*this);
    std::vector<Span> spans = GetMatches(*this, view, pattern, flags & ~kNStringBackwards, kNRangeAll, true);
    NStringList pieces;
    // Without a separator in it the text is returned as the only piece, even when it is empty.
    if (spans.empty())
    {
        pieces.push_back(*this);
        return pieces;
    }
    pieces.reserve(spans.size() + 1);
    size_t previous = 0;
    auto add = [&](size_t end)
    { pieces.emplace_back(view.bytes + previous, NIndex(end - previous), kNStringEncodingUTF8); };
    for (const Span& span : spans)
    {
        add(span.start);
        previous = span.end;
    }
    add(view.size);
    // At most one empty piece is dropped at each end, and those between separators stay. ",a,,b,"
    // split at "," is cut into "", a, "", b, "" and returns a, "", b.
    if (pieces.back().GetSize() == 0)
        pieces.pop_back();
    if (!pieces.empty() && pieces.front().GetSize() == 0)
        pieces.erase(pieces.begin());
    return pieces;
}

NString NString::Join(const NStringList& pieces, const NString& separator, bool skipEmpty)
{
    NString result;
    for (size_t n = 0; n < pieces.size(); n++)
    {
        if (skipEmpty && pieces[n].GetSize() == 0)
            continue;
        result.Append(pieces[n]);
        if (n + 1 < pieces.size())
            result.Append(separator);
    }
    return result;
}

void NString::TrimLeft(const NString& pattern, NStringFlags flags)
{
    if (GetSize() == 0)
        return;
    // Plain white space is trimmed without a regex. Together with any flag it becomes the pattern
    // \s+ in PreparePattern and takes the route at the end.
    if (flags == kNStringNone && IsWhitespacePattern(pattern))
    {
        TrimWhitespace(true, false);
        return;
    }
    NString prepared = PreparePattern(pattern, flags);
    flags &= ~kNStringBackwards;
    if ((flags & kNStringPattern) == 0)
    {
        // A literal is removed once, not repeatedly: trimming "x" from "xxa" leaves "xa".
        if (prepared.GetSize() > 0 && StartsWith(prepared, flags))
            RemoveLeft(prepared.GetSize());
        return;
    }
    // \A allows a match only at the very start, so the first match that Replace finds cannot lie
    // further in.
    Replace(MakePattern("\\A(?:", prepared, ")"), NString(), flags);
}

void NString::TrimRight(const NString& pattern, NStringFlags flags)
{
    if (GetSize() == 0)
        return;
    if (flags == kNStringNone && IsWhitespacePattern(pattern))
    {
        TrimWhitespace(false, true);
        return;
    }
    NString prepared = PreparePattern(pattern, flags);
    flags &= ~kNStringBackwards;
    if ((flags & kNStringPattern) == 0)
    {
        if (prepared.GetSize() > 0 && EndsWith(prepared, flags))
            RemoveRight(prepared.GetSize());
        return;
    }
    // The search runs from the left and takes the earliest match that reaches the end: [0-9]+
    // removes 12 from "ab12", not only the 2.
    Replace(MakePattern("(?:", prepared, ")\\z"), NString(), flags);
}

void NString::Trim(const NString& pattern, NStringFlags flags)
{
    if (flags == kNStringNone && IsWhitespacePattern(pattern))
    {
        TrimWhitespace(true, true);
        return;
    }
    // The right side works on what the left side left over; if that is empty, TrimRight returns at
    // once.
    TrimLeft(pattern, flags);
    TrimRight(pattern, flags);
}

void NString::TrimWhitespace(bool atStart, bool atEnd)
{
    // White space is ASCII, so each skipped code unit is one character.
    const NStringValue& body = Get();
    NIndex count = body.size;
    bool utf8 = body.encoding == kNStringEncodingUTF8;
    const uint8_t* bytes = body.data.GetBytes(0);
    auto unit = [&](NIndex n) -> UTF32Char
    {
        if (utf8)
            return bytes[n];
        char16_t u;
        memcpy(&u, bytes + 2 * n, 2);
        return u;
    };
    // UTF-16 units can outnumber characters, so the scan runs on units and the final range on
    // characters. A space, "é", U+1F600 and a space are 5 units but 4 characters; one is skipped
    // at each end, and the range (1, 2) keeps the middle two.
    NIndex units = utf8 ? count : GetStoredSize() / 2;
    NIndex first = 0, last = units;
    if (atStart)
        while (first < last && NUnicodeParser::IsSpace(unit(first)))
            first++;
    if (atEnd)
        while (last > first && NUnicodeParser::IsSpace(unit(last - 1)))
            last--;
    NIndex skippedEnd = units - last;
    if (first == 0 && skippedEnd == 0)
        return;
    // Everything was white space. The loops never cross, so no character is counted from both
    // ends.
    if (first + skippedEnd >= count)
    {
        *this = NString();
        return;
    }
    *this = GetString(NRange(first, count - first - skippedEnd));
}

void NString::Transform(NStringTransform flags, const NRange& range)
{
    NString text = GetString(range);
    if (text.GetSize() == 0 || (flags & 0x1F) == 0)
        return;
    std::vector<UTF32Char> points = GetCodePoints(text);
    // The steps run in this order on the same code points, so flags combine: kNStringToLower with
    // kNStringCapitalizeWords turns "hELLO wORLD" into "Hello World".
    if ((flags & kNStringToLower) != 0)
        for (UTF32Char& c : points)
            c = NUnicodeParser::ToLower(c);
    if ((flags & kNStringToUpper) != 0)
        for (UTF32Char& c : points)
            c = NUnicodeParser::ToUpper(c);
    // A letter is capitalised when no letter stands directly before it, so one after a digit or an
    // apostrophe also counts as the start of a word.
    if ((flags & kNStringCapitalizeWords) != 0)
        for (size_t n = 0; n < points.size(); n++)
            if (NUnicodeParser::IsAlpha(points[n]) && (n == 0 || !NUnicodeParser::IsAlpha(points[n - 1])))
                points[n] = NUnicodeParser::ToUpper(points[n]);
    if ((flags & kNStringCapitalizeSentences) != 0)
    {
        // start stays set across spaces, digits and quotes until a letter uses it up: "hi. yes"
        // becomes "Hi. Yes".
        bool start = true;
        for (UTF32Char& c : points)
        {
            if (start && NUnicodeParser::IsAlpha(c))
            {
                c = NUnicodeParser::ToUpper(c);
                start = false;
            }
            else if (c == '.' || c == '!' || c == '?')
                start = true;
        }
    }
    text = FromCodePoints(points);
    if ((flags & kNStringFoldAccents) != 0)
        text = NWinSystem::FoldAccents(text, kNStringFoldAccents);
    ReplaceRange(range, text);
}

NString NString::GetLower() const
{
    NString result(*this);
    result.Transform(kNStringToLower);
    return result;
}

NString NString::GetUpper() const
{
    NString result(*this);
    result.Transform(kNStringToUpper);
    return result;
}

NString NString::GetString(const NRange& range) const
{
    NIndex count = GetSize();
    // A range that covers the text returns this string itself, which shares the body instead of
    // copying it.
    if ((range.GetLocation() == 0 && (range.GetSize() == -1 || range.GetSize() >= count)))
        return *this;
    NRange normal = range.GetNormalized(count);
    if (normal.GetLocation() < 0 || normal.IsEmpty())
        return NString();
    if (normal.GetLocation() == 0 && normal.GetSize() == count)
        return *this;

    const NStringValue& body = Get();
    const uint8_t* bytes = body.data.GetBytes(0);
    if (body.encoding == kNStringEncodingUTF8)
        return NString(bytes + normal.GetLocation(), normal.GetSize(), kNStringEncodingUTF8);

    // UTF-16: find the units of the characters (a high surrogate starts a
    // two-unit character).
    NIndex units = GetStoredSize() / 2;
    auto isHigh = [bytes](NIndex n)
    {
        char16_t u;
        memcpy(&u, bytes + 2 * n, 2);
        return u >= 0xD800 && u <= 0xDBFF;
    };
    NIndex unit = 0, index = 0, first = 0;
    bool simple = body.size == units; // no surrogate pairs
    if (simple)
    {
        first = normal.GetLocation();
        unit = normal.GetNext();
    }
    else
    {
        // Take "a", U+1F600 and "b", the units 61, D83D, DE00, 62, with the range (1, 1).
        // Character 1 sets first to 1 and moves unit to 3, so units 1 and 2 are taken, which is 4
        // bytes.
        for (; unit < units && index < normal.GetNext(); index++)
        {
            if (index == normal.GetLocation())
                first = unit;
            unit += isHigh(unit) ? 2 : 1;
        }
        // A high surrogate as the last unit would step one place past the end.
        unit = std::min(unit, units);
    }
    // The constructor examines the piece afresh, so an ASCII part of a UTF-16 text is stored with
    // one byte per character.
    return NString(bytes + 2 * first, 2 * (unit - first), kNStringEncodingUTF16);
}

NString NString::GetString(NIndex from) const
{
    if (from >= GetSize())
        return NString();
    // A size of -1 reaches to the end, and a negative from counts as 0.
    return GetString(NRange(std::max(from, 0), -1));
}

NString NString::GetLeft(NIndex count) const
{
    if (count <= 0)
        return NString();
    return count >= GetSize() ? *this : GetString(NRange(0, count));
}

NString NString::GetRight(NIndex count) const
{
    if (count <= 0)
        return NString();
    NIndex size = GetSize();
    return count >= size ? *this : GetString(NRange(size - count, count));
}

void NString::Append(const NString& other)
{
    // Both sizes are tested because a text that begins with a zero has no counted characters and
    // yet holds stored bytes.
    if (other.GetSize() == 0 && other.GetStoredSize() == 0)
        return;
    if (GetSize() == 0 && GetStoredSize() == 0)
    {
        *this = other;
        return;
    }
    // Read before the body changes, since other may be this very string.
    NIndex otherSize = other.GetSize();
    NStringEncoding otherEncoding = other.GetStoredEncoding();
    NData otherUnits; // other's units with their terminator
    if (otherEncoding == GetStoredEncoding())
    {
        // Appended to itself, the held bytes must outlive the change below.
        otherUnits = &other.Get() == &Get() ? other.Get().data.GetSharableData() : other.Get().data.GetData();
    }
    else if (otherEncoding == kNStringEncodingUTF16)
    {
        // UTF-8 storage holds ASCII only: widen this text first.
        NData wide = GetData(kNStringEncodingUTF16, kNStringIncludeTerminator);
        // body.size can stay as it is: an ASCII character is one byte before and one UTF-16 unit
        // after.
        NStringValue& body = GetMutable();
        body.encoding = kNStringEncodingUTF16;
        body.data = wide;
        otherUnits = other.Get().data.GetData();
    }
    else
    {
        // ASCII appended to UTF-16.
        const uint8_t* bytes = other.GetStoredBytes();
        NIndex size = other.GetStoredSize();
        // The size is in bytes, two for each character and two for the terminator: "ab" needs 6.
        otherUnits.SetSize(2 * (size + 1));
        uint8_t* out = otherUnits.GetMutableBytes(0);
        for (NIndex n = 0; n < size; n++)
        {
            char16_t u = bytes[n];
            memcpy(out + 2 * n, &u, 2);
        }
    }

    NStringValue& body = GetMutable();
    NIndex unit = body.encoding == kNStringEncodingUTF8 ? 1 : 2;
    NIndex newSize = body.size + otherSize;
    // Room for growth, so repeated appends stay linear.
    NData& units = body.data.GetMutableData();
    // Appending "cd" to "ab" needs 3 + 3 = 6 bytes, while half as much again as the 4 characters
    // plus a terminator is 7, so 7 are reserved. The product is made in 64 bits so that
    // multiplying by 3 cannot overflow.
    units.Reserve(std::max<NIndex>(units.GetSize() + otherUnits.GetSize(),
                                   NIndex(int64_t(newSize) * 3 / 2 * unit + unit)));
    // This text's terminator is cut off, and the one at the end of otherUnits takes its place: 61
    // 62 00 and 63 64 00 become 61 62 63 64 00.
    units.SetSize(units.GetSize() - unit);
    units.AppendData(otherUnits);
    body.size = newSize;
    ValueChanged(false);
}

NString NString::operator+(const NString& other) const
{
    NString result(*this);
    result.Append(other);
    return result;
}

// Joins what lies before the range to what lies after it. When the range reaches the end,
// GetString returns an empty string and only the left part remains.
void NString::Remove(const NRange& range)
{
    NIndex count = GetSize();
    NRange normal = range.GetNormalized(count);
    if (normal.GetLocation() < 0 || normal.IsEmpty())
        return;
    if (normal.GetLocation() == 0 && normal.GetSize() == count)
    {
        *this = NString();
        return;
    }
    *this = GetLeft(normal.GetLocation()) + GetString(normal.GetNext());
}

void NString::RemoveLeft(NIndex count)
{
    if (count > 0)
        Remove(NRange(0, count));
}

void NString::RemoveRight(NIndex count)
{
    NIndex size = GetSize();
    // A count above the size removes everything: with 4 characters and a count of 10 the range is
    // (0, 4).
    if (count > 0)
        Remove(NRange(std::max(size - count, 0), std::min(count, size)));
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

// The text is written as one value, and DecodeSelf has to read it under the same key.
void NString::EncodeSelf(NEncoder& encoder) const { encoder.EncodeString(kNEncoderValueKey, *this); }

void NString::DecodeSelf(NEncoder& encoder) { *this = encoder.DecodeString(kNEncoderValueKey); }

bool NString::RegisterClass()
{
    // The comma expression yields true once the registration is done. As the initialiser of a
    // function static it runs a single time, even when several threads call this at once.
    static const bool registered =
        (NEncoder::RegisterClass("NString", NEncoder::MakeClassInfo<NString>()), true);
    return registered;
}
