// Conversions between the Unicode encoding forms UTF-8, UTF-16 and UTF-32.
//
// Each converter takes the source start by reference, the source end, the
// target start by reference, the target end and the mode; on return both
// starts point just past what was consumed and produced.
#pragma once

#include <cstdint>

using UTF8Char = uint8_t;
using UTF16Char = char16_t;
using UTF32Char = uint32_t;

enum NUTFResult : uint8_t
{
    kNUTFConversionOK = 0,    // conversion complete
    kNUTFSourceExhausted = 1, // the input ends inside a sequence
    kNUTFTargetExhausted = 2, // the output is full
    kNUTFSourceIllegal = 3,   // ill-formed input
};

enum NUTFMode : uint8_t
{
    kNUTFStrict = 0,
    kNUTFLenient = 1,
};

inline constexpr UTF32Char kNUTFReplacement = 0xFFFD;
inline constexpr UTF32Char kNUTFMaxLegal = 0x10FFFF;

// Sequences longer than four bytes and every ill-formed sequence are illegal
// in both modes; a surrogate decoded from UTF-8 becomes U+FFFD in lenient mode.
NUTFResult ConvertUTF8toUTF16(const UTF8Char*& sourceStart, const UTF8Char* sourceEnd,
                              UTF16Char*& targetStart, UTF16Char* targetEnd, NUTFMode mode);
NUTFResult ConvertUTF8toUTF32(const UTF8Char*& sourceStart, const UTF8Char* sourceEnd,
                              UTF32Char*& targetStart, UTF32Char* targetEnd, NUTFMode mode);

// A high surrogate as the last unit is source exhausted. An unpaired surrogate
// is illegal in strict mode and becomes U+FFFD in lenient mode (never an
// ill-formed three-byte sequence).
NUTFResult ConvertUTF16toUTF8(const UTF16Char*& sourceStart, const UTF16Char* sourceEnd,
                              UTF8Char*& targetStart, UTF8Char* targetEnd, NUTFMode mode);

// An unpaired surrogate passes through as its own value in lenient mode.
NUTFResult ConvertUTF16toUTF32(const UTF16Char*& sourceStart, const UTF16Char* sourceEnd,
                               UTF32Char*& targetStart, UTF32Char* targetEnd, NUTFMode mode);

// Values above 0x10FFFF become U+FFFD with result 3. A surrogate value becomes
// U+FFFD in lenient mode.
NUTFResult ConvertUTF32toUTF8(const UTF32Char*& sourceStart, const UTF32Char* sourceEnd,
                              UTF8Char*& targetStart, UTF8Char* targetEnd, NUTFMode mode);

// Values above 0x10FFFF: lenient writes U+FFFD, strict sets result 3 and goes
// on. A surrogate value becomes U+FFFD in lenient mode.
NUTFResult ConvertUTF32toUTF16(const UTF32Char*& sourceStart, const UTF32Char* sourceEnd,
                               UTF16Char*& targetStart, UTF16Char* targetEnd, NUTFMode mode);

// True when the sequence starting at source is complete and well formed.
bool IsLegalUTF8Sequence(const UTF8Char* source, const UTF8Char* sourceEnd);
