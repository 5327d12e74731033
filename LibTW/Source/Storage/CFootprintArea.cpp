/*
 * Scans the held rectangles in turn, stopping at the first overlap.
 */
#include "CFootprintArea.h"

bool CFootprintArea::Claim(const NRectangle& rect)
{
    for (const NRectangle& held : mRects)
        if (held.Intersects(rect))
            return false;
    mRects.push_back(rect);
    return true;
}
