// One axis of a graph: its title, its ticks, and the position of its origin
// as a fraction of the axis.
#pragma once

#include "CGraphLabel.h"
#include "NString.h"

#include <vector>

struct CGraphAxis
{
    NString title;
    std::vector<CGraphLabel> labels;
    float origin = 0.0f;
};
