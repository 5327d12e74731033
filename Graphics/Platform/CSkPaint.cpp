/*
 * Accepts a dash list only when it holds pairs of non-negative lengths with a positive sum.
 */
#include "CSkPaint.h"

bool CSkPaint::HasDash() const
{
    if (dashes.empty() || (dashes.size() % 2) != 0)
        return false;
    double total = 0.0;
    for (double d : dashes)
    {
        if (d < 0.0)
            return false;
        total += d;
    }
    return total > 0.0;
}
