// Basic types and status codes of the framework.
#pragma once

#include <cstddef>
#include <cstdint>

// Index and count of container elements: signed 32-bit on every platform.
using NIndex = int32_t;

// Three-way comparison result: -1, 0 or 1.
using NComparison = int32_t;

// Four-character codes ('lfad', 'nzlb'), written as multi-character literals.
using NOSType = uint32_t;

// Hash value of an NHashable.
using NHashCode = uint32_t;

inline constexpr NComparison kNCompareLessThan = -1;
inline constexpr NComparison kNCompareEqualTo = 0;
inline constexpr NComparison kNCompareGreaterThan = 1;

inline constexpr NIndex kNIndexNone = -1;

// Status of an operation: 0 for success, negative for a failure.
using NStatus = int32_t;

inline constexpr NStatus kNoErr = 0;
inline constexpr NStatus kNErrBusy = -1;
inline constexpr NStatus kNErrCancelled = -2;
inline constexpr NStatus kNErrDiskFull = -4;
inline constexpr NStatus kNErrDuplicate = -5;
inline constexpr NStatus kNErrExhaustedDst = -6;
inline constexpr NStatus kNErrExhaustedSrc = -7;
inline constexpr NStatus kNErrInternal = -8;
inline constexpr NStatus kNErrLocked = -9;
inline constexpr NStatus kNErrMalformed = -10;
inline constexpr NStatus kNErrMemory = -11;
inline constexpr NStatus kNErrNotHandled = -12;
inline constexpr NStatus kNErrNotFound = -13;
inline constexpr NStatus kNErrNotSupported = -14;
inline constexpr NStatus kNErrParam = -15;
inline constexpr NStatus kNErrPermission = -16;
inline constexpr NStatus kNErrTimeout = -17;
inline constexpr NStatus kNErrVersionOld = -18;
inline constexpr NStatus kNErrVersionUnknown = -19;

// Three-way comparison of two values that support operator<.
template <typename T> inline NComparison CompareValues(const T& a, const T& b)
{
    if (a < b)
        return kNCompareLessThan;
    if (b < a)
        return kNCompareGreaterThan;
    return kNCompareEqualTo;
}

// Builds a four-character code from its characters, for code that prefers not
// to use multi-character literals.
inline constexpr NOSType NFourCC(char a, char b, char c, char d)
{
    return (NOSType(uint8_t(a)) << 24) | (NOSType(uint8_t(b)) << 16) | (NOSType(uint8_t(c)) << 8) |
           NOSType(uint8_t(d));
}
