/*
 * Exercises what map layers share whatever their category: reading the description, opening the
 * database file on first need, and handing out feature records from one shared cache. Layers are
 * built straight from a Description dictionary or looked up in a MapTestRegion. LogLines captures
 * the data log and CountingLayer counts geometry loads, so the tests can tell a cached answer from
 * a repeated one. Each acquired record is paired with a release, and the cache tests depend on
 * that balance.
 */
#include "CMapLayer.h"

#include "CCache.h"
#include "CMapLayer_2_0.h"
#include "CProjection.h"
#include "CommaLocale.h"
#include "MapPackSupport.h"
#include "NThread.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>

namespace
{
// Collects what the layers write to the data log.
class LogLines
{
public:
    // The observer captures this object's address, so a LogLines must stay where it was built.
    // There is a single observer setting, which the destructor clears, so two of these should not
    // overlap in time.
    LogLines()
    {
        CMapLayer::SetLogObserver(
            [this](const NString& line)
            {
                // The lock lets lines arrive from one thread while another counts them.
                std::lock_guard<std::mutex> lock(mMutex);
                mLines.push_back(line.GetUTF8());
            });
    }
    ~LogLines() { CMapLayer::SetLogObserver(nullptr); }
    // Counts lines, not occurrences: a line that holds the part twice adds one.
    int Count(const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int count = 0;
        for (const std::string& line : mLines)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// The smallest description the tests use: no bounds and no credits, so a test that needs those
// keys sets them itself.
NDictionary Description(const char* category, const char* folder, const char* file)
{
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("test.layer"));
    description.SetValue(kMapLayerCategoryKey, NString(category));
    description.SetValue(kMapLayerFolderKey, NString(folder));
    description.SetValue(kMapLayerFileKey, NString(file));
    return description;
}

NBundle RegionBundle() { return NBundle(NFile(MapPackFixture::Get().RegionPath().c_str())); }

// Counts the geometry loads of a roads layer.
class CountingLayer : public CMapLayer_2_0
{
public:
    CountingLayer() : CMapLayer_2_0(nullptr, RegionBundle(), Description("Transport", "Layers", "Roads")) {}
    // Counts the call before passing it on, so an attempt that yields no geometry is counted too.
    bool LoadFeatureGeometry(int64_t featureID, const NData* geometry, FeatureRecord& record) override
    {
        mLoads++;
        return CMapLayer_2_0::LoadFeatureGeometry(featureID, geometry, record);
    }
    // Atomic because two threads may ask the same layer for a feature at once.
    std::atomic<int> mLoads{0};
};
} // namespace

TEST(CMapLayerTest, KindsFromCategoryNames)
{
    // Case is ignored but the whole name must match: "LANDMASS" gives 1, while "Land mass" with
    // its space gives 0. "Roads" is a file name here and no category, so it also gives 0.
    const std::pair<const char*, LayerKind> cases[] = {
        {"Landmass", 1},
        {"landmass", 1},
        {"LANDMASS", 1},
        {"Land mass", 0},
        {"", 0},
        {"Shoreline", 2},
        {"Water", 3},
        {"Land", 4},
        {"PointOfInterest", 5},
        {"Borders", 6},
        {"Transport", 7},
        {"Places", 8},
        {"Geocoding", 9},
        {"Maneuvers", 10},
        {"Raster", 11},
        {"Elevation", 12},
        {"BingAerial", 13},
        {"CloudMade", 14},
        {"OpenCycleMap", 15},
        {"OpenPisteMap", 16},
        {"OpenStreetMap", 17},
        {"Roads", 0},
    };
    for (const auto& [name, kind] : cases)
    {
        // The file stays Roads for every category, which shows that the kind comes from the
        // category name and not from the file.
        CMapLayer_2_0 layer(nullptr, RegionBundle(), Description(name, "Layers", "Roads"));
        EXPECT_EQ(layer.GetKindFromCategory(NString(name)), kind) << name;
        EXPECT_EQ(layer.GetKind(), kind) << name;
    }
    // The geometry type follows the kind, also when asked before the kind.
    const std::pair<const char*, int32_t> types[] = {{"Water", 3},     {"Land", 3},   {"Borders", 2},
                                                     {"Transport", 2}, {"Places", 1}, {"PointOfInterest", 1},
                                                     {"Raster", 0}};
    for (const auto& [name, type] : types)
    {
        // A fresh layer for each type, on which nothing has asked for the kind yet.
        CMapLayer_2_0 layer(nullptr, RegionBundle(), Description(name, "Layers", "Roads"));
        EXPECT_EQ(layer.GetGeometryType(1), type) << name;
    }
}

TEST(CMapLayerTest, BoundsTextIsParsedInTheCLocale)
{
    // Declared first so that it is in force during every parse below.
    CommaLocale comma;
    struct Case
    {
        const char* text;
        bool parses;
    };
    // One text parses. The others lack the sixth number, use decimal commas, or have no braces,
    // and each must give the default rectangle rather than a partly filled one.
    const Case cases[] = {
        {"{{51.5, -0.2, 0}, {51.4, 0.1, 0}}", true},
        {"{{51.5, -0.2, 0}, {51.4, 0.1}}", false},
        {"{{51,5, -0,2, 0}, {51,4, 0,1, 0}}", false},
        {"", false},
        {"51.5 -0.2 0 51.4 0.1 0", false},
    };
    for (const Case& c : cases)
    {
        CCoordinateRect r = CMapLayer::ParseBoundsText(NString(c.text));
        if (!c.parses)
        {
            EXPECT_EQ(r.Compare(CCoordinateRect()), kNCompareEqualTo) << c.text;
            continue;
        }
        EXPECT_DOUBLE_EQ(r.GetTopLeft().GetLatitude(), 51.5);
        EXPECT_DOUBLE_EQ(r.GetTopLeft().GetLongitude(), -0.2);
        EXPECT_DOUBLE_EQ(r.GetBottomRight().GetLatitude(), 51.4);
        EXPECT_DOUBLE_EQ(r.GetBottomRight().GetLongitude(), 0.1);
    }
}

TEST(CMapLayerTest, CreatesLayersOfFormatTwoOnly)
{
    const NDictionary description = Description("Transport", "Layers", "Roads");
    // The format is compared as text, not as a number: "2.00" and "2.0 " are refused although they
    // equal 2.0 in value.
    EXPECT_NE(CMapLayer::CreateLayer(nullptr, RegionBundle(), NString("2.0"), description), nullptr);
    for (const char* format : {"2.00", "2.1", "1.0", "", "2.0 "})
        EXPECT_EQ(CMapLayer::CreateLayer(nullptr, RegionBundle(), NString(format), description), nullptr)
            << format;
}

TEST(CMapLayerTest, DescriptionFieldsAndCredits)
{
    NDictionary description = Description("Transport", "Layers", "Roads");
    NArray credits;
    for (const char* text : {"Kept credit", ""})
    {
        NDictionary credit;
        credit.SetValue(kMapCreditTextKey, NString(text));
        credits.AppendValue(credit);
    }
    description.SetValue(kMapLayerCreditsKey, credits);
    description.SetValue(kMapLayerBoundsKey, NString("{{51.5, -0.2, 0}, {51.4, 0.1, 0}}"));
    CMapLayer_2_0 layer(nullptr, RegionBundle(), description);
    // Two credits went into the description and one is kept.
    ASSERT_EQ(layer.GetCredits().size(), 1u);
    EXPECT_EQ(layer.GetCredits()[0].GetText(), NString("Kept credit"));
    EXPECT_DOUBLE_EQ(layer.GetBounds().GetTopLeft().GetLatitude(), 51.5);
    EXPECT_FALSE(layer.IsOpened()) << "bounds from the description open nothing";

    // Without bounds in the description the file gives none (and is opened).
    CMapLayer_2_0 unbounded(nullptr, RegionBundle(), Description("Transport", "Layers", "Roads"));
    // The layer asks its file when the description has no bounds, so this call opens it as a side
    // effect, unlike the call on the first layer.
    EXPECT_EQ(unbounded.GetBounds().Compare(CCoordinateRect()), kNCompareEqualTo);
    EXPECT_TRUE(unbounded.IsOpened());
    // Two layers made from the same bundle and file still have different serials.
    EXPECT_NE(layer.GetSerial(), unbounded.GetSerial());
}

TEST(CMapLayerTest, LayersThatCannotOpenFindNothingAndLogOnce)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    TempFolder folder;
    // A folder of its own: a file that is not a database, one cut short, and
    // a name without the extension.
    const std::string layers = MapPackFixture::Get().RegionPath() + "/Contents/Resources/Layers/";
    folder.Write("Contents/Resources/Bad/Text.twdb", "this is not a database at all, only some text");
    std::filesystem::create_directories(folder / "Contents/Resources/Bad");
    std::filesystem::copy_file(layers + "Land.twdb", folder / "Contents/Resources/Bad/Land");
    {
        // The first 1500 bytes keep the 100-byte SQLite header and lose later content, so this
        // file looks like a database at its start, unlike Text.twdb.
        std::ifstream in(layers + "Land.twdb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        folder.Write("Contents/Resources/Bad/Cut.twdb", bytes.substr(0, 1500));
    }
    const NBundle bundle(folder.File());
    const CCoordinateRect all(CCoordinate(52.0, -1.0, 0.0), CCoordinate(51.0, 1.0, 0.0));
    // The first four name files that are missing or unusable inside the bundle. The last three try
    // to leave the folder through "..", an absolute path, or a file name with a path in it.
    const std::pair<const char*, const char*> cases[] = {
        {"Missing", "Land"}, {"Bad", "Text"},  {"Bad", "Cut"},         {"Bad", "Land"},
        {"..", "Land"},      {"/etc", "Land"}, {"Bad", "../Bad/Land"},
    };
    for (const auto& [folderName, file] : cases)
    {
        // A new collector for each case, so the count of one below belongs to this layer alone.
        LogLines log;
        CMapLayer_2_0 layer(nullptr, bundle, Description("Land", folderName, file));
        int calls = 0;
        // The find runs twice on purpose: the first tries to open the file and logs the failure,
        // and the second must neither try again nor log again.
        layer.FindLand(all, {22, 24}, [&](const std::vector<LandResult>&) { calls++; });
        layer.FindLand(all, {22, 24}, [&](const std::vector<LandResult>&) { calls++; });
        // IsOpened is true after a failed attempt as well; it tells that opening was tried, not
        // that it succeeded.
        EXPECT_TRUE(layer.IsOpened()) << folderName << "/" << file;
        EXPECT_EQ(calls, 0) << folderName << "/" << file;
        EXPECT_EQ(log.Count("could not open"), 1) << folderName << "/" << file;
        EXPECT_EQ(layer.AcquireFeature(1), nullptr);
    }
}

TEST(CMapLayerTest, LinksLeavingTheBundleAreRefused)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    TempFolder folder;
    std::filesystem::create_directories(folder / "Contents/Resources");
    const std::string layers = MapPackFixture::Get().RegionPath() + "/Contents/Resources/Layers";
    // The link points to the real Layers folder, whose Land file opens normally, so the place it
    // leads to is the reason for the refusal.
    std::filesystem::create_directory_symlink(layers, folder / "Contents/Resources/Outside");
    // Stands before the layer so that a line logged during construction is collected too.
    LogLines log;
    CMapLayer_2_0 layer(nullptr, NBundle(folder.File()), Description("Land", "Outside", "Land"));
    EXPECT_FALSE(layer.GetFolder().IsValid());
    EXPECT_EQ(log.Count("Refused"), 1);
    int calls = 0;
    layer.FindLand(CCoordinateRect(CCoordinate(52.0, -1.0, 0.0), CCoordinate(51.0, 1.0, 0.0)), {22},
                   [&](const std::vector<LandResult>&) { calls++; });
    EXPECT_EQ(calls, 0);
}

TEST(CMapLayerTest, FeatureGeometryIsLoadedOnceAndShared)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CountingLayer layer;
    // Holds both threads until each has arrived, so that their acquires overlap as closely as
    // possible.
    std::latch start(2);
    std::atomic<int> finished{0};
    const FeatureRecord* records[2] = {nullptr, nullptr};
    std::thread threads[2];
    for (int i = 0; i < 2; i++)
        threads[i] = std::thread(
            [&, i]
            {
                start.arrive_and_wait();
                records[i] = layer.AcquireFeature(3);
                // The count goes up before the notification; in the reverse order the waiter could
                // wake, see the old count and sleep on.
                finished++;
                NThread::NotifyWaiters();
            });
    // The cache arms its purge timer on the main thread, which runs the
    // queued calls while it waits.
    EXPECT_TRUE(NThread::WaitFor([&] { return finished.load() == 2; }, 30.0));
    // Joined only after WaitFor: a join at once would block the main thread, which the threads may
    // need for its queued calls.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(records[0], nullptr);
    // Both threads get the same record, and one load served them.
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(layer.mLoads.load(), 1);
    EXPECT_EQ(records[0]->geometryType, kMapGeometryLine);
    EXPECT_EQ(records[0]->points.size(), 3u);
    // Width and height are added because a line running exactly along one axis has zero extent in
    // the other.
    EXPECT_GT(records[0]->bounds.size.width + records[0]->bounds.size.height, 0.0);

    // The projected record comes from the cached geographic one.
    const CProjection projection(kProjectionMercator, NSize(65536.0f, 65536.0f));
    const ProjectedFeatureRecord* projected = layer.AcquireProjectedFeature(3, projection);
    ASSERT_NE(projected, nullptr);
    EXPECT_EQ(layer.mLoads.load(), 1);
    EXPECT_EQ(projected->geographic, 0);
    ASSERT_EQ(projected->points.size(), 3u);
    // Points hold longitude in x and latitude in y, while CCoordinate takes latitude first, hence
    // y before x.
    const NPoint expected =
        projection.Project(CCoordinate(records[0]->points[0].y, records[0]->points[0].x, 0.0));
    EXPECT_FLOAT_EQ(projected->points[0].x, expected.x);
    EXPECT_FLOAT_EQ(projected->points[0].y, expected.y);
    EXPECT_EQ(layer.AcquireProjectedFeature(3, projection), projected);
    // Released twice because it was acquired twice; each geographic record likewise goes back once
    // per acquire.
    layer.ReleaseFeature(projected);
    layer.ReleaseFeature(projected);
    layer.ReleaseFeature(records[0]);
    layer.ReleaseFeature(records[1]);
    EXPECT_EQ(layer.GetFeatureBounds(3).size.width, records[0]->bounds.size.width);
}

// A batch of projected features gives what one acquire per feature gives:
// cached ones and loaded ones alike, a feature listed twice twice, a road
// without geometry null; misses load once, and the batch release lets
// every record go.
TEST(CMapLayerTest, BatchAcquireAgreesWithSingleAcquires)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CountingLayer layer;
    const CProjection projection(kProjectionMercator, NSize(65536.0f, 65536.0f));
    // Puts feature 3 in the cache with no user left, so the batch below meets a cached feature as
    // well as unloaded ones.
    layer.ReleaseFeature(layer.AcquireProjectedFeature(3, projection));
    ASSERT_EQ(layer.mLoads.load(), 1);

    std::vector<const ProjectedFeatureRecord*> records;
    layer.AcquireProjectedFeatures({}, projection, records);
    EXPECT_TRUE(records.empty());

    const std::vector<FeatureRequest> requests = {{3}, {1}, {22}, {3}, {2}, {1}};
    layer.AcquireProjectedFeatures(requests, projection, records);
    ASSERT_EQ(records.size(), requests.size());
    EXPECT_EQ(layer.mLoads.load(), 4); // 1, 2 and the empty 22 once each
    for (size_t i = 0; i < requests.size(); i++)
    {
        SCOPED_TRACE(requests[i].id);
        const ProjectedFeatureRecord* single = layer.AcquireProjectedFeature(requests[i].id, projection);
        EXPECT_EQ(records[i], single);
        // For feature 22 this passes null, which ReleaseFeature has to accept.
        layer.ReleaseFeature(single);
    }
    EXPECT_EQ(records[2], nullptr);
    ASSERT_NE(records[0], nullptr);
    EXPECT_EQ(records[0], records[3]);
    EXPECT_EQ(records[1], records[5]);
    // The single acquires were released in the loop, so what remains is the batch's own: two uses
    // for 3 and 1, which were listed twice, and one for 2.
    EXPECT_EQ(records[0]->entry->useCount.load(), 2);
    EXPECT_EQ(records[1]->entry->useCount.load(), 2);
    EXPECT_EQ(records[4]->entry->useCount.load(), 1);
    layer.ReleaseFeatures(records);
    // The list still holds its pointers after the release, and released records stay in the cache,
    // so their use counts can be read here.
    for (const ProjectedFeatureRecord* record : records)
    {
        if (record == nullptr)
            continue;
        EXPECT_EQ(record->entry->useCount.load(), 0);
    }
    EXPECT_EQ(layer.mLoads.load(), 5); // 22 is never cached, so the check above loaded it again
}

TEST(CMapLayerTest, DestroyedLayersLeaveNothingInTheCache)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    CCache* cache = CMapLayer::GetSharedFeatureCache();
    // Another layer's record of the same feature ID is not its own.
    CountingLayer other;
    other.ReleaseFeature(other.AcquireFeature(1));
    // Already includes the record of the other layer, which must survive the inner layer's
    // destruction.
    const NIndex before = cache->GetSize();
    {
        CountingLayer layer;
        for (int64_t id : {1, 2, 3})
            layer.ReleaseFeature(layer.AcquireFeature(id));
        // All three were released, yet they still count: a release ends the use, and the layer's
        // destruction is what removes them.
        EXPECT_EQ(cache->GetSize(), before + 3);
    }
    EXPECT_EQ(cache->GetSize(), before);
    // Acquired a second time with the load count still at one, so the record was not swept out
    // with those of the destroyed layer.
    other.ReleaseFeature(other.AcquireFeature(1));
    EXPECT_EQ(other.mLoads.load(), 1);
    // A new layer (perhaps at the old address) loads its own.
    CountingLayer again;
    again.ReleaseFeature(again.AcquireFeature(1));
    EXPECT_EQ(again.mLoads.load(), 1);
}

TEST(CMapLayerTest, GeometryEdgeCases)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    MapTestRegion region;
    LogLines log;
    // A line without geometry is not cached, and logged.
    CMapLayer* roads = region.Find("city.tnet.1");
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->AcquireFeature(22), nullptr);
    EXPECT_EQ(
        log.Count(
            "Null geometry detected for [SELECT features.GEOM   FROM features  WHERE features.ID = 22;] in [city.tnet.1]"),
        1);
    EXPECT_EQ(roads->GetFeatureBounds(22).size.width, 0.0);
    // An area with empty geometry data is a record without points.
    CMapLayer* land = region.Find("city.land.1");
    // The pointer passed below is not null although the data is empty, so the layer works on the
    // given geometry.
    const NData empty;
    const FeatureRecord* area = land->AcquireFeature(1000, &empty);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometryType, kMapGeometryArea);
    EXPECT_TRUE(area->points.empty());
    land->ReleaseFeature(area);
    // A place without a position is not found (never placed at 0, 0).
    CMapLayer* places = region.Find("city.places.1");
    EXPECT_EQ(places->AcquireFeature(20), nullptr);
    const FeatureRecord* place = places->AcquireFeature(1);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->geometryType, kMapGeometryPoint);
    ASSERT_EQ(place->points.size(), 1u);
    // The y of a place's point is its latitude.
    EXPECT_NEAR(place->points[0].y, 51.49, 0.02);
    places->ReleaseFeature(place);
    // Garbage geometry data decodes to nothing and crashes nothing.
    const NData garbage(5, "\xff\xff\xff\xff\xff");
    EXPECT_EQ(roads->AcquireFeature(5000, &garbage), nullptr);
}
