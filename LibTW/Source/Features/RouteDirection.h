// One step of turn-by-turn directions: its instruction, its length and time,
// and where it starts.
#pragma once

#include "CCoordinate.h"
#include "NString.h"

struct RouteDirection
{
    NString text;
    double distance = 0.0;
    double duration = 0.0;
    CCoordinate coordinate;
};
