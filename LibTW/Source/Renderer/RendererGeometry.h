// Rectangle and resource helpers shared by the map data services, the
// renderer and the tools. Pure functions: any thread may call them.
#pragma once

#include "NCacheKey.h"
#include "NFile.h"
#include "NRectangle.h"
#include "NString.h"

// The smallest rectangle holding both; a rectangle of zero width and height
// counts as nothing, wherever it lies.
NRectangle UnionFrame(const NRectangle& a, const NRectangle& b);
void UnionFrameInPlace(NRectangle& a, const NRectangle& b);

// Rounded outward to whole pixels: floor of the origin, ceiling of the far edges.
NRectangle RectToWholePixels(const NRectangle& rect);

// The resource of the application's main bundle with that name (and "." and
// the type when the type is not empty) in the resources sub-folder. Nothing
// is looked up: the file need not exist, and the caller tests it.
NFile GetResourceFile(const NString& name, const NString& type = NString(),
                      const NString& subFolder = NString());

// The cache key of a fixed renderer image: the number, 'imag', 'view',
// 'ckey' and four words of -1.
NCacheKey GetFixedImageKey(int32_t number);
// The cache key of an image drawn from a text: the text followed by the
// suffix that names how it is drawn.
NCacheKey GetTextImageKey(const NString& text, const char* suffix);
