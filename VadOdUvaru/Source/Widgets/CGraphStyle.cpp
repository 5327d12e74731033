/*
 * Sets the colours and gradients of a default style, while widths, dashes and the font kind come
 * from the initialisers in the class.
 */
#include "CGraphStyle.h"

namespace
{
NColor Grey(float level, float alpha = 1.0f) { return NColor(level, level, level, alpha); }
} // namespace

CGraphStyle::CGraphStyle()
    : backgroundGradient(NColor(0.82f, 0.87f, 0.96f, 1.0f), NColor(0.98f, 0.98f, 0.98f, 1.0f)),
      areaGradient(Grey(0.9f), Grey(0.33f)), curveColor(Grey(0.3f)), axisColor(Grey(0.2f)),
      horizontalTextColor(Grey(0.1f)), verticalTextColor(Grey(0.1f)), referenceColor(Grey(0.2f, 0.5f)),
      markerColor(Grey(0.2f))
{
    // Offsets rise from 0 to 1, and the last number of each colour is its alpha.
    const CGradientStop gloss[] = {
        {0.0f, NColor(1.0f, 1.0f, 1.0f, 0.3f)},
        {0.4f, NColor(0.0f, 0.0f, 0.0f, 0.25f)},
        {1.0f, NColor(0.0f, 0.0f, 0.0f, 0.2f)},
    };
    glossGradient.SetStops(gloss, std::size(gloss));
}
