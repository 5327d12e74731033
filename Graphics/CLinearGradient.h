// A gradient along the line from a start point to an end point.
#pragma once

#include "CGradient.h"
#include "NPoint.h"
#include "NRectangle.h"

using CGradientDirection = int32_t;

inline constexpr CGradientDirection kCGradientTopToBottom = 0;
inline constexpr CGradientDirection kCGradientBottomToTop = 1;
inline constexpr CGradientDirection kCGradientLeftToRight = 2;
inline constexpr CGradientDirection kCGradientRightToLeft = 3;

class CLinearGradient : public CGradient
{
public:
    CLinearGradient() = default;
    CLinearGradient(const CGradientStop* stops, size_t count) : CGradient(stops, count) {}
    CLinearGradient(const NColor& color1, const NColor& color2) : CGradient(color1, color2) {}

    CGradientKind GetKind() const override { return kCGradientLinear; }

    NPoint GetStartPoint() const { return mStart; }
    void SetStartPoint(const NPoint& point) { mStart = point; }
    NPoint GetEndPoint() const { return mEnd; }
    void SetEndPoint(const NPoint& point) { mEnd = point; }

    // Places the gradient across the rectangle; 0 for the four directions,
    // non-zero (and no change) for any other.
    int32_t SetDirection(CGradientDirection direction, const NRectangle& rect);

private:
    NPoint mStart;
    NPoint mEnd;
};
