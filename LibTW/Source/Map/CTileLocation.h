// The address of one map tile: column x from the west, row y from the north
// and zoom z (0 to 18); (-1, -1, -1) is no tile. Ordered by x, then y, then z.
#pragma once

#include <cstdint>
#include <tuple>

struct CTileLocation
{
    int32_t x = -1;
    int32_t y = -1;
    int32_t z = -1;

    CTileLocation() = default;
    CTileLocation(int32_t tileX, int32_t tileY, int32_t tileZ) : x(tileX), y(tileY), z(tileZ) {}

    bool IsValid() const { return z >= 0; }
    bool operator==(const CTileLocation& other) const = default;
    bool operator<(const CTileLocation& other) const
    {
        return std::tie(x, y, z) < std::tie(other.x, other.y, other.z);
    }
};
