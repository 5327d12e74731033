// A list of signed 64-bit values and their compact byte form: each value is a
// whole number of bytes, least significant group first. The first byte holds
// the sign (bit 7), a continuation flag (bit 6) and the lowest six bits of the
// magnitude; every further byte holds a continuation flag (bit 7) and the next
// seven bits. The count of values is not stored: the reader is told it.
#pragma once

#include "NData.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

class CIntegerStream
{
public:
    // The most bytes one value can take.
    static constexpr NIndex kMaxValueBytes = 10;

    CIntegerStream() = default;
    virtual ~CIntegerStream() = default;

    void Append(int64_t value) { mValues.push_back(value); }
    const std::vector<int64_t>& GetValues() const { return mValues; }
    std::vector<int64_t>& GetValues() { return mValues; }
    NIndex GetCount() const { return NIndex(mValues.size()); }
    void Clear() { mValues.clear(); }

    // The bytes of every value in order; empty data for an empty list.
    NData Write() const;

    // Replaces the list by count values read from the start of the data.
    // Data that holds fewer values than announced, or a value longer than ten
    // bytes, is malformed: the list is left empty and kNErrMalformed returned. Nothing is
    // read beyond the data, and the list is only sized once the data is known
    // to be long enough.
    NStatus Read(NIndex count, const NData& data);
    NStatus Read(NIndex count, const uint8_t* bytes, NIndex size);

    // One value into out (room for kMaxValueBytes); returns the byte after it.
    static uint8_t* WriteValue(int64_t value, uint8_t* out)
    {
        uint64_t m = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        uint8_t first = uint8_t((value < 0 ? 0x80 : 0x00) | (m & 0x3F));
        m >>= 6;
        if (m == 0)
        {
            *out++ = first;
            return out;
        }
        *out++ = uint8_t(first | 0x40);
        while (m >= 0x80)
        {
            *out++ = uint8_t(0x80 | (m & 0x7F));
            m >>= 7;
        }
        *out++ = uint8_t(m);
        return out;
    }

    // One value from [p, end); false for a value that runs past the end or
    // beyond ten bytes. p advances past the value on success.
    static bool ReadValue(const uint8_t*& p, const uint8_t* end, int64_t& value)
    {
        if (p >= end)
            return false;
        const uint8_t first = *p++;
        uint64_t m = first & 0x3F;
        if ((first & 0x40) != 0)
        {
            int shift = 6;
            uint8_t b;
            do
            {
                if (p >= end || shift > 62)
                    return false;
                b = *p++;
                if (shift < 64)
                    m |= uint64_t(b & 0x7F) << shift;
                shift += 7;
            } while ((b & 0x80) != 0);
        }
        value = (first & 0x80) != 0 ? int64_t(uint64_t(0) - m) : int64_t(m);
        return true;
    }

private:
    std::vector<int64_t> mValues;
};
