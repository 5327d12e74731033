// The address of one map tile: column x from the west, row y from the north
// and zoom z (0 to 18); (-1, -1, -1) is no tile. Ordered by x, then y, then z.
#pragma once

#include "NComparable.h"

#include <cstdint>

// Four int32 {min x, min y, max x, max y}, both ends included.
struct CTileRange
{
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = -1;
    int32_t maxY = -1;
};

class CTileLocation : public NComparable<CTileLocation>
{
public:
    // No tile.
    CTileLocation() = default;
    CTileLocation(int32_t tileX, int32_t tileY, int32_t tileZ) : x(tileX), y(tileY), z(tileZ) {}
    CTileLocation(const CTileLocation& other) = default;
    CTileLocation& operator=(const CTileLocation& other) = default;
    ~CTileLocation() override = default;

    int32_t GetX() const { return x; }
    int32_t GetY() const { return y; }
    int32_t GetZ() const { return z; }
    void SetX(int32_t value) { x = value; }
    void SetY(int32_t value) { y = value; }
    void SetZ(int32_t value) { z = value; }
    void Reset() { x = y = z = -1; }

    // True when none of x, y, z is -1.
    bool IsValid() const { return x != -1 && y != -1 && z != -1; }

    // min x <= x <= max x and min y <= y <= max y; z is not looked at.
    bool IsInRange(const CTileRange& range) const
    {
        return range.minX <= x && x <= range.maxX && range.minY <= y && y <= range.maxY;
    }

    // x, then y, then z, each as signed integers.
    NComparison Compare(const CTileLocation& other) const override
    {
        if (x != other.x)
            return x < other.x ? kNCompareLessThan : kNCompareGreaterThan;
        if (y != other.y)
            return y < other.y ? kNCompareLessThan : kNCompareGreaterThan;
        if (z != other.z)
            return z < other.z ? kNCompareLessThan : kNCompareGreaterThan;
        return kNCompareEqualTo;
    }

    // Public so that plain records and statements may read them directly.
    int32_t x = -1;
    int32_t y = -1;
    int32_t z = -1;
};
