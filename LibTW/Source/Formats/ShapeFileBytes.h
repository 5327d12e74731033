// Reading and writing the mixed byte orders of shapefiles: 32-bit words in
// either order, doubles always little-endian. Reads copy the bytes, so they
// work at any alignment.
#pragma once

#include "NData.h"

#include <cstdint>
#include <cstring>

namespace ShapeFileBytes
{
inline uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline double ReadLEDouble(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; i--)
        bits = (bits << 8) | p[i];
    double value;
    memcpy(&value, &bits, 8);
    return value;
}

inline void AppendBE32(NData& data, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    data.AppendBytes(4, b);
}

inline void AppendLE32(NData& data, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    data.AppendBytes(4, b);
}

inline void AppendLEDouble(NData& data, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; i++)
        b[i] = uint8_t(bits >> (8 * i));
    data.AppendBytes(8, b);
}

inline void WriteBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
} // namespace ShapeFileBytes
