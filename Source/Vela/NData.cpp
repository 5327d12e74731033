/*
 * Holds a run of bytes in one of two forms: a body shared copy-on-write, or a window given by
 * mExternalBytes and mExternalSize. A non-zero mExternalSize marks the window, and GetSize and
 * GetBytes check it before the body. The window lies in memory lent by the caller, or inside the
 * body this data shares, whose share keeps the bytes alive. Edits that need a body get it from
 * GetMutable, and changes of content clear the hash, because Compare looks at it first.
 */
#include "NData.h"

#include "NString.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

NData::NData(NIndex size, const void* bytes, bool copy)
{
    if (size != 0)
        SetData(size, bytes, copy);
}

// A copy of a window onto lent memory points at the same memory, so the lender must keep it for
// the copies too.
NData::NData(const NData& other)
    : NContainer(), NHashable(other), NComparable<NData>(), NSharedValue<NDataBody>(other),
      mExternalSize(other.mExternalSize), mExternalBytes(other.mExternalBytes)
{
}

NData& NData::Assign(const NData& other)
{
    if (this != &other)
    {
        NSharedValue<NDataBody>::operator=(other);
        NHashable::operator=(other);
        mExternalSize = other.mExternalSize;
        mExternalBytes = other.mExternalBytes;
    }
    return *this;
}

const NDataBody& NData::GetNullValue() const
{
    static const NDataBody sEmpty;
    return sEmpty;
}

// Size and content stay as they were: a 3-byte window into a 1000-byte body becomes a body of 3
// bytes. Clearing the hash is left to the caller.
NDataBody& NData::GetMutable()
{
    if (mExternalSize != 0)
    {
        // The bytes may lie inside the body this data shares: they are copied
        // out before that share is let go.
        NDataBody bytes(mExternalBytes, mExternalBytes + mExternalSize);
        mExternalSize = 0;
        mExternalBytes = nullptr;
        NSharedValue<NDataBody>::ReleaseValue();
        NDataBody& body = NSharedValue<NDataBody>::GetMutable();
        body.swap(bytes);
        return body;
    }
    return NSharedValue<NDataBody>::GetMutable();
}

NIndex NData::GetSize() const
{
    if (mExternalSize != 0)
        return mExternalSize;
    return NIndex(Get().size());
}

const uint8_t* NData::GetBytes(NIndex offset) const
{
    if (offset < 0 || offset >= GetSize())
        return nullptr;
    if (mExternalSize != 0)
        return mExternalBytes + offset;
    return Get().data() + offset;
}

uint8_t* NData::GetMutableBytes(NIndex offset)
{
    if (offset < 0 || offset >= GetSize())
        return nullptr;
    ClearHash();
    return GetMutable().data() + offset;
}

bool NData::SetSize(NIndex size)
{
    if (size < 0)
        return false;
    if (size == GetSize())
        return true;
    // Size 0 needs Clear: a window whose mExternalSize became 0 would fall back to the whole body
    // behind it. A 10-byte window set to 4 stays a window; set to 20 it is copied into a body.
    if (size == 0)
        Clear();
    else if (mExternalSize != 0 && mExternalSize >= size)
        mExternalSize = size;
    else
        GetMutable().resize(size_t(size));
    ClearHash();
    return GetSize() == size;
}

void NData::SetData(NIndex size, const void* bytes, bool copy)
{
    if (size < 0)
        size = 0;
    // With null bytes the data becomes size bytes of zero, even when copy is false.
    if (copy || bytes == nullptr)
    {
        NDataBody& body = GetMutable();
        if (bytes != nullptr && size != 0)
            body.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        else
            body.assign(size_t(size), 0);
    }
    else
    {
        Clear();
        mExternalSize = size;
        mExternalBytes = static_cast<const uint8_t*>(bytes);
    }
    ClearHash();
}

void NData::Reserve(NIndex capacity)
{
    // Turns a window into a body even when nothing has to grow; the content does not change, so
    // the hash stays.
    if (capacity > 0)
        GetMutable().reserve(size_t(capacity));
}

uint8_t* NData::AppendBytes(NIndex size, const void* bytes)
{
    if (size <= 0)
        return nullptr;
    NDataBody& body = GetMutable();
    size_t oldSize = body.size();
    if (bytes != nullptr)
        body.insert(body.end(), static_cast<const uint8_t*>(bytes),
                    static_cast<const uint8_t*>(bytes) + size);
    else
        body.resize(oldSize + size_t(size), 0);
    ClearHash();
    return body.data() + oldSize;
}

uint8_t* NData::AppendData(const NData& other)
{
    if (other.GetSize() == 0)
        return nullptr;
    // Takes over the other's content by sharing it; GetMutableBytes then makes the body this
    // data's own, since the caller may write through the result.
    if (GetSize() == 0)
    {
        Assign(other);
        return GetMutableBytes(0);
    }
    // The other may be this data, or share its body: take its bytes first.
    NData source(other);
    // When both share one body, the share held by source makes GetMutable give this data its own
    // copy, so the bytes being inserted stay put. Appending 3-byte data to itself gives 6 bytes.
    NDataBody& body = GetMutable();
    size_t oldSize = body.size();
    const uint8_t* bytes = source.GetBytes(0);
    body.insert(body.end(), bytes, bytes + source.GetSize());
    ClearHash();
    return body.data() + oldSize;
}

NData NData::Concatenate(const NData& other) const
{
    NData result(*this);
    result.AppendData(other);
    return result;
}

namespace
{
// The location and length of a range (size -1: to the end) inside data of the
// size; false when it does not lie inside or is empty.
bool RangeInside(const NRange& range, NIndex size, NIndex& location, NIndex& length)
{
    location = range.GetLocation();
    length = range.GetSize() == -1 ? size - location : range.GetSize();
    // With size 10, location 4 and size -1 give 6 bytes, while location 10 leaves none and fails.
    // The sum is taken in 64 bits so that it cannot wrap.
    return location >= 0 && length > 0 && int64_t(location) + int64_t(length) <= int64_t(size);
}
} // namespace

NData NData::GetSubData(const NRange& range) const
{
    NIndex location = 0, length = 0;
    if (!RangeInside(range, GetSize(), location, length))
        return NData();
    return NData(length, GetBytes(location), true);
}

NData NData::GetSharedSubData(const NRange& range) const
{
    NIndex location = 0, length = 0;
    if (!RangeInside(range, GetSize(), location, length))
        return NData();
    if (!HasBody())
        return NData(length, GetBytes(location), true);
    NData shared(*this);
    shared.ClearHash();
    // GetBytes already counts this data's own window, so a part at 5 of a window at 100 points at
    // byte 105 of the body. Even a small part keeps the whole body in memory.
    shared.mExternalBytes = GetBytes(location);
    shared.mExternalSize = length;
    return shared;
}

uint8_t* NData::ReplaceBytes(const NRange& range, NIndex size, const void* bytes)
{
    if (size < 0)
        return nullptr;
    NIndex oldSize = GetSize();
    NRange target;
    // kNRangeNone inserts at the front and a range starting at the end appends; both replace
    // nothing.
    if (range == kNRangeNone)
        target = NRange(0, 0);
    else if (range.GetLocation() == oldSize && range.GetSize() >= -1)
        target = NRange(oldSize, 0);
    else
    {
        target = range.GetNormalized(oldSize);
        if (target == kNRangeNone)
            return nullptr;
    }

    NDataBody& body = GetMutable();
    size_t loc = size_t(target.GetLocation());
    size_t len = size_t(target.GetSize());
    const uint8_t* source = static_cast<const uint8_t*>(bytes);

    // The new bytes could point into this body: copy them out first.
    NDataBody incoming;
    if (source != nullptr && size != 0)
    {
        incoming.assign(source, source + size);
    }
    else
        incoming.assign(size_t(size), 0);

    body.erase(body.begin() + ptrdiff_t(loc), body.begin() + ptrdiff_t(loc + len));
    body.insert(body.begin() + ptrdiff_t(loc), incoming.begin(), incoming.end());
    ClearHash();
    // Null is not always a failure: cutting the last 3 of 10 bytes leaves nothing at position 7 to
    // point at.
    return loc < body.size() ? body.data() + loc : nullptr;
}

void NData::RemoveRange(const NRange& range)
{
    NRange target = range.GetNormalized(GetSize());
    // Returns before GetMutable, so removing nothing does not split a shared body.
    if (target == kNRangeNone || target.IsEmpty())
        return;
    NDataBody& body = GetMutable();
    body.erase(body.begin() + target.GetLocation(), body.begin() + target.GetNext());
    ClearHash();
}

void NData::RemoveBytes(NIndex count, bool fromFront)
{
    NIndex size = GetSize();
    if (count <= 0)
        return;
    if (count >= size)
        Clear();
    else if (fromFront)
        RemoveRange(NRange(0, count));
    else
        RemoveRange(NRange(size - count, count));
}

void NData::Clear()
{
    NSharedValue<NDataBody>::ReleaseValue();
    mExternalSize = 0;
    mExternalBytes = nullptr;
    ClearHash();
}

NString NData::GetDescription() const
{
    char text[32];
    snprintf(text, sizeof(text), "{size=%d}", GetSize());
    return NString(text, -1, kNStringEncodingUTF8);
}

NHashCode NData::CalculateHash() const
{
    NIndex size = GetSize();
    if (size == 0)
        return 0;
    // The sums start from 0: the bytes 1, 2 give 3 and 4, that is 0x00040003. Zero bytes alone
    // give 0 at any length, so equal hashes do not prove equal data.
    return NHashCode(adler32(0, GetBytes(0), uInt(size)));
}

NComparison NData::Compare(const NData& other) const
{
    // The hash decides first, so the order is not byte order: the single byte 2 (0x00020002) sorts
    // before the bytes 1, 2 (0x00040003). Size and content only settle equal hashes.
    NComparison result = CompareValues(GetHash(), other.GetHash());
    if (result == kNCompareEqualTo)
        result = CompareValues(GetSize(), other.GetSize());
    if (result == kNCompareEqualTo && GetSize() != 0)
    {
        const uint8_t* a = GetBytes(0);
        const uint8_t* b = other.GetBytes(0);
        if (a != b)
        {
            int diff = memcmp(a, b, size_t(GetSize()));
            result = diff < 0 ? kNCompareLessThan : (diff > 0 ? kNCompareGreaterThan : kNCompareEqualTo);
        }
    }
    return result;
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NData::EncodeSelf(NEncoder& encoder) const { encoder.EncodeData(kNEncoderValueKey, *this); }

void NData::DecodeSelf(NEncoder& encoder) { *this = encoder.DecodeData(kNEncoderValueKey); }

bool NData::RegisterClass()
{
    // The static makes the registration run once, and the comma makes the value true whatever
    // RegisterClass returns.
    static const bool registered = (NEncoder::RegisterClass("NData", NEncoder::MakeClassInfo<NData>()), true);
    return registered;
}
