// A growable array of bits packed into bytes: bit i lives in byte i / 8 at
// bit position 7 - (i mod 8), so bit 0 is the most significant bit of byte 0.
// The storage may hold spare bytes beyond the bits; they are not part of the
// value.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NContainer.h"
#include "NData.h"
#include "NRange.h"
#include "NString.h"

#include <cstdint>

class NBitVector : public NContainer, public NComparable<NBitVector>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NBitVector() = default;
    NBitVector(const NBitVector& other) = default;
    NBitVector& operator=(const NBitVector& other) = default;
    ~NBitVector() override = default;

    // The bit count.
    NIndex GetSize() const override { return mSize; }

    // Resizes the storage to the bytes that bits need plus those that spare
    // bits need, and sets the count to bits. New bytes are zero.
    void SetSize(NIndex bits, NIndex spare = 0);

    void Clear() { SetSize(0, 0); }

    // 0 or 1; 0 outside the vector.
    uint8_t GetBit(NIndex index) const;

    // Indexes outside the vector are ignored.
    void SetBit(NIndex index, bool value);
    void ToggleBit(NIndex index);

    // Fills every storage byte, spare bytes included.
    void SetAll(bool value);

    // Appends the low n bits of the value, the most significant of them
    // first. n below 1 appends nothing; n above 32 appends 32 bits.
    void AppendBits(uint32_t value, NIndex n);

    // Appends a 1 for any non-zero value.
    void AppendBit(uint32_t value) { AppendBits(value != 0 ? 1u : 0u, 1); }

    // The packed bytes of the bits (the unused low bits of a partial last
    // byte read 0), without spare bytes.
    NData GetBits() const;

    // Takes the bytes as the storage; the count becomes 8 per byte.
    void SetBits(const NData& data);

    // Operations on a range of bits: the range is first normalised against
    // the count, and an empty range visits no bit.
    void FlipBits(const NRange& range = kNRangeAll);
    NIndex CountBits(bool value, const NRange& range = kNRangeAll) const;
    bool ContainsBit(bool value, const NRange& range = kNRangeAll) const;
    NIndex FindFirstBit(bool value, const NRange& range = kNRangeAll) const;
    NIndex FindLastBit(bool value, const NRange& range = kNRangeAll) const;

    // The bytes the storage holds, spare bytes included.
    NIndex GetStorageSize() const { return mStorage.GetSize(); }

    // The counts first, then every bit in order.
    NComparison Compare(const NBitVector& other) const override;

    // "{size=%ld}".
    NString Description() const;

private:
    // The normalised range of a range argument, or an empty range.
    NRange GetBitRange(const NRange& range) const;

    NData mStorage;
    NIndex mSize = 0;
};
