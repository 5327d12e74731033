// One record of a shapefile index: where the record starts in the main file
// and the length of its content, both in 16-bit words.
#pragma once

#include <cstdint>

struct ShapeIndexEntry
{
    uint32_t offset = 0;
    uint32_t length = 0;

    bool operator==(const ShapeIndexEntry& other) const
    {
        return offset == other.offset && length == other.length;
    }
};
