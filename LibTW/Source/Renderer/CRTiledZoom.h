// The tiles of one zoom level: a view in that zoom's world pixels holding a
// placeholder layer at the bottom and one tiled map per map pack above it.
#pragma once

#include "CRTiledMap.h"
#include "TileGroup.h"

#include <functional>
#include <map>
#include <vector>

class CMapPack;

// The tiles of a location by map pack, one reference to each for the caller.
using CRTileSource = std::function<std::vector<TileGroup>(const CTileLocation& location)>;

class CRTiledZoom : public CSceneView
{
public:
    // Frame = the world rectangle of the zoom, draws no content, opacity 0.
    CRTiledZoom(CScene* scene, int32_t zoom, const CRTileSource& source, const CRTileFinished& finished);
    ~CRTiledZoom() override = default;

    // Listed drawable packs fade in, stacked in list order above the
    // placeholders; the others fade out and keep their views.
    void SetMaps(const std::vector<CMapPack*>& packs);

    // A loading placeholder when the location has none, then the tiles of
    // each pack in stack order until one covers what lies below.
    void UpdateTile(const CTileLocation& location);

    CRTiledLayer* GetPlaceholderLayer() const { return mPlaceholders; }
    CRTiledMap* GetTiledMap(CMapPack* pack) const;

    // Deletes tile views outside the range (with keep null, all of them).
    void DropTileViews(const CTileRange* keep);
    size_t GetTileViewCount() const;

private:
    CRTiledMap* GetOrMakeTiledMap(CMapPack* pack);

    CRTileSource mSource;
    CRTileFinished mFinished;
    CRTiledLayer* mPlaceholders;
    std::map<CMapPack*, CRTiledMap*> mMaps;
};
