// Colour stops with a geometry: the base of the linear and radial gradients.
#pragma once

#include "CGradientStop.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using CGradientKind = int32_t;

inline constexpr CGradientKind kCGradientLinear = 0;
inline constexpr CGradientKind kCGradientRadial = 1;

class CGradient
{
public:
    CGradient() = default;

    // Reads a stop array: the first stop, then each next one up to and
    // including the first at position 1.0 or more, never past count stops.
    CGradient(const CGradientStop* stops, size_t count);
    CGradient(const NColor& color1, const NColor& color2);
    virtual ~CGradient() = default;

    virtual CGradientKind GetKind() const { return kCGradientLinear; }

    const std::vector<CGradientStop>& GetStops() const { return mStops; }
    void SetStops(const std::vector<CGradientStop>& stops) { mStops = stops; }
    void SetStops(const CGradientStop* stops, size_t count);
    void SetStops(const NColor& color1, const NColor& color2);

private:
    std::vector<CGradientStop> mStops;
};
