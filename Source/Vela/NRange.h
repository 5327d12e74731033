// An index range: a location and a size. A size of -1 means "to the end of the
// container" until the range is normalised against a container size.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NContainer.h"

class NString;

class NRange : public NContainer, public NComparable<NRange>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    constexpr NRange(NIndex location = 0, NIndex size = 0) : mLocation(location), mSize(size) {}
    NRange(const NRange&) = default;
    NRange& operator=(const NRange&) = default;

    NIndex GetLocation() const { return mLocation; }
    void SetLocation(NIndex location) { mLocation = location; }

    NIndex GetSize() const override { return mSize; }
    void SetSize(NIndex size) { mSize = size; }

    // location + size.
    NIndex GetNext() const { return mLocation + mSize; }

    // The last index: location + size - 1, or the location of an empty range.
    NIndex GetLast() const { return mSize == 0 ? mLocation : mLocation + mSize - 1; }

    bool IsEmpty() const { return mSize == 0; }

    bool Contains(NIndex index) const { return index >= mLocation && index <= GetLast(); }

    // From the smaller location up to the larger last index.
    NRange GetUnion(const NRange& other) const;

    // The overlap, or kNRangeNone.
    NRange GetIntersection(const NRange& other) const;
    bool Intersects(const NRange& other) const { return GetIntersection(other).GetSize() != 0; }

    // The range clamped to a container of the given size: size -1 becomes the
    // rest of the container, a range starting outside it (at or beyond the
    // end, or at a negative location) becomes kNRangeNone, and a range
    // reaching past the end is cut there.
    NRange GetNormalized(NIndex containerSize) const;

    // Orders by size first, then by location.
    NComparison Compare(const NRange& other) const override;

    // "{l=%ld, s=%ld}".
    NString Description() const;

private:
    NIndex mLocation;
    NIndex mSize;
};

inline const NRange kNRangeNone(-1, 0);
inline const NRange kNRangeAll(0, -1);
