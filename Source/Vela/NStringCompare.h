// Character comparison shared by every text type of the program: code
// points read through accessors, so texts of any storage (NString's UTF-8
// or code-point arrays, Qt's UTF-16) compare by the same rules.
#pragma once

#include "NString.h"
#include "NUnicodeParser.h"

namespace NStringCompare
{
// Compares two digit runs by value, without reading them into a number:
// leading zeros aside, the longer run is larger, else the first differing
// digit decides.
template <typename A, typename B>
NComparison CompareDigitRuns(const A& a, NIndex aStart, NIndex aEnd, const B& b, NIndex bStart, NIndex bEnd)
{
    while (aStart < aEnd && a(aStart) == '0')
        aStart++;
    while (bStart < bEnd && b(bStart) == '0')
        bStart++;
    if (aEnd - aStart != bEnd - bStart)
        return aEnd - aStart < bEnd - bStart ? kNCompareLessThan : kNCompareGreaterThan;
    for (; aStart < aEnd; aStart++, bStart++)
        if (a(aStart) != b(bStart))
            return a(aStart) < b(bStart) ? kNCompareLessThan : kNCompareGreaterThan;
    return kNCompareEqualTo;
}

template <typename A, typename B>
NComparison CompareCodePoints(const A& a, NIndex aSize, const B& b, NIndex bSize, NStringFlags flags)
{
    NComparison result = CompareValues(aSize, bSize);
    bool noCase = (flags & kNStringNoCase) != 0;
    bool numeric = (flags & kNStringNumeric) != 0;
    NIndex i = 0, j = 0;
    while (i < aSize && j < bSize)
    {
        UTF32Char ca = a(i), cb = b(j);
        if (noCase)
        {
            ca = NUnicodeParser::ToLower(ca);
            cb = NUnicodeParser::ToLower(cb);
        }
        if (numeric && NUnicodeParser::IsDigit(ca) && NUnicodeParser::IsDigit(cb))
        {
            NIndex aStart = i, bStart = j;
            while (i + 1 < aSize && NUnicodeParser::IsDigit(a(i + 1)))
                i++;
            while (j + 1 < bSize && NUnicodeParser::IsDigit(b(j + 1)))
                j++;
            NComparison runs = CompareDigitRuns(a, aStart, i + 1, b, bStart, j + 1);
            if (runs != kNCompareEqualTo)
                return runs;
            if (i + 1 == aSize || j + 1 == bSize)
                return result;
            // Equal values: the first digits decide (a01b before a1b).
            ca = a(aStart);
            cb = b(bStart);
        }
        if (ca != cb)
            return ca < cb ? kNCompareLessThan : kNCompareGreaterThan;
        i++;
        j++;
    }
    return result;
}
} // namespace NStringCompare
