// Mix-in base of values with a three-way comparison.
#pragma once

#include "NTypes.h"

#include <type_traits>

template <typename T> class NComparable
{
public:
    virtual ~NComparable() = default;

    // -1 when this orders before other, 0 when equal, 1 when after.
    virtual NComparison Compare(const T& other) const = 0;

    // A value class that derives from this one compares through the base on
    // both sides, so the written and the reversed form of a == b convert their
    // operands alike and C++20 finds one best candidate; other types compare
    // with the value type.
    bool operator==(const NComparable& other) const requires std::is_base_of_v<NComparable, T>
    {
        return Compare(static_cast<const T&>(other)) == kNCompareEqualTo;
    }
    bool operator!=(const NComparable& other) const requires std::is_base_of_v<NComparable, T>
    {
        return Compare(static_cast<const T&>(other)) != kNCompareEqualTo;
    }
    bool operator==(const T& other) const requires(!std::is_base_of_v<NComparable, T>)
    {
        return Compare(other) == kNCompareEqualTo;
    }
    bool operator!=(const T& other) const requires(!std::is_base_of_v<NComparable, T>)
    {
        return Compare(other) != kNCompareEqualTo;
    }
    bool operator<(const T& other) const { return Compare(other) == kNCompareLessThan; }
    bool operator>(const T& other) const { return Compare(other) == kNCompareGreaterThan; }
    bool operator<=(const T& other) const { return Compare(other) != kNCompareGreaterThan; }
    bool operator>=(const T& other) const { return Compare(other) != kNCompareLessThan; }
};
