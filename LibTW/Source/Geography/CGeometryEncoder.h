// The compact binary form of a map object's geometry: plane points in degrees
// (x = longitude, y = latitude) with the start index of each part. Points are
// quantised to a number of decimal digits, delta-coded against an origin and
// the previous point, and packed as CIntegerStream values behind a header.
// Map files and geometry files share this form byte for byte, in two layouts
// (format versions 1 and 2).
#pragma once

#include "CIntegerStream.h"
#include "NPoint.h"

#include <vector>

struct GeometryParts
{
    std::vector<NPoint64> points;
    // Index in points where each part begins; the first part starts at 0.
    std::vector<int32_t> parts;
};

class CGeometryEncoder
{
public:
    CGeometryEncoder();
    virtual ~CGeometryEncoder() = default;

    int32_t GetFormatVersion() const { return mFormatVersion; }
    void SetFormatVersion(int32_t version) { mFormatVersion = version; }
    int32_t GetPrecision() const { return mPrecision; }
    void SetPrecision(int32_t digits);
    const NPoint64& GetOrigin() const { return mOrigin; }
    void SetOrigin(const NPoint64& origin);

    // trunc(value x 10^precision); dequantising multiplies by the stored
    // reciprocal of the scale.
    int64_t Quantize(double value) const
    {
        const double v = value * mScale;
        // Values beyond the 64-bit range (or not numbers) have no quantised
        // form; they are held at the range's ends.
        if (!(v > -9.2e18))
            return v != v ? 0 : INT64_MIN + 1;
        if (!(v < 9.2e18))
            return INT64_MAX;
        return int64_t(v);
    }
    double Dequantize(int64_t value) const { return double(value) * mInverseScale; }

    // Empty data for an unknown format version.
    NData Encode(const std::vector<int32_t>& parts, const std::vector<NPoint64>& points) const;

    // Appends the decoded part starts and points to the lists (expected empty
    // on entry). Malformed or truncated data, and an unknown format version,
    // add nothing and return kNErrMalformed (kNErrNotSupported for the version); empty data decodes to
    // empty lists.
    NStatus Decode(const NData& data, std::vector<int32_t>& parts, std::vector<NPoint64>& points) const;

    NData EncodePoint(const NPoint64& point) const;
    // The first decoded point; the zero point when there is none.
    NPoint64 DecodePoint(const NData& data) const;

    NData EncodeParts(const GeometryParts& geometry) const { return Encode(geometry.parts, geometry.points); }
    NStatus DecodeParts(const NData& data, GeometryParts& geometry) const
    {
        return Decode(data, geometry.parts, geometry.points);
    }

private:
    NData EncodeVersion1(const std::vector<int32_t>& parts, const std::vector<NPoint64>& points) const;
    NData EncodeVersion2(const std::vector<int32_t>& parts, const std::vector<NPoint64>& points) const;
    NStatus DecodeVersion1(const NData& data, std::vector<int32_t>& parts,
                           std::vector<NPoint64>& points) const;
    NStatus DecodeVersion2(const NData& data, std::vector<int32_t>& parts,
                           std::vector<NPoint64>& points) const;

    // Writes the x deltas, then the y deltas.
    uint8_t* WriteDeltas(const std::vector<NPoint64>& points, uint8_t* out) const;
    // Reads n x deltas, then n y deltas, into points; false when the bytes run
    // out.
    bool ReadDeltas(const uint8_t* p, const uint8_t* end, size_t n, std::vector<NPoint64>& points) const;

    int32_t mFormatVersion = 2;
    int32_t mPrecision = 6;
    NPoint64 mOrigin;
    double mScale = 1.0e6;
    double mInverseScale = 1.0e-6;
    int64_t mOriginX = 0;
    int64_t mOriginY = 0;
};
