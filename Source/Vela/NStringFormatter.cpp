/*
 * Expands printf-style formats over typed arguments into UTF-8 text. The Format entry points
 * gather argument addresses for FormatList, which returns a format without "%" as it is and
 * otherwise lets FormatUTF8 build the text. FormatUTF8 copies plain text and gives other "%"
 * sequences to ParseConversion, which reads the syntax, and then to FormatConversion, which picks
 * the argument and writes it. A State runs through these steps: its next index moves on as
 * arguments are taken, and its error flag, set for an index out of range, stops the expansion.
 * FormatArgument runs the same two steps for a single conversion on a State its caller keeps.
 */
#include "NStringFormatter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace
{
// Widths and precisions beyond this are refused (the conversion is copied as
// text), so no field can exhaust memory or overflow the printf engine.
constexpr int64_t kMaxField = 1000000;

// One parsed conversion: %[n$][flags][width][.precision][length]conversion.
struct Conversion
{
    size_t length = 0; // bytes from the "%" through the conversion character
    // Counted from 1; 0 means the next argument in turn.
    NIndex position = 0;
    // At most seven flags are stored, so the last byte stays zero.
    char flags[8] = {};
    int flagCount = 0;
    // With widthStar set, width stays 0 here and FormatConversion reads the real one from an
    // argument: number widthPosition, counted from 1, or the next in turn when it is 0.
    bool hasWidth = false, widthStar = false;
    NIndex widthPosition = 0;
    int64_t width = 0;
    // Kept apart from the value, because a precision of 0 differs from none: 2.5 gives "2" with
    // "%.f" and "2.500000" with "%f".
    bool hasPrecision = false, precisionStar = false;
    NIndex precisionPosition = 0;
    int64_t precision = 0;
    int bits = 0; // integer width; 0 = none given (32-bit)
    char conversion = 0;
};

// Accepts any char value, including the negative ones that UTF-8 bytes have where char is signed;
// the library's isdigit does not.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One of "diouxXcCfFeEgGaAsSpn@", by table.
bool IsConversionCharacter(char c)
{
    static constexpr auto kTable = []
    {
        std::array<bool, 256> table{};
        for (const char* p = "diouxXcCfFeEgGaAsSpn@"; *p != 0; p++)
            table[uint8_t(*p)] = true;
        return table;
    }();
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return kTable[uint8_t(c)];
}

// Reads decimal digits; false when there are none or the value is too large.
bool ReadNumber(const char*& p, const char* end, int64_t& value)
{
    const char* start = p;
    value = 0;
    while (p < end && IsDigit(*p))
    {
        // The limit is tested after each digit, so value never exceeds 10000009 and cannot
        // overflow, however many digits follow.
        value = value * 10 + (*p - '0');
        if (value > kMaxField)
            return false;
        p++;
    }
    return p != start;
}

// "*" or "*n$" at p.
bool ReadStar(const char*& p, const char* end, NIndex& position)
{
    p++;
    position = 0;
    if (p < end && *p >= '1' && *p <= '9')
    {
        int64_t value;
        // Digits after a star must form a position: "*3$" is taken, but "*3d" fails the whole
        // conversion.
        if (!ReadNumber(p, end, value) || p >= end || *p != '$' || value > NStringFormatter::kMaxArguments)
            return false;
        position = NIndex(value);
        p++;
    }
    return true;
}

// Fills c from the text at start, which must point at a "%". Nothing at or past end is read, so
// the text needs no terminator. On false, c may be partly filled and must be discarded. For
// example, "%2$-8.3hd" gives position 2, flag "-", width 8, precision 3, bits 16 and length 9.
bool ParseConversion(const char* start, const char* end, Conversion& c)
{
    const char* p = start + 1;

    // Position: digits and "$"; digits without "$" are a width.
    if (p < end && *p >= '1' && *p <= '9')
    {
        // Reads ahead on a copy: in "%5d" no "$" follows the 5, so p stays put and the digit is
        // read again below as a width.
        const char* q = p;
        int64_t value;
        if (ReadNumber(q, end, value) && q < end && *q == '$')
        {
            if (value > NStringFormatter::kMaxArguments)
                return false;
            c.position = NIndex(value);
            p = q + 1;
        }
    }

    // Flags. The blank flag is not taken, so that "50% of" stays text.
    while (p < end && (*p == '-' || *p == '+' || *p == '#' || *p == '0'))
    {
        // Leaves the eighth byte of flags untouched; a further flag turns the sequence into plain
        // text.
        if (c.flagCount == 7)
            return false;
        c.flags[c.flagCount++] = *p++;
    }

    if (p < end && *p == '*')
    {
        c.hasWidth = c.widthStar = true;
        if (!ReadStar(p, end, c.widthPosition))
            return false;
    }
    else if (p < end && IsDigit(*p))
    {
        c.hasWidth = true;
        if (!ReadNumber(p, end, c.width))
            return false;
    }

    if (p < end && *p == '.')
    {
        p++;
        // A point without digits leaves precision at 0, as in C.
        c.hasPrecision = true;
        if (p < end && *p == '*')
        {
            c.precisionStar = true;
            if (!ReadStar(p, end, c.precisionPosition))
                return false;
        }
        else if (p < end && IsDigit(*p) && !ReadNumber(p, end, c.precision))
            return false;
    }

    // Length modifiers, with the widths of the designed platform.
    if (p < end)
    {
        // Guards the look-ahead at p[1] and p[2] when the format ends within a modifier.
        size_t left = size_t(end - p);
        switch (*p)
        {
        case 'h':
            if (left >= 2 && p[1] == 'h')
                c.bits = 8, p += 2;
            else
                c.bits = 16, p += 1;
            break;
        case 'l':
            // A single "l" means 32 bits here even where the compiler's long has 64, so "%ld"
            // keeps the low half of a larger integer: 4294967297 prints as 1. "%lld" prints it
            // whole.
            if (left >= 2 && p[1] == 'l')
                c.bits = 64, p += 2;
            else
                c.bits = 32, p += 1;
            break;
        case 'w':
        case 'L':
            c.bits = 32, p += 1;
            break;
        case 'I':
            // "I64" and "I32" are tested before the bare "I", which would otherwise leave their
            // digits to be taken for the conversion character and fail.
            if (left >= 3 && p[1] == '6' && p[2] == '4')
                c.bits = 64, p += 3;
            else if (left >= 3 && p[1] == '3' && p[2] == '2')
                c.bits = 32, p += 3;
            else
                c.bits = 64, p += 1;
            break;
        case 'q':
        case 'j':
        case 'z':
        case 't':
            c.bits = 64, p += 1;
            break;
        default:
            break;
        }
    }

    if (p >= end || !IsConversionCharacter(*p))
        return false;
    c.conversion = *p++;
    c.length = size_t(p - start);
    return true;
}

// Created on first use, with initialization that is thread-safe by the language, and kept for the
// life of the process, so callers must not free it.
locale_t GetCLocale()
{
    static locale_t sLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return sLocale;
}

// Runs the printf engine on a conversion format we built and one value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T> void AppendPrintf(std::string& result, const char* conversionFormat, T value)
{
    // Most results fit here and need one pass. snprintf returns the full length even when it cuts
    // the text, which gives the exact size for a second pass.
    char buffer[256];
    int needed = snprintf(buffer, sizeof(buffer), conversionFormat, value);
    if (needed < 0)
        return;
    if (size_t(needed) < sizeof(buffer))
    {
        result.append(buffer, size_t(needed));
        return;
    }
    size_t old = result.size();
    // The extra byte is for the zero that snprintf writes; the last resize takes it off again.
    // With "%300d" the string grows by 301 bytes and keeps 300.
    result.resize(old + size_t(needed) + 1);
    snprintf(result.data() + old, size_t(needed) + 1, conversionFormat, value);
    result.resize(old + size_t(needed));
}
#pragma GCC diagnostic pop

// Appends one code point in one to four bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
// Surrogates and values above 0x10FFFF append nothing, so the output stays well-formed.
void AppendUTF8(std::string& result, uint32_t c)
{
    if (c < 0x80)
        result += char(c);
    else if (c < 0x800)
    {
        result += char(0xC0 | (c >> 6));
        result += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        if (c >= 0xD800 && c <= 0xDFFF)
            return;
        result += char(0xE0 | (c >> 12));
        result += char(0x80 | ((c >> 6) & 0x3F));
        result += char(0x80 | (c & 0x3F));
    }
    else if (c <= 0x10FFFF)
    {
        result += char(0xF0 | (c >> 18));
        result += char(0x80 | ((c >> 12) & 0x3F));
        result += char(0x80 | ((c >> 6) & 0x3F));
        result += char(0x80 | (c & 0x3F));
    }
}

// "%.Nf" for the common cases, by scaled integer arithmetic: true when done.
// The product of the value and 10^N is rounded, but fma gives its exact
// remainder, so the rounding of the exact product is decided exactly, ties
// to even as printf does. Large values, long precisions and negative values
// that round to zero are left to the general conversion.
bool AppendFixed(std::string& result, double value, int64_t precision)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr uint64_t kIntegerPowers[] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
    // Beyond nine places the power tables end.
    if (precision < 0 || precision > 9)
        return false;
    bool negative = std::signbit(value);
    double magnitude = std::fabs(value);
    double scaled = magnitude * kPowers[precision];
    // The bound lies below 2^52, where doubles are at most 0.5 apart, so the fraction and its
    // distance from one half are computed exactly below.
    if (!(scaled < 4.0e15)) // also refuses NaN and infinities
        return false;
    double remainder = std::fma(magnitude, kPowers[precision], -scaled); // exact product = scaled + remainder
    double whole = std::floor(scaled);
    // For 2.675 with two places, the stored double is slightly less than 2.675, but scaled rounds
    // to 267.5. The remainder is negative, so above is too, and the result is "2.67". A true tie
    // goes to even: 0.125 gives 12.5 and "0.12", 0.375 gives 37.5 and "0.38".
    double above = (scaled - whole - 0.5) + remainder; // its sign is that of the exact excess over one half
    uint64_t rounded = uint64_t(whole);
    if (above > 0 || (above == 0 && (rounded & 1) != 0))
        rounded++;
    // The sign must survive, as in "-0.00" for -0.001 with two places. This return comes before
    // anything is appended, so the caller can start over with another method.
    if (negative && rounded == 0)
        return false;

    // The longest case is a sign, 16 digits and, for shorter whole parts, a point with up to nine
    // places, which stays within 40 bytes.
    char buffer[40];
    char* q = buffer;
    if (negative)
        *q++ = '-';
    uint64_t unit = kIntegerPowers[precision];
    q = std::to_chars(q, buffer + 24, rounded / unit).ptr;
    if (precision > 0)
    {
        *q++ = '.';
        uint64_t digits = rounded % unit;
        // Filled from the right so that leading zeros are kept: for 1.05 with two places, rounded
        // is 105, the whole part 1 and the remainder 5, written as "05".
        for (int64_t n = precision - 1; n >= 0; n--)
        {
            q[n] = char('0' + digits % 10);
            digits /= 10;
        }
        q += precision;
    }
    result.append(buffer, size_t(q - buffer));
    return true;
}

// The argument for a "*" (or the value), or null after setting the error flag.
const NFormatArgument* TakeArgument(NStringFormatter::State& state, NIndex position)
{
    // A numbered position leaves state.next alone; only an unnumbered one moves it on.
    NIndex index = position > 0 ? position - 1 : state.next++;
    if (index < 0 || index >= state.count)
    {
        state.error = true; // "Invalid index"
        return nullptr;
    }
    return state.arguments[index];
}

void FormatConversion(NStringFormatter::State& state, const Conversion& c, std::string& result)
{
    using Kind = NFormatArgument::Kind;
    if (c.position > 0)
    {
        if (c.position > state.count)
        {
            state.error = true;
            return;
        }
        // Unnumbered conversions continue after a numbered one: in "%2$d %d" the second takes
        // argument 3.
        state.next = c.position - 1;
    }

    bool mismatch = false;
    int64_t precision = c.precision, width = c.width;
    bool hasPrecision = c.hasPrecision;
    // Precision is taken before width, so with two plain stars, as in "%*.*f", the first argument
    // is the precision, the second the width and the third the value.
    if (c.precisionStar)
    {
        const NFormatArgument* arg = TakeArgument(state, c.precisionPosition);
        if (arg == nullptr)
            return;
        if (arg->GetKind() != Kind::Integer)
            mismatch = true;
        // Star values are cut to 32 bits, the size of the int that printf takes for them.
        precision = int32_t(arg->GetInteger());
        if (precision < 0)
            hasPrecision = false; // a negative precision is dropped
        if (precision > kMaxField)
            mismatch = true;
    }
    if (c.widthStar)
    {
        const NFormatArgument* arg = TakeArgument(state, c.widthPosition);
        if (arg == nullptr)
            return;
        if (arg->GetKind() != Kind::Integer)
            mismatch = true;
        // A negative width is kept: -5 is written into the conversion format as "%-5d", which
        // printf reads as left-justified in five columns. Hence the limit is tested on both sides.
        width = int32_t(arg->GetInteger());
        if (width > kMaxField || width < -kMaxField)
            mismatch = true;
    }

    // Taken after the stars, since they come ahead of the value in the argument order, and before
    // any early return below, so that a refused conversion still uses up its slot.
    NIndex index = state.next++;
    if (c.conversion == 'n')
        return; // refused: it would write through a pointer
    if (index >= state.count)
    {
        state.error = true; // "Invalid index"
        return;
    }
    const NFormatArgument& arg = *state.arguments[index];
    // Tested only now, so a bad star argument cannot hide a missing value argument.
    if (mismatch)
        return;

    // The conversion format handed to the printf engine.
    auto makeConversion = [&](char* conversionFormat, const char* length, char conversion)
    {
        // Rebuilds the conversion from parsed parts, with star values already filled in, so the
        // engine gets exactly one argument. At most seven flags, eight characters of width, eight
        // of precision with its point, and a short length and conversion fit well within 64 bytes.
        int n = snprintf(conversionFormat, 64, "%%%.*s", c.flagCount, c.flags);
        if (c.hasWidth)
            n += snprintf(conversionFormat + n, size_t(64 - n), "%lld", static_cast<long long>(width));
        if (hasPrecision)
            n += snprintf(conversionFormat + n, size_t(64 - n), ".%lld", static_cast<long long>(precision));
        snprintf(conversionFormat + n, size_t(64 - n), "%s%c", length, conversion);
    };
    char conversionFormat[64];

    switch (c.conversion)
    {
    case '@':
    case 's':
    case 'S':
    {
        // Text is copied whole by its byte count; flags, width and precision have no effect on it.
        if (arg.GetKind() != Kind::Text && arg.GetKind() != Kind::Chars)
            return;
        size_t size;
        const char* text = arg.GetText(&size);
        result.append(text, size);
        return;
    }

    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    {
        if (arg.GetKind() != Kind::Integer)
            return;
        int64_t v = arg.GetInteger();
        bool isSigned = c.conversion == 'd' || c.conversion == 'i';
        // The stored 64-bit integer is cut to this width before printing: 300 with "%hhd" gives
        // 44, and -1 gives "ffff" with "%hx" and "4294967295" with "%u".
        int bits = c.bits != 0 ? c.bits : 32;
        // Octal is left out because the short path below chooses only between base 10 and 16.
        bool plain = c.flagCount == 0 && !c.hasWidth && !hasPrecision && c.conversion != 'o';
        if (plain)
        {
            // The common bare conversions, without the printf engine.
            char buffer[24];
            std::to_chars_result done;
            int base = (c.conversion == 'x' || c.conversion == 'X') ? 16 : 10;
            if (isSigned)
                done = std::to_chars(buffer, buffer + sizeof(buffer),
                                     bits == 64   ? v
                                     : bits == 8  ? int8_t(v)
                                     : bits == 16 ? int16_t(v)
                                                  : int32_t(v));
            else
                done = std::to_chars(buffer, buffer + sizeof(buffer),
                                     bits == 64   ? uint64_t(v)
                                     : bits == 8  ? uint64_t(uint8_t(v))
                                     : bits == 16 ? uint64_t(uint16_t(v))
                                                  : uint64_t(uint32_t(v)),
                                     base);
            // std::to_chars writes hexadecimal digits in lower case.
            if (c.conversion == 'X')
                for (char* q = buffer; q < done.ptr; q++)
                    if (*q >= 'a' && *q <= 'f')
                        *q = char(*q - 32);
            result.append(buffer, size_t(done.ptr - buffer));
            return;
        }
        if (bits == 64)
        {
            makeConversion(conversionFormat, "ll", c.conversion);
            if (isSigned)
                AppendPrintf(result, conversionFormat, static_cast<long long>(v));
            else
                AppendPrintf(result, conversionFormat, static_cast<unsigned long long>(v));
            return;
        }
        // No length modifier is needed: the value is already narrowed and is passed as an int or
        // unsigned.
        makeConversion(conversionFormat, "", c.conversion);
        if (isSigned)
        {
            int value = bits == 8 ? int(int8_t(v)) : bits == 16 ? int(int16_t(v)) : int(int32_t(v));
            AppendPrintf(result, conversionFormat, value);
        }
        else
        {
            unsigned value = bits == 8    ? unsigned(uint8_t(v))
                             : bits == 16 ? unsigned(uint16_t(v))
                                          : unsigned(uint32_t(v));
            AppendPrintf(result, conversionFormat, value);
        }
        return;
    }

    case 'c':
    case 'C':
    {
        if (arg.GetKind() != Kind::Integer)
            return;
        // Only "hh" narrows the code; other lengths keep 32 bits, enough for any code point.
        uint32_t code = c.bits == 8 ? uint8_t(arg.GetInteger()) : uint32_t(arg.GetInteger());
        // The engine's "%c" writes a single byte, so other characters are encoded here, without
        // flags or width. A code of 0 goes to the engine and gives one zero byte, kept because
        // AppendPrintf appends by length.
        if (code >= 0x80)
        {
            AppendUTF8(result, code); // one character, as UTF-8
            return;
        }
        makeConversion(conversionFormat, "", 'c');
        AppendPrintf(result, conversionFormat, int(code));
        return;
    }

    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    {
        if (arg.GetKind() != Kind::Double)
            return;
        // The quickest method comes first; when it declines, result is unchanged and the next one
        // is tried. Without a precision, printf's default of 6 applies.
        if (c.flagCount == 0 && !c.hasWidth && c.conversion == 'f' &&
            AppendFixed(result, arg.GetDouble(), hasPrecision ? precision : 6))
            return;
        // The limit of 100 places keeps the longest fixed result, 309 digits before the point plus
        // sign, point and places, within the 512-byte buffer.
        if (c.flagCount == 0 && !c.hasWidth &&
            (c.conversion == 'f' || c.conversion == 'e' || c.conversion == 'g') && precision <= 100)
        {
            // Locale-free and exact, as printf in the C locale.
            char buffer[512];
            std::chars_format form = c.conversion == 'f'   ? std::chars_format::fixed
                                     : c.conversion == 'e' ? std::chars_format::scientific
                                                           : std::chars_format::general;
            double value = arg.GetDouble();
            // NaN fails the first test, and infinity the second, because infinity minus itself is
            // NaN. Both are left to the printf engine.
            if (value == value && value - value == 0) // finite
            {
                std::to_chars_result done = std::to_chars(buffer, buffer + sizeof(buffer), value, form,
                                                          hasPrecision ? int(precision) : 6);
                if (done.ec == std::errc())
                {
                    result.append(buffer, size_t(done.ptr - buffer));
                    return;
                }
            }
        }
        makeConversion(conversionFormat, "", c.conversion);
        // The decimal point of printf follows the current locale. uselocale switches only the
        // calling thread, and the previous locale must be put back before returning.
        locale_t previous = uselocale(GetCLocale());
        AppendPrintf(result, conversionFormat, arg.GetDouble());
        uselocale(previous);
        return;
    }

    case 'p':
        if (arg.GetKind() != Kind::Pointer)
            return;
        makeConversion(conversionFormat, "", 'p');
        AppendPrintf(result, conversionFormat, arg.GetPointer());
        return;

    default:
        return;
    }
}

// Packs the usable arguments to the front of list, which must hold kMaxArguments entries.
// Positions count the packed list: if the second of three slots is invalid, "%2$d" takes the
// third. Only addresses are stored, so the arguments must outlive the formatting.
NIndex CollectSlots(const NFormatArgument* const* slots, NIndex count, const NFormatArgument** list)
{
    NIndex n = 0;
    for (NIndex i = 0; i < count && n < NStringFormatter::kMaxArguments; i++)
        if (slots[i] != nullptr && slots[i]->IsValid())
            list[n++] = slots[i];
    return n;
}
} // namespace

// Appends to result without clearing it. The format is bounded by size and may contain zero bytes.
void NStringFormatter::FormatUTF8(std::string& result, const char* format, size_t size,
                                  const NFormatArgument* const* slots, NIndex count)
{
    const NFormatArgument* list[kMaxArguments];
    State state;
    state.arguments = list;
    state.count = CollectSlots(slots, count, list);

    const char* p = format;
    const char* end = format + size;
    while (p < end)
    {
        const char* percent = static_cast<const char*>(memchr(p, '%', size_t(end - p)));
        if (percent == nullptr)
        {
            result.append(p, size_t(end - p));
            break;
        }
        result.append(p, size_t(percent - p));
        if (percent + 1 == end)
            break; // a lone "%" at the end is dropped
        if (percent[1] == '%')
        {
            result += '%';
            p = percent + 2;
            continue;
        }
        // A fresh Conversion each time, since ParseConversion sets only the fields it meets and
        // relies on the defaults for the rest.
        Conversion c;
        if (!ParseConversion(percent, end, c))
        {
            // Only the "%" is consumed, so what follows is scanned again: "%5%d" with 7 gives
            // "%57", as "%5%" is no conversion but "%d" is.
            result += '%'; // not a conversion: plain text
            p = percent + 1;
            continue;
        }
        FormatConversion(state, c, result);
        p = percent + c.length;
        if (state.error)
        {
            // After an index error the failed conversion is left out and the rest is copied
            // unexpanded: "%d, %d!" with the single argument 1 gives "1, !".
            result.append(p, size_t(end - p));
            break;
        }
    }
}

NString NStringFormatter::FormatList(const NString& format, const NFormatArgument* const* slots, NIndex count)
{
    size_t size;
    const char* text = format.GetUTF8(&size);
    // Without a "%" there is nothing to expand, so the arguments are not looked at.
    if (memchr(text, '%', size) == nullptr)
        return format;
    // The text is built in a buffer kept by the thread (unless this call runs
    // inside another formatting call on the same thread), so a typical call
    // allocates nothing for it.
    thread_local std::string tBuffer;
    thread_local bool tBusy = false;
    struct Claim
    {
        // Set before the constructor body marks the buffer busy, so only the outermost call on a
        // thread sees true. The destructor releases the claim on every way out, exceptions
        // included, and a nested call leaves the outer claim alone.
        bool shared = !tBusy;
        Claim() { tBusy = true; }
        ~Claim()
        {
            if (!shared)
                return;
            // An unusually long result gives its memory back, so a thread keeps no more than 4096
            // bytes between calls; clear alone would keep the capacity.
            if (tBuffer.capacity() > 4096)
                std::string().swap(tBuffer);
            tBusy = false;
        }
    } claim;
    std::string local;
    std::string& result = claim.shared ? tBuffer : local;
    // The thread's buffer still holds the text of the previous call.
    result.clear();
    FormatUTF8(result, text, size, slots, count);
    NString formatted(result.data(), NIndex(result.size()), kNStringEncodingUTF8);
    return formatted;
}

NString NStringFormatter::Format(const NString& format, const NFormatArgument& arg1,
                                 const NFormatArgument& arg2, const NFormatArgument& arg3,
                                 const NFormatArgument& arg4, const NFormatArgument& arg5,
                                 const NFormatArgument& arg6, const NFormatArgument& arg7,
                                 const NFormatArgument& arg8, const NFormatArgument& arg9,
                                 const NFormatArgument& arg10, const NFormatArgument& arg11,
                                 const NFormatArgument& arg12, const NFormatArgument& arg13,
                                 const NFormatArgument& arg14, const NFormatArgument& arg15)
{
    // Order matters: the first entry is argument 1. Unused parameters are expected to be invalid
    // arguments, which CollectSlots leaves out.
    const NFormatArgument* slots[kMaxArguments] = {&arg1,  &arg2,  &arg3,  &arg4,  &arg5,
                                                   &arg6,  &arg7,  &arg8,  &arg9,  &arg10,
                                                   &arg11, &arg12, &arg13, &arg14, &arg15};
    return FormatList(format, slots, kMaxArguments);
}

// Formats one conversion with the caller's state, so repeated calls walk through the arguments and
// an index error shows in state.error. Text after the conversion is ignored. If the string does
// not start with a valid conversion, as with "%%", the result is a default NString and the state
// is unchanged.
NString NStringFormatter::FormatArgument(State& state, const NString& conversion)
{
    size_t size;
    const char* text = conversion.GetUTF8(&size);
    Conversion c;
    if (size == 0 || text[0] != '%' || !ParseConversion(text, text + size, c))
        return NString();
    std::string result;
    FormatConversion(state, c, result);
    return NString(result.data(), NIndex(result.size()), kNStringEncodingUTF8);
}

// Replaces this string with the result. The text is complete before the assignment, so the format
// may be this same string.
NString& NString::Format(const NString& format, const NFormatArgument& arg1, const NFormatArgument& arg2,
                         const NFormatArgument& arg3, const NFormatArgument& arg4,
                         const NFormatArgument& arg5, const NFormatArgument& arg6,
                         const NFormatArgument& arg7, const NFormatArgument& arg8,
                         const NFormatArgument& arg9, const NFormatArgument& arg10,
                         const NFormatArgument& arg11, const NFormatArgument& arg12,
                         const NFormatArgument& arg13, const NFormatArgument& arg14,
                         const NFormatArgument& arg15)
{
    *this = NStringFormatter::Format(format, arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9, arg10,
                                     arg11, arg12, arg13, arg14, arg15);
    return *this;
}
