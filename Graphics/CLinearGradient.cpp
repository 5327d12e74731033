/*
 * Sets the gradient line from a direction and a rectangle. The line runs between opposite edges,
 * and the coordinate across it is 0, as colour does not vary that way: top to bottom over y 10 to
 * 30 gives (0, 10) to (0, 30).
 */
#include "CLinearGradient.h"

int32_t CLinearGradient::SetDirection(CGradientDirection direction, const NRectangle& rect)
{
    switch (direction)
    {
    case kCGradientTopToBottom:
        mStart = NPoint(0.0f, rect.GetMinY());
        mEnd = NPoint(0.0f, rect.GetMaxY());
        return 0;
    case kCGradientBottomToTop:
        mStart = NPoint(0.0f, rect.GetMaxY());
        mEnd = NPoint(0.0f, rect.GetMinY());
        return 0;
    case kCGradientLeftToRight:
        mStart = NPoint(rect.GetMinX(), 0.0f);
        mEnd = NPoint(rect.GetMaxX(), 0.0f);
        return 0;
    case kCGradientRightToLeft:
        mStart = NPoint(rect.GetMaxX(), 0.0f);
        mEnd = NPoint(rect.GetMinX(), 0.0f);
        return 0;
    default:
        return 1;
    }
}
