// A position report of a location source, copied by value. The flags say
// which parts are known.
#pragma once

#include "CCoordinate.h"
#include "CVelocity.h"

inline constexpr int32_t kLocationFixPosition = 1;
inline constexpr int32_t kLocationFixVelocity = 2;
inline constexpr int32_t kLocationFixAccuracy = 4;
inline constexpr int32_t kLocationFixHeading = 8;

struct LocationFix
{
    int32_t flags = 0;
    CCoordinate position;
    CVelocity velocity;
    // Horizontal and vertical accuracy in metres.
    float accuracy[2] = {0.0f, 0.0f};
    // Degrees clockwise from north.
    double heading = 0.0;
};
