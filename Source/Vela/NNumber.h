// A boxed number that keeps the kind it came from: an integer of 8, 16, 32
// or 64 bits (stored as int64), a float or a double.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NString.h"

#include <cstdint>
#include <type_traits>

class NVariant;

using NNumberKind = int32_t;

inline constexpr NNumberKind kNNumberInteger8 = 0;
inline constexpr NNumberKind kNNumberInteger16 = 1;
inline constexpr NNumberKind kNNumberInteger32 = 2;
inline constexpr NNumberKind kNNumberInteger64 = 3;
inline constexpr NNumberKind kNNumberFloat32 = 4;
inline constexpr NNumberKind kNNumberFloat64 = 5;

class NNumber : public NComparable<NNumber>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NNumber() = default;
    NNumber(const NNumber&) = default;
    NNumber& operator=(const NNumber&) = default;
    ~NNumber() override = default;

    // An integer takes the kind of its width.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    NNumber(T value)
    {
        if constexpr (std::is_signed_v<T>)
            SetInteger(int64_t(value), sizeof(T));
        else
            SetInteger(int64_t(uint64_t(value)), sizeof(T));
    }
    NNumber(bool) = delete;
    NNumber(float value) { SetFloat32(value); }
    NNumber(double value) { SetFloat64(value); }

    // Text read with SetString (an empty or non-numeric text gives 0).
    NNumber(const NString& text);
    NNumber(const char* text);

    // A variant holding a number or a numeric string; 0 otherwise.
    explicit NNumber(const NVariant& value);

    void SetUInt8(uint8_t value) { SetInteger(value, 1); }
    void SetUInt16(uint16_t value) { SetInteger(value, 2); }
    void SetUInt32(uint32_t value) { SetInteger(value, 4); }
    void SetUInt64(uint64_t value) { SetInteger(int64_t(value), 8); }
    void SetInt8(int8_t value) { SetInteger(value, 1); }
    void SetInt16(int16_t value) { SetInteger(value, 2); }
    void SetInt32(int32_t value) { SetInteger(value, 4); }
    void SetInt64(int64_t value) { SetInteger(value, 8); }
    void SetFloat32(float value)
    {
        mKind = kNNumberFloat32;
        mValue.f = double(value);
    }
    void SetFloat64(double value)
    {
        mKind = kNNumberFloat64;
        mValue.f = value;
    }

    NNumberKind GetType() const { return mKind; }
    bool IsInteger() const { return mKind >= kNNumberInteger8 && mKind <= kNNumberInteger64; }

    // Integers as stored; floating values truncated toward zero, saturated at
    // the int64 limits, not-a-number as 0.
    int64_t GetInt64() const;

    // The low bits of GetInt64.
    uint8_t GetUInt8() const { return uint8_t(GetInt64()); }
    uint16_t GetUInt16() const { return uint16_t(GetInt64()); }
    uint32_t GetUInt32() const { return uint32_t(GetInt64()); }
    uint64_t GetUInt64() const { return uint64_t(GetInt64()); }
    int8_t GetInt8() const { return int8_t(GetInt64()); }
    int16_t GetInt16() const { return int16_t(GetInt64()); }
    int32_t GetInt32() const { return int32_t(GetInt64()); }

    float GetFloat32() const { return IsInteger() ? float(mValue.i) : float(mValue.f); }
    double GetFloat64() const { return IsInteger() ? double(mValue.i) : mValue.f; }

    // Reads a text that is wholly a number in C-locale syntax (white space
    // around it allowed): a decimal integer (kind 3, every digit kept), a
    // decimal real (kind 4 when it has at most 7 fraction digits and at most
    // 7 significant digits, no exponent, and lies in the float range, else
    // kind 5), hexadecimal after "0x" or
    // "0X" (kind 3), or "nan", "infinity", "+infinity", "-infinity" (kind 5).
    // Anything else gives false and leaves the number unchanged.
    bool SetString(const NString& text);

    // "%lld" for integers; "%.7g" for floats, "%.17g" for doubles; "nan",
    // "+infinity", "-infinity". Always in the C locale.
    NString GetString() const;

    // Takes the number a variant holds (a numeric string is parsed); false,
    // with the number unchanged, for any other value (a bool included).
    bool SetValue(const NVariant& value);

    // Numeric order across kinds, exact between integers and reals and
    // symmetric; reals closer than 1e-9 are equal; not-a-number orders after
    // every other value.
    NComparison Compare(const NNumber& other) const override;

private:
    void SetInteger(int64_t value, size_t width)
    {
        mKind = width == 1
                    ? kNNumberInteger8
                    : (width == 2 ? kNNumberInteger16 : (width == 4 ? kNNumberInteger32 : kNNumberInteger64));
        mValue.i = value;
    }

    NNumberKind mKind = kNNumberInteger8;
    union
    {
        int64_t i;
        double f;
    } mValue{0};
};
