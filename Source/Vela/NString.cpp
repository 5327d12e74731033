#include "NString.h"

#include "NStringEncoder.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <zlib.h>

// NStringValue ---------------------------------------------------------------

NStringValue::NStringValue(const NStringValue& other)
    : size(other.size), encoding(other.encoding), data(other.data), converted(nullptr)
{
}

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

NStringValue::~NStringValue()
{
    ClearConverted();
}

void NStringValue::ClearConverted()
{
    delete converted.exchange(nullptr, std::memory_order_acq_rel);
}

// Helpers --------------------------------------------------------------------

namespace
{
// Scans bytes for a high bit and for the first zero byte in one pass, 64
// bytes at a time. Returns whether every byte is below 0x80; zeroAt receives
// the offset of the first zero byte, or size when there is none. The scan
// stops early at the first byte of 0x80 or more.
bool ScanASCII(const uint8_t* p, size_t size, size_t& zeroAt)
{
    zeroAt = size;
    size_t n = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; n + 64 <= size; n += 64)
    {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 48));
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
    for (; n < size; n++)
    {
        if (p[n] == 0 && zeroAt == size)
            zeroAt = n;
        if (p[n] >= 0x80)
            return false;
    }
    return true;
}

bool IsASCII(const uint8_t* p, size_t size)
{
    size_t zeroAt;
    return ScanASCII(p, size, zeroAt);
}

// True when every 16- or 32-bit unit is below 0x80.
template <typename Unit> bool HasOnlyASCIIUnits(const uint8_t* bytes, NIndex size, bool bigEndian)
{
    for (NIndex n = 0; n + NIndex(sizeof(Unit)) <= size; n += NIndex(sizeof(Unit)))
    {
        Unit unit;
        memcpy(&unit, bytes + n, sizeof(Unit));
        if (bigEndian)
            unit = sizeof(Unit) == 2 ? Unit(__builtin_bswap16(uint16_t(unit))) : Unit(__builtin_bswap32(uint32_t(unit)));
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
        if (unit >= 0xD800 && unit <= 0xDBFF)
            n++;
    }
    return count;
}

struct LiteralEntry
{
    NIndex size;
    NString value;
};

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
    if (bytes == nullptr || size == 0)
        return;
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

NString::NString(const NData& data, NStringEncoding encoding)
{
    SetData(data, encoding);
}

NString::NString(char c)
{
    uint8_t byte = uint8_t(c);
    if (byte != 0 && byte < 0x80)
        SetData(NData(1, &byte, true), kNStringEncodingUTF8);
}

const NStringValue& NString::GetNullValue() const
{
    static const NStringValue sEmpty = [] {
        NStringValue value;
        value.data.AppendBytes(1, nullptr);
        return value;
    }();
    return sEmpty;
}

NStringEncoding NString::GetStorageEncoding(const NData& data, NStringEncoding encoding)
{
    return GetStorageEncoding(data.GetBytes(0), data.GetSize(), encoding);
}

NStringEncoding NString::GetStorageEncoding(const uint8_t* bytes, NIndex size, NStringEncoding encoding)
{
    if (bytes == nullptr || size <= 0)
        return kNStringEncodingUTF8;
    NRange mark;
    if (NUnicodeParser::GetByteOrderMark(bytes, size, &mark) != kNStringEncodingInvalid)
    {
        bytes += mark.GetSize();
        size -= mark.GetSize();
    }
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
        return HasOnlyASCIIUnits<uint16_t>(bytes, size, encoding == kNStringEncodingUTF16BE) ? kNStringEncodingUTF8
                                                                                             : kNStringEncodingUTF16;

    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32BE:
    case kNStringEncodingUTF32LE:
        return HasOnlyASCIIUnits<uint32_t>(bytes, size, encoding == kNStringEncodingUTF32BE) ? kNStringEncodingUTF8
                                                                                             : kNStringEncodingUTF16;

    default:
        return kNStringEncodingUTF16;
    }
}

NStatus NString::SetData(const NData& data, NStringEncoding encoding)
{
    const uint8_t* bytes = data.GetBytes(0);
    NIndex size = data.GetSize();
    NStringEncoding storage;

    NData stored;
    if (encoding == kNStringEncodingUTF8)
    {
        // ASCII given as UTF-8: one scan finds both the storage and the
        // character count, then one copy with room for the terminator.
        NRange mark;
        if (NUnicodeParser::GetByteOrderMark(bytes, size, &mark) != kNStringEncodingInvalid)
        {
            bytes += mark.GetSize();
            size -= mark.GetSize();
        }
        size_t zeroAt = 0;
        if (size < 0 || !ScanASCII(bytes, size_t(size), zeroAt))
            storage = kNStringEncodingUTF16;
        else
        {
            if (size > 0 && bytes[size - 1] == 0)
                size--;
            stored.Reserve(size + 1);
            stored.AppendBytes(size, bytes);
            stored.AppendBytes(1, nullptr);

            NStringValue& body = GetMutable();
            body.encoding = kNStringEncodingUTF8;
            body.data = stored;
            body.size = NIndex(std::min(zeroAt, size_t(size)));
            ValueChanged(false);
            return kNoErr;
        }
    }
    else
        storage = GetStorageEncoding(bytes, size, encoding);
    {
        NStringEncoder encoder;
        NStatus status = encoder.Convert(data, stored, encoding, storage);
        if (status != kNoErr)
            return status;
        NStringEncoder::AddTerminator(stored, storage);
    }

    NStringValue& body = GetMutable();
    body.encoding = storage;
    body.data = stored;
    ValueChanged(true);
    return kNoErr;
}

void NString::ValueChanged(bool recount)
{
    NStringValue& body = GetMutable();
    if (recount)
        body.size = CountCharacters(body.data, body.encoding);
    body.ClearConverted();
    ClearHash();
}

NIndex NString::GetStoredSize() const
{
    const NStringValue& body = Get();
    NIndex unit = body.encoding == kNStringEncodingUTF8 ? 1 : 2;
    NIndex size = body.data.GetSize() - unit;
    return size < 0 ? 0 : size;
}

const NData* NString::GetConverted(NStringEncoding encoding) const
{
    const NStringValue& body = Get();
    NData* converted = body.converted.load(std::memory_order_acquire);
    if (converted != nullptr)
        return converted;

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

const char* NString::GetUTF8() const
{
    const NStringValue& body = Get();
    if (body.encoding == kNStringEncodingUTF8)
        return reinterpret_cast<const char*>(body.data.GetBytes(0));
    const NData* converted = GetConverted(kNStringEncodingUTF8);
    const uint8_t* bytes = converted->GetBytes(0);
    return bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "";
}

const char16_t* NString::GetUTF16() const
{
    const NStringValue& body = Get();
    if (body.encoding == kNStringEncodingUTF16)
        return reinterpret_cast<const char16_t*>(body.data.GetBytes(0));
    const NData* converted = GetConverted(kNStringEncodingUTF16);
    const uint8_t* bytes = converted->GetBytes(0);
    return bytes != nullptr ? reinterpret_cast<const char16_t*>(bytes) : u"";
}

NData NString::GetData(NStringEncoding encoding, NStringRendering flags) const
{
    if (encoding >= kNStringEncodingASCII && encoding <= kNStringEncodingWindowsLatin1)
        return NData();

    const NStringValue& body = Get();
    bool addMark = (flags & kNStringIncludeByteOrderMark) != 0;
    bool addTerminator = (flags & kNStringIncludeTerminator) != 0;

    NData result;
    bool sameForm = encoding == body.encoding || (body.encoding == kNStringEncodingUTF16 &&
                                                  encoding == kNStringEncodingUTF16LE);
    if (sameForm)
    {
        if (addTerminator && !addMark)
            return body.data;
        NIndex unit = body.encoding == kNStringEncodingUTF8 ? 1 : 2;
        result.SetData(body.data.GetSize() - unit, body.data.GetBytes(0), true);
    }
    else
    {
        NStringEncoder encoder;
        if (encoder.Convert(body.data, result, body.encoding, encoding) != kNoErr)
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
    parser.SetData(Get().data, Get().encoding);
    return parser;
}

NString NString::GetLiteral(const char* literal, NIndex size)
{
    LiteralShard& shard = GetLiteralShards()[(reinterpret_cast<uintptr_t>(literal) >> 4) % kLiteralShards];
    {
        std::shared_lock<std::shared_mutex> guard(shard.lock);
        auto found = shard.entries.find(literal);
        // The text is checked too: an address names a literal only while the
        // bytes there are those the entry was made from.
        if (found != shard.entries.end() && found->second.size == size)
        {
            const NString& value = found->second.value;
            if (value.GetStoredEncoding() == kNStringEncodingUTF8
                    ? memcmp(value.GetStoredBytes(), literal, size_t(size)) == 0 &&
                          NIndex(strlen(literal)) == value.GetStoredSize()
                    : strcmp(value.GetUTF8(), literal) == 0)
                return value;
        }
    }

    NString value(literal, -1, kNStringEncodingUTF8);
    value.GetHash();

    std::unique_lock<std::shared_mutex> guard(shard.lock);
    shard.entries.insert_or_assign(literal, LiteralEntry{size, value});
    return value;
}

NHashCode NString::CalculateHash() const
{
    const NStringValue& body = Get();
    if (body.size == 0 && GetStoredSize() == 0)
        return 0;
    const NData* utf8 = body.encoding == kNStringEncodingUTF8 ? &body.data : GetConverted(kNStringEncodingUTF8);
    NIndex size = utf8->GetSize() - 1;
    if (size <= 0)
        return 0;
    return NHashCode(adler32(0, utf8->GetBytes(0), uInt(size)));
}

NComparison NString::Compare(const NString& other) const
{
    const NStringValue& a = Get();
    const NStringValue& b = other.Get();
    if (&a == &b)
        return kNCompareEqualTo;

    if (a.encoding == kNStringEncodingUTF8 && b.encoding == kNStringEncodingUTF8)
    {
        int diff = strcmp(reinterpret_cast<const char*>(a.data.GetBytes(0)),
                          reinterpret_cast<const char*>(b.data.GetBytes(0)));
        return diff < 0 ? kNCompareLessThan : (diff > 0 ? kNCompareGreaterThan : kNCompareEqualTo);
    }

    const uint8_t* pa = a.data.GetBytes(0);
    const uint8_t* pb = b.data.GetBytes(0);
    size_t sa = size_t(a.data.GetSize()), sb = size_t(b.data.GetSize());
    size_t oa = 0, ob = 0;
    while (true)
    {
        UTF32Char ca = NextCodePoint(pa, a.encoding, oa, sa);
        UTF32Char cb = NextCodePoint(pb, b.encoding, ob, sb);
        if (ca != cb)
            return ca < cb ? kNCompareLessThan : kNCompareGreaterThan;
        if (ca == 0)
            return kNCompareEqualTo;
    }
}

bool NString::operator==(const NString& other) const
{
    const NStringValue& a = Get();
    const NStringValue& b = other.Get();
    if (&a == &b)
        return true;
    if (a.size != b.size)
        return false;
    if (a.encoding == kNStringEncodingUTF8 && b.encoding == kNStringEncodingUTF8)
        return memcmp(a.data.GetBytes(0), b.data.GetBytes(0), size_t(a.size)) == 0;
    return Compare(other) == kNCompareEqualTo;
}
