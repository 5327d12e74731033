/*
 * Provides stateless helpers that join and round frames, find resource files and build image cache
 * keys.
 */
#include "RendererGeometry.h"

#include "NBundle.h"
#include "NData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Both sides must be zero: a rectangle 0 wide and 10 high still takes part in a union.
bool IsNothing(const NRectangle& r) { return r.size.width == 0.0f && r.size.height == 0.0f; }
} // namespace

NRectangle UnionFrame(const NRectangle& a, const NRectangle& b)
{
    // When both are nothing, b is returned, position included.
    if (IsNothing(a))
        return b;
    if (IsNothing(b))
        return a;
    float left = std::min(a.GetMinX(), b.GetMinX());
    float top = std::min(a.GetMinY(), b.GetMinY());
    float right = std::max(a.GetMaxX(), b.GetMaxX());
    float bottom = std::max(a.GetMaxY(), b.GetMaxY());
    return NRectangle(left, top, right - left, bottom - top);
}

void UnionFrameInPlace(NRectangle& a, const NRectangle& b) { a = UnionFrame(a, b); }

NRectangle RectToWholePixels(const NRectangle& rect)
{
    // The edges are rounded, not the size: left 1.6 with width 2 spans 1.6 to 3.6 and becomes 1 to
    // 4, so the width grows to 3.
    float left = std::floor(rect.GetMinX());
    float top = std::floor(rect.GetMinY());
    float right = std::ceil(rect.GetMaxX());
    float bottom = std::ceil(rect.GetMaxY());
    return NRectangle(left, top, right - left, bottom - top);
}

NFile GetResourceFile(const NString& name, const NString& type, const NString& subFolder)
{
    return NBundle().FindResource(name, type, subFolder);
}

NCacheKey GetFixedImageKey(int32_t number)
{
    return NCacheKey(number, 'imag', 'view', 'ckey', -1, -1, -1, -1);
}

NCacheKey GetTextImageKey(const NString& text, const char* suffix)
{
    std::string bytes = std::string(text.GetUTF8()) + suffix;
    // The size is passed along, so the key covers exactly the UTF-8 bytes of the text and the
    // suffix, without a terminator.
    return NCacheKey(NData(NIndex(bytes.size()), bytes.data()));
}
