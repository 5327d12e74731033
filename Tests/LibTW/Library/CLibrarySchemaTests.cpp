/*
 * Tests how CLibrarySchema creates, recognises and upgrades library files, and how it encodes
 * single values. Upgrades run on copies of fixture files in a temporary folder: UpgradeFile first
 * writes an archive of the old library, then converts the open one, and SQL queries compare the
 * rows with known results. Other tests check that refused files and failed upgrades leave the
 * bytes unchanged. Files are closed before their bytes are compared or the SQLite tool reads them.
 */
#include "CLibrarySchema.h"

#include "SQLiteToolSupport.h"
#include "TempFolder.h"

#include "NDictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Binary mode keeps line-end translation from hiding a difference. A file that can't be opened
// gives an empty string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture copied into the test's folder under a library name.
NFile CopyFixture(const TempFolder& folder, const char* fixture, const char* name = "Library.db3")
{
    // copy_file throws if the target exists, so a name can be used once per folder.
    std::filesystem::copy_file(std::string(TW_FIXTURES "/Library/") + fixture, folder / name);
    return folder.File(name);
}

// Joins columns with "|" and ends each row with a newline, the same form the SQLite tool prints.
// The status of Execute is dropped, so a failing statement shows up as missing text in the
// comparison.
std::string Query(NDBHandle& handle, const char* sql)
{
    std::string text;
    handle.Execute(NDBQuery(sql),
                   [&](const NDBResult& row)
                   {
                       for (int32_t i = 0; i < row.GetColumnCount(); i++)
                           text += (i > 0 ? "|" : "") + Text(row.GetString(i));
                       text += "\n";
                   });
    return text;
}

int32_t Version(NDBHandle& handle)
{
    // No test expects version -1, so an output left unset makes the comparison fail.
    int32_t version = -1;
    EXPECT_EQ(CLibrarySchema::ReadVersion(handle, version), kNoErr);
    return version;
}
} // namespace

TEST(CLibrarySchema, NewFileHasTheSchemaAsTheSqliteToolReadsIt)
{
    TempFolder folder;
    NDBHandle handle;
    ASSERT_EQ(handle.Open(folder.File("New.db3")), kNoErr);
    // A file without tables reads as version 0 with no error, unlike one whose config table lacks
    // a usable version, which is refused further down.
    EXPECT_EQ(Version(handle), 0);
    ASSERT_EQ(CLibrarySchema::CreateSchema(handle), kNoErr);
    EXPECT_EQ(Version(handle), 5);
    handle.Close();

    std::string path = folder / "New.db3";
    EXPECT_EQ(RunSQLite(path, "PRAGMA encoding;"), "UTF-8\n");
    EXPECT_EQ(RunSQLite(path, "PRAGMA auto_vacuum;"), "1\n");
    EXPECT_EQ(RunSQLite(path, "SELECT * FROM config;"), "5\n");
    EXPECT_EQ(RunSQLite(path, "SELECT count(*) FROM objects;"), "0\n");
    EXPECT_EQ(RunSQLite(path, "PRAGMA integrity_check;"), "ok\n");

    // Every table and index as created, in order and text, and nothing else
    // but the R*Tree's own shadow tables.
    std::string expected;
    for (const char* sql : CLibrarySchema::GetCreationStatements())
    {
        std::string text(sql);
        if (text.rfind("CREATE ", 0) != 0)
            continue;
        // Drops the closing semicolon, which SQLite does not keep in sqlite_master.
        expected += text.substr(0, text.size() - 1) + "\n";
    }
    // In LIKE a bare underscore matches any character, so it is escaped: names starting with
    // "bounds_" are left out while the table "bounds" stays. Ordering by rowid gives the order of
    // creation.
    std::string schema = RunSQLite(
        path, "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'bounds\\_%' ESCAPE '\\' ORDER BY rowid;");
    EXPECT_EQ(schema, expected);
    // The tab and the space survive because SQLite stores the column definitions as they were
    // written.
    EXPECT_NE(schema.find("entry_name\t TEXT"), std::string::npos);
    EXPECT_EQ(RunSQLite(path, "SELECT count(*) FROM sqlite_master WHERE type='index';"), "10\n");
}

TEST(CLibrarySchema, ReadsVersionsAndRefusesFilesThatAreNoLibrary)
{
    TempFolder folder;
    struct Case
    {
        const char* fixture;
        NStatus status;
        int32_t version;
    } cases[] = {
        {"Schema3.db3", kNoErr, 3}, {"Schema4.db3", kNoErr, 4}, {"Foreign.db3", kNErrNotSupported, 0}};
    for (const Case& c : cases)
    {
        NFile file = CopyFixture(folder, c.fixture, c.fixture);
        // Taken before the file is opened, to prove that reading the version writes nothing, even
        // to a file that is refused.
        std::string before = ReadBytes(file.GetPath().GetUTF8());
        NDBHandle handle;
        ASSERT_EQ(handle.Open(file), kNoErr);
        int32_t version = -1;
        EXPECT_EQ(CLibrarySchema::ReadVersion(handle, version), c.status) << c.fixture;
        // For the foreign file the version goes from -1 to 0, so a refusal still sets the output.
        EXPECT_EQ(version, c.version) << c.fixture;
        handle.Close();
        EXPECT_TRUE(ReadBytes(file.GetPath().GetUTF8()) == before) << c.fixture;
    }

    // A config table without a usable version row is no library either.
    NDBHandle handle;
    int32_t version = -1;
    // The three cases are a table with no row, a row holding NULL and a row holding 0.
    for (const char* row : {"", "INSERT INTO config VALUES (NULL);", "INSERT INTO config VALUES (0);"})
    {
        // Removes the file of the previous pass, whose config table would make the CREATE below
        // fail.
        folder.File("Empty.db3").Delete();
        ASSERT_EQ(handle.Open(folder.File("Empty.db3")), kNoErr);
        ASSERT_EQ(handle.Execute(NDBQuery("CREATE TABLE config(version INTEGER);")), kNoErr);
        if (*row != 0)
        {
            ASSERT_EQ(handle.Execute(NDBQuery(row)), kNoErr);
        }
        EXPECT_EQ(CLibrarySchema::ReadVersion(handle, version), kNErrNotSupported) << row;
        handle.Close();
    }

    // A text file is no database: the handle's own failure comes back.
    folder.Write("Text.db3", std::string(4096, 'x'));
    // Opening succeeds because SQLite does not look at the content until a statement needs it; the
    // error therefore appears in ReadVersion.
    ASSERT_EQ(handle.Open(folder.File("Text.db3")), kNoErr);
    EXPECT_NE(CLibrarySchema::ReadVersion(handle, version), kNoErr);
    handle.Close();
    EXPECT_TRUE(folder.Read("Text.db3") == std::string(4096, 'x'));
}

TEST(CLibrarySchema, UpgradesVersion3KeepingEveryObjectAndRenumberingSegments)
{
    TempFolder folder;
    NFile library = CopyFixture(folder, "Schema3.db3");
    NDBHandle handle;
    ASSERT_EQ(handle.Open(library), kNoErr);
    NFile archive = folder.File("Library 2024-01-01.db3");
    ASSERT_EQ(CLibrarySchema::UpgradeFile(handle, archive), kNoErr);
    // The upgrade must hand the handle back open, as the queries below go on using it.
    ASSERT_TRUE(handle.IsOpen());
    EXPECT_EQ(Version(handle), 5);
    {
        // The archive holds the library as it was.
        NDBHandle copy;
        ASSERT_EQ(copy.Open(archive), kNoErr);
        EXPECT_EQ(Version(copy), 3);
        // Eight segments before the upgrade against seven after it: 2 + 3 + 2 for routes 10, 11
        // and 12.
        EXPECT_EQ(Query(copy, "SELECT count(*) FROM route_segments;"), "8\n");
    }

    EXPECT_EQ(Query(handle, "SELECT id FROM objects ORDER BY id;"), "1\n2\n3\n10\n11\n12\n20\n");
    // The segment on the lost waypoint goes; every route is dense again, in
    // its old order, and links follow their segments.
    EXPECT_EQ(Query(handle, "SELECT route_id,segment_index,waypoint_id,routepoint_style,"
                            "routepoint_description IS NULL,routepoint_url IS NULL FROM route_segments "
                            "ORDER BY route_id,segment_index;"),
              "10|0|1|2|1|1\n10|1|3|2|1|1\n"
              "11|0|1|2|1|1\n11|1|2|2|1|1\n11|2|3|2|1|1\n"
              "12|0|1|2|1|1\n12|1|2|2|1|1\n");
    // The link must carry the new index of its segment, or it would point at another segment of
    // route 12 or at none.
    EXPECT_EQ(Query(handle, "SELECT route_id,segment_index,link_index,road_name FROM route_links;"),
              "12|0|0|High Street\n");
    EXPECT_EQ(Query(handle, "SELECT segment_index,point_index FROM route_points ORDER BY point_index;"),
              "0|0\n0|1\n");
    EXPECT_EQ(Query(handle, "SELECT id,type,style,lat FROM waypoints ORDER BY id;"),
              "1|1045|3|51.5\n2|1102|3|51.6\n3|1|3|51.7\n");
    EXPECT_EQ(Query(handle, "PRAGMA integrity_check;"), "ok\n");
    handle.Close();

    // The upgraded tables read as those of a new file.
    NDBHandle fresh;
    ASSERT_EQ(fresh.Open(folder.File("New.db3")), kNoErr);
    ASSERT_EQ(CLibrarySchema::CreateSchema(fresh), kNoErr);
    // Opened again after the close above, so the comparison reads what the upgrade left on disk.
    ASSERT_EQ(handle.Open(library), kNoErr);
    // Compares columns and index lists rather than the CREATE text.
    for (const char* table : {"PRAGMA table_info(route_segments);", "PRAGMA table_info(waypoints);",
                              "PRAGMA index_list(route_segments);"})
        EXPECT_EQ(Query(handle, table), Query(fresh, table)) << table;
}

TEST(CLibrarySchema, UpgradesVersion4)
{
    TempFolder folder;
    NFile library = CopyFixture(folder, "Schema4.db3");
    NDBHandle handle;
    ASSERT_EQ(handle.Open(library), kNoErr);
    ASSERT_EQ(CLibrarySchema::UpgradeFile(handle, folder.File("Archive.db3")), kNoErr);
    EXPECT_EQ(Version(handle), 5);
    // Segments 0 and 2 refer to waypoints 1 and 2 and leave their own point fields blank. Segment
    // 1 has waypoint id 0 and carries its own name, type and latitude instead.
    EXPECT_EQ(Query(handle,
                    "SELECT segment_index,routepoint_name,routepoint_type,routepoint_style,routepoint_lat,"
                    "waypoint_id FROM route_segments ORDER BY segment_index;"),
              "0|||2||1\n1|Corner|1058|2|51.8|0\n2|||2||2\n");
    EXPECT_EQ(Query(handle, "SELECT count(*) FROM track_points;"), "2\n");
    // Query 50 holds query 51, which in turn holds waypoint 1, so links between queries have to
    // survive as well as links to features.
    EXPECT_EQ(Query(handle, "SELECT query_id,object_id FROM query_objects ORDER BY query_id;"),
              "50|51\n51|1\n");
    EXPECT_EQ(Query(handle, "SELECT id,style FROM waypoints;"), "1|3\n2|3\n");

    NDBHandle archive;
    ASSERT_EQ(archive.Open(folder.File("Archive.db3")), kNoErr);
    EXPECT_EQ(Version(archive), 4);
}

TEST(CLibrarySchema, FailedUpgradeLeavesTheFileAndKeepsTheArchive)
{
    TempFolder folder;
    NFile library = CopyFixture(folder, "Schema4.db3");
    {
        // A left-over table makes the upgrade's CREATE fail half way.
        NDBHandle handle;
        ASSERT_EQ(handle.Open(library), kNoErr);
        ASSERT_EQ(handle.Execute(NDBQuery("CREATE TABLE waypoints_new(x);")), kNoErr);
    }
    // Read after the block has closed its handle, so the bytes include the extra table and are the
    // state a failed upgrade must return to.
    std::string before = ReadBytes(folder / "Library.db3");

    NDBHandle handle;
    ASSERT_EQ(handle.Open(library), kNoErr);
    NFile archive = folder.File("Archive.db3");
    EXPECT_NE(CLibrarySchema::UpgradeFile(handle, archive), kNoErr);
    ASSERT_TRUE(handle.IsOpen());
    EXPECT_EQ(Version(handle), 4);
    // The archive is written before the conversion starts, so it is there even though the
    // conversion failed.
    EXPECT_TRUE(archive.Exists());
    handle.Close();
    EXPECT_TRUE(ReadBytes(folder / "Library.db3") == before);

    // An archive that cannot be written stops everything before it starts.
    ASSERT_EQ(handle.Open(library), kNoErr);
    // The folder "Missing" does not exist, so the archive can't be created in it.
    NFile nowhere = folder.File("Missing/Archive.db3");
    EXPECT_NE(CLibrarySchema::UpgradeFile(handle, nowhere), kNoErr);
    EXPECT_FALSE(nowhere.Exists());
    EXPECT_EQ(Version(handle), 4);
}

TEST(CLibrarySchema, ArchiveFileName)
{
    NGregorianDate day{};
    day.year = 2024;
    day.month = 3;
    day.day = 9;
    day.hour = 12;
    day.timeZone = "*default*";
    // The second argument names a folder beside the library. The date goes between the name and
    // the extension, with month 3 and day 9 padded to two digits.
    NFile archive = CLibrarySchema::GetArchiveFile(NFile("/data/My Library.db3"), "Archive", NDate(day));
    EXPECT_EQ(Text(archive.GetPath()), "/data/Archive/My Library 2024-03-09.db3");
}

TEST(CLibrarySchema, ValueEncodings)
{
    struct Case
    {
        // The functions in the table share one signature, so encoders and decoders can run through
        // the same loop.
        int32_t (*function)(int32_t);
        // The cases mix plain values with ones out of range. Classes 0 and 4 become 100 and 104,
        // classes 5 and 7 become 200 and 202, and the unknown 9 falls back to 100. Symbol type 155
        // becomes 1155, while 156 is past the end and gives 1, the code of type 0.
        int32_t in, out;
    } cases[] = {
        {CLibrarySchema::EncodeClass, 0, 100},         {CLibrarySchema::EncodeClass, 4, 104},
        {CLibrarySchema::EncodeClass, 5, 200},         {CLibrarySchema::EncodeClass, 7, 202},
        {CLibrarySchema::EncodeClass, 9, 100},         {CLibrarySchema::DecodeClass, 103, 3},
        {CLibrarySchema::DecodeClass, 150, 4},         {CLibrarySchema::DecodeClass, 201, 6},
        {CLibrarySchema::EncodePathMode, 0, 1},        {CLibrarySchema::EncodePathMode, 2, 3},
        {CLibrarySchema::EncodePathMode, 7, 1},        {CLibrarySchema::DecodePathMode, 3, 2},
        {CLibrarySchema::DecodePathMode, 1, 0},        {CLibrarySchema::EncodeSymbolType, 0, 1},
        {CLibrarySchema::EncodeSymbolType, 155, 1155}, {CLibrarySchema::EncodeSymbolType, 156, 1},
        {CLibrarySchema::DecodeSymbolType, 1045, 45},  {CLibrarySchema::DecodeSymbolType, 999, 0},
        {CLibrarySchema::DecodeSymbolType, 1, 0},      {CLibrarySchema::EncodeSymbolStyle, 0, 1},
        {CLibrarySchema::EncodeSymbolStyle, 5, 3},     {CLibrarySchema::DecodeSymbolStyle, 2, 1},
        {CLibrarySchema::DecodeSymbolStyle, 9, 2},     {CLibrarySchema::EncodeLinkFunction, 2, 3},
        {CLibrarySchema::EncodeLinkFunction, 0, 1},    {CLibrarySchema::DecodeLinkFunction, 2, 1},
        {CLibrarySchema::DecodeLinkFunction, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.function(c.in), c.out) << c.in;

    EXPECT_EQ(CLibrarySchema::EncodeRouteType('dirt'), 2);
    EXPECT_EQ(CLibrarySchema::EncodeRouteType('vehi'), 1);
    // The encoder gives 1 for 'vehi', so a stored 0 is an unknown code that falls back to it. The
    // cast matches the signedness of the two sides, as a character constant like this is an int.
    EXPECT_EQ(CLibrarySchema::DecodeRouteType(0), uint32_t('vehi'));
    EXPECT_EQ(CLibrarySchema::DecodeRouteType(2), uint32_t('dirt'));
    // Opaque red as ARGB is 4294901760, too large for a signed 32-bit integer, hence the 64-bit
    // value, which stays positive.
    EXPECT_EQ(CLibrarySchema::EncodeColour(NColor(1, 0, 0, 1)), int64_t(0xFFFF0000));
    EXPECT_EQ(CLibrarySchema::DecodeColour(0x80FF0000).GetARGB(), 0x80FF0000u);
    EXPECT_EQ(Text(CLibrarySchema::EncodeDash({4.0f, 2.5f})), "4,2.5");
    EXPECT_EQ(CLibrarySchema::EncodeDash({}).IsEmpty(), true);
    // The part that is not a number is skipped and the ones around it are kept.
    EXPECT_EQ(CLibrarySchema::DecodeDash("4,x,2.5"), (std::vector<float>{4.0f, 2.5f}));
    EXPECT_TRUE(CLibrarySchema::DecodeDash("").empty());
}
