// A point in the plane over float (drawing, layout) or double (geographic and
// projected coordinates).
#pragma once

#include "NMathUtilities.h"
#include "NTypes.h"

// Three-way comparison of two components with the framework's tolerance:
// 0 when they differ by less than 1e-9, else -1 when other is larger.
inline NComparison NCompareTolerant(double value, double other)
{
    if (NMathUtilities::EqualFloat(value, other))
        return kNCompareEqualTo;
    return other > value ? kNCompareLessThan : kNCompareGreaterThan;
}

template <typename T> class NPointT
{
public:
    constexpr NPointT() : x(0), y(0) {}
    constexpr NPointT(T x_, T y_) : x(x_), y(y_) {}

    NPointT& operator+=(const NPointT& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    NPointT& operator-=(const NPointT& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    NPointT operator+(const NPointT& other) const { return NPointT(T(x + other.x), T(y + other.y)); }
    NPointT operator-(const NPointT& other) const { return NPointT(T(x - other.x), T(y - other.y)); }

    // Moves the point by dx, dy.
    void Offset(T dx, T dy)
    {
        x += dx;
        y += dy;
    }

    T DistanceSquared(const NPointT& other) const
    {
        T dx = T(x - other.x);
        T dy = T(y - other.y);
        return T(dx * dx + dy * dy);
    }

    // Both components within 1e-9 of zero.
    bool IsZero() const { return NMathUtilities::IsZero(x) && NMathUtilities::IsZero(y); }

    // x first, then y, each with the framework's tolerance.
    NComparison Compare(const NPointT& other) const
    {
        NComparison result = NCompareTolerant(x, other.x);
        return result != kNCompareEqualTo ? result : NCompareTolerant(y, other.y);
    }

    bool operator==(const NPointT& other) const { return Compare(other) == kNCompareEqualTo; }
    bool operator!=(const NPointT& other) const { return Compare(other) != kNCompareEqualTo; }
    bool operator<(const NPointT& other) const { return Compare(other) == kNCompareLessThan; }

    T x;
    T y;
};

using NPoint = NPointT<float>;
using NPoint64 = NPointT<double>;
