/*
 * Tests how a tile stack turns a list of map packs into slices, each a region drawn by one
 * renderer kind under a tileset number, and how it hands out tiles for a location in one group per
 * pack. The fixture writes small packs to a temporary folder and reads them back, so slices come
 * from real region descriptions. Tiles are shared through the server's memory cache: GetTiles
 * gives the caller a reference to each tile, ReleaseTiles takes it back, and the cache holds one
 * of its own. Loading is deferred until a tile's content is asked for, which the tests count with
 * their own loader factories.
 */
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTileCache.h"
#include "CTileStack.h"
#include "LogCapture.h"
#include "Map/MapPackTestSupport.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace MapPackTest;

namespace
{
// The default bounds run from 51.6 N, 0.2 W to 51.4 N, 0.0 and cover the tile (2046, 1361, 12)
// used below, so tests give bounds only where coverage matters.
struct RegionLayers
{
    std::string identifier;
    std::vector<std::string> categories;
    std::string bounds = "{{51.6, -0.2, 0}, {51.4, 0.0, 0}}";
};

// A region description with one layer group per category.
std::string RegionWithLayers(const RegionLayers& region)
{
    // The running number keeps layer identifiers apart when a category repeats: region "a" gets
    // a.layer0, a.layer1 and so on. The layer file named here is not written by the fixture; the
    // slices come from the description alone.
    std::string layers;
    int n = 0;
    for (const std::string& category : region.categories)
        layers += "<dict><key>TWLayerFiles</key><array><dict>\n" +
                  Key("TWLayerIdentifier", region.identifier + ".layer" + std::to_string(n++)) +
                  Key("TWLayerCategory", category) + Key("TWLayerFolder", "Layers") +
                  Key("TWLayerFile", "Missing") + Key("TWLayerBounds", region.bounds) +
                  "</dict></array></dict>\n";
    return Plist(Key("TWRegionIdentifier", region.identifier) + "<key>TWRegionLayers</key><array>" + layers +
                 "</array>\n");
}

class CTileStackTest : public TileTest::Environment
{
protected:
    // Writes the pack's description and one bundle per region before reading the pack back. The
    // fixture owns the result, and the pointer returned stays valid while more packs are added,
    // because the vector holds owning pointers and not the packs themselves.
    CMapPack* MakePack(const std::string& identifier, const std::vector<RegionLayers>& regions)
    {
        const std::string path = "Packs/" + identifier + ".twmap";
        folder.Write(path + "/Contents/Info.plist", Plist(PackKeys(identifier)));
        for (const RegionLayers& region : regions)
            folder.Write(path + "/Contents/Resources/" + region.identifier + ".twregion/Contents/Info.plist",
                         RegionWithLayers(region));
        packs.push_back(std::make_unique<CMapPack>());
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed read is
        // reported and the pack is returned all the same.
        EXPECT_EQ(packs.back()->Read(NFile((folder / path).c_str())), kNoErr);
        return packs.back().get();
    }

    static std::vector<int32_t> Kinds(const std::vector<StackSlice>& slices)
    {
        std::vector<int32_t> kinds;
        for (const StackSlice& slice : slices)
            kinds.push_back(slice.kind);
        return kinds;
    }

    // Tiles left in the cache would be found by the next test in the same process. Two tests here
    // use a transport layer in a region "a" at the same location, so both get the same tileset
    // number. Clearing here also drops tiles whose loaders may still point into the packs, which
    // are destroyed later with the fixture.
    void TearDown() override
    {
        GetTileServer()->GetCache()->GetMemory().RemoveAll();
        TileTest::Environment::TearDown();
    }

    std::vector<std::unique_ptr<CMapPack>> packs;
};
} // namespace

// Categories drawn by the same renderer kind share one slice: water and transport give a single
// vector slice. Elevation alone and an unknown category give none. The slices come in draw order,
// not in the order of the categories.
TEST_F(CTileStackTest, SlicesByLayerKindsAndDrawRank)
{
    CTileStack stack(GetTileServer());
    struct Case
    {
        std::vector<std::string> categories;
        std::vector<int32_t> kinds;
    };
    int n = 0;
    for (const Case& c :
         {Case{{"Water", "Transport", "Raster"}, {kTileRendererRaster, kTileRendererVector}},
          Case{{"Elevation"}, {}}, Case{{"BingAerial", "OpenStreetMap"}, {kTileRendererOnline}},
          Case{{"OpenStreetMap", "Places", "Raster"},
               {kTileRendererRaster, kTileRendererOnline, kTileRendererVector}},
          Case{{"Nonsense"}, {}}})
    {
        // A new identifier for each case gives it a folder of its own, so no pack picks up regions
        // written for an earlier case.
        CMapPack* pack = MakePack("map.kinds." + std::to_string(n++), {{"region", c.categories}});
        EXPECT_EQ(Kinds(stack.GetPackTilesets(pack, false)), c.kinds) << c.categories[0];
    }

    // Within a pack: by rank, then region order.
    CMapPack* pack =
        MakePack("map.order", {{"a", {"Transport"}}, {"b", {"Raster"}}, {"c", {"Water", "Raster"}}});
    const std::vector<StackSlice> slices = stack.GetPackTilesets(pack, false);
    std::vector<std::string> order;
    for (const StackSlice& slice : slices)
        order.push_back(std::to_string(slice.kind) + slice.region->GetIdentifier().GetUTF8());
    // The digit is the kind, 1 for raster and 0 for vector. Both raster slices come first although
    // region "a" is listed before them, and region "c" appears once for each of its kinds.
    EXPECT_EQ(order, (std::vector<std::string>{"1b", "1c", "0a", "0c"}));
    EXPECT_EQ(slices[0].tileset, CTileStack::MakeTileset(kTileRendererRaster, NString("b")));

    EXPECT_EQ(CTileStack::GetDrawPriority(kTileRendererRelief), 0);
    EXPECT_EQ(CTileStack::GetDrawPriority(kTileRendererVector), 3);
    // A kind without a rank of its own gets 100, far above the ranks of the known kinds checked
    // here.
    EXPECT_EQ(CTileStack::GetDrawPriority(9), 100);
}

// The two identifiers differ only in case, and just the lower-case one is treated as the
// background, so the comparison must be case-sensitive.
TEST_F(CTileStackTest, BackgroundPackAndTilesetNumbers)
{
    CMapPack* world = MakePack("map.internal.underlay.world", {{"world", {"Landmass"}}});
    CMapPack* upper = MakePack("map.internal.underlay.WORLD", {{"world2", {"Landmass"}}});
    CTileStack stack(GetTileServer());
    stack.SetMaps({world, upper});
    ASSERT_EQ(stack.GetSlices().size(), 2u);
    EXPECT_TRUE(stack.GetSlices()[0].background);
    EXPECT_FALSE(stack.GetSlices()[1].background);

    // Adler-32 of "0_world" started from 0, as the framework's digest does.
    EXPECT_EQ(CTileStack::MakeTileset(0, NString("world")), 0x0A2B02B7u);
    // The bytes of "0_world" add up to 695 (0x2B7) and their running sums to 2603 (0x0A2B), which
    // are the two halves of the number above. The kind is part of the text, so "1_world" gives
    // another number for the same region.
    EXPECT_NE(CTileStack::MakeTileset(0, NString("world")), CTileStack::MakeTileset(1, NString("world")));

    // Two identities with one number are logged and kept apart.
    EXPECT_EQ(CTileStack::MakeTileset(0, NString("map.region.202")),
              CTileStack::MakeTileset(0, NString("map.region.121")));
    // The digits 202 and 121 both add up to 4, and weighted 3, 2, 1 by position both give 8, so
    // the two halves of the digest agree.
    CMapPack* clash = MakePack("map.clash", {{"map.region.202", {"Water"}}, {"map.region.121", {"Water"}}});
    // The capture has to exist before SetMaps, which is the call that finds the clash and logs it.
    LogCapture log;
    stack.SetMaps({clash});
    ASSERT_EQ(stack.GetSlices().size(), 2u);
    // The first slice keeps its computed number and the later one gives way.
    EXPECT_EQ(stack.GetSlices()[0].tileset, CTileStack::MakeTileset(0, NString("map.region.202")));
    EXPECT_NE(stack.GetSlices()[1].tileset, stack.GetSlices()[0].tileset);
    EXPECT_EQ(log.Find("share the number").size(), 1u);
}

TEST_F(CTileStackTest, TilesOfCoveringSlicesInGroups)
{
    // The tile (2046, 1361, 12) spans roughly 51.508 to 51.563 N and 0.176 to
    // 0.088 W; the first pack has two regions over it, the second one.
    std::vector<const StackSlice*> loaded;
    // Region "b" ends at 0.1 W, inside the tile, so overlapping part of the tile is enough to be
    // included.
    CMapPack* first = MakePack(
        "map.first", {{"a", {"Transport"}}, {"b", {"Raster"}, "{{51.6, -0.3, 0}, {51.5, -0.1, 0}}"}});
    CMapPack* second = MakePack("map.second", {{"c", {"Water"}}});
    CMapPack* hidden = MakePack("map.hidden", {{"d", {"Water"}}});
    hidden->SetFlags(kMapPackFlagHidden, 0);
    CMapPack* away = MakePack("map.away", {{"e", {"Water"}, "{{10.0, 10.0, 0}, {9.0, 11.0, 0}}"}});

    CTileStack stack(GetTileServer());
    int loads = 0;
    stack.SetLoaderFactory(
        [&loads](const StackSlice& slice)
        {
            // The kind is copied out because the loader runs later, when the slice passed by
            // reference may no longer exist.
            const int32_t kind = slice.kind;
            return [&loads, kind](CTile* tile)
            {
                loads++;
                EXPECT_EQ(kind == kTileRendererRaster,
                          tile->GetTileset() == int32_t(CTileStack::MakeTileset(1, NString("b"))));
            };
        });
    // Groups follow this order, and packs that are hidden or lie elsewhere leave no empty group
    // behind.
    stack.SetMaps({first, hidden, away, second});
    const CTileLocation location(2046, 1361, 12);
    std::vector<TileGroup> groups = stack.GetTiles(location);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].pack, first);
    ASSERT_EQ(groups[0].tiles.size(), 2u);
    EXPECT_EQ(groups[0].tiles[0]->GetTileset(), int32_t(CTileStack::MakeTileset(1, NString("b"))));
    EXPECT_EQ(groups[0].tiles[1]->GetTileset(), int32_t(CTileStack::MakeTileset(0, NString("a"))));
    EXPECT_EQ(groups[1].pack, second);
    ASSERT_EQ(groups[1].tiles.size(), 1u);
    for (const TileGroup& group : groups)
        for (CTile* tile : group.tiles)
        {
            EXPECT_EQ(tile->GetLocation(), location);
            // The caller's reference and the memory cache's.
            EXPECT_EQ(tile->GetRetainCount(), 2);
        }
    // Handing out tiles loads nothing; the first request for an image loads that one tile and not
    // its neighbours.
    EXPECT_EQ(loads, 0);
    groups[0].tiles[0]->GetImage();
    EXPECT_EQ(loads, 1);

    // Asked again: the same tiles, each with a reference of its own.
    std::vector<TileGroup> again = stack.GetTiles(location);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].tiles, groups[0].tiles);
    // The cache holds one reference and the two GetTiles calls one each.
    EXPECT_EQ(groups[0].tiles[0]->GetRetainCount(), 3);
    // ReleaseTiles empties the groups, so the pointer is saved first. It may be used afterwards
    // only because the cache still holds the tile.
    CTile* kept = groups[0].tiles[0];
    CTileStack::ReleaseTiles(again);
    CTileStack::ReleaseTiles(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(kept->GetRetainCount(), 1);
}

// A tile made for a pack that went away before the tile loaded is found
// again by a new pack of the same identity (an updated pack): it loads from
// the new pack's region, never the old one.
TEST_F(CTileStackTest, ATileNotYetLoadedLoadsFromTheRegionAskingNow)
{
    const CTileLocation location(2046, 1361, 12);
    std::vector<CMapRegion*> loadedFrom;
    auto factory = [&loadedFrom](const StackSlice& slice)
    {
        CMapRegion* region = slice.region;
        return [&loadedFrom, region](CTile*) { loadedFrom.push_back(region); };
    };
    CMapPack* old = MakePack("map.same", {{"a", {"Transport"}}});
    CTile* tile = nullptr;
    {
        // The inner scope ends the first stack before the tile's content has been requested. The
        // cache keeps the tile alive with its load still pending.
        CTileStack stack(GetTileServer());
        stack.SetLoaderFactory(factory);
        stack.SetMaps({old});
        std::vector<TileGroup> groups = stack.GetTiles(location);
        ASSERT_EQ(groups.size(), 1u);
        tile = groups[0].tiles[0];
        CTileStack::ReleaseTiles(groups);
    }
    CMapRegion* oldRegion = old->GetRegions()[0];

    // Reading the same folder again gives new region objects with the same identity. The old pack
    // stays in the vector, so its region keeps its address and the comparison below is meaningful.
    packs.push_back(std::make_unique<CMapPack>());
    ASSERT_EQ(packs.back()->Read(NFile((folder / "Packs/map.same.twmap").c_str())), kNoErr);
    CMapPack* updated = packs.back().get();
    CTileStack stack(GetTileServer());
    stack.SetLoaderFactory(factory);
    stack.SetMaps({updated});
    std::vector<TileGroup> groups = stack.GetTiles(location);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].tiles[0], tile);
    tile->GetImage();
    ASSERT_EQ(loadedFrom.size(), 1u);
    EXPECT_EQ(loadedFrom[0], updated->GetRegions()[0]);
    EXPECT_NE(loadedFrom[0], oldRegion);
    // Loaded once: asking again brings no second load.
    CTileStack::ReleaseTiles(groups);
    // The loader in this test sets no image, so the tile is still incomplete. Even so, the new
    // request must not give it another load.
    groups = stack.GetTiles(location);
    tile->GetImage();
    EXPECT_EQ(loadedFrom.size(), 1u);
    CTileStack::ReleaseTiles(groups);
}

TEST_F(CTileStackTest, BoundsReachTenPixelsBeyondTheTile)
{
    CTileServer* server = GetTileServer();
    const CTileLocation location(2046, 1361, 12);
    const NRectangle pixels = server->GetTilePixelRect(location);
    // Regions that start 5 and 15 pixels east of the tile's east edge.
    const auto boundsFrom = [&](float offset)
    {
        const CCoordinate west = server->PointToCoordinate(
            NPoint(pixels.origin.x + 256.0f + offset, pixels.origin.y + 100.0f), 12);
        return "{{51.6, " + std::to_string(west.GetLongitude()) + ", 0}, {51.4, " +
               std::to_string(west.GetLongitude() + 0.5) + ", 0}}";
    };
    CMapPack* near = MakePack("map.near", {{"near", {"Water"}, boundsFrom(5.0f)}});
    CMapPack* far = MakePack("map.far", {{"far", {"Water"}, boundsFrom(15.0f)}});
    CTileStack stack(GetTileServer());
    stack.SetMaps({near, far});
    std::vector<TileGroup> groups = stack.GetTiles(location);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].pack, near);
    CTileStack::ReleaseTiles(groups);
    // A default location is (-1, -1, -1), which is not valid, and gives no groups.
    EXPECT_TRUE(stack.GetTiles(CTileLocation()).empty());
}
