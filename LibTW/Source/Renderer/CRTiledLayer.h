// The tile views of one tileset of one map pack at one zoom, by location.
#pragma once

#include "CRTileView.h"
#include "CSceneView.h"

#include <map>

class CRTiledLayer : public CSceneView
{
public:
    // Fills its parent, draws no content.
    CRTiledLayer(CScene* scene, int32_t tileset, const CRTileFinished& finished);
    ~CRTiledLayer() override = default;

    int32_t GetTileset() const { return mTileset; }
    bool HasTileView(const CTileLocation& location) const { return mViews.count(location) != 0; }
    CRTileView* GetTileView(const CTileLocation& location) const;
    size_t GetTileViewCount() const { return mViews.size(); }

    // The view of the tile's location, made for the tile when missing; its
    // coverage.
    CRTileCoverage AddTile(CTile* tile);

    // Deletes the views of locations outside the range; with keep null, all.
    void DropTileViews(const CTileRange* keep);

private:
    int32_t mTileset;
    CRTileFinished mFinished;
    std::map<CTileLocation, CRTileView*> mViews;
};
