// Text encodings. The numbers are part of the interfaces between modules.
#pragma once

#include <cstdint>

using NStringEncoding = int32_t;

inline constexpr NStringEncoding kNStringEncodingInvalid = 0;
inline constexpr NStringEncoding kNStringEncodingUTF8 = 1;
inline constexpr NStringEncoding kNStringEncodingUTF16 = 2; // native order (little-endian)
inline constexpr NStringEncoding kNStringEncodingUTF16BE = 3;
inline constexpr NStringEncoding kNStringEncodingUTF16LE = 4;
inline constexpr NStringEncoding kNStringEncodingUTF32 = 5; // native order (little-endian)
inline constexpr NStringEncoding kNStringEncodingUTF32BE = 6;
inline constexpr NStringEncoding kNStringEncodingUTF32LE = 7;
inline constexpr NStringEncoding kNStringEncodingASCII = 8;
inline constexpr NStringEncoding kNStringEncodingMacRoman = 9;
inline constexpr NStringEncoding kNStringEncodingISOLatin1 = 10;
inline constexpr NStringEncoding kNStringEncodingWindowsLatin1 = 11;
