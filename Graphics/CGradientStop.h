// One colour stop of a gradient.
#pragma once

#include "NColor.h"

struct CGradientStop
{
    float position = 0.0f;
    NColor color;
};
