#include "NBitVector.h"

#include "NStringFormatter.h"

#include <algorithm>
#include <cstring>

namespace
{
// Spare bytes given to the storage when appending outgrows it; the spare
// doubles with the storage, so appending costs amortised constant time.
constexpr int64_t kAppendSpareBytes = 1024;

constexpr int64_t kMaxStorageBytes = 0x7FFFFFFF;

int64_t BytesForBits(int64_t bits) { return bits <= 0 ? 0 : (bits + 7) / 8; }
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

    // Align the n bits in a 64-bit window that starts at the first byte they
    // touch (offset + n is at most 39 bits), then write the window's bytes.
    // The first byte keeps its bits before the offset; bits after the new
    // end lie beyond the count and are not part of the value.
    uint8_t* bytes = mStorage.GetMutableBytes(NIndex(start / 8));
    int32_t offset = int32_t(start % 8);
    uint64_t bits = uint64_t(value) & ((uint64_t(1) << n) - 1u);
    uint64_t window = bits << (64 - offset - n);
    int32_t count = (offset + n + 7) / 8;
    uint8_t keep = uint8_t(0xFF00u >> offset);
    bytes[0] = uint8_t((bytes[0] & keep) | uint8_t(window >> 56));
    for (int32_t k = 1; k < count; k++)
        bytes[k] = uint8_t(window >> (56 - 8 * k));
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

NString NBitVector::Description() const { return NStringFormatter::Format("{size=%ld}", NIndex(mSize)); }

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NBitVector::EncodeSelf(NEncoder& encoder) const { encoder.EncodeData(kNEncoderValueKey, GetBits()); }

void NBitVector::DecodeSelf(NEncoder& encoder) { SetBits(encoder.DecodeData(kNEncoderValueKey)); }

bool NBitVector::RegisterClass()
{
    static const bool registered =
        (NEncoder::RegisterClass("NBitVector", NEncoder::MakeClassInfo<NBitVector>()), true);
    return registered;
}
