// A gradient around a centre out to a radius. The start and end centres
// are kept for the back ends that use a focal point; the raster canvas
// draws from the start centre.
#pragma once

#include "CGradient.h"
#include "NPoint.h"
#include "NRectangle.h"

class CRadialGradient : public CGradient
{
public:
    CRadialGradient() = default;
    CRadialGradient(const CGradientStop* stops, size_t count) : CGradient(stops, count) {}
    CRadialGradient(const NColor& color1, const NColor& color2) : CGradient(color1, color2) {}

    CGradientKind GetKind() const override { return kCGradientRadial; }

    NPoint GetStartCenter() const { return mStartCenter; }
    void SetStartCenter(const NPoint& point) { mStartCenter = point; }
    NPoint GetEndCenter() const { return mEndCenter; }
    void SetEndCenter(const NPoint& point) { mEndCenter = point; }
    float GetRadius() const { return mRadius; }
    void SetRadius(float radius) { mRadius = radius; }
    void Clear() { mRadius = 0.0f; }

    // Both centres at the rectangle's centre; the radius reaches its corners
    // times the factor.
    void SetBounds(const NRectangle& rect, float factor);

private:
    NPoint mStartCenter;
    NPoint mEndCenter;
    float mRadius = 0.0f;
};
