// One report of a 3D mouse: a motion (translation and rotation along the
// three axes, in the device's units) or a button pressed or released.
#pragma once

#include <cstdint>

using C3DMouseEventKind = int32_t;

inline constexpr C3DMouseEventKind kC3DMouseMotion = 1;
inline constexpr C3DMouseEventKind kC3DMouseButton = 2;

struct C3DMouseEvent
{
    C3DMouseEventKind kind = kC3DMouseMotion;
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t button = 0;
    bool pressed = false;
};
