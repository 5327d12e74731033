// The pre-render mode over real packs made by the MakeMapPack tool, rendered
// through the renderer pipeline into a real file that the sqlite3 program
// reads back, with tiles decoded by GDAL's PNG driver and run through the
// real optipng when it is installed.
#include "../LibTW/Renderer/PackRenderingEnvironment.h"
#include "AppTestSupport.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CPushButton.h"
#include "CSheetProgress.h"
// The tile cache's headers name a member "slots", which Qt defines away.
#pragma push_macro("slots")
#undef slots
#include "CTileCache.h"
#pragma pop_macro("slots")
#include "CTileCacheCreator.h"
#include "CTileServer.h"
#include "CWindow.h"
#include "MapPackSupport.h"
#include "NPreferences.h"
#include "ReferenceProgram.h"

#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A second cached pack over the fixture city: its landmass and water.
class WorldPack
{
public:
    // Runs the pack tool and then reads its output back. Because of the &&, the read is tried only
    // after the tool succeeded, so mBuilt means both steps worked. The result is kept in a flag
    // because gtest's ASSERT macros cannot be used in a constructor; SetUp asserts IsBuilt()
    // instead.
    WorldPack()
    {
        const std::string path = mFolder / "World.twmap";
        mBuilt = RunProgram({TW_MAKEMAPPACK, "pack", path, "--identifier", "map.world.test", "--name",
                             "Test World", "--copyright", "Test copyright", "--info-url",
                             "https://example.invalid/world", "--region", "World,world.region", "--layer",
                             "world.landmass.1,Landmass,Landmass," + MapSource("landmass.geojson"), "--layer",
                             "world.water.1,Water,Water," + MapSource("water.geojson")})
                     .Succeeded() &&
                 mPack.Read(NFile(path.c_str())) == kNoErr;
    }
    bool IsBuilt() const { return mBuilt; }
    CMapPack* Get() { return &mPack; }

private:
    // Declared before mPack on purpose: members are destroyed in reverse order, so the folder
    // holding the pack file outlives the pack that was read from it.
    TempFolder mFolder;
    CMapPack mPack;
    bool mBuilt = false;
};

// Gives the text the sqlite3 shell prints: columns joined by "|" and each row ended by a newline,
// which is why the expected strings below end in "\n". A failed run comes back as text too, so a
// comparison with the expected rows fails and shows the error message.
std::string Query(const std::string& file, const std::string& sql)
{
    const ProgramRun run = RunProgram({"sqlite3", "-readonly", file, sql});
    return run.Succeeded() ? run.output : "sqlite3 failed: " + run.error;
}

class TileCacheCreatorTest : public PackRenderingEnvironment
{
protected:
    // A failed ASSERT here keeps gtest from running the test body, so the tests can rely on both
    // packs being readable. mRoad is this fixture's own object read from the shared pack file, so
    // flags set on it do not reach other tests.
    void SetUp() override
    {
        PackRenderingEnvironment::SetUp();
        GetTestApplication();
        ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
        ASSERT_EQ(mRoad.Read(NFile(MapPackFixture::Get().PackPath().c_str())), kNoErr);
        ASSERT_TRUE(mWorld.IsBuilt());
        // A window of the widget library, which places its sheets as the
        // library window does.
        mWindow = std::make_unique<CWindow>();
        mCreator.SetWindow(mWindow.get());
        mCreator.SetMapPacks({&mRoad, mWorld.Get()});
        mCreator.SetTarget(NFile(Target().c_str()));
        // The tests wait for the half-way point and compare the last report with the total, so
        // reports must not be held back by an interval.
        mCreator.SetProgressInterval(0.0);
    }

    // The "Out" folder does not exist yet when SetUp passes this path on. Each test that runs the
    // creator makes it first.
    std::string Target() const { return folder / "Out/Tiles.sq3"; }

    // What the run must leave as it found it.
    void ExpectRestored(double purge)
    {
        // The purge value must be read by the caller before CreateTileCache, or this would compare
        // the changed interval with itself.
        EXPECT_FALSE(GetTileServer()->IsDiskCacheSuspended());
        EXPECT_DOUBLE_EQ(GetTileServer()->GetCache()->GetMemoryInterval(), purge);
        // The run has to keep the disk cache out of use without leaving a preference behind that
        // would outlast it.
        EXPECT_FALSE(NPreferences::Get()->HasValue(kPrefTileServerDiskCacheCanRead, false));
        EXPECT_FALSE(NPreferences::Get()->HasValue(kPrefTileServerDiskCacheCanWrite, false));
        // Holds only if the test hid the road pack before the run, as both callers do. The creator
        // must render a hidden pack and still hand it back hidden.
        EXPECT_TRUE(mRoad.HasFlags(kMapPackFlagHidden));
        EXPECT_EQ(mCreator.GetSheet(), nullptr);
    }

    // The creator is given plain pointers to the packs and the window, so these are declared
    // before it: it is destroyed first, while they still exist.
    CMapPack mRoad;
    WorldPack mWorld;
    std::unique_ptr<CWindow> mWindow;
    CTileCacheCreator mCreator;
};

TEST_F(TileCacheCreatorTest, RendersZoomsZeroToEightOfTheCachedPacksIntoTheFile)
{
    std::filesystem::create_directories(folder / "Out");
    const std::string optimiser = Text(CTileCacheCreator::FindOptimiser());
    // Switched off by the user: rendered all the same, and left off.
    mRoad.SetFlags(kMapPackFlagHidden, 0);
    const double purge = GetTileServer()->GetCache()->GetMemoryInterval();

    std::vector<int64_t> sizes;
    // The plain pass comes first so that sizes[0] is the unoptimised total and sizes[1] the
    // optimised one. Both passes write to the same target with the same creator.
    for (bool optimise : {false, true})
    {
        SCOPED_TRACE(optimise ? "with the optimiser" : "without the optimiser");
        if (optimise && optimiser.empty())
        {
            // A non-fatal failure: the test is reported as failed, but the plain pass has already
            // been checked. Leaving the loop keeps sizes at one entry, so the comparison at the
            // end is skipped.
            ADD_FAILURE() << "optipng is not installed";
            break;
        }
        mCreator.SetOptimiser(optimise ? NString(optimiser.c_str()) : NString());
        int64_t lastDone = 0, lastTotal = 0;
        // Starts true and is and-ed with the state at each report, so a single report with the
        // disk cache in use turns it false for good.
        bool suspended = true;
        mCreator.SetProgressFunction(
            [&](CMapPack*, int64_t done, int64_t total)
            {
                lastDone = done;
                lastTotal = total;
                suspended = suspended && GetTileServer()->IsDiskCacheSuspended() &&
                            !GetTileServer()->CanReadDiskCache() && !GetTileServer()->CanWriteDiskCache();
            });
        ASSERT_EQ(mCreator.CreateTileCache(), kNoErr);
        EXPECT_TRUE(suspended);
        EXPECT_EQ(lastDone, lastTotal);
        // Totals are counted per pack, and the last report comes from the world pack, the second
        // in the list. This also catches a run that reported nothing: lastDone and lastTotal would
        // then both still be 0 and pass the check before.
        EXPECT_EQ(lastTotal, CTileCacheCreator::CountTiles(mWorld.Get()->GetBounds()));
        ExpectRestored(purge);

        // Every row is a tile of zooms 0 to 8 of one of the packs' tilesets.
        const std::string rows = std::to_string(mCreator.GetStoredTiles());
        // The creator is reused for the second pass, so its count has to be that of one run, not
        // the sum of both, to match the rows in the file.
        EXPECT_GT(mCreator.GetStoredTiles(), 18);
        EXPECT_EQ(Query(Target(), "SELECT count(*), min(Z), max(Z) FROM cache;"), rows + "|0|8\n");
        EXPECT_EQ(Query(Target(), "SELECT CACHE_FORMAT FROM cache_config;"), "9\n");
        // Each number is followed by a comma, so the query closes the list with a 0: tilesets 5
        // and 6 would give "NOT IN (5,6,0)".
        std::string tilesets;
        for (CMapPack* pack : {&mRoad, mWorld.Get()})
            for (CMapRegion* region : pack->GetRegions())
                for (int32_t kind : {kTileRendererVector, kTileRendererRaster})
                    tilesets += std::to_string(int32_t(CTileStack::MakeTileset(kind, region))) + ",";
        EXPECT_EQ(Query(Target(), "SELECT count(*) FROM cache WHERE TILESET NOT IN (" + tilesets + "0);"),
                  "0\n");
        EXPECT_EQ(Query(Target(), "SELECT count(*) FROM cache WHERE (ATTRIBUTES & 2048) != 0;"), "0\n");
        EXPECT_EQ(
            Query(Target(), "SELECT count(*) FROM cache WHERE (ATTRIBUTES & 1) != 0 AND length(TILE) != 4;"),
            "0\n");
        EXPECT_EQ(mCreator.GetOptimisedTiles() > 0, optimise);
        // Rows without attribute bit 1 hold images, while those with it were just checked to be
        // four bytes long. Only the images are summed, since the optimiser has nothing to gain on
        // the others.
        sizes.push_back(
            std::stoll(Query(Target(), "SELECT total(length(TILE)) FROM cache WHERE (ATTRIBUTES & 1) = 0;")));

        // A drawn tile is a PNG that another decoder reads.
        const std::string png = folder / (optimise ? "optimised.png" : "plain.png");
        // writefile() is a function of the sqlite3 shell that returns the number of bytes written,
        // so "1" means a non-empty file was saved. With no drawn tile there would be no output at
        // all, and the check would fail.
        ASSERT_EQ(Query(Target(),
                        "SELECT writefile('" + png +
                            "', TILE) > 0 FROM cache WHERE (ATTRIBUTES & 1) = 0 ORDER BY Z DESC LIMIT 1;"),
                  "1\n");
        // The -mm option makes GDAL compute the smallest and largest pixel values, so the image
        // data has to decode, not just the header.
        const ProgramRun info = RunProgram({"gdalinfo", "-mm", png});
        ASSERT_TRUE(info.Succeeded()) << info.error;
        EXPECT_NE(info.output.find("Driver: PNG/"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Size is 256, 256"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Computed Min/Max"), std::string::npos) << info.output;
    }
    // The optimiser made the drawn tiles smaller.
    if (sizes.size() == 2)
    {
        EXPECT_LT(sizes[1], sizes[0]);
    }
}

TEST_F(TileCacheCreatorTest, CancelHalfWayThroughTheSecondPackLeavesNoFile)
{
    std::filesystem::create_directories(folder / "Out");
    // An older cache under the name goes in any case.
    ASSERT_TRUE(RunProgram({"sqlite3", Target(),
                            "CREATE TABLE cache_config (CACHE_FORMAT INTEGER);"
                            "INSERT INTO cache_config VALUES (9);"})
                    .Succeeded());
    // ExpectRestored checks for this flag at the end.
    mRoad.SetFlags(kMapPackFlagHidden, 0);
    const double purge = GetTileServer()->GetCache()->GetMemoryInterval();
    mCreator.SetOptimiser(NString());
    bool clicked = false;
    mCreator.SetProgressFunction(
        [&](CMapPack* pack, int64_t done, int64_t total)
        {
            // Ignores the road pack, then waits for half of the world pack: with a total of 33, 16
            // done gives 32 and returns, 17 gives 34 and goes on. The clicked flag lets a later
            // report pass without a second click.
            if (pack != mWorld.Get() || done * 2 < total || clicked)
                return;
            // A fatal failure inside the lambda leaves just the lambda, not the test. The run
            // would then go on, and the check of clicked after it would fail.
            ASSERT_NE(mCreator.GetSheet(), nullptr);
            EXPECT_TRUE(mCreator.GetSheet()->isVisible());
            // Set before the click, because click() calls its handlers directly and a report
            // raised from within them must not click again.
            clicked = true;
            mCreator.GetSheet()->GetCancelButton()->click();
        });
    EXPECT_EQ(mCreator.CreateTileCache(), kNErrCancelled);
    EXPECT_TRUE(clicked);
    // Shows that tiles had been stored before the cancel, so the missing file below means it was
    // removed, not that nothing was written.
    EXPECT_GT(mCreator.GetStoredTiles(), 0);
    // The database itself and the side files SQLite may keep next to it. A leftover one could be
    // taken as belonging to a later database of the same name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(Target() + suffix)) << suffix;
    ExpectRestored(purge);
}

TEST_F(TileCacheCreatorTest, ANonCacheFileIsNeverReplaced)
{
    std::filesystem::create_directories(folder / "Out");
    folder.Write("Out/Tiles.sq3", "a letter, not a cache");
    EXPECT_EQ(mCreator.CreateTileCache(), kNErrParam);
    // Refusing is not enough: the user's file must still have its content, so the check for a
    // cache has to come before anything is deleted or opened for writing.
    EXPECT_EQ(folder.Read("Out/Tiles.sq3"), "a letter, not a cache");
    EXPECT_FALSE(GetTileServer()->IsDiskCacheSuspended());
}

// Under an X server: the progress sheet over a real window half-way through
// the second pack, grabbed into the screenshot folder.
TEST_F(TileCacheCreatorTest, ScreenshotOfTheProgressSheet)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    std::filesystem::create_directories(folder / "Out");
    mWindow->resize(720, 480);
    mWindow->setWindowTitle("Tarnwick");
    mWindow->show();
    // Without an exposed window the grab could show an empty screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
    mCreator.SetOptimiser(NString());
    QImage shot;
    mCreator.SetProgressFunction(
        [&](CMapPack* pack, int64_t done, int64_t total)
        {
            // The null image doubles as the "not yet taken" flag, so one shot is taken, at the
            // first report from half-way on.
            if (pack != mWorld.Get() || done * 2 < total || !shot.isNull())
                return;
            // Runs the event loop from inside the report, which gives the sheet time to be drawn
            // before the grab.
            QTest::qWait(300);
            // The whole screen: the sheet is a window of its own.
            shot = mWindow->screen()->grabWindow(0).toImage();
        });
    EXPECT_EQ(mCreator.CreateTileCache(), kNoErr);
    ASSERT_FALSE(shot.isNull());
    if (const char* out = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(out) + "/TileCacheProgress.png");
    mWindow->hide();
}

TEST(TileCacheCreator, CountsEveryLocationOfTheBounds)
{
    struct Case
    {
        CCoordinateRect bounds;
        // Summed over zooms 0 to 8. The whole world is 1 + 4 + 16 + ... + 65536 = 87381, a single
        // tile per zoom is 9, and the crossing case is 1 + 8 * 4 = 33. Bounds reaching to 89
        // degrees must count the same as those ending at 85.
        int64_t count;
    };
    // North-west and south-east corners.
    const Case cases[] = {
        // The whole world: 4^z locations at zoom z (its east and south edges
        // add no column or row past them).
        {CCoordinateRect(CCoordinate(85.0, -180.0), CCoordinate(-85.0, 180.0)), 87381},
        {CCoordinateRect(CCoordinate(89.0, -180.0), CCoordinate(-89.0, 180.0)), 87381},
        // Inside one tile at every zoom from 0 to 8.
        {CCoordinateRect(CCoordinate(51.51, -0.13), CCoordinate(51.50, -0.12)), 9},
        // Across the prime meridian and the equator: 2 x 2 at zooms 1 to 8.
        {CCoordinateRect(CCoordinate(0.01, -0.01), CCoordinate(-0.01, 0.01)), 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTileCacheCreator::CountTiles(c.bounds), c.count);
}

TEST(TileCacheCreator, CachesOnlyRoadAndWorldPacks)
{
    UseOwnPreferences();
    TempFolder folder;
    struct Case
    {
        const char* identifier;
        bool sample;
        // The identifier is matched by its beginning, with no dot needed after it: "map.roadside"
        // counts, "xmap.road" does not. The sample flag overrides a match, as "map.road.sample"
        // shows.
        bool cached;
    };
    const Case cases[] = {
        {"map.road.europe.uk", false, true},
        {"map.world.overview", false, true},
        {"map.road.sample", true, false},
        {"map.internal.underlay.world", false, false},
        {"map.internal.overlay.world", false, false},
        {"map.topo.alps", false, false},
        {"map.roadside", false, true},
        {"xmap.road", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        const std::string bundle = std::string(c.identifier) + ".twmap";
        // A bundle with nothing but its property list is enough for Read to succeed, so no map
        // data has to be built for these cases.
        folder.Write(bundle + "/Contents/Info.plist",
                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                 "<key>TWMapFormat</key><string>2.0</string>"
                                 "<key>TWMapName</key><string>N</string>"
                                 "<key>TWMapCopyright</key><string>C</string>"
                                 "<key>TWMapIdentifier</key><string>") +
                         c.identifier +
                         "</string><key>TWMapInfoURL</key><string>https://example.invalid/</string>"
                         "</dict></plist>");
        CMapPack pack;
        ASSERT_EQ(pack.Read(folder.File(bundle)), kNoErr);
        // Set after Read, since the property list written above says nothing about samples.
        if (c.sample)
            pack.SetFlags(kMapPackFlagSample, 0);
        EXPECT_EQ(CTileCacheCreator::IsCachedPack(&pack), c.cached);
    }
}

TEST(TileCacheCreator, ReadsItsSwitchesFromTheCommandLine)
{
    UseOwnPreferences();
    TempFolder folder;
    folder.Write("letter.txt", "not a cache");
    // A real database with a cache_config table, which may be named as a target although it
    // exists, unlike letter.txt.
    ASSERT_TRUE(RunProgram({"sqlite3", folder / "old.sq3",
                            "CREATE TABLE cache_config (CACHE_FORMAT INTEGER);"
                            "INSERT INTO cache_config VALUES (9);"})
                    .Succeeded());
    struct Case
    {
        QStringList arguments;
        bool requested;
        std::string target; // relative to the folder; empty: the default
        bool optimise;
        const char* error; // a part of the message; empty: none
        QStringList left;
    };
    // The paths lie in a real folder because the parser's answers depend on what is on disk: a
    // folder, a missing parent, a foreign file or an old cache.
    const QString dir = QString::fromStdString(folder.Path());
    const Case cases[] = {
        {{"a.gpx"}, false, "", true, "", {"a.gpx"}},
        {{"--create-tile-cache"}, true, "", true, "", {}},
        {{"--create-tile-cache=" + dir + "/new.sq3", "--no-png-optimiser"}, true, "new.sq3", false, "", {}},
        {{"--create-tile-cache=" + dir + "/old.sq3"}, true, "old.sq3", true, "", {}},
        {{"--create-tile-cache="}, true, "", true, "needs a file name", {}},
        {{"--create-tile-cache=" + dir}, true, "", true, "is a folder", {}},
        {{"--create-tile-cache=" + dir + "/missing/x.sq3"}, true, "", true, "does not exist", {}},
        {{"--create-tile-cache=" + dir + "/letter.txt"}, true, "", true, "is not a tile cache", {}},
        {{"--create-tile-cache", "--create-tile-cache"}, true, "", true, "more than once", {}},
        {{"--create-tile-cache", "a.gpx"}, true, "", true, "no other arguments, but “a.gpx”", {}},
        {{"--no-png-optimiser"}, true, "", true, "only with --create-tile-cache", {"--no-png-optimiser"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // ParseArguments takes its own switches out of the list it is given, so it works on a copy
        // and the case stays intact.
        QStringList arguments = c.arguments;
        const CTileCacheOptions options = CTileCacheCreator::ParseArguments(arguments);
        EXPECT_EQ(options.requested, c.requested);
        EXPECT_EQ(options.optimise, c.optimise);
        // An empty expected text is found in any message, so this line alone would let an
        // unexpected error through; the next one requires that there is none.
        EXPECT_NE(Text(options.error).find(c.error), std::string::npos) << Text(options.error);
        EXPECT_EQ(options.error.IsEmpty(), std::string(c.error).empty());
        // An unset target is compared as an empty string. The cases with an error expect it too,
        // so a rejected path must not be left in the options.
        EXPECT_EQ(options.target.IsValid() ? Text(options.target.GetPath()) : std::string(),
                  c.target.empty() ? std::string() : folder / c.target);
        // What remains in the list is compared only after a successful parse.
        if (c.error[0] == '\0')
        {
            EXPECT_EQ(arguments, c.left);
        }
    }
}
} // namespace
