#include "NSystemUtilities.h"

#include "NNumber.h"
#include "NWinSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
NNumber GetNumber(const NVariant& value)
{
    NNumber number;
    number.SetValue(value);
    return number;
}

// Part classes of a version text, in their sort order.
enum VersionClass
{
    kVersionText = 0,
    kVersionDot = 1,
    kVersionNumber = 2
};

struct VersionPart
{
    VersionClass kind;
    std::string_view text;
};

VersionClass ClassOf(char c)
{
    if (c >= '0' && c <= '9')
        return kVersionNumber;
    return c == '.' ? kVersionDot : kVersionText;
}

std::vector<VersionPart> SplitVersion(std::string_view text)
{
    std::vector<VersionPart> parts;
    size_t start = 0;
    while (start < text.size())
    {
        VersionClass kind = ClassOf(text[start]);
        size_t end = start + 1;
        if (kind != kVersionDot)
            while (end < text.size() && ClassOf(text[end]) == kind)
                end++;
        parts.push_back({kind, text.substr(start, end - start)});
        start = end;
    }
    return parts;
}

// Digit runs by value, whatever their length: leading zeros dropped, then the
// longer run is the larger, then digit by digit.
NComparison CompareDigits(std::string_view a, std::string_view b)
{
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? kNCompareLessThan : kNCompareGreaterThan;
    int diff = a.compare(b);
    return diff < 0 ? kNCompareLessThan : (diff > 0 ? kNCompareGreaterThan : kNCompareEqualTo);
}

// Text parts by code point. The UTF-8 bytes order as the code points do.
// A narrow stand-in for the numeric string comparison of the text
// operations, which digit-free text parts reduce to.
NComparison CompareText(std::string_view a, std::string_view b)
{
    int diff = a.compare(b);
    return diff < 0 ? kNCompareLessThan : (diff > 0 ? kNCompareGreaterThan : kNCompareEqualTo);
}
} // namespace

bool NSystemUtilities::GetBoolean(const NVariant& value, const NString&)
{
    const bool* held = value.GetValue<bool>();
    return held != nullptr && *held;
}

int32_t NSystemUtilities::GetInt32(const NVariant& value, const NString&)
{
    return GetNumber(value).GetInt32();
}

int64_t NSystemUtilities::GetInt64(const NVariant& value, const NString&)
{
    return GetNumber(value).GetInt64();
}

float NSystemUtilities::GetFloat32(const NVariant& value, const NString&)
{
    return GetNumber(value).GetFloat32();
}

double NSystemUtilities::GetFloat64(const NVariant& value, const NString&)
{
    return GetNumber(value).GetFloat64();
}

NString NSystemUtilities::GetString(const NVariant& value, const NString&)
{
    const NString* held = value.GetValue<NString>();
    return held != nullptr ? *held : NString();
}

NData NSystemUtilities::GetData(const NVariant& value, const NString&)
{
    const NData* held = value.GetValue<NData>();
    return held != nullptr ? *held : NData();
}

NArray NSystemUtilities::GetArray(const NVariant& value, const NString&)
{
    const NArray* held = value.GetValue<NArray>();
    return held != nullptr ? *held : NArray();
}

NURL NSystemUtilities::GetURL(const NVariant& value, const NString&)
{
    const NURL* held = value.GetValue<NURL>();
    return held != nullptr ? *held : NURL();
}

NDictionary NSystemUtilities::GetDictionary(const NVariant& value, const NString&)
{
    const NDictionary* held = value.GetValue<NDictionary>();
    return held != nullptr ? *held : NDictionary();
}

NComparison NSystemUtilities::CompareVersions(const NString& a, const NString& b)
{
    if (a == b)
        return kNCompareEqualTo;

    std::string_view textA(a.GetUTF8()), textB(b.GetUTF8());
    std::vector<VersionPart> partsA = SplitVersion(textA), partsB = SplitVersion(textB);

    size_t common = std::min(partsA.size(), partsB.size());
    for (size_t i = 0; i < common; i++)
    {
        const VersionPart& pa = partsA[i];
        const VersionPart& pb = partsB[i];
        if (pa.kind != pb.kind)
            return pa.kind < pb.kind ? kNCompareLessThan : kNCompareGreaterThan;
        if (pa.kind == kVersionDot)
            continue;
        NComparison result =
            pa.kind == kVersionNumber ? CompareDigits(pa.text, pb.text) : CompareText(pa.text, pb.text);
        if (result != kNCompareEqualTo)
            return result;
    }

    if (partsA.size() == partsB.size())
        return kNCompareEqualTo;

    // The first extra part decides: a text suffix makes the longer version
    // the smaller (1.0b < 1.0), anything else the larger (1.0.1 > 1.0).
    bool longerIsA = partsA.size() > partsB.size();
    const VersionPart& extra = longerIsA ? partsA[common] : partsB[common];
    bool longerIsSmaller = extra.kind == kVersionText;
    if (longerIsA)
        return longerIsSmaller ? kNCompareLessThan : kNCompareGreaterThan;
    return longerIsSmaller ? kNCompareGreaterThan : kNCompareLessThan;
}

NDate NSystemUtilities::GetDate(const NVariant& value, const NString& /*key*/)
{
    NDate date;
    value.GetValue(date);
    return date;
}

NColor NSystemUtilities::GetColor(const NVariant& value, const NString& /*key*/)
{
    NColor color;
    value.GetValue(color);
    return color;
}

NPoint NSystemUtilities::GetPoint(const NVariant& value, const NString& /*key*/)
{
    NPoint point;
    NPoint64 point64;
    if (!value.GetValue(point) && value.GetValue(point64))
        point = NPoint(float(point64.x), float(point64.y));
    return point;
}

NSize NSystemUtilities::GetSize(const NVariant& value, const NString& /*key*/)
{
    NSize size;
    NSizeT<double> size64;
    if (!value.GetValue(size) && value.GetValue(size64))
        size = NSize(float(size64.width), float(size64.height));
    return size;
}

NVector NSystemUtilities::GetVector(const NVariant& value, const NString& /*key*/)
{
    NVector vector;
    NVectorT<double> vector64;
    if (!value.GetValue(vector) && value.GetValue(vector64))
        vector = NVector(float(vector64.x), float(vector64.y));
    return vector;
}

NRectangle NSystemUtilities::GetRectangle(const NVariant& value, const NString& /*key*/)
{
    NRectangle rect;
    NRectangleT<double> rect64;
    if (!value.GetValue(rect) && value.GetValue(rect64))
        rect = NRectangle(float(rect64.origin.x), float(rect64.origin.y), float(rect64.size.width),
                          float(rect64.size.height));
    return rect;
}

// System values ----------------------------------------------------------------

int32_t NSystemUtilities::GetOSVersion() { return NWinSystem::GetOSVersionCode(); }

NString NSystemUtilities::GetOSDescription() { return NWinSystem::GetOSDescription(); }

int64_t NSystemUtilities::GetCPUSpeed()
{
    // The platform answers whole MHz scaled to Hz.
    return int64_t(NWinSystem::GetCPUSpeed() / 1000000u);
}

int64_t NSystemUtilities::GetMemorySize()
{
    uint64_t bytes = NWinSystem::GetPhysicalMemory();
    return bytes > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(bytes);
}

NString NSystemUtilities::GetArchitecture() { return NWinSystem::GetArchitecture(); }

bool NSystemUtilities::IsSuperUser() { return NWinSystem::IsSuperUser(); }
