// One tick of a graph axis: where it sits along the axis (a fraction from
// its start, 0 to 1) and the text drawn beside it.
#pragma once

#include "NString.h"

struct CGraphLabel
{
    float position = 0.0f;
    NString text;
};
