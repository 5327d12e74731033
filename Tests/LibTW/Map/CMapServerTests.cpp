/*
 * Runs the map server against packs written to disk and checks the catalogue, the messages and the
 * log that result. Each test builds a temporary world first, fills it with packs and only then
 * starts a server, because Start scans the folders that the world's environment variables and main
 * bundle point to. Listeners are attached before Start so that the messages sent during the scan
 * are seen too. Pack and layer pointers come from the running server, so the tests read through
 * them only before the pack is unloaded and compare bare addresses afterwards.
 */
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CMapServer.h"
#include "FeatureTestSupport.h"
#include "MapPackSupport.h"
#include "MapPackTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace MapPackTest;

namespace
{
// A private world for one test: the main bundle, home, data and configuration
// folders all inside one temporary folder (main bundle paths sort first).
class MapWorld
{
public:
    MapWorld()
        : mHome("HOME", mRoot / "home"), mData("XDG_DATA_HOME", mRoot / "home/data"),
          mConfig("XDG_CONFIG_HOME", mRoot / "home/config"), mBundle(mRoot.File("app"))
    {
        // Only these two folders are made. The documents and data map folders stay absent until a
        // test or the server makes them, and StartWithoutMapFolders depends on that.
        std::filesystem::create_directories(mRoot / "app/Contents/Resources");
        std::filesystem::create_directories(mRoot / "home/config");
    }

    const TempFolder& Root() const { return mRoot; }
    std::string Documents() const { return mRoot / "home/Documents/Tarnwick/Maps"; }
    std::string Data() const { return mRoot / "home/data/Tarnwick/Maps"; }
    // Sorts before Resources() because "GeoServer" precedes "Maps", so packs here load ahead of
    // those there.
    std::string BuiltIn() const { return mRoot / "app/Contents/Resources/GeoServer/Maps"; }
    std::string Resources() const { return mRoot / "app/Contents/Resources/Maps"; }

    // A pack bundle at a path below the root.
    std::string Pack(const std::string& folder, const std::string& name, const std::string& keys,
                     const std::vector<RegionFields>& regions = {}) const
    {
        // The folder must lie below the root, as the four helpers above return it. The extra 1
        // skips the slash: with root "/r", folder "/r/home/data" and name "X" the result is
        // "home/data/X.twmap". Passing the root itself would make substr throw, since the start
        // would lie past the end.
        const std::string relative = folder.substr(mRoot.Path().size() + 1) + "/" + name + ".twmap";
        return WritePack(mRoot, relative, keys, regions);
    }

private:
    // Must stay the first member. Members are initialised in declaration order and the other four
    // take paths from it; they are also destroyed before it, so the folder outlives everything
    // that points into it.
    TempFolder mRoot;
    ScopedEnv mHome;
    ScopedEnv mData;
    ScopedEnv mConfig;
    ScopedMainBundle mBundle;
};

// Keeps the order of the list, so comparing the result checks the order of the packs as well as
// their presence.
std::vector<std::string> Identifiers(const std::vector<CMapPack*>& packs)
{
    std::vector<std::string> ids;
    for (CMapPack* pack : packs)
        ids.push_back(pack->GetIdentifier().GetUTF8());
    return ids;
}

std::vector<std::string> RegionIdentifiers(const CMapPack* pack)
{
    std::vector<std::string> ids;
    for (CMapRegion* region : pack->GetRegions())
        ids.push_back(region->GetIdentifier().GetUTF8());
    return ids;
}

std::vector<std::string> LayerIdentifiers(const std::vector<CMapLayer*>& layers)
{
    std::vector<std::string> ids;
    for (CMapLayer* layer : layers)
        ids.push_back(layer->GetIdentifier().GetUTF8());
    return ids;
}

// Keeps the bundle paths of 'mold' and 'mnew', valid only while they are sent.
class FormatListener : public NListener
{
public:
    explicit FormatListener(NBroadcaster* broadcaster) { broadcaster->AddListener(this); }
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The cast holds for these two messages only. Others carry a different object, such as the
        // server or a pack, so the parameter must not be touched before this check.
        if (message == kMsgMapPackTooOld || message == kMsgMapPackTooNew)
            paths.push_back(static_cast<NFile*>(param)->GetPath().GetUTF8());
    }
    std::vector<std::string> paths;
};

// Takes the north-west corner and then the south-east one, latitude before longitude, at altitude
// 0. Rect(51.58, -0.18, 51.52, -0.12) spans latitudes 51.52 to 51.58 and longitudes -0.18 to
// -0.12.
CCoordinateRect Rect(double north, double west, double south, double east)
{
    return CCoordinateRect(CCoordinate(north, west, 0.0), CCoordinate(south, east, 0.0));
}
} // namespace

// Without any map folder the documents product folder and its "Maps" are
// made, and the catalogue is empty.
TEST(CMapServer, StartWithoutMapFolders)
{
    MapWorld world;
    LogLines log;
    CMapServer server;
    MessageRecorder recorder(&server);
    server.Start("Tarnwick");
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapServerStarted});
    EXPECT_EQ(recorder.entries[0].param, &server);
    EXPECT_TRUE(std::filesystem::is_directory(world.Documents()));
    EXPECT_TRUE(server.GetMapPacks().empty());
    EXPECT_EQ(Text(server.GetUserMapsFolder().GetPath()), world.Documents());
    // The folder was missing when Start was called, yet it is scanned in that same run, so it has
    // to be made before the scan begins.
    EXPECT_EQ(log.Count("Scanning '" + world.Documents() + "'"), 1u);
    EXPECT_EQ(log.Count("Updating maps:"), 1u);

    // The geometry cache every layer made now shares.
    CCache* cache = server.GetGeometryCache();
    EXPECT_EQ(Text(cache->GetName()), "CMapServer::Geometry");
    EXPECT_EQ(cache->GetMaxCost(), 209715200);
    EXPECT_EQ(cache->GetPurgeInterval(), 30.0);
    EXPECT_NE(cache->GetEvictCallback(), nullptr);
    EXPECT_EQ(CMapLayer::GetSharedFeatureCache(), cache);
    server.Stop();

    // A "Maps" folder in the data product folder comes first; the documents
    // product folder is then made only if it is there already.
    MapWorld second;
    // The second world is built while the first still exists, so its variables and bundle are the
    // ones in force from here on. The folder has to exist before Start for the documents folder to
    // be left alone.
    std::filesystem::create_directories(second.Data());
    CMapServer other;
    other.Start("Tarnwick");
    std::vector<std::string> folders;
    for (const NFile& folder : other.GetUserMapFolders())
        folders.push_back(Text(folder.GetPath()));
    EXPECT_EQ(folders, std::vector<std::string>{second.Data()});
    EXPECT_FALSE(std::filesystem::exists(second.Root() / "home/Documents/Tarnwick"));
    std::filesystem::create_directories(second.Root() / "home/Documents/Tarnwick");
    // The list is worked out again on this call and not kept from Start. The call also has a side
    // effect: it makes "Maps" inside the product folder that has just appeared.
    EXPECT_EQ(other.GetUserMapFolders().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(second.Documents()));
    other.Stop();
}

// Packs load in the order of their paths; a duplicate identifier is refused
// without a message, format mismatches are announced with the bundle's path,
// and sample packs are flagged before they are announced.
TEST(CMapServer, LoadsAndAnnouncesPacks)
{
    MapWorld world;
    // The names fix the load order: "app" sorts before "home", and the letters A to D order the
    // documents packs. City is therefore read before A-Copy and keeps the identifier they share.
    const std::string sample =
        world.Pack(world.BuiltIn(), "Afan", PackKeys("map.topo.osgb.europe.uk.afan_valley"));
    world.Pack(world.Resources(), "City", PackKeys("map.road.city"));
    world.Pack(world.Documents(), "A-Copy", PackKeys("map.road.city"));
    const std::string old = world.Pack(world.Documents(), "B-Old", PackKeys("map.road.old", "1.9"));
    const std::string newer = world.Pack(world.Documents(), "C-New", PackKeys("map.road.new", "2.1"));
    // The format version is acceptable here but no other key is present, so the pack fails with a
    // status of its own, -14, and without a message.
    world.Pack(world.Documents(), "D-Broken", Key("TWMapFormat", "2.0"));

    LogLines log;
    CMapServer server;
    MessageRecorder recorder(&server);
    FormatListener formats(&server);
    server.Start("Tarnwick");
    EXPECT_EQ(formats.paths, (std::vector<std::string>{old, newer}));
    const std::vector<CMapPack*> packs = server.GetMapPacks();
    EXPECT_EQ(Identifiers(packs),
              (std::vector<std::string>{"map.topo.osgb.europe.uk.afan_valley", "map.road.city"}));
    // The modified message comes from flagging the sample pack, which happens before that pack is
    // announced. City gets no flag and so only its loaded message. A-Copy and D-Broken leave no
    // trace here, although both are logged.
    EXPECT_EQ(recorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgMapServerStarted, kMsgMapPackModified, kMsgMapPackLoaded,
                                          kMsgMapPackLoaded, kMsgMapPackTooOld, kMsgMapPackTooNew}));
    EXPECT_EQ(recorder.entries[2].param, packs[0]);
    EXPECT_EQ(recorder.entries[3].param, packs[1]);
    EXPECT_TRUE(packs[0]->HasFlags(kMapPackFlagSample));
    EXPECT_FALSE(packs[1]->HasFlags(kMapPackFlagSample));
    EXPECT_EQ(server.FindMapPack("map.road.city"), packs[1]);
    EXPECT_EQ(Text(packs[1]->GetFile().GetName()), "City.twmap");
    // Identifiers are matched with regard to case, and a miss gives null.
    EXPECT_EQ(server.FindMapPack("map.road.CITY"), nullptr);

    // The failures go to the log with their statuses.
    EXPECT_EQ(log.Count(" processed '"), 6u);
    EXPECT_EQ(log.Count("A-Copy.twmap' (-5)"), 1u);
    EXPECT_EQ(log.Count("B-Old.twmap' (-18)"), 1u);
    EXPECT_EQ(log.Count("C-New.twmap' (-19)"), 1u);
    EXPECT_EQ(log.Count("D-Broken.twmap' (-14)"), 1u);
    EXPECT_EQ(log.Count("Afan.twmap' (0)"), 1u);

    // Loading one again by hand answers -5 and says nothing.
    recorder.Clear();
    EXPECT_EQ(server.LoadMapPack(NFile(sample.c_str())), kNErrDuplicate);
    EXPECT_EQ(server.LoadMapPack(NFile(old.c_str())), kNErrVersionOld);
    // One message for two calls: the duplicate stayed silent and only the old format spoke.
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackTooOld});
    EXPECT_EQ(formats.paths.back(), old);

    // A pack's 'mpmd' is passed on.
    recorder.Clear();
    // The first argument holds the flags to set, the second those to clear. A hidden pack stays in
    // the catalogue, which is why Stop below still unloads both.
    packs[1]->SetFlags(kMapPackFlagHidden, 0);
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackModified});
    EXPECT_EQ(recorder.entries[0].param, packs[1]);

    // Stop unloads each pack in catalogue order.
    recorder.Clear();
    server.Stop();
    EXPECT_EQ(recorder.Messages(), (std::vector<NBroadcastMsg>{kMsgMapPackUnloaded, kMsgMapPackUnloaded}));
    // The list was copied before Stop, and its entries are now compared as addresses only. Do not
    // read through them after the unload message.
    EXPECT_EQ(recorder.entries[0].param, packs[0]);
    EXPECT_EQ(recorder.entries[1].param, packs[1]);
    EXPECT_TRUE(server.GetMapPacks().empty());
}

// Two kinds of rule remove regions across packs: "replacedBy" removes its own region once a named
// successor exists, "replaces" removes the regions it names. Names found in no pack have no
// effect, so one present name in the list is enough and "keep" survives its own rule.
TEST(CMapServer, ResolvesRegions)
{
    MapWorld world;
    RegionFields old = Region("old");
    old.replacedBy = {"absent", "new"};
    RegionFields keep = Region("keep");
    keep.replacedBy = {"absent"};
    RegionFields replacing = Region("e");
    replacing.replaces = {"f", "absent"};
    RegionFields chain = Region("g");
    chain.replaces = {"h"};
    RegionFields h = Region("h");
    h.replaces = {"keep"};
    world.Pack(world.Documents(), "P1", PackKeys("map.road.p1"),
               {Region("shared"), old, Region("f"), keep, chain});
    world.Pack(world.Documents(), "P2", PackKeys("map.road.p2"),
               {Region("shared"), Region("new"), replacing, h});

    CMapServer server;
    server.Start("Tarnwick");
    const std::vector<CMapPack*> packs = server.GetMapPacks();
    ASSERT_EQ(packs.size(), 2u);
    // "shared" stays in the earlier pack; "old" goes for "new"; "e" removes
    // "f"; "g" removes "h" before "h" could remove "keep".
    EXPECT_EQ(RegionIdentifiers(packs[0]), (std::vector<std::string>{"g", "keep", "shared"}));
    EXPECT_EQ(RegionIdentifiers(packs[1]), (std::vector<std::string>{"e", "new"}));
    server.Stop();
}

TEST(CMapServer, FindsLayersOfDrawablePacks)
{
    MapWorld world;
    // Corners are north-west and then south-east, each as latitude, longitude and altitude. The
    // search area below lies wholly within this box and well west of the other one.
    const std::string inside = "{{51.6, -0.2, 0}, {51.5, -0.1, 0}}";
    const std::string east = "{{51.6, 1.0, 0}, {51.5, 1.1, 0}}";
    RegionFields water = Region("x2", east);
    water.layerCategory = "Water";
    world.Pack(world.Documents(), "X", PackKeys("map.road.x"), {Region("x1", inside), water});
    world.Pack(world.Documents(), "Y", PackKeys("map.road.y"), {Region("y1", inside)});

    CMapServer server;
    server.Start("Tarnwick");
    const std::vector<CMapPack*> packs = server.GetMapPacks();
    ASSERT_EQ(Identifiers(packs), (std::vector<std::string>{"map.road.x", "map.road.y"}));
    const CCoordinateRect area = Rect(51.58, -0.18, 51.52, -0.12);
    // The wanted kind travels through the context pointer and is read at each call. Changing the
    // variable below therefore redirects the same filter, and the variable must live as long as
    // the search.
    const CMapLayerFilter transport = [](CMapLayer* layer, void* context)
    { return layer->GetKind() == *static_cast<LayerKind*>(context); };
    LayerKind kind = kLayerKindTransport;

    EXPECT_EQ(LayerIdentifiers(server.FindLayers(packs, area)),
              (std::vector<std::string>{"x1.layer", "y1.layer"}));
    EXPECT_TRUE(server.FindLayers(packs, Rect(10, 10, 9, 11)).empty());
    EXPECT_EQ(
        LayerIdentifiers(server.FindRegionLayers(packs[0]->GetRegions()[1], Rect(51.6, 1.0, 51.5, 1.05))),
        std::vector<std::string>{"x2.layer"});
    EXPECT_EQ(Identifiers(server.FindMapPacks(packs, area)),
              (std::vector<std::string>{"map.road.x", "map.road.y"}));
    // This search tests the area against the pack and not against each region, so "x2.layer" is
    // returned although its region starts at longitude 1.0. FindLayers above leaves it out.
    EXPECT_EQ(LayerIdentifiers(server.FindPackLayers(packs, area)),
              (std::vector<std::string>{"x1.layer", "x2.layer", "y1.layer"}));
    EXPECT_EQ(LayerIdentifiers(server.FindPackLayers(packs, area, transport, &kind)),
              (std::vector<std::string>{"x1.layer", "y1.layer"}));
    kind = kLayerKindWater;
    // The one water layer belongs to the eastern region, so area and filter together leave
    // nothing.
    EXPECT_TRUE(server.FindLayers(packs, area, transport, &kind).empty());

    // A pack switched off contributes nothing to any search.
    packs[1]->SetFlags(kMapPackFlagHidden, 0);
    EXPECT_EQ(LayerIdentifiers(server.FindLayers(packs, area)), std::vector<std::string>{"x1.layer"});
    EXPECT_EQ(Identifiers(server.FindMapPacks(packs, area)), std::vector<std::string>{"map.road.x"});
    // The area does lie inside this region; the result is empty only because its pack is hidden.
    EXPECT_TRUE(server.FindRegionLayers(packs[1]->GetRegions()[0], area).empty());
    server.Stop();
}

// A rescan loads what was installed since and unloads what vanished.
TEST(CMapServer, UpdateMapsRescans)
{
    MapWorld world;
    const std::string first = world.Pack(world.Documents(), "First", PackKeys("map.road.first"));
    CMapServer server;
    MessageRecorder recorder(&server);
    server.Start("Tarnwick");
    CMapPack* kept = server.FindMapPack("map.road.first");
    ASSERT_NE(kept, nullptr);

    recorder.Clear();
    server.UpdateMaps();
    // A rescan of unchanged folders sends nothing, so packs already loaded are neither announced
    // again nor reported as duplicates.
    EXPECT_TRUE(recorder.entries.empty());

    world.Pack(world.Documents(), "Second", PackKeys("map.road.second"));
    server.UpdateMaps();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackLoaded});
    EXPECT_EQ(Identifiers(server.GetMapPacks()),
              (std::vector<std::string>{"map.road.first", "map.road.second"}));
    // The same object survives the rescan, so pointers to a pack stay good for as long as its
    // bundle remains on disk.
    EXPECT_EQ(server.FindMapPack("map.road.first"), kept);

    recorder.Clear();
    std::filesystem::remove_all(first);
    server.UpdateMaps();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackUnloaded});
    EXPECT_EQ(recorder.entries[0].param, kept);
    EXPECT_EQ(Identifiers(server.GetMapPacks()), std::vector<std::string>{"map.road.second"});

    // A pack installed where a removed one was is read as it is now.
    world.Pack(world.Documents(), "First", PackKeys("map.topo.replacement"));
    server.UpdateMaps();
    // The new pack comes last although "First" sorts before "Second": path order holds within one
    // scan, and later arrivals follow the packs already loaded.
    EXPECT_EQ(Identifiers(server.GetMapPacks()),
              (std::vector<std::string>{"map.road.second", "map.topo.replacement"}));
    server.Stop();
}

// A pack made by the map-pack builder, one layer packed as a block file and
// one plain: found, queried through the catalogue, and its cached geometry
// purged when a rescan finds its bundle gone.
TEST(CMapServer, ServesPacksMadeByTheBuilder)
{
    MapWorld world;
    const std::string pack = world.Documents() + "/Test.twmap";
    // A region is given as title and identifier, a layer as identifier, kind, category and source,
    // with "packed" as an optional fifth part. The rest of the test needs this bundle, so a failed
    // run ends it here.
    ASSERT_TRUE(RunProgram({TW_MAKEMAPPACK, "pack", pack, "--identifier", "map.road.test.city", "--name",
                            "Test City", "--copyright", "Test copyright", "--info-url",
                            "https://example.invalid/city", "--region", "City,city.region", "--layer",
                            "city.tnet.1,Transport,Roads," + MapSource("roads.geojson") + ",packed",
                            "--credit", "Roads credit", "--layer",
                            "city.geoc.1,Geocoding,Addresses," + MapSource("addresses.geojson")})
                    .Succeeded());

    CMapServer server;
    MessageRecorder recorder(&server);
    server.Start("Tarnwick");
    const std::vector<CMapPack*> packs = server.GetMapPacks();
    ASSERT_EQ(Identifiers(packs), std::vector<std::string>{"map.road.test.city"});
    ASSERT_EQ(RegionIdentifiers(packs[0]), std::vector<std::string>{"city.region"});
    ASSERT_EQ(packs[0]->GetCredits().size(), 1u);
    EXPECT_EQ(Text(packs[0]->GetCredits()[0].GetText()), "Roads credit");
    const CCoordinateRect bounds = packs[0]->GetBounds();
    EXPECT_FALSE(bounds.IsEmpty());

    LayerKind kind = kLayerKindTransport;
    const std::vector<CMapLayer*> layers = server.FindLayers(
        packs, bounds,
        [](CMapLayer* layer, void* context) { return layer->GetKind() == *static_cast<LayerKind*>(context); },
        &kind);
    ASSERT_EQ(LayerIdentifiers(layers), std::vector<std::string>{"city.tnet.1"});
    std::vector<TransportResult> roads;
    std::vector<int32_t> classes;
    for (int32_t index = 0; index < 16; ++index)
        classes.push_back(index);
    // The callback fills a local variable that is examined on the next line, so the rows must be
    // delivered before FindTransport returns.
    layers[0]->FindTransport(bounds, classes,
                             [&](const std::vector<TransportResult>& rows) { roads = rows; });
    ASSERT_FALSE(roads.empty());
    EXPECT_EQ(roads[0].layer, layers[0]);
    const FeatureRecord* record = layers[0]->AcquireFeature(roads[0].id);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->points.empty());
    // Each acquired record has to be released, and not used afterwards. Releasing it does not
    // empty the cache: the size checked next is still above zero, which gives the later check for
    // zero its meaning.
    layers[0]->ReleaseFeature(record);
    EXPECT_GT(server.GetGeometryCache()->GetSize(), 0);

    recorder.Clear();
    std::filesystem::remove_all(pack);
    server.UpdateMaps();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackUnloaded});
    EXPECT_TRUE(server.GetMapPacks().empty());
    // Checked before Stop, so it is the unloading of the pack that emptied the cache and not the
    // shutdown.
    EXPECT_EQ(server.GetGeometryCache()->GetSize(), 0);
    server.Stop();
}

// Workers search while the main thread switches a pack off and on: the flag
// word is read without a lock.
TEST(CMapServer, FindersOnWorkersWhileFlagsChange)
{
    MapWorld world;
    world.Pack(world.Documents(), "X", PackKeys("map.road.x"), {Region("x1")});
    CMapServer server;
    server.Start("Tarnwick");
    const std::vector<CMapPack*> packs = server.GetMapPacks();
    ASSERT_EQ(packs.size(), 1u);
    const CCoordinateRect area = Rect(51.58, -0.18, 51.52, -0.12);

    std::atomic<bool> done{false};
    // The total depends on timing, so nothing is expected of it.
    std::atomic<int> found{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back(
            [&]
            {
                // The workers share the server, the pack list and the area by reference, so they
                // must be joined before any of these goes away.
                while (!done.load())
                    found += int(server.FindLayers(packs, area).size());
            });
    // Even steps hide the pack and odd steps show it again. The last step is 1999, an odd one, so
    // the pack ends up drawable as expected below.
    for (int i = 0; i < 2000; ++i)
        packs[0]->SetFlags(i % 2 == 0 ? kMapPackFlagHidden : 0, i % 2 == 0 ? 0 : kMapPackFlagHidden);
    // Must come before the joins, or the workers would never leave their loops and join would wait
    // for ever.
    done = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_TRUE(packs[0]->IsDrawable());
    EXPECT_EQ(server.FindLayers(packs, area).size(), 1u);
    // Stop unloads the pack that the workers were searching, so it may run only after they have
    // all been joined.
    server.Stop();
}
