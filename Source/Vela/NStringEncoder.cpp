#include "NStringEncoder.h"

#include "NByteSwap.h"
#include "NStringEncoderTables.h"
#include "NUnicodeParser.h"

#include <cstring>
#include <vector>

namespace
{
const char16_t* GetTable(NStringEncoding encoding)
{
    switch (encoding)
    {
    case kNStringEncodingASCII:
        return kNEncodingTableASCII;
    case kNStringEncodingMacRoman:
        return kNEncodingTableMacRoman;
    case kNStringEncodingISOLatin1:
        return kNEncodingTableISOLatin1;
    case kNStringEncodingWindowsLatin1:
        return kNEncodingTableWindowsLatin1;
    default:
        return nullptr;
    }
}

NStatus GetStatus(NUTFResult result)
{
    switch (result)
    {
    case kNUTFConversionOK:
        return kNoErr;
    case kNUTFSourceExhausted:
        return kNErrExhaustedSrc;
    case kNUTFSourceIllegal:
        return kNErrMalformed;
    default:
        return kNErrParam;
    }
}

// Runs a converter from source units to target units into the destination,
// sized from the source and doubled while the target runs out.
template <typename Src, typename Dst, typename Converter>
NStatus RunConverter(const Src* src, size_t srcCount, NData& dstData, size_t capacity, Converter convert)
{
    if (capacity == 0)
        capacity = 1;
    while (true)
    {
        if (!dstData.SetSize(NIndex(capacity * sizeof(Dst))))
            return kNErrMemory;
        const Src* s = src;
        Dst* first = reinterpret_cast<Dst*>(dstData.GetMutableBytes(0));
        Dst* t = first;
        NUTFResult result = convert(s, src + srcCount, t, first + capacity, kNUTFLenient);
        if (result == kNUTFTargetExhausted)
        {
            capacity *= 2;
            continue;
        }
        if (result == kNUTFConversionOK)
            dstData.SetSize(NIndex(size_t(t - first) * sizeof(Dst)));
        return GetStatus(result);
    }
}
} // namespace

NStatus NStringEncoder::Convert(const NData& srcData, NData& dstData, NStringEncoding srcEncoding,
                                NStringEncoding dstEncoding) const
{
    return Convert(srcData.GetBytes(0), srcData.GetSize(), dstData, srcEncoding, dstEncoding);
}

NStatus NStringEncoder::Convert(const void* srcBytes, NIndex srcSize, NData& dstData,
                                NStringEncoding srcEncoding, NStringEncoding dstEncoding) const
{
    const uint8_t* src = static_cast<const uint8_t*>(srcBytes);
    size_t size = (src != nullptr && srcSize > 0) ? size_t(srcSize) : 0;

    // 8-bit sets read through their tables into native UTF-16.
    std::vector<char16_t> widened;
    if (const char16_t* table = GetTable(srcEncoding))
    {
        widened.resize(size);
        for (size_t n = 0; n < size; n++)
        {
            char16_t c = table[src[n]];
            widened[n] = c != 0 ? c : u'?';
        }
        src = reinterpret_cast<const uint8_t*>(widened.data());
        size *= 2;
        srcEncoding = kNStringEncodingUTF16;
    }

    NStringEncoding srcFamily = NUnicodeParser::GetNativeEncoding(srcEncoding);
    NStringEncoding dstFamily = NUnicodeParser::GetNativeEncoding(dstEncoding);
    auto isFamily = [](NStringEncoding e)
    { return e == kNStringEncodingUTF8 || e == kNStringEncodingUTF16 || e == kNStringEncodingUTF32; };
    if (!isFamily(srcFamily) || !isFamily(dstFamily))
        return kNErrParam;

    // Drop a leading mark of the source's own form (8-bit sets were widened
    // above, so theirs never look like one).
    const size_t markSize = size_t(GetByteOrderMarkSize(src, NIndex(size), srcEncoding));
    src += markSize;
    size -= markSize;

    // Drop one trailing zero code unit.
    size_t unit = size_t(GetCodeUnitSize(srcEncoding));
    if (unit != 0 && size >= unit)
    {
        bool zero = true;
        for (size_t n = size - unit; n < size; n++)
            zero = zero && src[n] == 0;
        if (zero)
            size -= unit;
    }

    // Units must be aligned and in native order for the converters.
    std::vector<uint8_t> aligned;
    bool swap = !NUnicodeParser::IsNativeEncoding(srcEncoding);
    if (srcFamily != kNStringEncodingUTF8 && (swap || (reinterpret_cast<uintptr_t>(src) % unit) != 0))
    {
        aligned.assign(src, src + size);
        if (swap)
            NByteSwap::SwapBlock(NIndex(size / unit), unit, aligned.data());
        src = aligned.data();
    }

    NStatus status;
    if (srcFamily == dstFamily)
    {
        dstData.SetData(NIndex(size), src, true);
        status = kNoErr;
    }
    else if (srcFamily == kNStringEncodingUTF8 && dstFamily == kNStringEncodingUTF16)
        status = RunConverter<UTF8Char, UTF16Char>(src, size, dstData, size, ConvertUTF8toUTF16);
    else if (srcFamily == kNStringEncodingUTF8)
        status = RunConverter<UTF8Char, UTF32Char>(src, size, dstData, size, ConvertUTF8toUTF32);
    else if (srcFamily == kNStringEncodingUTF16 && dstFamily == kNStringEncodingUTF8)
        status = RunConverter<UTF16Char, UTF8Char>(reinterpret_cast<const UTF16Char*>(src), size / 2, dstData,
                                                   size + size / 2, ConvertUTF16toUTF8);
    else if (srcFamily == kNStringEncodingUTF16)
        status = RunConverter<UTF16Char, UTF32Char>(reinterpret_cast<const UTF16Char*>(src), size / 2,
                                                    dstData, size / 2, ConvertUTF16toUTF32);
    else if (dstFamily == kNStringEncodingUTF8)
        status = RunConverter<UTF32Char, UTF8Char>(reinterpret_cast<const UTF32Char*>(src), size / 4, dstData,
                                                   size, ConvertUTF32toUTF8);
    else
        status = RunConverter<UTF32Char, UTF16Char>(reinterpret_cast<const UTF32Char*>(src), size / 4,
                                                    dstData, size / 2, ConvertUTF32toUTF16);

    if (status == kNoErr && !NUnicodeParser::IsNativeEncoding(dstEncoding))
    {
        size_t dstUnit = size_t(GetCodeUnitSize(dstEncoding));
        if (dstData.GetSize() != 0)
            NByteSwap::SwapBlock(dstData.GetSize() / NIndex(dstUnit), dstUnit, dstData.GetMutableBytes(0));
    }
    return status;
}

NStringEncoding NStringEncoder::GetEncoding(const NData& data)
{
    NStringEncoding encoding = NUnicodeParser::GetByteOrderMark(data);
    return encoding == kNStringEncodingInvalid ? kNStringEncodingUTF8 : encoding;
}

NIndex NStringEncoder::GetByteOrderMarkSize(const uint8_t* bytes, NIndex size, NStringEncoding encoding)
{
    NRange mark;
    NStringEncoding family = NUnicodeParser::GetNativeEncoding(encoding);
    NStringEncoding marked = NUnicodeParser::GetByteOrderMark(bytes, size, &mark);
    if (marked == kNStringEncodingUTF32LE && family == kNStringEncodingUTF16)
        return 2; // FF FE 00 00 in UTF-16: the mark, then a zero unit
    if (marked == kNStringEncodingInvalid || NUnicodeParser::GetNativeEncoding(marked) != family)
        return 0;
    return mark.GetSize();
}

NIndex NStringEncoder::GetCodeUnitSize(NStringEncoding encoding)
{
    switch (encoding)
    {
    case kNStringEncodingUTF8:
        return 1;
    case kNStringEncodingUTF16:
    case kNStringEncodingUTF16BE:
    case kNStringEncodingUTF16LE:
        return 2;
    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32BE:
    case kNStringEncodingUTF32LE:
        return 4;
    default:
        return 0;
    }
}

void NStringEncoder::AddTerminator(NData& data, NStringEncoding encoding)
{
    NIndex unit = GetCodeUnitSize(encoding);
    if (unit == 0)
        return;
    NIndex size = data.GetSize();
    if (size >= unit)
    {
        const uint8_t* tail = data.GetBytes(size - unit);
        bool zero = true;
        for (NIndex n = 0; n < unit; n++)
            zero = zero && tail[n] == 0;
        if (zero)
            return;
    }
    data.AppendBytes(unit, nullptr);
}

void NStringEncoder::RemoveTerminator(NData& data, NStringEncoding encoding)
{
    NIndex unit = GetCodeUnitSize(encoding);
    NIndex size = data.GetSize();
    if (unit == 0 || size < unit)
        return;
    const uint8_t* tail = data.GetBytes(size - unit);
    for (NIndex n = 0; n < unit; n++)
        if (tail[n] != 0)
            return;
    data.SetSize(size - unit);
}

NIndex NStringEncoder::GetTextLength(const void* text, NStringEncoding encoding)
{
    if (text == nullptr)
        return 0;
    switch (GetCodeUnitSize(encoding))
    {
    case 2:
    {
        const uint8_t* p = static_cast<const uint8_t*>(text);
        NIndex n = 0;
        while (p[n] != 0 || p[n + 1] != 0)
            n += 2;
        return n;
    }
    case 4:
    {
        const uint8_t* p = static_cast<const uint8_t*>(text);
        NIndex n = 0;
        while (p[n] != 0 || p[n + 1] != 0 || p[n + 2] != 0 || p[n + 3] != 0)
            n += 4;
        return n;
    }
    default:
        return NIndex(strlen(static_cast<const char*>(text)));
    }
}

UTF32Char NStringEncoder::GetCodePoint(NStringEncoding encoding, NIndex byteCount, const void* bytes)
{
    if (bytes == nullptr || byteCount <= 0)
        return 0;
    UTF32Char value = 0;
    UTF32Char* t = &value;
    switch (encoding)
    {
    case kNStringEncodingUTF8:
    {
        const UTF8Char* s = static_cast<const UTF8Char*>(bytes);
        if (byteCount == 1)
            return *s < 0x80 ? *s : 0;
        if (ConvertUTF8toUTF32(s, s + byteCount, t, t + 1, kNUTFLenient) != kNUTFConversionOK)
            return 0;
        return value;
    }
    case kNStringEncodingUTF16:
    case kNStringEncodingUTF16LE:
    {
        UTF16Char units[2] = {0, 0};
        NIndex count = byteCount >= 4 ? 2 : 1;
        if (byteCount < 2)
            return 0;
        memcpy(units, bytes, size_t(count) * 2);
        const UTF16Char* s = units;
        if (ConvertUTF16toUTF32(s, units + count, t, t + 1, kNUTFLenient) != kNUTFConversionOK)
            return 0;
        return value;
    }
    case kNStringEncodingUTF32:
    case kNStringEncodingUTF32LE:
        if (byteCount < 4)
            return 0;
        memcpy(&value, bytes, 4);
        return value;
    default:
    {
        NData converted;
        NStringEncoder encoder;
        if (encoder.Convert(bytes, byteCount, converted, encoding, kNStringEncodingUTF32) != kNoErr ||
            converted.GetSize() < 4)
            return 0;
        memcpy(&value, converted.GetBytes(0), 4);
        return value;
    }
    }
}
