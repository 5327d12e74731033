// One tileset of a tile stack: one way of drawing one map region.
#pragma once

#include <cstdint>

class CMapRegion;

// Renderer kinds.
inline constexpr int32_t kTileRendererVector = 0;
inline constexpr int32_t kTileRendererRaster = 1;
inline constexpr int32_t kTileRendererRelief = 2;
inline constexpr int32_t kTileRendererOnline = 3;

struct StackSlice
{
    int32_t kind = kTileRendererVector;
    uint32_t tileset = 0;
    CMapRegion* region = nullptr; // not owned
    bool background = false;      // the region belongs to the background pack
};
