// Rectangle helpers shared by the map data services, the renderer and the
// tools. Pure functions: any thread may call them.
#pragma once

#include "NRectangle.h"

// The smallest rectangle holding both; a rectangle of zero width and height
// counts as nothing, wherever it lies.
NRectangle UnionFrame(const NRectangle& a, const NRectangle& b);
void UnionFrameInPlace(NRectangle& a, const NRectangle& b);

// Rounded outward to whole pixels: floor of the origin, ceiling of the far edges.
NRectangle RectToWholePixels(const NRectangle& rect);
