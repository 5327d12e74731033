// Numeric helpers.
#pragma once

#include <cmath>
#include <cstdint>

// An absolute tolerance, not a relative one: 1e-10 and 5e-10 count as equal, while near 1e9
// neighbouring doubles are already further apart than this.
inline constexpr double kNTolerance = 1.0e-9;
inline constexpr double kNPi = 3.14159265358979323846;

class NMathUtilities
{
public:
    // The comparison is strict and false for a not-a-number operand, so NaN equals nothing, itself
    // included.
    static bool EqualFloat(double a, double b) { return std::fabs(a - b) < kNTolerance; }
    static bool IsZero(double x) { return EqualFloat(x, 0.0); }
    static bool IsNaN(double x) { return std::isnan(x); }

    // True for an infinite value or not-a-number.
    static bool IsInfinite(double x) { return std::isinf(x) || std::isnan(x); }

    static bool IsOdd(uint32_t x) { return (x & 1) != 0; }
    static bool IsEven(uint32_t x) { return (x & 1) == 0; }

    // True for 0 too.
    static bool IsPowerOf2(uint64_t x) { return (x & (x - 1)) == 0; }

    static uint32_t CountBits(uint32_t x) { return uint32_t(__builtin_popcount(x)); }

    // The count is taken modulo 32, so 33 rotates by 1 and turns 0x80000001 into 3. A count of 0
    // returns x directly, because shifting a 32-bit value by 32 is undefined.
    static uint32_t RotateLeft(uint32_t x, uint32_t shift)
    {
        shift &= 31;
        return shift == 0 ? x : (x << shift) | (x >> (32 - shift));
    }
    static uint32_t RotateRight(uint32_t x, uint32_t shift)
    {
        shift &= 31;
        return shift == 0 ? x : (x >> shift) | (x << (32 - shift));
    }

    static double RadiansToDegrees(double x) { return x * 57.29577951308232; }
    static double DegreesToRadians(double x) { return x * 0.017453292519943295; }

    // -1.0 for negative values, else 1.0 (so Sign(0.0) is 1.0).
    static double Sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

    static float Reciprocal(float x) { return 1.0f / x; }
    static float Sqrt(float x) { return std::sqrt(x); }
    static float ReciprocalSqrt(float x) { return 1.0f / std::sqrt(x); }

    static double Sec(double x) { return 1.0 / std::cos(x); }
    static double CoSec(double x) { return 1.0 / std::sin(x); }
    static double CoTan(double x) { return 1.0 / std::tan(x); }

    // Uses asin x = atan(x / sqrt(1 - x * x)). At x = 1 the quotient is infinite and the
    // arctangent gives pi/2; beyond 1 or -1 the root, and so the result, is not-a-number.
    static double ASin(double x) { return std::atan(x / std::sqrt(1.0 - x * x)); }
    static double ACos(double x) { return kNPi / 2.0 - ASin(x); }
    // Needs x >= 1 or x <= -1. Sign picks the half: for 2 the result is 60 degrees, for -2 the
    // arctangent is -30 and the result 120.
    static double ASec(double x) { return kNPi / 2.0 - std::atan(Sign(x) / std::sqrt(x * x - 1.0)); }
    static double ACoSec(double x) { return std::atan(Sign(x) / std::sqrt(x * x - 1.0)); }
    static double ACoTan(double x) { return kNPi / 2.0 - std::atan(x); }

    static double SinH(double x) { return (std::exp(x) - std::exp(-x)) / 2.0; }
    static double CosH(double x) { return (std::exp(x) + std::exp(-x)) / 2.0; }
    static double TanH(double x) { return (std::exp(x) - std::exp(-x)) / (std::exp(x) + std::exp(-x)); }
    static double SecH(double x) { return 2.0 / (std::exp(x) + std::exp(-x)); }
    static double CoSecH(double x) { return 2.0 / (std::exp(x) - std::exp(-x)); }
    static double CoTanH(double x) { return (std::exp(x) + std::exp(-x)) / (std::exp(x) - std::exp(-x)); }

    static double ASinH(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }
    static double ACosH(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }
    static double ATanH(double x) { return std::log((1.0 + x) / (1.0 - x)) / 2.0; }
    static double ASecH(double x) { return std::log((std::sqrt(1.0 - x * x) + 1.0) / x); }
    // Sign keeps the logarithm's argument positive for a negative x: for -1 it is (-1.414 + 1) /
    // -1 = 0.414, giving -0.881.
    static double ACoSecH(double x) { return std::log((Sign(x) * std::sqrt(x * x + 1.0) + 1.0) / x); }
    static double ACoTanH(double x) { return std::log((x + 1.0) / (x - 1.0)) / 2.0; }

    // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round
    // would give -3.
    static double Round(double x) { return std::floor(x + 0.5); }
    static double Floor(double x) { return std::floor(x); }
};
