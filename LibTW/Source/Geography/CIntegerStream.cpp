/*
 * Packs the list into one buffer sized for the longest values and then trimmed, and reads it back
 * value by value through ReadValue.
 */
#include "CIntegerStream.h"

NData CIntegerStream::Write() const
{
    NData data;
    if (mValues.empty())
        return data;
    data.SetSize(NIndex(mValues.size()) * kMaxValueBytes);
    uint8_t* start = data.GetMutableBytes();
    uint8_t* out = start;
    for (int64_t value : mValues)
        out = WriteValue(value, out);
    data.SetSize(NIndex(out - start));
    return data;
}

NStatus CIntegerStream::Read(NIndex count, const NData& data)
{
    return Read(count, data.GetBytes(), data.GetSize());
}

NStatus CIntegerStream::Read(NIndex count, const uint8_t* bytes, NIndex size)
{
    mValues.clear();
    if (count == 0)
        return kNoErr;
    // Every value takes at least one byte.
    if (count < 0 || bytes == nullptr || size < count)
        return kNErrMalformed;

    mValues.resize(size_t(count));
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + size;
    for (int64_t& value : mValues)
    {
        if (!ReadValue(p, end, value))
        {
            // Values read before the bad one are dropped as well, so after a Read the list holds
            // count values or none.
            mValues.clear();
            return kNErrMalformed;
        }
    }
    return kNoErr;
}
