/*
 * Builds a list of slices from map packs and turns a tile location into tiles, one for each slice
 * that covers it. SetMaps fills the list pack by pack, sorts within each pack and then makes the
 * tileset numbers distinct, since the cache finds a tile by location and tileset number alone.
 * GetTiles walks the finished list, takes each tile from the cache or creates it, and groups the
 * tiles by pack. Tiles handed out must go back through ReleaseTiles.
 */
#include "CTileStack.h"

#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTileCache.h"
#include "CTileServer.h"
#include "NData.h"
#include "NDataDigest.h"
#include "NDebug.h"
#include "NStringFormatter.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// Built at first use, so start-up code in another source file can install a factory whatever the
// order of static initialisation.
TileLoaderFactory& DefaultFactory()
{
    static TileLoaderFactory factory;
    return factory;
}

// The identity of a slice as text: kind 2 and identifier "abc" give "2_abc". Both the tileset
// number and the collision check rest on it.
NString GetTilesetText(int32_t kind, const NString& identifier)
{
    return NStringFormatter::Format("%ld_%@", int64_t(kind), identifier);
}

NData GetUTF8Data(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return NData(NIndex(size), bytes);
}
} // namespace

// The factory is copied here, so a later SetDefaultLoaderFactory does not reach a stack that
// already exists.
CTileStack::CTileStack(CTileServer* server) : mServer(server), mFactory(DefaultFactory()) {}

void CTileStack::SetDefaultLoaderFactory(const TileLoaderFactory& factory) { DefaultFactory() = factory; }

void CTileStack::SetMaps(const std::vector<CMapPack*>& packs)
{
    // Slices keep plain pointers to their regions, and GetTiles follows them, so the list must be
    // rebuilt before any of those regions is destroyed.
    mSlices.clear();
    for (CMapPack* pack : packs)
    {
        const bool background = pack->GetIdentifier() == NString(kMapPackBackgroundIdentifier);
        const std::vector<StackSlice> slices = GetPackTilesets(pack, background);
        mSlices.insert(mSlices.end(), slices.begin(), slices.end());
    }
    SeparateTilesets();
}

std::vector<StackSlice> CTileStack::GetPackTilesets(CMapPack* pack, bool background) const
{
    std::vector<StackSlice> slices;
    for (CMapRegion* region : pack->GetRegions())
    {
        const std::vector<StackSlice> found = GetRegionTilesets(region, background);
        slices.insert(slices.end(), found.begin(), found.end());
    }
    // Sorting the whole pack puts the vector slices of all its regions after the raster slices of
    // all its regions. The sort is stable, so slices of equal priority keep the order of the
    // regions.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const StackSlice& a, const StackSlice& b)
                     { return GetDrawPriority(a.kind) < GetDrawPriority(b.kind); });
    return slices;
}

std::vector<StackSlice> CTileStack::GetRegionTilesets(CMapRegion* region, bool background) const
{
    // However many layers of a kind the region has, it gets at most one slice for each way of
    // drawing.
    bool vector = false, raster = false, online = false;
    for (CMapLayer* layer : region->GetLayers())
    {
        const LayerKind kind = layer->GetKind();
        vector = vector || (kind >= kLayerKindLandmass && kind <= kLayerKindManeuvers);
        raster = raster || kind == kLayerKindRaster;
        online = online || (kind >= 13 && kind <= 17);
    }
    std::vector<StackSlice> slices;
    for (const auto& [wanted, kind] :
         {std::pair{vector, kTileRendererVector}, std::pair{raster, kTileRendererRaster},
          std::pair{online, kTileRendererOnline}})
        if (wanted)
            slices.push_back(StackSlice{kind, MakeTileset(kind, region), region, background});
    return slices;
}

void CTileStack::SeparateTilesets()
{
    // The first slice with a number owns it, because try_emplace leaves an existing entry alone.
    // All original numbers are entered before any is replaced, so a replacement cannot hit the
    // number of a later slice.
    std::map<uint32_t, NString> owners;
    for (const StackSlice& slice : mSlices)
        owners.try_emplace(slice.tileset, GetTilesetText(slice.kind, slice.region->GetIdentifier()));
    for (StackSlice& slice : mSlices)
    {
        const NString text = GetTilesetText(slice.kind, slice.region->GetIdentifier());
        // The same region listed twice has the same text and keeps the shared number, so both
        // slices use the same cached tiles.
        if (owners[slice.tileset] == text)
            continue;
        // Each round seeds the checksum with the last result plus one until a free number turns
        // up. Nothing random is involved, so the same slices in the same order get the same
        // numbers again.
        uint32_t other = slice.tileset;
        do
            other = NDataDigest().GetAdler32(GetUTF8Data(text), other + 1);
        while (owners.count(other) != 0);
        NDebug::Get().LogFormat(__FILE__, __LINE__,
                                "Tilesets \"%s\" and \"%s\" share the number %08X; \"%s\" uses %08X",
                                owners[slice.tileset].GetUTF8(), text.GetUTF8(), unsigned(slice.tileset),
                                text.GetUTF8(), unsigned(other));
        owners.emplace(other, text);
        // Every slice of that identity takes the new number.
        const uint32_t shared = slice.tileset;
        // The old number was copied because this loop also changes the slice that started it.
        for (StackSlice& same : mSlices)
            if (same.tileset == shared && GetTilesetText(same.kind, same.region->GetIdentifier()) == text)
                same.tileset = other;
    }
}

std::vector<TileGroup> CTileStack::GetTiles(const CTileLocation& location)
{
    std::vector<TileGroup> groups;
    if (!location.IsValid())
        return groups;
    const CCoordinateRect bounds = GetTileBounds(location);
    for (const StackSlice& slice : mSlices)
    {
        if (!CoversMapPack(slice, bounds))
            continue;
        CTile* tile = mServer->GetCache()->GetTile(location, int32_t(slice.tileset));
        if (tile != nullptr)
        {
            // This reference belongs to the caller and is given back by ReleaseTiles.
            tile->Retain();
            // Made for a region of the same identity that may since have
            // been unloaded: a tile still to load loads from this slice.
            if (tile->HasLoader())
                tile->ReplaceLoader(mFactory ? mFactory(slice) : CTileLoader());
        }
        else
            tile = CreateTile(location, slice);
        if (tile == nullptr)
            continue;
        CMapPack* pack = slice.region->GetPack();
        // Comparing with the last group is enough because SetMaps appends the slices of a pack
        // together. A group starts only once there is a tile for it, so no group is empty.
        if (groups.empty() || groups.back().pack != pack)
            groups.push_back(TileGroup{pack, {}});
        groups.back().tiles.push_back(tile);
    }
    return groups;
}

void CTileStack::ReleaseTiles(std::vector<TileGroup>& groups)
{
    for (TileGroup& group : groups)
        for (CTile* tile : group.tiles)
            tile->Release();
    groups.clear();
}

CCoordinateRect CTileStack::GetTileBounds(const CTileLocation& location) const
{
    // For x = 3 and y = 5 the rectangle starts at (768, 1280) and is 256 wide; grown, it starts at
    // (758, 1270) and is 276 wide.
    NRectangle rect = mServer->GetTilePixelRect(location);
    rect = NRectangle(rect.origin.x - kTileStackBoundsMargin, rect.origin.y - kTileStackBoundsMargin,
                      rect.size.width + 2.0f * kTileStackBoundsMargin,
                      rect.size.height + 2.0f * kTileStackBoundsMargin);
    return mServer->PixelRectToCoordinateRect(rect, location.z);
}

bool CTileStack::CoversMapPack(const StackSlice& slice, const CCoordinateRect& bounds)
{
    CMapPack* pack = slice.region->GetPack();
    return pack != nullptr && pack->IsDrawable() && slice.region->GetBounds().Intersects(bounds);
}

CTile* CTileStack::CreateTile(const CTileLocation& location, const StackSlice& slice)
{
    auto* tile = new CTile(location, int32_t(slice.tileset), mFactory ? mFactory(slice) : CTileLoader());
    mServer->GetCache()->AddTile(tile);
    return tile;
}

int32_t CTileStack::GetDrawPriority(int32_t kind)
{
    switch (kind)
    {
    case kTileRendererRelief:
        return 0;
    case kTileRendererRaster:
        return 1;
    case kTileRendererOnline:
        return 2;
    case kTileRendererVector:
        return 3;
    default:
        return 100;
    }
}

uint32_t CTileStack::MakeTileset(int32_t kind, CMapRegion* region)
{
    return MakeTileset(kind, region->GetIdentifier());
}

uint32_t CTileStack::MakeTileset(int32_t kind, const NString& identifier)
{
    return NDataDigest().GetAdler32(GetUTF8Data(GetTilesetText(kind, identifier)));
}
