// Turns an ordered list of map packs into an ordered list of tilesets
// (slices), one for each way of drawing a region, and answers the tiles of
// every slice that covers a tile location: cached ones, or new ones bound to
// their renderer. Main thread only.
#pragma once

#include "CCoordinateRect.h"
#include "CTile.h"
#include "CTileLocation.h"
#include "StackSlice.h"
#include "TileGroup.h"

#include <functional>
#include <vector>

class CMapPack;
class CMapRegion;
class CTileServer;

inline constexpr const char* kMapPackBackgroundIdentifier = "map.internal.underlay.world";
inline constexpr float kTileStackBoundsMargin = 10.0f;

// Makes the loader of a new tile of a slice (the renderer pipeline's
// CreateTileRenderer bound to a copy of the slice).
using TileLoaderFactory = std::function<CTileLoader(const StackSlice& slice)>;

class CTileStack
{
public:
    explicit CTileStack(CTileServer* server);
    virtual ~CTileStack() = default;

    void SetMaps(const std::vector<CMapPack*>& packs);
    std::vector<StackSlice> GetPackTilesets(CMapPack* pack, bool background) const;
    std::vector<StackSlice> GetRegionTilesets(CMapRegion* region, bool background) const;
    const std::vector<StackSlice>& GetSlices() const { return mSlices; }

    // The tiles of every covering slice, grouped by pack in stack order;
    // give the list back with ReleaseTiles.
    std::vector<TileGroup> GetTiles(const CTileLocation& location);
    static void ReleaseTiles(std::vector<TileGroup>& groups);

    // The tile's pixel rectangle grown by 10 pixels, as coordinates.
    CCoordinateRect GetTileBounds(const CTileLocation& location) const;
    static bool CoversMapPack(const StackSlice& slice, const CCoordinateRect& bounds);
    CTile* CreateTile(const CTileLocation& location, const StackSlice& slice);

    // Relief 0, raster 1, online 2, vector 3, others 100.
    static int32_t GetDrawPriority(int32_t kind);
    // Adler-32 of the UTF-8 text "%ld_%@" of the kind and the region's
    // identifier.
    static uint32_t MakeTileset(int32_t kind, CMapRegion* region);
    static uint32_t MakeTileset(int32_t kind, const NString& identifier);

    // The factory of this stack's loaders; initially the process-wide one.
    void SetLoaderFactory(const TileLoaderFactory& factory) { mFactory = factory; }
    // The process-wide factory, installed by the renderer pipeline; without
    // one, new tiles have no loader.
    static void SetDefaultLoaderFactory(const TileLoaderFactory& factory);

private:
    // Two slices of different identity with one tileset number would share
    // cached tiles: the later one is logged and given another number.
    void SeparateTilesets();

    CTileServer* mServer;
    std::vector<StackSlice> mSlices;
    TileLoaderFactory mFactory;
};
