#include "NNumber.h"

#include "NMathUtilities.h"
#include "NVariant.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace
{
// The smallest normal float and the largest float, as the doubles that the
// float range test compares with.
constexpr double kFloatMin = 1.1754943508222875e-38;
constexpr double kFloatMax = 3.4028234663852886e38;

// 2^63 as a double: the first value above the int64 range.
constexpr double kInt64Limit = 9223372036854775808.0;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(const char* a, size_t size, const char* word)
{
    size_t n = strlen(word);
    if (size != n)
        return false;
    for (size_t i = 0; i < n; i++)
    {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// strtod in the C locale, whatever the process locale is.
double ParseDouble(const std::string& text)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

NComparison CompareReals(double a, double b)
{
    bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? kNCompareEqualTo : (nanA ? kNCompareGreaterThan : kNCompareLessThan);
    if (NMathUtilities::EqualFloat(a, b))
        return kNCompareEqualTo;
    return a < b ? kNCompareLessThan : kNCompareGreaterThan;
}

// An integer against a real, exactly: the integer is never rounded to a
// double, so large ids keep their order. A real closer than the tolerance to
// the integer is equal to it.
NComparison CompareIntegerReal(int64_t i, double d)
{
    if (std::isnan(d))
        return kNCompareLessThan;
    if (d >= kInt64Limit)
        return kNCompareLessThan;
    if (d < -kInt64Limit)
        return kNCompareGreaterThan;

    double whole = std::trunc(d);
    double fraction = d - whole; // exact
    __int128 diff = __int128(i) - __int128(int64_t(whole));
    if (diff > 2)
        return kNCompareGreaterThan;
    if (diff < -2)
        return kNCompareLessThan;
    double rest = double(diff) - fraction; // i - d, exact enough this close
    if (std::fabs(rest) < kNTolerance)
        return kNCompareEqualTo;
    return rest < 0.0 ? kNCompareLessThan : kNCompareGreaterThan;
}
} // namespace

NNumber::NNumber(const NString& text)
{
    if (!text.IsEmpty())
        SetString(text);
}

NNumber::NNumber(const char* text)
{
    if (text != nullptr && *text != 0)
        SetString(NString(text, -1, kNStringEncodingUTF8));
}

NNumber::NNumber(const NVariant& value) { SetValue(value); }

int64_t NNumber::GetInt64() const
{
    if (IsInteger())
        return mValue.i;
    double d = mValue.f;
    if (std::isnan(d))
        return 0;
    if (d >= kInt64Limit)
        return std::numeric_limits<int64_t>::max();
    if (d < -kInt64Limit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

bool NNumber::SetString(const NString& text)
{
    const char* utf8 = text.GetUTF8();
    if (utf8 == nullptr)
        return false;
    const char* begin = utf8;
    const char* end = utf8 + strlen(utf8);
    while (begin < end && IsSpace(*begin))
        begin++;
    while (end > begin && IsSpace(end[-1]))
        end--;
    if (begin == end)
        return false;

    const char* p = begin;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        p++;
    }

    // The words that GetString writes for the special values.
    if (EqualsNoCase(p, size_t(end - p), "nan"))
    {
        SetFloat64(std::numeric_limits<double>::quiet_NaN());
        return true;
    }
    if (EqualsNoCase(p, size_t(end - p), "infinity"))
    {
        SetFloat64(negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity());
        return true;
    }

    // Hexadecimal only after its prefix, so words of hex letters stay words.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        uint64_t value = 0;
        auto [last, error] = std::from_chars(p + 2, end, value, 16);
        if (error != std::errc() || last != end)
            return false;
        SetInt64(int64_t(negative ? uint64_t(0) - value : value));
        return true;
    }

    // Decimal: digits, an optional point and fraction, an optional exponent.
    const char* q = p;
    size_t digits = 0, significant = 0;
    while (q < end && IsDigit(*q))
    {
        if (significant != 0 || *q != '0')
            significant++;
        q++;
        digits++;
    }
    const char* point = nullptr;
    if (q < end && *q == '.')
    {
        point = q++;
        while (q < end && IsDigit(*q))
        {
            if (significant != 0 || *q != '0')
                significant++;
            q++;
            digits++;
        }
    }
    if (digits == 0)
        return false;
    bool exponent = false;
    if (q < end && (*q == 'e' || *q == 'E'))
    {
        exponent = true;
        q++;
        if (q < end && (*q == '+' || *q == '-'))
            q++;
        const char* exponentDigits = q;
        while (q < end && IsDigit(*q))
            q++;
        if (q == exponentDigits)
            return false;
    }
    if (q != end)
        return false;

    // Plain integers are read as integers, so every digit survives.
    if (point == nullptr && !exponent)
    {
        int64_t value = 0;
        const char* from = *begin == '+' ? begin + 1 : begin;
        auto [last, error] = std::from_chars(from, end, value, 10);
        if (error == std::errc() && last == end)
        {
            SetInt64(value);
            return true;
        }
        // Beyond the int64 range: a double.
    }

    double value = ParseDouble(std::string(begin, end));
    // A float only when the text has no more digits than a float keeps, so
    // a double such as 123456789.5 written as text does not come back
    // rounded to a float.
    size_t fractionDigits = (point != nullptr && !exponent) ? size_t(end - point - 1) : 17;
    if (fractionDigits <= 7 && significant <= 7 && value >= kFloatMin && value <= kFloatMax)
        SetFloat32(float(value));
    else
        SetFloat64(value);
    return true;
}

NString NNumber::GetString() const
{
    char text[64];
    char* last = text;
    if (IsInteger())
    {
        last = std::to_chars(text, text + sizeof(text), mValue.i).ptr;
    }
    else if (mKind == kNNumberFloat32 || mKind == kNNumberFloat64)
    {
        double d = mValue.f;
        if (std::isnan(d))
            return NString("nan");
        if (std::isinf(d))
            return d < 0.0 ? NString("-infinity") : NString("+infinity");
        // to_chars formats as printf's %.*g does in the C locale.
        if (mKind == kNNumberFloat32)
            last =
                std::to_chars(text, text + sizeof(text), double(float(d)), std::chars_format::general, 7).ptr;
        else
            last = std::to_chars(text, text + sizeof(text), d, std::chars_format::general, 17).ptr;
    }
    else
    {
        return NString("0");
    }
    return NString(text, NIndex(last - text), kNStringEncodingUTF8);
}

bool NNumber::SetValue(const NVariant& value)
{
    if (const NNumber* number = value.GetValue<NNumber>())
    {
        *this = *number;
        return true;
    }
    if (const uint8_t* u8 = value.GetValue<uint8_t>())
        SetUInt8(*u8);
    else if (const uint16_t* u16 = value.GetValue<uint16_t>())
        SetUInt16(*u16);
    else if (const uint32_t* u32 = value.GetValue<uint32_t>())
        SetUInt32(*u32);
    else if (const uint64_t* u64 = value.GetValue<uint64_t>())
        SetUInt64(*u64);
    else if (const int8_t* i8 = value.GetValue<int8_t>())
        SetInt8(*i8);
    else if (const int16_t* i16 = value.GetValue<int16_t>())
        SetInt16(*i16);
    else if (const int32_t* i32 = value.GetValue<int32_t>())
        SetInt32(*i32);
    else if (const int64_t* i64 = value.GetValue<int64_t>())
        SetInt64(*i64);
    else if (const float* f32 = value.GetValue<float>())
        SetFloat32(*f32);
    else if (const double* f64 = value.GetValue<double>())
        SetFloat64(*f64);
    else if (const NString* text = value.GetValue<NString>())
        return SetString(*text);
    else
        return false;
    return true;
}

NComparison NNumber::Compare(const NNumber& other) const
{
    bool intA = IsInteger(), intB = other.IsInteger();
    if (intA && intB)
        return CompareValues(mValue.i, other.mValue.i);
    if (intA)
        return CompareIntegerReal(mValue.i, other.mValue.f);
    if (intB)
        return NComparison(-CompareIntegerReal(other.mValue.i, mValue.f));

    // Two reals: a float against anything compares as floats, so the result
    // does not depend on which side the float is.
    if (mKind == kNNumberFloat32 || other.mKind == kNNumberFloat32)
        return CompareReals(double(float(mValue.f)), double(float(other.mValue.f)));
    return CompareReals(mValue.f, other.mValue.f);
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NNumber::EncodeSelf(NEncoder& encoder) const { encoder.EncodeNumber(kNEncoderValueKey, *this); }

void NNumber::DecodeSelf(NEncoder& encoder) { *this = encoder.DecodeNumber(kNEncoderValueKey); }

bool NNumber::RegisterClass()
{
    // Any numeric variant archives as a number; it reads back as an NNumber.
    static const bool registered = []
    {
        NEncoderClassInfo info = NEncoder::MakeClassInfo<NNumber>();
        info.canEncode = [](const NVariant& value) { return value.IsNumber(); };
        info.encode = [](NEncoder& encoder, const NVariant& value) { NNumber(value).EncodeSelf(encoder); };
        NEncoder::RegisterClass("NNumber", info);
        return true;
    }();
    return registered;
}
