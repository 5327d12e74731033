/*
 * Fills the stop list that the gradient classes share; both constructors go through SetStops.
 */
#include "CGradient.h"

CGradient::CGradient(const CGradientStop* stops, size_t count) { SetStops(stops, count); }

CGradient::CGradient(const NColor& color1, const NColor& color2) { SetStops(color1, color2); }

// A null array leaves no stops. Positions 0, 0.5, 1, 0.3 keep three; a first stop at 1.0 does not
// end the reading.
void CGradient::SetStops(const CGradientStop* stops, size_t count)
{
    mStops.clear();
    for (size_t i = 0; stops != nullptr && i < count; i++)
    {
        mStops.push_back(stops[i]);
        if (i > 0 && stops[i].position >= 1.0f)
            break;
    }
}

void CGradient::SetStops(const NColor& color1, const NColor& color2)
{
    mStops = {{0.0f, color1}, {1.0f, color2}};
}
