/*
 * Spreads a pack's tiles over one layer per tileset and reports how far they hide what lies below.
 * Layers are made when a tileset is first met and stay for later calls.
 */
#include "CRTiledMap.h"

#include "CTile.h"

CRTiledMap::CRTiledMap(CScene* scene, CMapPack* pack, const CRTileFinished& finished)
    : CSceneView(scene), mPack(pack), mFinished(finished)
{
    SetLayout(kCSLayoutFill);
    SetAttributes(0, kCSViewHasContent);
    SetOpacity(0.0f);
}

CRTiledLayer* CRTiledMap::GetTiledLayer(int32_t tileset) const
{
    auto found = mLayers.find(tileset);
    return found == mLayers.end() ? nullptr : found->second;
}

CRTileCoverage CRTiledMap::ShowTiles(const CTileLocation&, const std::vector<CTile*>& tiles)
{
    for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile)
    {
        int32_t tileset = (*tile)->GetTileset();
        CRTiledLayer* layer = GetTiledLayer(tileset);
        if (layer == nullptr)
        {
            layer = new CRTiledLayer(GetScene(), tileset, mFinished);
            mLayers[tileset] = layer;
            AddSubview(layer);
            // Tiles are walked from the top down, so each new layer goes beneath the earlier ones:
            // new tilesets listed 1, 2, 3 end with 3 on top.
            layer->MoveSubview(kCSOrderBelow, nullptr);
        }
        (void)(*tile)->GetImage();
        CRTileCoverage coverage = layer->AddTile(*tile);
        // An unfinished tile ends the walk as an opaque one does, so the tiles under it get no
        // view in this call.
        if (coverage != kCRCoverageTranslucent)
            return coverage;
    }
    return kCRCoverageTranslucent;
}

void CRTiledMap::DropTileViews(const CTileRange* keep)
{
    for (auto& [tileset, layer] : mLayers)
        layer->DropTileViews(keep);
}

size_t CRTiledMap::GetTileViewCount() const
{
    size_t count = 0;
    for (const auto& [tileset, layer] : mLayers)
        count += layer->GetTileViewCount();
    return count;
}
