// A vector in the plane over float or double.
#pragma once

#include "NPoint.h"

#include <cmath>

template <typename T> class NVectorT
{
public:
    constexpr NVectorT() : x(0), y(0) {}
    constexpr NVectorT(T x_, T y_) : x(x_), y(y_) {}

    // The vector from one point to another: to minus from.
    constexpr NVectorT(const NPointT<T>& from, const NPointT<T>& to)
        : x(T(to.x - from.x)), y(T(to.y - from.y))
    {
    }

    T GetLengthSquared() const { return T(x * x + y * y); }

    // The framework's square root or the run-time library's; both round to
    // the same result.
    T GetLength(bool useFramework = true) const
    {
        if (useFramework && sizeof(T) == sizeof(float))
            return T(NMathUtilities::Sqrt(float(GetLengthSquared())));
        return T(std::sqrt(GetLengthSquared()));
    }

    // The unit vector in the same direction. A zero-length vector has no
    // direction and stays the zero vector (rather than becoming not-a-number).
    NVectorT Normalized() const
    {
        T length = GetLength();
        if (length == T(0))
            return NVectorT();
        T scale = T(T(1) / length);
        return NVectorT(T(x * scale), T(y * scale));
    }
    void Normalize() { *this = Normalized(); }

    T Dot(const NVectorT& other) const { return T(x * other.x + y * other.y); }

    // The signed angle in degrees, in (-180, 180], from this vector to the
    // other; positive when the cross product this x other is positive. A
    // zero-length vector on either side gives 0.
    T AngleTo(const NVectorT& other) const
    {
        NVectorT u = Normalized();
        NVectorT v = other.Normalized();
        T cross = T(T(u.x * v.y) - T(v.x * u.y));
        T dot = T(T(u.x * v.x) + T(u.y * v.y));
        if (cross == T(0))
        {
            // Parallel (or zero): keep opposite directions at +180, never -180.
            if (dot < T(0))
                return T(180);
            return T(0);
        }
        return T(NMathUtilities::RadiansToDegrees(std::atan2(double(cross), double(dot))));
    }

    // x first, then y, each with the framework's tolerance.
    NComparison Compare(const NVectorT& other) const
    {
        NComparison result = NCompareTolerant(x, other.x);
        return result != kNCompareEqualTo ? result : NCompareTolerant(y, other.y);
    }

    bool operator==(const NVectorT& other) const { return Compare(other) == kNCompareEqualTo; }
    bool operator!=(const NVectorT& other) const { return Compare(other) != kNCompareEqualTo; }

    T x;
    T y;
};

using NVector = NVectorT<float>;
using NVector64 = NVectorT<double>;

// Unit vectors; "up" is +y, so a heading is the negated angle from a movement
// vector to kNVectorUp.
inline constexpr NVector kNVectorUp(0.0f, 1.0f);
inline constexpr NVector kNVectorDown(0.0f, -1.0f);
inline constexpr NVector kNVectorRight(1.0f, 0.0f);
inline constexpr NVector kNVectorLeft(-1.0f, 0.0f);
