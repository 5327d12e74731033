// The argument of the map view's context-menu request ('mctx').
#pragma once

#include "CCoordinate.h"
#include "NPoint.h"

#include <cstdint>
#include <vector>

class CFeature;

struct MapContextInfo
{
    // As given, in scene coordinates.
    NPoint point;
    // The coordinate under the point at the current zoom.
    CCoordinate coordinate;
    // The shown group's selection, in selection order.
    std::vector<CFeature*> selection;
    // The caller's item number when exactly one feature is selected, else -1.
    int32_t item = -1;
};
