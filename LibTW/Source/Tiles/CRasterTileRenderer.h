// The raster tile renderer (kind 1): fills a tile from the tiles that raster
// map layers store: the tile itself when it is stored; otherwise the four
// stored tiles of the next zoom, combined and halved; otherwise the nearest
// stored ancestor, cropped and enlarged. Tiles taken as stored are kept out
// of the disk cache (the map file holds them already); combined tiles are
// worth caching.
#pragma once

#include "CMapLayer.h"
#include "CTileRenderer.h"

class CRasterTileRenderer : public CTileRenderer
{
public:
    CRasterTileRenderer(CMapRegion* region, CTile* tile, bool background);

    // The four locations of the next zoom covering the tile: (2x, 2y),
    // (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1).
    static std::vector<CTileLocation> GetChildren(const CTileLocation& location);
    // The location, its parent, grandparent and so on down to zoom 0.
    static std::vector<CTileLocation> GetAncestors(const CTileLocation& location);
    // The part of a stored tile of the ancestor zoom that lies under the tile
    // of the location, in pixels of the stored 256-pixel image.
    static NRectangle GetSourceRect(const CTileLocation& location, int32_t storedZoom);

protected:
    void Query() override;
    void Clear() override;
    void DrawBackground() override;
    void DrawContent() override;

private:
    void DrawLayer(CMapLayer* layer);
    std::vector<RasterResult> QueryLayer(CMapLayer* layer, const std::vector<CTileLocation>& locations,
                                         bool single);
    void DrawStoredTile(const std::vector<RasterResult>& results);
    void DrawChildren(const std::vector<RasterResult>& results);

    bool mDrawn = false;
};
