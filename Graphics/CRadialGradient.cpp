/*
 * Fits a radial gradient to a rectangle; 60 by 80 with factor 1 gives radius 50.
 */
#include "CRadialGradient.h"

#include <cmath>

void CRadialGradient::SetBounds(const NRectangle& rect, float factor)
{
    NPoint center(rect.GetMidX(), rect.GetMidY());
    mStartCenter = center;
    mEndCenter = center;
    mRadius = std::sqrt(center.DistanceSquared(NPoint(rect.GetMinX(), rect.GetMinY()))) * factor;
}
