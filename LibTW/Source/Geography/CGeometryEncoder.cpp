/*
 * Turns part starts and points into bytes and back, in one of two layouts chosen by the format
 * version. Both layouts send points through WriteDeltas and ReadDeltas and differ in the header
 * and in how the two value streams are framed. SetPrecision and SetOrigin derive the scale and the
 * quantised origin that those two methods share. Version, precision and origin are not stored in
 * the bytes, so the reading encoder must be set up like the writing one.
 */
#include "CGeometryEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A part list of exactly [0] (one part starting at the first point) is never
// stored.
size_t GetStoredPartCount(const std::vector<int32_t>& parts)
{
    // An empty list and the list [0] therefore encode to the same bytes, and an empty list comes
    // back as [0].
    return parts.size() == 1 && parts[0] == 0 ? 0 : parts.size();
}

// Keeps just the low 16 bits; the encoders pick this form after checking that the values fit. 300
// (0x012C) becomes the bytes 2C 01.
uint8_t* PutLittle16(uint8_t* out, uint64_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    return out + 2;
}

uint8_t* PutLittle32(uint8_t* out, uint64_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
    return out + 4;
}

uint64_t GetLittle16(const uint8_t* p) { return uint64_t(p[0]) | (uint64_t(p[1]) << 8); }

uint64_t GetLittle32(const uint8_t* p)
{
    return uint64_t(p[0]) | (uint64_t(p[1]) << 8) | (uint64_t(p[2]) << 16) | (uint64_t(p[3]) << 24);
}

// The part list that a stored count of 0 stands for.
void AppendDefaultParts(std::vector<int32_t>& parts) { parts.push_back(0); }

// Header 0xC0: the part list [0] and two zero points.
NStatus DecodeSpecialHeader(std::vector<int32_t>& parts, std::vector<NPoint64>& points)
{
    // Appends like the normal path does. The encoders in this class do not produce this header; it
    // is accepted on reading only.
    AppendDefaultParts(parts);
    points.resize(points.size() + 2);
    return kNoErr;
}
} // namespace

CGeometryEncoder::CGeometryEncoder() { SetPrecision(6); }

void CGeometryEncoder::SetPrecision(int32_t digits)
{
    mPrecision = digits;
    mScale = std::pow(10.0, double(digits));
    mInverseScale = 1.0 / mScale;
    // The quantised origin depends on the scale, so it has to be derived again here. With a stale
    // one, deltas would be taken from the wrong start: an origin of 1.5 is 1500000 at six digits
    // but 150000 at five.
    SetOrigin(mOrigin);
}

void CGeometryEncoder::SetOrigin(const NPoint64& origin)
{
    // The origin is also kept in degrees, so that a later change of precision can quantise it
    // afresh without loss.
    mOrigin = origin;
    mOriginX = Quantize(origin.x);
    mOriginY = Quantize(origin.y);
}

NData CGeometryEncoder::Encode(const std::vector<int32_t>& parts, const std::vector<NPoint64>& points) const
{
    switch (mFormatVersion)
    {
    case 1:
        return EncodeVersion1(parts, points);
    case 2:
        return EncodeVersion2(parts, points);
    default:
        return NData();
    }
}

NStatus CGeometryEncoder::Decode(const NData& data, std::vector<int32_t>& parts,
                                 std::vector<NPoint64>& points) const
{
    switch (mFormatVersion)
    {
    case 1:
        return DecodeVersion1(data, parts, points);
    case 2:
        return DecodeVersion2(data, parts, points);
    default:
        return kNErrNotSupported;
    }
}

NData CGeometryEncoder::EncodePoint(const NPoint64& point) const
{
    // The part list [0] is stored as a count of 0, so one point takes the one-byte header 0x01
    // followed by its two values.
    return Encode(std::vector<int32_t>{0}, std::vector<NPoint64>{point});
}

NPoint64 CGeometryEncoder::DecodePoint(const NData& data) const
{
    std::vector<int32_t> parts;
    std::vector<NPoint64> points;
    if (Decode(data, parts, points) != kNoErr || points.empty())
        return NPoint64();
    return points[0];
}

uint8_t* CGeometryEncoder::WriteDeltas(const std::vector<NPoint64>& points, uint8_t* out) const
{
    // Differences are taken between quantised values, not between degrees, so rounding does not
    // build up along the list. With six digits and a zero origin, x values 1.5 and 1.75 are
    // written as 1500000 and 250000.
    int64_t previous = mOriginX;
    for (const NPoint64& p : points)
    {
        const int64_t q = Quantize(p.x);
        // Subtracting as unsigned wraps where a signed difference could overflow; the unsigned sum
        // in ReadDeltas undoes the wrap.
        out = CIntegerStream::WriteValue(int64_t(uint64_t(q) - uint64_t(previous)), out);
        previous = q;
    }
    previous = mOriginY;
    for (const NPoint64& p : points)
    {
        const int64_t q = Quantize(p.y);
        out = CIntegerStream::WriteValue(int64_t(uint64_t(q) - uint64_t(previous)), out);
        previous = q;
    }
    return out;
}

bool CGeometryEncoder::ReadDeltas(const uint8_t* p, const uint8_t* end, size_t n,
                                  std::vector<NPoint64>& points) const
{
    // New points go behind those already in the list. On failure the list stays grown and partly
    // filled, and the caller has to cut it back to its old size.
    const size_t first = points.size();
    points.resize(first + n);
    NPoint64* out = points.data() + first;

    // Running sums wrap instead of overflowing on hostile data.
    uint64_t sum = uint64_t(mOriginX);
    for (size_t i = 0; i < n; i++)
    {
        int64_t delta;
        if (!CIntegerStream::ReadValue(p, end, delta))
            return false;
        sum += uint64_t(delta);
        // The clamp touches the output only. The running sum stays as it is, because the next
        // delta was taken from the unclamped value.
        out[i].x = std::clamp(Dequantize(int64_t(sum)), -180.0, 180.0);
    }
    sum = uint64_t(mOriginY);
    for (size_t i = 0; i < n; i++)
    {
        int64_t delta;
        if (!CIntegerStream::ReadValue(p, end, delta))
            return false;
        sum += uint64_t(delta);
        out[i].y = std::clamp(Dequantize(int64_t(sum)), -90.0, 90.0);
    }
    return true;
}

NData CGeometryEncoder::EncodeVersion2(const std::vector<int32_t>& parts,
                                       const std::vector<NPoint64>& points) const
{
    const size_t c = GetStoredPartCount(parts);
    const size_t n = points.size();

    uint8_t h;
    // The one-byte header has no room for a part count, so it is used only when no parts are
    // stored. Five points with parts [0] give 0x05; with parts [0, 3] they give 0x00, 2, 5. No
    // points at all also need the 0x00 form, since low bits of zero announce count fields.
    if (c == 0 && n >= 1 && n <= 63)
        h = uint8_t(n);
    else if (c <= 255 && n <= 255)
        h = 0x00;
    else if (c > 65535 || n > 65535)
        h = 0x80;
    else
        h = 0x40;

    NData data;
    // WriteValue does not check for room, so the buffer starts at the worst case: nine header
    // bytes and ten for each value. It is cut to the bytes written at the end.
    data.SetSize(NIndex(9 + (c + 2 * n) * CIntegerStream::kMaxValueBytes));
    uint8_t* start = data.GetMutableBytes();
    uint8_t* out = start;
    *out++ = h;
    if ((h & 0x3F) == 0)
    {
        if (h == 0x00)
        {
            *out++ = uint8_t(c);
            *out++ = uint8_t(n);
        }
        else if (h == 0x40)
        {
            out = PutLittle16(out, c);
            out = PutLittle16(out, n);
        }
        else
        {
            out = PutLittle32(out, c);
            out = PutLittle32(out, n);
        }
    }
    // The test is on c rather than on the list, because the list [0] is not empty yet must not be
    // written.
    if (c > 0)
        for (int32_t start_ : parts)
            out = CIntegerStream::WriteValue(start_, out);
    out = WriteDeltas(points, out);
    data.SetSize(NIndex(out - start));
    return data;
}

NData CGeometryEncoder::EncodeVersion1(const std::vector<int32_t>& parts,
                                       const std::vector<NPoint64>& points) const
{
    const size_t c = GetStoredPartCount(parts);
    const size_t n = points.size();

    // The two streams, each padded to an even length.
    NData partStream;
    if (c > 0)
    {
        // The extra byte leaves room for the padding below.
        partStream.SetSize(NIndex(c * CIntegerStream::kMaxValueBytes + 1));
        uint8_t* start = partStream.GetMutableBytes();
        uint8_t* out = start;
        for (int32_t start_ : parts)
            out = CIntegerStream::WriteValue(start_, out);
        // The header stores stream lengths in units of two bytes, so an odd length could not be
        // expressed. The reader stops after the announced number of values and does not reach the
        // padding.
        if (((out - start) & 1) != 0)
            *out++ = 0;
        partStream.SetSize(NIndex(out - start));
    }
    NData coordinateStream;
    if (n > 0)
    {
        coordinateStream.SetSize(NIndex(2 * n * CIntegerStream::kMaxValueBytes + 1));
        uint8_t* start = coordinateStream.GetMutableBytes();
        uint8_t* out = WriteDeltas(points, start);
        if (((out - start) & 1) != 0)
            *out++ = 0;
        coordinateStream.SetSize(NIndex(out - start));
    }

    const size_t l1 = size_t(partStream.GetSize());
    const size_t l2 = size_t(coordinateStream.GetSize());
    uint8_t h;
    // The limits 510 and 131070 are twice 255 and 65535, as the lengths are stored halved. One
    // long stream is enough to force wider fields for all four values. The short form stores no
    // lengths: its coordinate stream runs to the end of the data.
    if (c == 0 && n >= 1 && n <= 63)
        h = uint8_t(n);
    else if (c <= 255 && n <= 255 && l1 <= 510 && l2 <= 510)
        h = 0x00;
    else if (c > 65535 || n > 65535 || l1 > 131070 || l2 > 131070)
        h = 0x80;
    else
        h = 0x40;

    NData data;
    data.Reserve(NIndex(17 + l1 + l2));
    data.AppendBytes(1, &h);
    if ((h & 0x3F) == 0)
    {
        uint8_t fields[16];
        uint8_t* out = fields;
        const uint64_t values[4] = {c, n, l1 / 2, l2 / 2};
        for (uint64_t v : values)
        {
            if (h == 0x00)
                *out++ = uint8_t(v);
            else if (h == 0x40)
                out = PutLittle16(out, v);
            else
                out = PutLittle32(out, v);
        }
        data.AppendBytes(NIndex(out - fields), fields);
    }
    // The order is fixed: the decoder finds the coordinates by skipping the length of the part
    // stream.
    data.AppendData(partStream);
    data.AppendData(coordinateStream);
    return data;
}

NStatus CGeometryEncoder::DecodeVersion2(const NData& data, std::vector<int32_t>& parts,
                                         std::vector<NPoint64>& points) const
{
    const NIndex size = data.GetSize();
    if (size == 0)
        return kNoErr;
    const uint8_t* bytes = data.GetBytes();
    const uint8_t* end = bytes + size;
    const uint8_t h = bytes[0];

    // The count fields are at most 32 bits wide, so c + 2 * n cannot overflow in 64 bits when it
    // is compared with the body length below.
    uint64_t c = 0, n = 0;
    const uint8_t* body;
    if ((h & 0x3F) != 0)
    {
        // The top two bits carry no meaning in this form: 0x45 is read as five points, just as
        // 0x05 is.
        n = h & 0x3F;
        body = bytes + 1;
    }
    else
    {
        switch (h >> 6)
        {
        case 0:
            if (size < 3)
                return kNErrMalformed;
            c = bytes[1];
            n = bytes[2];
            body = bytes + 3;
            break;
        case 1:
            if (size < 5)
                return kNErrMalformed;
            c = GetLittle16(bytes + 1);
            n = GetLittle16(bytes + 3);
            body = bytes + 5;
            break;
        case 2:
            if (size < 9)
                return kNErrMalformed;
            c = GetLittle32(bytes + 1);
            n = GetLittle32(bytes + 5);
            body = bytes + 9;
            break;
        default:
            return DecodeSpecialHeader(parts, points);
        }
    }

    // Every value takes at least one byte: refuse counts the body cannot hold
    // before sizing anything.
    if (c + 2 * n > uint64_t(end - body))
        return kNErrMalformed;

    // Parts are collected apart from the caller's list, so a bad value further on leaves that list
    // untouched.
    std::vector<int32_t> newParts;
    const uint8_t* p = body;
    for (uint64_t i = 0; i < c; i++)
    {
        int64_t value;
        if (!CIntegerStream::ReadValue(p, end, value))
            return kNErrMalformed;
        newParts.push_back(int32_t(value));
    }
    if (c == 0)
        AppendDefaultParts(newParts);

    const size_t first = points.size();
    // Points are decoded straight into the caller's list, hence the cut back to the old size on
    // failure. Parts are added only after this has succeeded, which keeps the two lists in step.
    if (!ReadDeltas(p, end, size_t(n), points))
    {
        points.resize(first);
        return kNErrMalformed;
    }
    parts.insert(parts.end(), newParts.begin(), newParts.end());
    return kNoErr;
}

NStatus CGeometryEncoder::DecodeVersion1(const NData& data, std::vector<int32_t>& parts,
                                         std::vector<NPoint64>& points) const
{
    const NIndex size = data.GetSize();
    if (size == 0)
        return kNoErr;
    const uint8_t* bytes = data.GetBytes();
    const uint8_t* end = bytes + size;
    const uint8_t h = bytes[0];

    uint64_t c = 0, n = 0, l1 = 0, l2 = 0;
    const uint8_t* partStream;
    if ((h & 0x3F) != 0)
    {
        n = h & 0x3F;
        partStream = bytes + 1;
        // The short header has no part stream; l1 stays 0 and the rest of the data is coordinates,
        // padding included.
        l2 = uint64_t(size - 1);
    }
    else
    {
        uint64_t fields[4];
        switch (h >> 6)
        {
        case 0:
            if (size < 5)
                return kNErrMalformed;
            for (int i = 0; i < 4; i++)
                fields[i] = bytes[1 + i];
            partStream = bytes + 5;
            break;
        case 1:
            if (size < 9)
                return kNErrMalformed;
            for (int i = 0; i < 4; i++)
                fields[i] = GetLittle16(bytes + 1 + 2 * i);
            partStream = bytes + 9;
            break;
        case 2:
            if (size < 17)
                return kNErrMalformed;
            for (int i = 0; i < 4; i++)
                fields[i] = GetLittle32(bytes + 1 + 4 * i);
            partStream = bytes + 17;
            break;
        default:
            return DecodeSpecialHeader(parts, points);
        }
        c = fields[0];
        n = fields[1];
        l1 = fields[2] * 2;
        l2 = fields[3] * 2;
    }

    // Both streams must lie inside the data, and each must be able to hold
    // the values it announces.
    const uint64_t available = uint64_t(end - partStream);
    // The order of the tests matters: l1 is known not to exceed available before it is subtracted,
    // so the unsigned difference cannot wrap.
    if (l1 > available || l2 > available - l1)
        return kNErrMalformed;
    const uint8_t* coordinateStream = partStream + l1;
    const uint8_t* coordinateEnd = coordinateStream + l2;
    // With an empty part stream the count c is not used; the default list [0] is taken instead.
    if ((l1 != 0 && c > l1) || 2 * n > l2)
        return kNErrMalformed;

    std::vector<int32_t> newParts;
    if (l1 != 0)
    {
        const uint8_t* p = partStream;
        for (uint64_t i = 0; i < c; i++)
        {
            int64_t value;
            // The limit is the start of the coordinates, not the end of the data, so a part value
            // cannot run on into the other stream.
            if (!CIntegerStream::ReadValue(p, coordinateStream, value))
                return kNErrMalformed;
            newParts.push_back(int32_t(value));
        }
    }
    else
        AppendDefaultParts(newParts);

    const size_t first = points.size();
    if (!ReadDeltas(coordinateStream, coordinateEnd, size_t(n), points))
    {
        points.resize(first);
        return kNErrMalformed;
    }
    parts.insert(parts.end(), newParts.begin(), newParts.end());
    return kNoErr;
}
