// A blurred shadow under what a canvas draws.
#pragma once

#include "NColor.h"

struct CCanvasShadow
{
    float blur = 0.0f;
    NColor color = NColor(0.0f, 0.0f, 0.0f, 0.0f);
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // A blur above 0 and a colour that is not transparent.
    bool IsVisible() const { return blur > 0.0f && !color.IsTransparent(); }
};

inline const CCanvasShadow kCCanvasShadowNone{};
