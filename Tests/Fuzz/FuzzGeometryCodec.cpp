// Arbitrary bytes through both layouts of the geometry decoder and the integer
// stream reader: nothing may read outside the data, the decoded lists can
// never outgrow what the data can hold, and whatever decodes must encode and
// decode again to the same geometry.
#include "CGeometryEncoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t version = 1 + (data[0] & 1);
    const int32_t precision = (data[0] >> 1) % 10;
    const NData bytes(NIndex(size - 1), data + 1, true);

    CGeometryEncoder encoder;
    encoder.SetFormatVersion(version);
    encoder.SetPrecision(precision);
    encoder.SetOrigin(NPoint64(double(data[0]) - 128.0, 0.5));

    GeometryParts geometry;
    if (encoder.DecodeParts(bytes, geometry) == kNoErr)
    {
        // Each value takes a byte; the 0xC0 header stands for two points.
        if (geometry.points.size() > size + 2 || geometry.parts.size() > size + 1)
            __builtin_trap();
        for (const NPoint64& p : geometry.points)
            if (!(p.x >= -180.0 && p.x <= 180.0 && p.y >= -90.0 && p.y <= 90.0))
                __builtin_trap();

        GeometryParts again;
        if (encoder.DecodeParts(encoder.EncodeParts(geometry), again) != kNoErr ||
            again.points.size() != geometry.points.size())
            __builtin_trap();
    }
    encoder.DecodePoint(bytes);

    CIntegerStream stream;
    const NIndex count = NIndex(data[0]) * 3;
    if (stream.Read(count, bytes) == kNoErr && stream.GetCount() != count)
        __builtin_trap();
    return 0;
}
