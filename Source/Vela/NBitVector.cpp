#include "NBitVector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Spare bytes given to the storage when appending outgrows it; the spare
// doubles with the storage, so appending costs amortised constant time.
constexpr int64_t kAppendSpareBytes = 1024;

constexpr int64_t kMaxStorageBytes = 0x7FFFFFFF;

int64_t BytesForBits(int64_t bits)
{
    return bits <= 0 ? 0 : (bits + 7) / 8;
}
} // namespace

void NBitVector::SetSize(NIndex bits, NIndex spare)
{
    bits = std::max<NIndex>(bits, 0);
    spare = std::max<NIndex>(spare, 0);
    int64_t bytes = std::min(BytesForBits(bits) + BytesForBits(spare), kMaxStorageBytes);
    mStorage.SetSize(NIndex(bytes));
    mSize = bits;
}

uint8_t NBitVector::GetBit(NIndex index) const
{
    if (index < 0 || index >= mSize)
        return 0;
    const uint8_t* byte = mStorage.GetBytes(index / 8);
    return uint8_t((*byte >> (7 - (index % 8))) & 1);
}

void NBitVector::SetBit(NIndex index, bool value)
{
    if (index < 0 || index >= mSize)
        return;
    uint8_t* byte = mStorage.GetMutableBytes(index / 8);
    uint8_t mask = uint8_t(0x80u >> (index % 8));
    *byte = value ? uint8_t(*byte | mask) : uint8_t(*byte & ~mask);
}

void NBitVector::ToggleBit(NIndex index)
{
    if (index < 0 || index >= mSize)
        return;
    uint8_t* byte = mStorage.GetMutableBytes(index / 8);
    *byte ^= uint8_t(0x80u >> (index % 8));
}

void NBitVector::SetAll(bool value)
{
    if (mStorage.GetSize() == 0)
        return;
    memset(mStorage.GetMutableBytes(0), value ? 0xFF : 0x00, size_t(mStorage.GetSize()));
}

void NBitVector::AppendBits(uint32_t value, NIndex n)
{
    if (n <= 0)
        return;
    n = std::min<NIndex>(n, 32);

    int64_t start = mSize;
    int64_t end = start + n;
    int64_t need = BytesForBits(end);
    if (need > kMaxStorageBytes)
        return;

    // Grow in chunks: when the storage is outgrown it gains spare bytes in
    // proportion to its size, never one byte at a time.
    int64_t have = mStorage.GetSize();
    if (need > have)
    {
        int64_t grown = std::min(need + std::max(kAppendSpareBytes, have), kMaxStorageBytes);
        mStorage.SetSize(NIndex(grown));
    }
    mSize = NIndex(end);

    uint8_t* bytes = mStorage.GetMutableBytes(0);
    int64_t index = start;
    NIndex remaining = n;
    while (remaining > 0)
    {
        // Fill the current byte with as many of the value's bits as fit.
        int32_t offset = int32_t(index % 8);
        int32_t take = std::min<int32_t>(8 - offset, remaining);
        uint32_t chunk = (uint32_t(uint64_t(value) >> (remaining - take))) & ((1u << take) - 1u);
        int32_t shift = 8 - offset - take;
        uint8_t mask = uint8_t(((1u << take) - 1u) << shift);
        uint8_t& byte = bytes[index / 8];
        byte = uint8_t((byte & ~mask) | (chunk << shift));
        index += take;
        remaining -= take;
    }
}

NData NBitVector::GetBits() const
{
    NIndex need = NIndex(BytesForBits(mSize));
    NData result = need == mStorage.GetSize() ? mStorage : mStorage.GetSubData(NRange(0, need));
    if (mSize % 8 != 0)
    {
        uint8_t* last = result.GetMutableBytes(need - 1);
        *last &= uint8_t(0xFFu << (8 - mSize % 8));
    }
    return result;
}

void NBitVector::SetBits(const NData& data)
{
    mStorage = data;
    // The count is 32-bit: keep only the bytes whose bits it can count.
    if (mStorage.GetSize() > 0x0FFFFFFF)
        mStorage.SetSize(0x0FFFFFFF);
    mSize = mStorage.GetSize() * 8;
}

NRange NBitVector::GetBitRange(const NRange& range) const
{
    NRange result = range.GetNormalized(mSize);
    if (result.GetLocation() < 0 || result.GetSize() <= 0)
        return NRange(0, 0);
    return result;
}

void NBitVector::FlipBits(const NRange& range)
{
    NRange r = GetBitRange(range);
    for (NIndex i = r.GetLocation(); i < r.GetNext(); i++)
        ToggleBit(i);
}

NIndex NBitVector::CountBits(bool value, const NRange& range) const
{
    NRange r = GetBitRange(range);
    NIndex count = 0;
    for (NIndex i = r.GetLocation(); i < r.GetNext(); i++)
        if ((GetBit(i) != 0) == value)
            count++;
    return count;
}

bool NBitVector::ContainsBit(bool value, const NRange& range) const
{
    return FindFirstBit(value, range) != kNIndexNone;
}

NIndex NBitVector::FindFirstBit(bool value, const NRange& range) const
{
    NRange r = GetBitRange(range);
    for (NIndex i = r.GetLocation(); i < r.GetNext(); i++)
        if ((GetBit(i) != 0) == value)
            return i;
    return kNIndexNone;
}

NIndex NBitVector::FindLastBit(bool value, const NRange& range) const
{
    NRange r = GetBitRange(range);
    for (NIndex i = r.GetNext() - 1; i >= r.GetLocation() && i >= 0; i--)
        if ((GetBit(i) != 0) == value)
            return i;
    return kNIndexNone;
}

NComparison NBitVector::Compare(const NBitVector& other) const
{
    NComparison result = CompareValues(mSize, other.mSize);
    if (result != kNCompareEqualTo || mSize == 0)
        return result;

    // Whole bytes first, then the bits of a partial last byte.
    NIndex whole = mSize / 8;
    const uint8_t* a = mStorage.GetBytes(0);
    const uint8_t* b = other.mStorage.GetBytes(0);
    if (a == b)
        return kNCompareEqualTo;
    if (whole > 0)
    {
        int cmp = memcmp(a, b, size_t(whole));
        if (cmp != 0)
            return cmp < 0 ? kNCompareLessThan : kNCompareGreaterThan;
    }
    if (mSize % 8 != 0)
    {
        uint8_t mask = uint8_t(0xFFu << (8 - mSize % 8));
        return CompareValues(uint8_t(a[whole] & mask), uint8_t(b[whole] & mask));
    }
    return kNCompareEqualTo;
}

NString NBitVector::Description() const
{
    // Formatted with snprintf until NString::Format is available to this
    // unit; an integer needs no locale.
    char text[32];
    snprintf(text, sizeof(text), "{size=%d}", int(mSize));
    return NString(text);
}
