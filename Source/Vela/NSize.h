// A width and a height over float or double; either may be negative.
#pragma once

#include "NPoint.h"

template <typename T> class NSizeT
{
public:
    constexpr NSizeT() : width(0), height(0) {}
    constexpr NSizeT(T width_, T height_) : width(width_), height(height_) {}

    // Both within 1e-9 of zero: the empty size.
    bool IsZero() const { return NMathUtilities::IsZero(width) && NMathUtilities::IsZero(height); }
    bool IsEmpty() const { return IsZero(); }

    // Width first, then height, each with the framework's tolerance.
    NComparison Compare(const NSizeT& other) const
    {
        NComparison result = NCompareTolerant(width, other.width);
        return result != kNCompareEqualTo ? result : NCompareTolerant(height, other.height);
    }

    bool operator==(const NSizeT& other) const { return Compare(other) == kNCompareEqualTo; }
    bool operator!=(const NSizeT& other) const { return Compare(other) != kNCompareEqualTo; }
    bool operator<(const NSizeT& other) const { return Compare(other) == kNCompareLessThan; }

    T width;
    T height;
};

using NSize = NSizeT<float>;
using NSize64 = NSizeT<double>;
