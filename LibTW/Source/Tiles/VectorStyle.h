// One drawing style of the vector tile renderer: line cap and join, fill and
// stroke colours from the style sheet's palette, the least zooms of road
// labels (or of a border's stroke colour) and line widths by zoom.
#pragma once

#include "NColor.h"

#include <array>
#include <cstdint>

// Zoom levels 0 to 18 index the width arrays.
inline constexpr int32_t kVectorStyleZoomCount = 19;

using VectorStyleWidths = std::array<float, kVectorStyleZoomCount>;

struct VectorStyle
{
    // Canvas line cap (0 butt, 1 round, 2 square) and join (0 miter, 1 round, 2 bevel).
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    // Palette colours; never null, they live as long as the program.
    const NColor* fillColour = nullptr;
    const NColor* strokeColour = nullptr;
    // Transport: least zoom at which a road's reference number is its label;
    // borders: least zoom at which the line takes the stroke colour. -1 means
    // from zoom 0.
    int32_t minZoomSecondary = 0;
    // Transport: least zoom at which a road's name is its label; -1 means from zoom 0.
    int32_t minZoomName = 0;
    // Pixels by zoom; a width of 0 leaves the canvas's line width as it was.
    VectorStyleWidths width{};
    // Transport: casing added to the width; borders: halo under class 0;
    // railway: sleeper dashes.
    VectorStyleWidths extraWidth{};

    const NColor& GetFillColour() const { return *fillColour; }
    const NColor& GetStrokeColour() const { return *strokeColour; }
    // A zoom above 18 reads zoom 18, one below 0 reads zoom 0.
    float GetWidth(int32_t zoom) const { return width[size_t(ClampZoom(zoom))]; }
    float GetExtraWidth(int32_t zoom) const { return extraWidth[size_t(ClampZoom(zoom))]; }

    static int32_t ClampZoom(int32_t zoom)
    {
        return zoom < 0 ? 0 : (zoom >= kVectorStyleZoomCount ? kVectorStyleZoomCount - 1 : zoom);
    }
};

// A record of a compiled style table; a table ends with the class -1.
struct VectorStyleTableEntry
{
    int32_t featureClass;
    VectorStyle style;
};
