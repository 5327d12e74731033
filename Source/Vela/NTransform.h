// A two-dimensional affine transform over float or double, kept as the six
// numbers of a 2 x 3 matrix: the four of the linear part, then the two of the
// translation. The identity is 1, 0, 0, 1, 0, 0.
#pragma once

#include "NMathUtilities.h"
#include "NTypes.h"

#include <array>

template <typename T> class NTransformT
{
public:
    static constexpr NIndex kValueCount = 6;

    constexpr NTransformT() : values{T(1), T(0), T(0), T(1), T(0), T(0)} {}
    constexpr NTransformT(T a, T b, T c, T d, T tx, T ty) : values{a, b, c, d, tx, ty} {}

    // The value at a storage index 0 to 5; 0 outside.
    T GetValue(NIndex index) const
    {
        return index >= 0 && index < kValueCount ? values[size_t(index)] : T(0);
    }
    void SetValue(NIndex index, T value)
    {
        if (index >= 0 && index < kValueCount)
            values[size_t(index)] = value;
    }

    // Takes up to six values in storage order; values missing from a short
    // list read as 0.
    void SetValues(const T* list, NIndex count)
    {
        for (NIndex i = 0; i < kValueCount; i++)
            values[size_t(i)] = (list != nullptr && i < count) ? list[i] : T(0);
    }

    bool IsIdentity() const { return *this == NTransformT(); }

    // Each value with the framework's tolerance.
    bool operator==(const NTransformT& other) const
    {
        for (size_t i = 0; i < values.size(); i++)
            if (!NMathUtilities::EqualFloat(double(values[i]), double(other.values[i])))
                return false;
        return true;
    }
    bool operator!=(const NTransformT& other) const { return !(*this == other); }

    std::array<T, kValueCount> values;
};

using NTransform = NTransformT<float>;
using NTransform64 = NTransformT<double>;
