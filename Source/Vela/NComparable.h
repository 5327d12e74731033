// Mix-in base of values with a three-way comparison.
#pragma once

#include "NTypes.h"

template <typename T> class NComparable
{
public:
    virtual ~NComparable() = default;

    // -1 when this orders before other, 0 when equal, 1 when after.
    virtual NComparison Compare(const T& other) const = 0;

    bool operator==(const T& other) const { return Compare(other) == kNCompareEqualTo; }
    bool operator!=(const T& other) const { return Compare(other) != kNCompareEqualTo; }
    bool operator<(const T& other) const { return Compare(other) == kNCompareLessThan; }
    bool operator>(const T& other) const { return Compare(other) == kNCompareGreaterThan; }
    bool operator<=(const T& other) const { return Compare(other) != kNCompareGreaterThan; }
    bool operator>=(const T& other) const { return Compare(other) != kNCompareLessThan; }
};
