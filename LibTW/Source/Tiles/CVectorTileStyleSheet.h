// Every drawing style of the vector tile renderer, by layer kind and by the
// feature class of each vector layer family, and the palette colours picked
// by role. The styles are compiled tables built into class maps once for the
// whole program, on first use and safely from any thread; every style sheet
// reads the same maps, so a style sheet is cheap to make and to copy.
#pragma once

#include "CMapLayer.h"
#include "NColor.h"
#include "VectorStyle.h"

#include <cstdint>

// Roles of GetColour.
inline constexpr int32_t kVectorColourLand = 0;
inline constexpr int32_t kVectorColourWater = 1;
inline constexpr int32_t kVectorColourText = 2;
inline constexpr int32_t kVectorColourHalo = 3;
inline constexpr int32_t kVectorColourCasing = 4;
inline constexpr int32_t kVectorColourRailway = 5;

class CVectorTileStyleSheet
{
public:
    CVectorTileStyleSheet() = default;
    virtual ~CVectorTileStyleSheet() = default;

    // The style of the class, or the default style (red fill and stroke,
    // zero widths) for a class without an entry. The references stay valid
    // for the life of the program.
    const VectorStyle& GetKindStyle(LayerKind kind) const;
    const VectorStyle& GetLandmassStyle(int32_t featureClass) const;
    const VectorStyle& GetShorelineStyle(int32_t featureClass) const;
    const VectorStyle& GetLandStyle(int32_t featureClass) const;
    const VectorStyle& GetBorderStyle(int32_t featureClass) const;
    const VectorStyle& GetTransportStyle(int32_t featureClass) const;

    // 0 land beige, 1 water blue, 2 text grey, 3 halo white, 4 casing brown,
    // 5 railway grey; any other role opaque red.
    NColor GetColour(int32_t role) const;

    static const VectorStyle& GetDefaultStyle();
};
