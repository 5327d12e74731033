// The tiles of one map pack at one zoom: one tiled layer per tileset, the
// first-drawn tileset at the bottom.
#pragma once

#include "CRTiledLayer.h"

#include <map>
#include <vector>

class CMapPack;

class CRTiledMap : public CSceneView
{
public:
    // Fills its parent, draws no content, opacity 0.
    CRTiledMap(CScene* scene, CMapPack* pack, const CRTileFinished& finished);
    ~CRTiledMap() override = default;

    CMapPack* GetPack() const { return mPack; }
    CRTiledLayer* GetTiledLayer(int32_t tileset) const;

    // Walks the tiles from the last to the first, starting each one's
    // rendering and giving it a view, and stops at the first that covers
    // what lies below (its coverage); 2 when none does.
    CRTileCoverage ShowTiles(const CTileLocation& location, const std::vector<CTile*>& tiles);

    void DropTileViews(const CTileRange* keep);
    size_t GetTileViewCount() const;

private:
    CMapPack* mPack;
    CRTileFinished mFinished;
    std::map<int32_t, CRTiledLayer*> mLayers;
};
