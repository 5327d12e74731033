// How a graph widget draws: line widths, colours, gradients and the hover
// marker. A default-made style is the look a new graph starts with.
#pragma once

#include "CLinearGradient.h"
#include "NColor.h"

#include <cstdint>
#include <vector>

struct CGraphStyle
{
    CGraphStyle();

    float curveWidth = 1.0f;
    CLinearGradient glossGradient;
    CLinearGradient backgroundGradient;
    CLinearGradient areaGradient;
    NColor curveColor;
    int32_t fontKind = 2;
    float axisWidth = 1.0f;
    NColor axisColor;
    NColor horizontalTextColor;
    NColor verticalTextColor;
    float referenceWidth = 1.0f;
    std::vector<float> referenceDash = {2.0f, 3.0f};
    NColor referenceColor;
    float markerRadius = 2.5f;
    // 0 or less turns hover tracking off.
    float markerWidth = 1.0f;
    std::vector<float> markerDash = {1.0f, 1.0f};
    NColor markerColor;
};
