/*
 * Does the arithmetic of index ranges, mostly on inclusive last indexes, converting back with last
 * - location + 1. Ranges with size -1 should go through GetNormalized first, since the other
 * methods take the size literally.
 */
#include "NRange.h"

#include "NString.h"

#include <algorithm>
#include <cstdio>

// Any gap is covered too: {0, 2} and {5, 3} end at 1 and 7, giving {0, 8}.
NRange NRange::GetUnion(const NRange& other) const
{
    NIndex location = std::min(mLocation, other.mLocation);
    NIndex last = std::max(GetLast(), other.GetLast());
    return NRange(location, last - location + 1);
}

NRange NRange::GetIntersection(const NRange& other) const
{
    if (GetLast() >= other.mLocation && other.GetLast() >= mLocation)
    {
        NIndex location = std::max(mLocation, other.mLocation);
        NIndex last = std::min(GetLast(), other.GetLast());
        return NRange(location, last - location + 1);
    }
    return kNRangeNone;
}

NRange NRange::GetNormalized(NIndex containerSize) const
{
    // Negative locations and sizes below -1 would become negative indexes
    // into the container: they name nothing.
    if (mLocation < 0 || mSize < -1 || containerSize <= 0)
        return kNRangeNone;

    NRange result(*this);
    // The full container size is enough here, because the cut below trims it: location 3 in a
    // container of 8 ends at 10, so the size becomes 5.
    if (result.mSize == -1)
        result.mSize = containerSize;
    if (result.mLocation >= containerSize)
        return kNRangeNone;
    // Summed in 64 bits so that a large location and size cannot overflow.
    int64_t last = int64_t(result.mLocation) + int64_t(result.mSize) - (result.mSize == 0 ? 0 : 1);
    if (last >= containerSize)
        result.mSize = containerSize - result.mLocation;
    return result;
}

NComparison NRange::Compare(const NRange& other) const
{
    NComparison result = CompareValues(mSize, other.mSize);
    if (result == kNCompareEqualTo)
        result = CompareValues(mLocation, other.mLocation);
    return result;
}

NString NRange::Description() const
{
    char text[64];
    snprintf(text, sizeof(text), "{l=%d, s=%d}", mLocation, mSize);
    return NString(text, -1, kNStringEncodingUTF8);
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NRange::EncodeSelf(NEncoder& encoder) const
{
    encoder.EncodeNumber("location", NNumber(mLocation));
    encoder.EncodeNumber("size", NNumber(mSize));
}

void NRange::DecodeSelf(NEncoder& encoder)
{
    // The names must match those in EncodeSelf.
    mLocation = encoder.DecodeNumber("location").GetInt32();
    mSize = encoder.DecodeNumber("size").GetInt32();
}

bool NRange::RegisterClass()
{
    // The static initialiser runs once, so repeated calls do not register again.
    static const bool registered =
        (NEncoder::RegisterClass("NRange", NEncoder::MakeClassInfo<NRange>()), true);
    return registered;
}
