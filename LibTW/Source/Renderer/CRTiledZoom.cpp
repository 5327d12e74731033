/*
 * Stacks the maps of one zoom level and fills them location by location. SetMaps decides which
 * packs are visible and in what order; UpdateTile then asks the source for a location's tiles and
 * hands them to the visible maps. The two are linked through map opacity, since UpdateTile passes
 * over a map at opacity 0, so SetMaps has to run first.
 */
#include "CRTiledZoom.h"

#include "CMapPack.h"
#include "CRContentView.h"
#include "CTile.h"
#include "CTileServer.h"
#include "CTileStack.h"

#include <set>

namespace
{
constexpr float kNearlyTransparent = 0.00001f;
}

CRTiledZoom::CRTiledZoom(CScene* scene, int32_t zoom, const CRTileSource& source,
                         const CRTileFinished& finished)
    : CSceneView(scene), mSource(source), mFinished(finished)
{
    SetFrame(NRectangle(NPoint(0.0f, 0.0f), GetTileServer()->GetWorldSize(zoom)));
    SetAttributes(0, kCSViewHasContent);
    SetOpacity(0.0f);
    mPlaceholders = new CRTiledLayer(scene, 0, finished);
    AddSubview(mPlaceholders);
}

CRTiledMap* CRTiledZoom::GetTiledMap(CMapPack* pack) const
{
    auto found = mMaps.find(pack);
    return found == mMaps.end() ? nullptr : found->second;
}

CRTiledMap* CRTiledZoom::GetOrMakeTiledMap(CMapPack* pack)
{
    CRTiledMap* map = GetTiledMap(pack);
    if (map == nullptr)
    {
        map = new CRTiledMap(GetScene(), pack, mFinished);
        mMaps[pack] = map;
        AddSubview(map);
    }
    return map;
}

void CRTiledZoom::SetMaps(const std::vector<CMapPack*>& packs)
{
    std::set<CMapPack*> listed;
    CRTiledMap* previous = nullptr;
    for (CMapPack* pack : packs)
    {
        CRTiledMap* map = GetOrMakeTiledMap(pack);
        if (pack->IsDrawable())
        {
            // Lifts the map just above 0 outside the animation, so that UpdateTile does not skip
            // it while the fade-in is starting.
            if (map->GetOpacity() < kNearlyTransparent)
                map->SetOpacity(kNearlyTransparent);
            map->BeginAnimation(CRContentView::GetStandardAnimation());
            map->SetOpacity(1.0f);
            map->CommitAnimation();
        }
        if (previous == nullptr)
            map->MoveSubview(kCSOrderBelow, nullptr);
        else
            map->MoveSubview(kCSOrderAbove, previous);
        previous = map;
        listed.insert(pack);
    }
    // Has to follow the loop, which moved the first map beneath all its siblings, this layer
    // included.
    mPlaceholders->MoveSubview(kCSOrderBelow, nullptr);

    for (auto& [pack, map] : mMaps)
    {
        // The membership test comes first, so a pack that is no longer listed is not dereferenced
        // here.
        if (listed.count(pack) != 0 && pack->IsDrawable())
            continue;
        map->BeginAnimation(CRContentView::GetStandardAnimation());
        map->SetOpacity(0.0f);
        map->CommitAnimation();
    }
}

void CRTiledZoom::UpdateTile(const CTileLocation& location)
{
    std::vector<TileGroup> groups = mSource ? mSource(location) : std::vector<TileGroup>();

    if (!mPlaceholders->HasTileView(location))
    {
        auto* placeholder = new CTile(location, 0);
        // The new view takes its own reference to the tile, so the local one can be released
        // below.
        mPlaceholders->AddTile(placeholder);
        placeholder->SetComplete();
        placeholder->Release();
    }

    for (TileGroup& group : groups)
    {
        CRTiledMap* map = GetTiledMap(group.pack);
        if (map == nullptr || !(map->GetOpacity() > 0.0f))
            continue;
        // Coverage 0 stops the walk as 1 does: if the second of three packs is still rendering,
        // the third gets no views this time.
        if (map->ShowTiles(location, group.tiles) != kCRCoverageTranslucent)
            break;
    }

    // The source handed over one reference per tile, so this must also run after an early stop;
    // hence the loop breaks instead of returning.
    CTileStack::ReleaseTiles(groups);
}

void CRTiledZoom::DropTileViews(const CTileRange* keep)
{
    mPlaceholders->DropTileViews(keep);
    for (auto& [pack, map] : mMaps)
        map->DropTileViews(keep);
}

size_t CRTiledZoom::GetTileViewCount() const
{
    size_t count = mPlaceholders->GetTileViewCount();
    for (const auto& [pack, map] : mMaps)
        count += map->GetTileViewCount();
    return count;
}
