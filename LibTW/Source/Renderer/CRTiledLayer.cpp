/*
 * Keeps at most one tile view per location, held both in a map and as a subview, so the two have
 * to change together.
 */
#include "CRTiledLayer.h"

#include "CTile.h"

CRTiledLayer::CRTiledLayer(CScene* scene, int32_t tileset, const CRTileFinished& finished)
    : CSceneView(scene), mTileset(tileset), mFinished(finished)
{
    SetLayout(kCSLayoutFill);
    SetAttributes(0, kCSViewHasContent);
}

CRTileView* CRTiledLayer::GetTileView(const CTileLocation& location) const
{
    auto found = mViews.find(location);
    return found == mViews.end() ? nullptr : found->second;
}

CRTileCoverage CRTiledLayer::AddTile(CTile* tile)
{
    CRTileView* view = GetTileView(tile->GetLocation());
    // A second tile for a location that already has a view is not used; the result is the existing
    // view's coverage.
    if (view == nullptr)
    {
        view = new CRTileView(GetScene(), tile, mFinished);
        mViews[tile->GetLocation()] = view;
        AddSubview(view);
    }
    return view->GetCoverage();
}

void CRTiledLayer::DropTileViews(const CTileRange* keep)
{
    for (auto entry = mViews.begin(); entry != mViews.end();)
    {
        if (keep != nullptr && entry->first.IsInRange(*keep))
        {
            ++entry;
            continue;
        }
        // The view goes first, while the entry still holds its pointer; erase then returns the
        // next valid iterator.
        RemoveSubview(entry->second, true);
        entry = mViews.erase(entry);
    }
}
