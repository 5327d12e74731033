// A copy-on-write byte buffer. Besides owning its bytes it can refer, without
// copying, to a buffer the caller owns; the first change copies those bytes
// into a body of its own. The caller's buffer must outlive every NData that
// refers to it, so keep referring data to scoped uses. A range of a shared
// body (GetSharedSubData) holds a share of that body instead, so it lives as
// long as any copy of it.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NContainer.h"
#include "NHashable.h"
#include "NRange.h"
#include "NSharedValue.h"

#include <cstdint>
#include <utility>
#include <vector>

class NString;

using NDataBody = std::vector<uint8_t>;

class NData : public NContainer,
              public NHashable,
              public NComparable<NData>,
              public NSharedValue<NDataBody>,
              public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NData() = default;
    NData(NIndex size, const void* bytes = nullptr, bool copy = true);
    NData(const NData& other);
    NData& operator=(const NData& other) { return Assign(other); }
    // A move takes the other's bytes, leaving it empty.
    NData(NData&& other) noexcept
        : NContainer(), NHashable(other), NComparable<NData>(), NSharedValue<NDataBody>(std::move(other)),
          mExternalSize(std::exchange(other.mExternalSize, 0)),
          mExternalBytes(std::exchange(other.mExternalBytes, nullptr))
    {
        other.ClearHash();
    }
    NData& operator=(NData&& other) noexcept
    {
        if (this != &other)
        {
            NSharedValue<NDataBody>::operator=(std::move(other));
            NHashable::operator=(other);
            mExternalSize = std::exchange(other.mExternalSize, 0);
            mExternalBytes = std::exchange(other.mExternalBytes, nullptr);
            other.ClearHash();
        }
        return *this;
    }
    ~NData() override = default;

    // Shares the other's body and external reference.
    NData& Assign(const NData& other);

    NIndex GetSize() const override;

    // The byte at the offset; null when the data is empty or the offset lies
    // outside it.
    const uint8_t* GetBytes(NIndex offset = 0) const;

    // As GetBytes, after making the bytes private to this data.
    uint8_t* GetMutableBytes(NIndex offset = 0);

    // Grows (with zero bytes) or shrinks; true when the size now equals the
    // request.
    bool SetSize(NIndex size);

    // Copies the bytes (copy true; a null pointer gives zero bytes) or refers
    // to them (copy false).
    void SetData(NIndex size, const void* bytes, bool copy = true);

    // Raises the capacity to at least the value.
    void Reserve(NIndex capacity);

    // Appends size bytes (zero bytes when none are given); returns the first
    // new byte, or null for size 0.
    uint8_t* AppendBytes(NIndex size, const void* bytes = nullptr);

    // Appends the other's bytes; returns the first appended byte, or null when
    // the other is empty.
    uint8_t* AppendData(const NData& other);

    NData Concatenate(const NData& other) const;

    // A copy of the bytes of the range (size -1: to the end); empty when the
    // range does not lie inside the data.
    NData GetSubData(const NRange& range) const;

    // The bytes of the range as GetSubData gives them, without a copy: the
    // result shares this data's body (a copy is made only when this data
    // refers to a caller's buffer). The first change copies the range into a
    // body of its own.
    NData GetSharedSubData(const NRange& range) const;

    // Replaces the bytes of the range with size new bytes (zero bytes when
    // none are given). kNRangeNone inserts at the front; a range starting at
    // the end appends. Returns the first replaced byte, or null when the range
    // starts beyond the end (nothing changes then).
    uint8_t* ReplaceBytes(const NRange& range, NIndex size, const void* bytes);

    // Erases the bytes of the range, cut at the end of the data.
    void RemoveRange(const NRange& range);

    // Removes count bytes from the front or the end; a count at or above the
    // size empties the data.
    void RemoveBytes(NIndex count, bool fromFront);

    void Clear();

    // "{size=%ld}".
    NString GetDescription() const;

    // Orders by hash, then size, then bytes: not lexicographic, but it serves
    // sorting and equality.
    NComparison Compare(const NData& other) const override;

    NHashCode CalculateHash() const override;

    // True when the data refers to a caller's buffer.
    bool IsReferring() const { return mExternalSize != 0 && !HasBody(); }

protected:
    NDataBody& GetMutable() override;
    void ReleaseValue() override { Clear(); }
    const NDataBody& GetNullValue() const override;

private:
    // The size of the bytes at mExternalBytes, when they are a caller's
    // buffer (no body) or a range of the shared body; 0 otherwise.
    NIndex mExternalSize = 0;
    const uint8_t* mExternalBytes = nullptr;
};
