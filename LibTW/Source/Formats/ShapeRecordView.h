// One record of a shapefile, decoded: its type and the parts, points and
// z and m values that the type has. The shapefile hands views out with a use
// count and frees unused ones when its file closes.
#pragma once

#include "NPoint.h"

#include <cstdint>
#include <vector>

struct ShapeRecordView
{
    int32_t type = 0;
    uint32_t record = 0;
    int32_t useCount = 0;
    double box[4] = {0.0, 0.0, 0.0, 0.0}; // minimum x, minimum y, maximum x, maximum y
    std::vector<int32_t> parts;           // start index of each part
    std::vector<int32_t> partTypes;       // multipatch only
    std::vector<NPoint64> points;
    double zRange[2] = {0.0, 0.0};
    std::vector<double> z;
    double mRange[2] = {0.0, 0.0};
    std::vector<double> m;
};
