// One node of a shapefile's spatial quadtree: its rectangle, the records it
// holds with their bounds, and up to four child quadrants.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ShapeSpatialNode
{
    std::array<double, 4> rectangle = {0.0, 0.0, 0.0, 0.0}; // minimum x, minimum y, maximum x, maximum y
    std::vector<uint32_t> records;
    std::vector<std::array<double, 4>> bounds; // one per record, same order
    std::vector<ShapeSpatialNode> children;

    void Clear()
    {
        rectangle = {0.0, 0.0, 0.0, 0.0};
        records.clear();
        bounds.clear();
        children.clear();
    }
};
