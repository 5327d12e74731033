/*
 * Checks the tile cache from the store in memory, through the SQLite file, to the CTileCache that
 * joins the two. Queued writes and the loading of content run in a pool, so WaitForPool has to
 * come before a test looks at their result. A tile found on disk arrives without its content;
 * GetImage starts the load. Files are prepared and inspected with the sqlite3 tool, apart from the
 * code under test, and the memory tests set a fake clock instead of waiting.
 */
#include "CTileCache.h"
#include "CTileCacheDisk.h"
#include "CTileCacheMemory.h"
#include "LogCapture.h"
#include "NMainLoop.h"
#include "SQLiteToolSupport.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using TileTest::ColourTile;
using TileTest::CompleteTile;
using TileTest::SolidImage;
using TileTest::WaitForPool;

namespace
{
// Seconds as the memory cache sees them. The value is shared by the tests, so each one that uses
// the clock sets it before inserting tiles.
double gClock = 1000.0;
double TestClock() { return gClock; }

// Reads the whole file in binary mode, for before and after comparisons. A file that cannot be
// opened gives an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Takes off only the line ends at the back, so a result of several rows keeps the line breaks
// between them.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string Query(const std::string& path, const std::string& sql) { return Trimmed(RunSQLite(path, sql)); }

// A cache file made by the sqlite3 tool with the given format row.
void MakeFormatFile(const std::string& path, int format)
{
    // The one row in the cache table tells a recreated file, which has none, from one that was
    // left alone.
    RunSQLite(path, "CREATE TABLE cache_config (CACHE_FORMAT INTEGER); INSERT INTO cache_config VALUES(" +
                        std::to_string(format) +
                        "); CREATE TABLE cache (X INTEGER, Y INTEGER, Z INTEGER, TILESET INTEGER, "
                        "ATTRIBUTES INTEGER, TIME INTEGER, SIZE INTEGER, TILE BLOB, LABELS BLOB);"
                        "INSERT INTO cache (X, Y, Z, TILESET, SIZE) VALUES (1, 2, 3, 4, 0);");
}

// The folder comes from the environment base class. The alias below gives the same fixture a
// second name, so that tests of the whole cache are reported under their own suite.
class CTileCacheDiskTest : public TileTest::Environment
{
protected:
    std::string Path(const char* name = "Tiles.sq3") const { return folder / name; }
};
using CTileCacheTest = CTileCacheDiskTest;
} // namespace

TEST(CTileCacheMemory, CostsSharingAndEviction)
{
    CTileCacheMemory memory;
    ASSERT_EQ(memory.Configure(), kNoErr);
    CCache& cache = memory.GetCache();
    EXPECT_EQ(cache.GetName(), NString("CTileCacheMemory"));
    EXPECT_EQ(cache.GetMaxCost(), 104857600);
    EXPECT_EQ(cache.GetPurgeInterval(), 30.0);
    cache.SetClock(TestClock);
    // A purge stops at half the limit: make two tiles more than that.
    cache.SetMaxCost(262144);

    gClock = 1000.0;
    auto* held = new CTile(CTileLocation(1, 1, 5), 9);
    auto* alone = new CTile(CTileLocation(2, 1, 5), 9);
    memory.Insert(CTileCacheKey(*held), held);
    memory.Insert(CTileCacheKey(*alone), alone);
    // The same tile again is not counted twice.
    memory.Insert(CTileCacheKey(*held), held);
    // From here on the cache holds the only reference to this tile, which is what lets the purge
    // take it.
    alone->Release();
    EXPECT_EQ(cache.GetTotalCost(), 2 * 262144);
    // One reference is the test's and one the cache's; the second insert must not have added a
    // third.
    EXPECT_EQ(held->GetRetainCount(), 2);
    EXPECT_EQ(memory.Find(CTileCacheKey(CTileLocation(1, 1, 5), 9)), held);
    EXPECT_EQ(memory.Find(CTileCacheKey(CTileLocation(1, 1, 5), 8)), nullptr);

    // Past the purge interval only the tile held by the cache alone goes.
    gClock = 1031.0;
    // Purge is called directly here, so the test takes the lock around it. The clock stands 31
    // seconds after the inserts, past the interval of 30.
    cache.Lock();
    cache.Purge();
    cache.Unlock();
    EXPECT_EQ(memory.Find(CTileCacheKey(CTileLocation(2, 1, 5), 9)), nullptr);
    EXPECT_EQ(memory.Find(CTileCacheKey(CTileLocation(1, 1, 5), 9)), held);
    // One tile is still more than half the limit, 131072, yet it stays because the test holds it
    // too.
    EXPECT_EQ(cache.GetTotalCost(), 262144);

    memory.RemoveAll();
    EXPECT_EQ(held->GetRetainCount(), 1);
    EXPECT_EQ(cache.GetTotalCost(), 0);
    held->Release();
}

TEST(CTileCacheMemory, FourHundredTilesFillTheLimit)
{
    CTileCacheMemory memory;
    memory.Configure();
    memory.GetCache().SetClock(TestClock);
    gClock = 5000.0;
    for (int32_t i = 0; i < 400; i++)
    {
        auto* tile = new CTile(CTileLocation(i, 0, 10), 1);
        memory.Insert(CTileCacheKey(*tile), tile);
        tile->Release();
    }
    // 400 * 262144 is exactly 104857600. Reaching the limit does not purge; only going past it
    // does.
    EXPECT_EQ(memory.GetCache().GetTotalCost(), 104857600);
    // The next insert purges the tiles unused for longer than the interval,
    // oldest first, down to half the limit.
    gClock = 5040.0;
    auto* tile = new CTile(CTileLocation(0, 1, 10), 1);
    memory.Insert(CTileCacheKey(*tile), tile);
    tile->Release();
    // The purge goes down to 52428800, which is 200 tiles, and the new tile makes 201. The old
    // ones were all inserted at the same time, 5000, and leave in the order of insertion: 0 to 199
    // go, 200 to 399 stay.
    EXPECT_EQ(memory.GetCache().GetTotalCost(), 201 * 262144);
    EXPECT_EQ(memory.Find(CTileCacheKey(CTileLocation(199, 0, 10), 1)), nullptr);
    EXPECT_NE(memory.Find(CTileCacheKey(CTileLocation(200, 0, 10), 1)), nullptr);
}

// The same file whether it is synced as it goes or only when it closes; the
// latter leaves every row in the file itself, no log beside it.
TEST_F(CTileCacheDiskTest, NewFileSchemaAndReopen)
{
    for (const bool syncOnClose : {false, true})
    {
        const std::string path = Path(syncOnClose ? "Synced.sq3" : "Tiles.sq3");
        {
            CTileCacheDisk disk;
            disk.SetSyncOnClose(syncOnClose);
            ASSERT_EQ(disk.Open(NFile(path.c_str()), false), kNoErr);
            EXPECT_TRUE(disk.IsWritable());
            EXPECT_EQ(disk.WriteRow(CTileCacheKey(CTileLocation(1, 2, 3), 4), 1, NData(4), NData()), kNoErr);
            disk.Close();
            EXPECT_EQ(disk.GetCloseStatus(), kNoErr);
        }
        // Looked for before the first query: the sqlite3 tool opens the database too, and when the
        // last connection closes SQLite merges and removes the log, which would hide one left
        // behind by Close.
        EXPECT_FALSE(NFile((path + "-wal").c_str()).Exists()) << syncOnClose;
        EXPECT_FALSE(NFile((path + "-journal").c_str()).Exists()) << syncOnClose;
        EXPECT_EQ(Query(path, "SELECT CACHE_FORMAT FROM cache_config;"), "9");
        EXPECT_EQ(Query(path, "PRAGMA page_size;"), "32768");
        EXPECT_EQ(Query(path, "PRAGMA journal_mode;"), "wal");
        EXPECT_EQ(Query(path, "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name;"),
                  "idx_cache_time\nidx_cache_xyzt");
        EXPECT_EQ(Query(path, "PRAGMA integrity_check;"), "ok");

        CTileCacheDisk disk;
        ASSERT_EQ(disk.Open(NFile(path.c_str()), false), kNoErr);
        // Queried while the reopened cache is still open. SIZE is 4, the bytes of the tile alone,
        // as the labels were empty.
        EXPECT_EQ(Query(path, "SELECT X, Y, Z, TILESET, ATTRIBUTES, SIZE FROM cache;"), "1|2|3|4|1|4");
    }
}

TEST_F(CTileCacheDiskTest, FormatsAndForeignFiles)
{
    struct Case
    {
        const char* name;
        int format; // -1: a text file, not SQLite
        bool readOnly;
        NStatus status;
        bool recreated;
    };
    // The current format is 9. Only an older cache opened for writing is replaced by an empty one;
    // a newer one is refused in either mode. A text file gives the same status as an old cache but
    // is not replaced, so a file that is no cache keeps its content.
    for (const Case& c : {Case{"old writable", 8, false, kNoErr, true},
                          Case{"old read-only", 8, true, kNErrVersionOld, false},
                          Case{"newer writable", 10, false, kNErrVersionUnknown, false},
                          Case{"newer read-only", 10, true, kNErrVersionUnknown, false},
                          Case{"text writable", -1, false, kNErrVersionOld, false},
                          Case{"text read-only", -1, true, kNErrVersionOld, false}})
    {
        const std::string path = Path((std::string(c.name) + ".sq3").c_str());
        if (c.format < 0)
            folder.Write(std::string(c.name) + ".sq3", "these are not the tiles you are looking for\n");
        else
            MakeFormatFile(path, c.format);
        // Taken after the file is made and before Open, so that any byte changed by a refused open
        // shows up below.
        const std::string before = FileBytes(path);
        LogCapture log;
        CTileCacheDisk disk;
        EXPECT_EQ(disk.Open(NFile(path.c_str()), c.readOnly), c.status) << c.name;
        disk.Close();
        if (c.recreated)
        {
            EXPECT_EQ(Query(path, "SELECT CACHE_FORMAT FROM cache_config;"), "9") << c.name;
            EXPECT_EQ(Query(path, "SELECT count() FROM cache;"), "0") << c.name;
        }
        else
        {
            // Compared only after Close, so writes made while closing would count as well.
            EXPECT_EQ(FileBytes(path), before) << c.name;
            EXPECT_FALSE(log.Find("Tile cache").empty()) << c.name;
        }
    }
}

TEST_F(CTileCacheDiskTest, RowsOfColoursImagesAndLabels)
{
    CTileCacheDisk disk;
    ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
    struct Case
    {
        NColor color;
        const char* hex;
    };
    // A colour is stored as 4 bytes with alpha first. Half alpha is 127.5, cut to 127 or 7F, so
    // half transparent red is 7FFF0000.
    const Case cases[] = {Case{NColor(1.0f, 1.0f, 1.0f, 1.0f), "FFFFFFFF"},
                          Case{NColor(0.0f, 0.0f, 0.0f, 0.0f), "00000000"},
                          Case{NColor(1.0f, 0.0f, 0.0f, 0.5f), "7FFF0000"}};
    int32_t x = 0;
    for (const Case& c : cases)
    {
        CTile* tile = ColourTile(CTileLocation(x, 0, 4), 7, c.color);
        ASSERT_EQ(disk.QueueWrite(CTileCacheKey(*tile), tile), kNoErr);
        // Released before the write is waited for, so the queued write cannot lean on the caller's
        // reference.
        tile->Release();
        WaitForPool();
        EXPECT_EQ(Query(Path(), "SELECT hex(TILE) FROM cache WHERE X=" + std::to_string(x) + ";"), c.hex);
        x++;
    }

    // An image tile with a label; written twice, one row remains.
    CTile* tile = CompleteTile(CTileLocation(9, 9, 9), 7, SolidImage(10, 20, 30));
    auto* label = new CTileLabel;
    label->SetFrame(NRectangle(4.0f, 5.0f, 60.0f, 12.0f));
    label->SetPriority(2.5f);
    label->SetImage(SolidImage(0, 0, 0, 255, 16));
    tile->SetLabels({label});
    disk.QueueWrite(CTileCacheKey(*tile), tile);
    disk.QueueWrite(CTileCacheKey(*tile), tile);
    tile->Release();
    WaitForPool();
    // Bytes 2 to 4 of the blob, 50 4E 47, are the letters PNG of the file signature, which shows
    // that the image is stored encoded. SIZE must count tile and labels together, since the trim
    // adds up that column.
    EXPECT_EQ(
        Query(Path(),
              "SELECT count(), ATTRIBUTES, SIZE = length(TILE) + length(LABELS), hex(substr(TILE, 2, 3)) "
              "FROM cache WHERE X=9;"),
        "1|6|1|504E47");

    // Read back through a found tile: the content arrives on the main thread.
    CTile* found = disk.FindTile(CTileCacheKey(CTileLocation(9, 9, 9), 7));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(disk.FindTile(CTileCacheKey(CTileLocation(9, 9, 9), 8)), nullptr);
    // The return value is of no use yet: this call only starts the load, and the image is read
    // again once the tile is complete.
    found->GetImage();
    WaitForPool();
    EXPECT_TRUE(found->IsComplete());
    // The stored attributes come back with kTileNeverStore added, which keeps a tile read from
    // disk from being written there again.
    EXPECT_EQ(found->GetAttributeWord(), 6u | kTileNeverStore);
    const CImage image = found->GetImage();
    ASSERT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetData().GetBytes()[0], 10);
    ASSERT_EQ(found->GetLabels().size(), 1u);
    EXPECT_EQ(found->GetLabels()[0]->GetFrame(), NRectangle(4.0f, 5.0f, 60.0f, 12.0f));
    EXPECT_EQ(found->GetLabels()[0]->GetPriority(), 2.5f);
    found->Release();

    CTile* colour = disk.FindTile(CTileCacheKey(CTileLocation(2, 0, 4), 7));
    ASSERT_NE(colour, nullptr);
    colour->GetImage();
    WaitForPool();
    EXPECT_EQ(colour->GetAttributeWord(), kTilePlainColor | kTileNeverStore);
    // The byte 127 reads back as 127 / 255 = 0.498, hence the tolerance; red was stored as 255 and
    // is exact.
    EXPECT_NEAR(colour->GetBackground().GetAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(colour->GetBackground().GetRed(), 1.0f);
    colour->Release();
}

TEST_F(CTileCacheDiskTest, BadRowsGiveFailedTiles)
{
    CTileCacheDisk disk;
    ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
    disk.Close();
    // Rows written by the sqlite3 tool: a colour of 3 bytes, a colour of 5, an
    // image that is no image, and labels that are no archive.
    RunSQLite(Path(),
              "INSERT INTO cache (X, Y, Z, TILESET, ATTRIBUTES, TILE, LABELS) VALUES "
              "(1, 0, 3, 5, 3, x'FFFFFF', NULL), (2, 0, 3, 5, 3, x'FFFFFFFF00', NULL),"
              "(3, 0, 3, 5, 2, x'89504E470D0A1A0A0000', NULL), (4, 0, 3, 5, 3, x'FF00FF00', x'0102');"
              "INSERT INTO cache (X, Y, Z, TILESET, ATTRIBUTES, TILE) VALUES (5, 0, 3, 5, 3, x'FF0000FF');");
    ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
    const std::string before = Query(Path(), "SELECT count(), sum(length(TILE)) FROM cache;");

    struct Case
    {
        int32_t x;
        const char* problem;
    };
    // Rows 1 to 4 are damaged in the table. Row 5 is sound and is deleted only after it was found,
    // so its load meets a row that no longer exists.
    for (const Case& c : {Case{1, "not 4 bytes"}, Case{2, "not 4 bytes"}, Case{3, "cannot be decoded"},
                          Case{4, "labels cannot be read"}, Case{5, "row is gone"}})
    {
        CTile* tile = disk.FindTile(CTileCacheKey(CTileLocation(c.x, 0, 3), 5));
        // Finding does not look at the content, so even a damaged row gives a tile; the fault
        // shows only when the content is loaded.
        ASSERT_NE(tile, nullptr) << c.x;
        if (c.x == 5)
            RunSQLite(Path(), "DELETE FROM cache WHERE X=5;");
        // A new capture for each row, so the count of 1 below is the messages of this load alone.
        LogCapture log;
        tile->GetImage();
        WaitForPool();
        EXPECT_TRUE(tile->IsComplete()) << c.x;
        // A load that fails must still complete the tile, or whoever waits for it would wait for
        // ever. It then shows the shared failure image and is kept from being stored. In row 4 the
        // colour is good, but unreadable labels fail the whole tile.
        EXPECT_TRUE(tile->HasAttribute(kTileFailed)) << c.x;
        EXPECT_TRUE(tile->HasAttribute(kTileNeverStore)) << c.x;
        EXPECT_EQ(tile->GetImage().GetData().GetBytes(), CTile::GetFailedImage().GetData().GetBytes()) << c.x;
        EXPECT_EQ(log.Find(c.problem).size(), 1u) << c.x;
        tile->Release();
    }
    // The reads changed nothing but the deleted row.
    EXPECT_EQ(Query(Path(), "PRAGMA integrity_check;"), "ok");
    // Five rows less the one deleted by the test: a row that cannot be read is left in the file.
    EXPECT_EQ(Query(Path(), "SELECT count() FROM cache;"), "4");
    EXPECT_NE(before, "");
}

TEST_F(CTileCacheDiskTest, TrimKeepsTheFileUnderItsLimit)
{
    CTileCacheDisk disk;
    ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
    // The trim timer's first run comes at once (the next after 300 s): it is
    // let through and finished before the rows are laid, so no trim in the
    // background races the ones under test (the sqlite3 tool's runs pump the
    // main loop, where the timer fires).
    // (A trim that ends before it is seen ends the first wait by its time-out.)
    NMainLoop::RunUntil([&] { return disk.GetPendingTasks() > 0; }, 2.0);
    // Unlike the wait before it, this one must succeed: a trim still running could delete rows
    // under the checks below.
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return disk.GetPendingTasks() == 0; }, 30.0));
    // 150 rows: 149 of 1 byte and one that makes the sum 104,857,599.
    const auto fill = [this](int64_t last)
    {
        RunSQLite(
            Path(),
            "DELETE FROM cache; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 149) "
            "INSERT INTO cache (X, Y, Z, TILESET, TIME, SIZE) SELECT i, 0, 1, 1, i, 1 FROM n;"
            "INSERT INTO cache (X, Y, Z, TILESET, TIME, SIZE) VALUES (0, 0, 1, 1, 1000, " +
                std::to_string(last) + ");");
    };
    // One byte under the limit, so nothing may go.
    fill(104857599 - 149);
    EXPECT_EQ(disk.Trim(), 0);
    EXPECT_EQ(Query(Path(), "SELECT count() FROM cache;"), "150");
    fill(104857600 - 149);
    // A sum equal to the limit already trims, and a batch is 100 rows, oldest TIME first. Rows 1
    // to 100 go; 101 to 149 and the large row with TIME 1000 make the 50 that stay.
    EXPECT_EQ(disk.Trim(), 100);
    EXPECT_EQ(Query(Path(), "SELECT count() FROM cache;"), "50");
    EXPECT_EQ(Query(Path(), "SELECT min(TIME) FROM cache;"), "101");

    // Far past 2 GiB (beyond a 32-bit sum) the trim goes on in batches until
    // the file is under the limit.
    RunSQLite(
        Path(),
        "DELETE FROM cache; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO cache (X, Y, Z, TILESET, TIME, SIZE) SELECT i, 0, 1, 1, i, 300000 FROM n;");
    // The sum is 10000 * 300000 = 3,000,000,000. After 96 batches 400 rows are left with
    // 120,000,000, still over the limit; the 97th leaves 300 rows with 90,000,000 and ends the
    // trim.
    EXPECT_EQ(disk.Trim(), 9700);
    EXPECT_EQ(Query(Path(), "SELECT count(), min(TIME) FROM cache;"), "300|9701");
}

TEST_F(CTileCacheDiskTest, ReadOnlyCachesAreNeverWritten)
{
    {
        CTileCacheDisk disk;
        ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
        disk.WriteRow(CTileCacheKey(CTileLocation(1, 1, 1), 1), 1, NData(4), NData());
    }
    const std::string before = FileBytes(Path());
    CTileCacheDisk disk;
    ASSERT_EQ(disk.Open(NFile(Path().c_str()), true), kNoErr);
    CTile* tile = ColourTile(CTileLocation(2, 2, 2), 1, NColor(0.0f, 0.0f, 1.0f, 1.0f));
    // A cache open read-only refuses with kNErrLocked; once closed, the same call gives
    // kNErrNotSupported.
    EXPECT_EQ(disk.QueueWrite(CTileCacheKey(*tile), tile), kNErrLocked);
    disk.Trim(0);
    CTile* found = disk.FindTile(CTileCacheKey(CTileLocation(1, 1, 1), 1));
    ASSERT_NE(found, nullptr);
    found->GetImage();
    WaitForPool();
    EXPECT_TRUE(found->IsComplete());
    found->Release();
    disk.Close();
    // Covers the refused write, the trim and the load together: none of them may change a byte,
    // and neither may Close.
    EXPECT_EQ(FileBytes(Path()), before);
    EXPECT_EQ(disk.QueueWrite(CTileCacheKey(*tile), tile), kNErrNotSupported);
    tile->Release();
}

TEST_F(CTileCacheDiskTest, FileWithoutWritePermissionOpensReadOnly)
{
    {
        CTileCacheDisk disk;
        ASSERT_EQ(disk.Open(NFile(Path().c_str()), false), kNoErr);
        disk.WriteRow(CTileCacheKey(CTileLocation(1, 1, 1), 1), 1, NData(4), NData());
    }
    const std::string before = FileBytes(Path());
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
    LogCapture log;
    CTileCacheDisk locked;
    // The caller asks for a writable cache. Lacking the permission is no error: the file opens
    // read-only and one message says so.
    ASSERT_EQ(locked.Open(NFile(Path().c_str()), false), kNoErr);
    EXPECT_FALSE(locked.IsWritable());
    EXPECT_EQ(log.Find("opened read-only").size(), 1u);
    locked.Close();
    EXPECT_EQ(FileBytes(Path()), before);
}

TEST_F(CTileCacheTest, StartFindsTheCacheFolderAndStoresCompletedTiles)
{
    CTileCache cache;
    ASSERT_EQ(cache.Start(NString("Tarnwick")), kNoErr);
    const std::string path = folder / "cache/Tarnwick/Tiles.sq3";
    EXPECT_EQ(cache.GetCacheFile("Tarnwick").GetPath(), NString(path.c_str()));
    ASSERT_TRUE(std::filesystem::exists(path));

    // A tile the stack made is stored once it completes, unless bit 8 is set.
    auto* tile = new CTile(CTileLocation(4, 4, 4), 3);
    auto* online = new CTile(CTileLocation(5, 4, 4), 3);
    cache.AddTile(tile);
    cache.AddTile(online);
    WaitForPool();
    // Adding a tile that is not complete writes nothing; the write waits for SetComplete.
    EXPECT_EQ(Query(path, "SELECT count() FROM cache;"), "0");
    // The two tiles get the same colour and are both completed. They differ in their attributes, 0
    // here and kTileNeverStore for the other, so only the row with X = 4 may appear.
    tile->SetAttributes(0, ~NBitfield(0));
    tile->SetBackground(NColor(0.0f, 0.5f, 0.0f, 1.0f));
    tile->SetComplete();
    online->SetAttributes(kTileNeverStore, ~NBitfield(0));
    online->SetBackground(NColor(0.0f, 0.5f, 0.0f, 1.0f));
    online->SetComplete();
    WaitForPool();
    EXPECT_EQ(Query(path, "SELECT X FROM cache;"), "4");
    // The same pointer comes back, so this is served from memory and not loaded from the new row.
    EXPECT_EQ(cache.GetTile(CTileLocation(4, 4, 4), 3), tile);
    tile->Release();
    online->Release();

    // Failed tiles are never written.
    CTile* failed = new CTile(CTileLocation(6, 4, 4), 3);
    cache.AddTile(failed);
    failed->SetImage(CImage());
    failed->SetComplete();
    failed->Release();
    WaitForPool();
    // The 1 is the row stored earlier for the tile at (4, 4, 4).
    EXPECT_EQ(Query(path, "SELECT count() FROM cache;"), "1");

    // After a stop the memory is empty: the tile comes from the disk again.
    cache.Stop();
    ASSERT_EQ(cache.Start(NString("Tarnwick")), kNoErr);
    CTile* again = cache.GetTile(CTileLocation(4, 4, 4), 3);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsComplete());
    again->GetImage();
    WaitForPool();
    EXPECT_TRUE(again->HasAttribute(kTileNeverStore));
    EXPECT_NEAR(again->GetBackground().GetGreen(), 0.5f, 0.005f);
    // A tile found on disk is put into memory, so asking again gives the same object and not a
    // second load.
    EXPECT_EQ(cache.GetTile(CTileLocation(4, 4, 4), 3), again);

    // Clears both stores: the table is empty, and the tile that memory held a moment ago is no
    // longer found.
    cache.Clear();
    EXPECT_EQ(Query(path, "SELECT count() FROM cache;"), "0");
    EXPECT_EQ(cache.GetTile(CTileLocation(4, 4, 4), 3), nullptr);
}

TEST_F(CTileCacheTest, PreferencesAndPrebuiltCaches)
{
    // A pre-built cache with one tile.
    const std::string prebuilt = folder / "Prebuilt.sq3";
    {
        CTileCacheDisk disk;
        ASSERT_EQ(disk.Open(NFile(prebuilt.c_str()), false), kNoErr);
        disk.WriteRow(CTileCacheKey(CTileLocation(7, 7, 7), 2), 3, NData(4), NData());
    }
    CTileCache cache;
    ASSERT_EQ(cache.Start(NFile((folder / "Tiles.sq3").c_str())), kNoErr);
    // A path that does not exist and a folder are both refused as bad parameters, while a file of
    // a newer format gives its own status. None of the three may join the list, which holds just
    // the pre-built cache afterwards.
    EXPECT_EQ(cache.AddCache(NFile((folder / "Missing.sq3").c_str())), kNErrParam);
    EXPECT_EQ(cache.AddCache(NFile(folder.Path().c_str())), kNErrParam);
    MakeFormatFile(folder / "Newer.sq3", 10);
    EXPECT_EQ(cache.AddCache(NFile((folder / "Newer.sq3").c_str())), kNErrVersionUnknown);
    ASSERT_EQ(cache.AddCache(NFile(prebuilt.c_str())), kNoErr);
    EXPECT_EQ(cache.GetCaches().size(), 1u);

    // With reading off, the added caches are not searched either. The value -1 turns it on again,
    // and the same lookup then succeeds.
    SetPreference(kPrefTileServerDiskCacheCanRead, 0);
    EXPECT_EQ(cache.GetTile(CTileLocation(7, 7, 7), 2), nullptr);
    SetPreference(kPrefTileServerDiskCacheCanRead, -1);
    CTile* found = cache.GetTile(CTileLocation(7, 7, 7), 2);
    ASSERT_NE(found, nullptr);
    found->GetImage();
    WaitForPool();
    EXPECT_TRUE(found->IsComplete());

    SetPreference(kPrefTileServerDiskCacheCanWrite, 0);
    CTile* tile = ColourTile(CTileLocation(1, 1, 1), 2, NColor(1.0f, 1.0f, 1.0f, 1.0f));
    cache.AddTile(tile);
    // Stored explicitly as well as added, so the preference has to stop both ways into the file.
    cache.Store(CTileCacheKey(*tile), tile);
    tile->Release();
    WaitForPool();
    EXPECT_EQ(Query(folder / "Tiles.sq3", "SELECT count() FROM cache;"), "0");
    // The pre-built file is never written.
    EXPECT_EQ(Query(prebuilt, "SELECT count() FROM cache;"), "1");

    // A writable cache of a newer format is no error: the program runs
    // without one.
    CTileCache newer;
    EXPECT_EQ(newer.Start(NFile((folder / "Newer.sq3").c_str())), kNoErr);
    EXPECT_FALSE(newer.GetDisk().IsOpen());
}

TEST_F(CTileCacheTest, KilledWriterLeavesAFileThatOpens)
{
    const std::string path = folder / "Tiles.sq3";
    {
        CTileCacheDisk disk;
        // Opened only to create the tables, and closed before the fork, because an SQLite
        // connection must not be carried into a child process.
        ASSERT_EQ(disk.Open(NFile(path.c_str()), false), kNoErr);
    }
    // A child process commits one row, starts a second and is killed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The first INSERT stands outside a transaction and commits by itself. BEGIN leaves the
        // second one open, so it is pending when the process dies.
        sqlite3_exec(db,
                     "INSERT INTO cache (X, Y, Z, TILESET, SIZE) VALUES (1, 1, 1, 1, 4);"
                     "BEGIN; INSERT INTO cache (X, Y, Z, TILESET, SIZE) VALUES (2, 2, 2, 2, 4);",
                     nullptr, nullptr, nullptr);
        // SIGKILL cannot be caught, so nothing gets the chance to close or roll back the database.
        // The _exit is reached only if the signal fails; it ends the child without running the
        // parent's exit handlers, and the WIFSIGNALED check then fails.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    // The child must be gone before the file is opened, or its locks could still be in force.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    CTileCacheDisk disk;
    ASSERT_EQ(disk.Open(NFile(path.c_str()), false), kNoErr);
    EXPECT_EQ(Query(path, "PRAGMA integrity_check;"), "ok");
    // Only the committed row is left; had the open transaction survived, the result would also
    // name 2.
    EXPECT_EQ(Query(path, "SELECT group_concat(X) FROM cache;"), "1");
}
