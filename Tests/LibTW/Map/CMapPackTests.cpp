/*
 * Checks how a map pack bundle on disk becomes a CMapPack and what the pack then reports: status,
 * kind, regions, layers, bounds, credits, flags, images and the cache key. Tests that need a
 * bundle write a minimal one with WritePack or copy a fixture into a TempFolder, call Read, and
 * query the getters on the same object. Regions and layers are handed out as raw pointers into the
 * pack, so they are compared by identity and are usable only while the pack still holds them. Some
 * checks depend on order, because a pack remembers image lookups that failed and refusals it has
 * logged.
 */
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "FeatureTestSupport.h"
#include "MapPackTestSupport.h"
#include "NDate.h"

#include <gtest/gtest.h>

using namespace MapPackTest;

namespace
{
// Arguments run north, west, south, east, so the first pair is the north-west corner and the
// second the south-east one. Rect(51.52, -0.14, 51.49, -0.10) spans latitudes 51.49 to 51.52 and
// longitudes -0.14 to -0.10.
CCoordinateRect Rect(double north, double west, double south, double east)
{
    return CCoordinateRect(CCoordinate(north, west, 0.0), CCoordinate(south, east, 0.0));
}

// Keeps the order of the credits, so comparing the result with a literal vector checks count,
// order and text in one step.
std::vector<std::string> Texts(const std::vector<CMapCredit>& credits)
{
    std::vector<std::string> texts;
    for (const CMapCredit& credit : credits)
        texts.push_back(credit.GetText().GetUTF8());
    return texts;
}

// Read from the clock at run time, because the default credits carry the current year and a fixed
// number would stop matching.
std::string Year() { return std::to_string(NDate().GetGregorianDate().year); }
} // namespace

TEST(CMapPack, ReadStatuses)
{
    TempFolder folder;
    const std::string all = PackKeys("map.road.test");
    struct Case
    {
        const char* name;
        std::string keys;
        std::vector<RegionFields> regions;
        NStatus status;
    };
    // The version cases show that 1.9 counts as older, while 2.1 and even 2.0.1 count as unknown,
    // so a higher patch number is enough to refuse a pack. The four cases after them each leave
    // out one required key and keep the format at 2.0, so the failure comes from the missing key
    // and not from the version.
    const std::vector<Case> cases = {
        {"ok", all, {Region("one")}, kNoErr},
        {"older", PackKeys("map.road.test", "1.9"), {}, kNErrVersionOld},
        {"newer", PackKeys("map.road.test", "2.1"), {}, kNErrVersionUnknown},
        {"newer-patch", PackKeys("map.road.test", "2.0.1"), {}, kNErrVersionUnknown},
        {"no-name",
         Key("TWMapFormat", "2.0") + Key("TWMapCopyright", "c") + Key("TWMapIdentifier", "i") +
             Key("TWMapInfoURL", "u"),
         {},
         kNErrNotSupported},
        {"no-copyright",
         Key("TWMapFormat", "2.0") + Key("TWMapName", "n") + Key("TWMapIdentifier", "i") +
             Key("TWMapInfoURL", "u"),
         {},
         kNErrNotSupported},
        {"no-identifier",
         Key("TWMapFormat", "2.0") + Key("TWMapName", "n") + Key("TWMapCopyright", "c") +
             Key("TWMapInfoURL", "u"),
         {},
         kNErrNotSupported},
        {"no-url",
         Key("TWMapFormat", "2.0") + Key("TWMapName", "n") + Key("TWMapCopyright", "c") +
             Key("TWMapIdentifier", "i"),
         {},
         kNErrNotSupported},
        {"unnamed-region", all, {Region("a"), Region("")}, kNErrNotSupported},
    };
    for (const Case& c : cases)
    {
        // The case name becomes the bundle name, so no case sees files written for another.
        const std::string path = WritePack(folder, std::string(c.name) + ".twmap", c.keys, c.regions);
        CMapPack pack;
        EXPECT_EQ(pack.Read(NFile(path.c_str())), c.status) << c.name;
        // A failed pack is left cleared.
        EXPECT_EQ(pack.GetName().IsEmpty(), c.status != kNoErr) << c.name;
        // In the last case region "a" is well formed, yet the expected count is 0: one bad region
        // fails the whole pack, and regions already read are not kept.
        EXPECT_EQ(pack.GetRegions().size(), c.status == kNoErr ? c.regions.size() : 0u) << c.name;
    }

    CMapPack pack;
    EXPECT_EQ(pack.Read(folder.File("absent.twmap")), kNErrNotFound);
    // A path that exists but is a plain file gives the same status as a path that doesn't exist.
    folder.Write("file.twmap", "not a folder");
    EXPECT_EQ(pack.Read(folder.File("file.twmap")), kNErrNotFound);
}

TEST(CMapPack, KindFromIdentifier)
{
    struct Case
    {
        const char* identifier;
        int32_t kind;
    };
    // Matching ignores case and needs the full word between dots: "MAP.ROAD.TEST" is a road pack,
    // "map.roads.x" is unknown. Road wins over topo in "map.topo.road.both" although topo comes
    // first, so the order of the checks matters, not the order of the words.
    for (const Case& c :
         {Case{"map.road.test.city", kMapPackKindRoad}, Case{"MAP.ROAD.TEST", kMapPackKindRoad},
          Case{"map.world.countries", kMapPackKindRoad}, Case{"map.topo.osgb.uk", kMapPackKindTopo},
          Case{"map.aerial.bing.world", kMapPackKindAerial},
          Case{"map.elevation.osgb.uk", kMapPackKindElevation},
          Case{"map.internal.base", kMapPackKindInternal}, Case{"map.topo.road.both", kMapPackKindRoad},
          Case{"map.roads.x", kMapPackKindUnknown}, Case{"", kMapPackKindUnknown}})
        EXPECT_EQ(CMapPack::KindFromIdentifier(c.identifier), c.kind) << c.identifier;
}

// Regions in sorted order, group keys over layer keys, bounds and credits.
TEST(CMapPack, RegionsLayersAndCredits)
{
    TempFolder folder;
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(CopyFixture(folder, "City.twmap").c_str())), kNoErr);
    EXPECT_EQ(Text(pack.GetName()), "Test City");
    EXPECT_EQ(Text(pack.GetVersion()), "1.2");
    EXPECT_EQ(Text(pack.GetCopyright()), "© Tarnwick");
    EXPECT_EQ(Text(pack.GetInfoURL()), "https://example.invalid/city");
    EXPECT_EQ(pack.GetKind(), kMapPackKindRoad);

    const std::vector<CMapRegion*> regions = pack.GetRegions();
    // Fatal on a mismatch, since the lines below index the vector directly.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(Text(regions[0]->GetIdentifier()), "city.center");
    EXPECT_EQ(Text(regions[1]->GetIdentifier()), "city.north");
    EXPECT_EQ(regions[0]->GetPack(), &pack);
    EXPECT_EQ(regions[0]->GetReplaces(), std::vector<NString>{"town.center"});
    EXPECT_TRUE(regions[0]->GetReplacedBy().empty());
    EXPECT_EQ(regions[1]->GetReplacedBy(), (std::vector<NString>{"city.greater_north", "city.far_north"}));

    // The group's category and folder win over the layer's own.
    const std::vector<CMapLayer*> layers = regions[0]->GetLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Text(layers[0]->GetIdentifier()), "city.tnet.1");
    for (CMapLayer* layer : layers)
    {
        EXPECT_EQ(layer->GetKind(), kLayerKindTransport);
        EXPECT_EQ(Text(layer->GetFolder().GetName()), "Layers");
        EXPECT_EQ(layer->GetRegion(), regions[0]);
    }
    // The lookup goes by identifier and must return the very object the region lists, not an equal
    // copy.
    EXPECT_EQ(layers[0]->FindSiblingLayer("city.geoc.1"), layers[1]);

    // The pack's bounds cover more than this region's: north grows from 51.52 to 51.60 and west
    // from -0.14 to -0.20, while south and east stay at 51.49 and -0.10.
    EXPECT_EQ(regions[0]->GetBounds().Compare(Rect(51.52, -0.14, 51.49, -0.10)), kNCompareEqualTo);
    EXPECT_EQ(pack.GetBounds().Compare(Rect(51.60, -0.20, 51.49, -0.10)), kNCompareEqualTo);

    // Layer credits in layer order; the empty one is dropped by the layer.
    EXPECT_EQ(Texts(pack.GetCredits()),
              (std::vector<std::string>{"Roads by the council", "Addresses by the post"}));
    // A region without credits reports an empty list; the default credit is made up for the pack
    // only.
    EXPECT_TRUE(regions[1]->GetCredits().empty());

    // Removing a region deletes it and leaves the rest.
    pack.RemoveRegion(regions[0]);
    ASSERT_EQ(pack.GetRegions().size(), 1u);
    // The local vector is a copy taken before the removal, so its entry 0 now points at a deleted
    // region and must not be followed. Entry 1 is still valid.
    EXPECT_EQ(pack.GetRegions()[0], regions[1]);
}

// Without layer credits a pack gets one credit over its bounds at every zoom,
// from TWMapCredits or the text its identifier picks, with the year.
TEST(CMapPack, DefaultCredit)
{
    TempFolder folder;
    struct Case
    {
        const char* identifier;
        const char* credits;
        std::string text;
    };
    const std::string year = Year();
    // The kind alone doesn't pick the text: "map.road.multinet.x" and "map.road.test" are both
    // road packs but get different credits, as do the two topo packs. Text from TWMapCredits is
    // used word for word, with no year added.
    const std::vector<Case> cases = {
        {"map.ROAD.test", "", "Map data © " + year + " Tarnwick"},
        {"map.world.countries", "", "Map data © " + year + " TomTom"},
        {"map.road.multinet.x", "", "Map data © " + year + " TomTom"},
        {"map.topo.osgb.europe.uk.afan_valley", "",
         "Contains Ordnance Survey data © Crown copyright " + year},
        {"map.topo.usgs.yosemite", "", "Map data © " + year + " U.S. Geological Survey"},
        {"map.road.test.own", "Our own data", "Our own data"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string path = WritePack(folder, "P" + std::to_string(n++) + ".twmap",
                                           PackKeys(c.identifier) + Key("TWMapCredits", c.credits),
                                           {Region("r1", "{{51.6, -0.2, 0}, {51.5, -0.1, 0}}"),
                                            Region("r2", "{{51.5, -0.1, 0}, {51.4, 0.1, 0}}")});
        CMapPack pack;
        ASSERT_EQ(pack.Read(NFile(path.c_str())), kNoErr) << c.identifier;
        const std::vector<CMapCredit> credits = pack.GetCredits();
        ASSERT_EQ(credits.size(), 1u) << c.identifier;
        EXPECT_EQ(Text(credits[0].GetText()), c.text) << c.identifier;
        const std::vector<CMapCreditArea> areas = credits[0].GetAreas();
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].minZoom, 0);
        EXPECT_EQ(areas[0].maxZoom, 18);
        // The area is the union of both regions: north 51.6 and west -0.2 come from r1, south 51.4
        // and east 0.1 from r2.
        EXPECT_EQ(areas[0].area.Compare(Rect(51.6, -0.2, 51.4, 0.1)), kNCompareEqualTo) << c.identifier;
        // This rectangle lies inside r2 only, and 18 is the highest zoom of the area, so the upper
        // limit counts as included.
        EXPECT_TRUE(credits[0].AppliesTo(Rect(51.45, 0.0, 51.44, 0.05), 18));
    }
}

TEST(CMapPack, FlagsAndMessages)
{
    TempFolder folder;
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(WritePack(folder, "P.twmap", PackKeys("map.road.p")).c_str())), kNoErr);
    // Attached after Read, so the counts below cover only the setters.
    MessageRecorder recorder(&pack);
    EXPECT_TRUE(pack.IsDrawable());

    // The first argument holds the bits to set, the second those to clear. A call that changes
    // nothing still sends the message.
    pack.SetFlags(0, 0);
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapPackModified});
    EXPECT_EQ(recorder.entries[0].param, &pack);

    pack.SetFlags(kMapPackFlagHidden | kMapPackFlagSample, 0);
    EXPECT_FALSE(pack.IsDrawable());
    EXPECT_TRUE(pack.HasFlags(kMapPackFlagHidden | kMapPackFlagSample));
    // Sets 0x4 and clears hidden in one call; the sample bit, named in neither argument, stays.
    pack.SetFlags(0x4, kMapPackFlagHidden);
    EXPECT_TRUE(pack.IsDrawable());
    EXPECT_EQ(pack.GetFlags(), kMapPackFlagSample | 0x4);
    // HasFlags needs all the bits asked for: sample is set but hidden is not, so the answer is
    // false.
    EXPECT_FALSE(pack.HasFlags(kMapPackFlagSample | kMapPackFlagHidden));

    CMapCredit credit;
    credit.SetText("Imagery");
    pack.SetCredits({credit});
    pack.SetImage(CImage(2, 2, 0, kCImageFormatRGBA32));
    // Three calls of SetFlags, one of SetCredits and one of SetImage make five messages.
    EXPECT_EQ(recorder.Count(kMsgMapPackModified), 5u);
    EXPECT_EQ(Texts(pack.GetCredits()), std::vector<std::string>{"Imagery"});
    EXPECT_EQ(pack.GetImage().GetWidth(), 2);
}

// Icon, logo and preview from the bundle, with the kind's defaults.
TEST(CMapPack, ImagesAndTheirFallbacks)
{
    TempFolder folder;
    const std::string city = CopyFixture(folder, "City.twmap");
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(city.c_str())), kNoErr);
    // The fixture's images are 8 wide and 16 by 4, unlike the built-in 64 and 256 by 192, so the
    // size shows which one was returned.
    EXPECT_EQ(pack.GetIcon().GetWidth(), 8);
    EXPECT_EQ(pack.GetImage().GetWidth(), 16);
    EXPECT_EQ(pack.GetImage().GetHeight(), 4);
    // "Preview.png" is missing: the road preview.
    EXPECT_EQ(pack.GetPreview().GetData(), CMapPack::GetDefaultPreview(kMapPackKindRoad).GetData());

    // The cache key: the pack, its first region, the logo's pixels.
    const NCacheKey key = pack.GetImageCacheKey();
    // Splits an address into its low and high 32 bits, the form in which the key stores pointers.
    // An address of 0x0000000100000002 gives first 2 and second 1.
    const auto words = [](const void* p)
    {
        const uint64_t v = reinterpret_cast<uintptr_t>(p);
        return std::pair<int32_t, int32_t>(int32_t(uint32_t(v)), int32_t(uint32_t(v >> 32)));
    };
    // The key was built before this call, so the match below holds only if both use the same pixel
    // buffer: the loaded logo has to be shared between calls, not decoded again.
    const CImage logo = pack.GetImage();
    EXPECT_EQ(key, NCacheKey(words(&pack).first, words(&pack).second, words(pack.GetRegions()[0]).first,
                             words(pack.GetRegions()[0]).second, words(logo.GetData().GetBytes()).first,
                             words(logo.GetData().GetBytes()).second, -1, -1));

    // Defaults: one per kind, the road image for kinds without their own; all
    // decode to their drawn sizes.
    struct Case
    {
        int32_t kind;
        int32_t same;
    };
    for (const Case& c :
         {Case{kMapPackKindUnknown, kMapPackKindRoad}, Case{kMapPackKindInternal, kMapPackKindRoad},
          Case{kMapPackKindTopo, kMapPackKindTopo}, Case{kMapPackKindAerial, kMapPackKindAerial},
          Case{kMapPackKindElevation, kMapPackKindElevation}})
    {
        EXPECT_EQ(CMapPack::GetDefaultIcon(c.kind).GetData(), CMapPack::GetDefaultIcon(c.same).GetData());
        EXPECT_EQ(CMapPack::GetDefaultIcon(c.kind).GetWidth(), 64) << c.kind;
        EXPECT_EQ(CMapPack::GetDefaultPreview(c.kind).GetWidth(), 256) << c.kind;
        EXPECT_EQ(CMapPack::GetDefaultPreview(c.kind).GetHeight(), 192) << c.kind;
    }
    EXPECT_NE(CMapPack::GetDefaultIcon(kMapPackKindTopo).GetData(),
              CMapPack::GetDefaultIcon(kMapPackKindAerial).GetData());

    // A pack without image files: the kind's icon and preview from the first
    // call on; the logo is looked for once only.
    const std::string bare =
        WritePack(folder, "Bare.twmap",
                  PackKeys("map.topo.bare") + Key("TWMapLogo", "Logo.png") + Key("TWMapIcon", "Icon.png"));
    CMapPack topo;
    ASSERT_EQ(topo.Read(NFile(bare.c_str())), kNoErr);
    EXPECT_EQ(topo.GetIcon().GetData(), CMapPack::GetDefaultIcon(kMapPackKindTopo).GetData());
    EXPECT_EQ(topo.GetPreview().GetData(), CMapPack::GetDefaultPreview(kMapPackKindTopo).GetData());
    // The logo has no default, so a missing file gives an invalid image. This call must come
    // before the file is copied in, because it is the failed lookup that the pack remembers.
    EXPECT_FALSE(topo.GetImage().IsValid());
    std::filesystem::create_directories(bare + "/Contents/Resources");
    std::filesystem::copy_file(city + "/Contents/Resources/Logo.png", bare + "/Contents/Resources/Logo.png");
    EXPECT_FALSE(topo.GetImage().IsValid());
}

// Names that lead outside the bundle read as missing, each logged once, and
// nothing outside is opened.
TEST(CMapPack, NamesOutsideTheBundle)
{
    TempFolder folder;
    const std::string city = CopyFixture(folder, "City.twmap");
    const std::string escape = CopyFixture(folder, "Escape.twmap");
    // A link inside the resources that points at an image outside the bundle.
    std::filesystem::create_symlink(city + "/Contents/Resources/Icon.png",
                                    escape + "/Contents/Resources/Linked.png");

    LogLines log;
    CMapPack pack;
    ASSERT_EQ(pack.Read(NFile(escape.c_str())), kNoErr);
    // Counted before any getter runs, so the names are already checked during Read. The four
    // refusals are the four names listed below.
    EXPECT_EQ(log.Count("Refused"), 4u);
    for (const char* name : {"../../../City.twmap/Contents/Resources/Icon.png", "/etc/hostname", "Linked.png",
                             "../../../City.twmap/Contents/Resources/Center.twregion"})
        EXPECT_EQ(log.Count(name), 1u) << name;

    EXPECT_EQ(pack.GetIcon().GetData(), CMapPack::GetDefaultIcon(kMapPackKindTopo).GetData());
    EXPECT_EQ(pack.GetPreview().GetData(), CMapPack::GetDefaultPreview(kMapPackKindTopo).GetData());
    EXPECT_FALSE(pack.GetImage().IsValid());

    // The layer exists but its folder reads as missing: it never opens.
    ASSERT_EQ(pack.GetRegions().size(), 1u);
    const std::vector<CMapLayer*> layers = pack.GetRegions()[0]->GetLayers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_FALSE(layers[0]->GetFolder().IsValid());
    // Stays false if FindTransport returns without running the callback, not even with an empty
    // result.
    bool called = false;
    layers[0]->FindTransport(Rect(52, -1, 51, 1), {0, 1, 2},
                             [&](const std::vector<TransportResult>&) { called = true; });
    EXPECT_FALSE(called);
    // Still four after the getters and the query: using a refused name again doesn't log it again.
    EXPECT_EQ(log.Count("Refused"), 4u);

    // A region bundle that is a link out of the pack is not read.
    const std::string linked = CopyFixture(folder, "City.twmap", "Linked.twmap");
    // The link's target is a region bundle that does exist, so it is left out for where it lies
    // and not because there is nothing to read.
    std::filesystem::create_directory_symlink(escape + "/Contents/Resources/Escape.twregion",
                                              linked + "/Contents/Resources/Outside.twregion");
    CMapPack linkedPack;
    ASSERT_EQ(linkedPack.Read(NFile(linked.c_str())), kNoErr);
    // The pack's own two regions remain and Read succeeds: a refused region is skipped, whereas an
    // unnamed one fails the whole pack.
    EXPECT_EQ(linkedPack.GetRegions().size(), 2u);
    EXPECT_EQ(log.Count("Refused the region"), 1u);
    // The log line carries the target's name, Escape.twregion, and not the link's name,
    // Outside.twregion, so the link is resolved before the message is written.
    EXPECT_EQ(log.Count("Escape.twregion' of"), 1u);
}
