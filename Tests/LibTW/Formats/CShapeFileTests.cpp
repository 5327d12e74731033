/*
 * Checks reading and writing of shape files, with and without their index. Reading goes from
 * SetFile to a getter for one shape type, which hands out a cached, counted view that the caller
 * gives back through ReleaseRecord. Writing collects shapes in a CShapeFile and puts them out with
 * CreateShapeFiles, one pair of files per shape type. Several tests write a good file, patch
 * single numbers at known offsets and expect a null view or a count of 0. The last two change
 * state shared by the process, the settings store and the clock, and put it back before they end.
 */
#include "CShapeFile.h"
#include "CShapeIndexFile.h"
#include "NByteSwap.h"
#include "NDataCipher.h"
#include "NFileUtilities.h"
#include "NMainLoop.h"
#include "NPreferences.h"
#include "NRegistryStore.h"
#include "NTask.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// A private copy of the fixture and of its companion files (same name, other
// extensions): files are opened with emulated sharing modes, so a test in
// another process that holds the fixture locked must not share it.
std::string Fixture(const char* name)
{
    static const TempFolder copies;
    const std::string copy = copies / name;
    // Only the named file is looked for, since its companions are copied along with it. Asking
    // later for a companion finds it already there.
    if (!std::filesystem::exists(copy))
    {
        const std::filesystem::path source = std::filesystem::path(TW_FIXTURES) / "Shape" / name;
        for (const auto& entry : std::filesystem::directory_iterator(source.parent_path()))
            if (entry.path().stem() == source.stem())
                std::filesystem::copy_file(entry.path(), copies / entry.path().filename().string(),
                                           std::filesystem::copy_options::skip_existing);
    }
    return copy;
}

bool HasTool(const char* name)
{
    // The shell looks the name up without starting the tool; a result of zero means it was found.
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// Each loop is the index of a part's first point: {0, 4} cuts eight points into two rings of four.
NShape64 Shape(std::vector<NPoint64> points, std::vector<int32_t> loops = {})
{
    return NShape64(points, loops);
}

// The format mixes byte orders: shape types, counts and coordinates are little-endian, while
// record headers, file lengths and index entries are big-endian. Patching with the wrong helper
// would test a different number.
void PutLE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + size_t(i)] = char(v >> (8 * i));
}

void PutBE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + size_t(i)] = char(v >> (24 - 8 * i));
}
} // namespace

TEST(CShapeFile, ReadsToolFiles)
{
    CShapeFile polygons;
    polygons.SetFile(NFile(Fixture("polygons.shp").c_str()));
    ASSERT_EQ(polygons.GetCount(), 2u);
    EXPECT_EQ(polygons.GetShapeType(), kShapePolygon);
    EXPECT_EQ(polygons.GetBounds(), (ShapeBounds{0, 0, 21, 21}));
    EXPECT_EQ(polygons.GetBounds(true), (ShapeBounds{0, 0, 21, 21}));
    EXPECT_EQ(polygons.GetRecordBounds(1), (ShapeBounds{20, 20, 21, 21}));

    const ShapeRecordView* first = polygons.GetPolygon(0);
    ASSERT_NE(first, nullptr);
    // Two parts of five points each, so point 6 below is the second point of the second part.
    EXPECT_EQ(first->parts, (std::vector<int32_t>{0, 5}));
    ASSERT_EQ(first->points.size(), 10u);
    EXPECT_EQ(first->points[6], NPoint64(2, 4));
    // The cached view is shared; another type's getter gets nothing.
    EXPECT_EQ(polygons.GetPolygon(0), first);
    // Each getter call that returns a view adds a use, so the two calls need the two releases
    // below.
    EXPECT_EQ(first->useCount, 2);
    EXPECT_EQ(polygons.GetPolyLine(0), nullptr);
    EXPECT_EQ(polygons.GetPolygon(2), nullptr);
    polygons.ReleaseRecord(first);
    polygons.ReleaseRecord(first);
    // Closing does not forget the file: the next getter opens it again without another SetFile.
    polygons.Close();
    const ShapeRecordView* again = polygons.GetPolygon(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->points.size(), 10u);
    polygons.ReleaseRecord(again);

    CShapeFile lines;
    lines.SetFile(NFile(Fixture("lines.shp").c_str()));
    ASSERT_EQ(lines.GetCount(), 2u);
    EXPECT_EQ(lines.GetShapeType(), kShapePolyLine);
    const ShapeRecordView* second = lines.GetPolyLine(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parts, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(second->points.back(), NPoint64(9, 9));
    // Bounds are ordered as lowest x, lowest y, highest x, highest y.
    EXPECT_EQ(lines.GetRecordBounds(0), (ShapeBounds{-1.5, 50.25, -1.0, 50.75}));

    CShapeFile arcz;
    arcz.SetFile(NFile(Fixture("arcz.shp").c_str()));
    const ShapeRecordView* z = arcz.GetPolyLineZ(0);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->z, (std::vector<double>{3, 6, 9}));
    EXPECT_EQ(z->zRange[1], 9.0);

    CShapeFile multipoint;
    multipoint.SetFile(NFile(Fixture("multipoint.shp").c_str()));
    const ShapeRecordView* m = multipoint.GetMultiPoint(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->points.size(), 3u);
}

TEST(CShapeFile, WalksTheMainFileWithoutAnIndex)
{
    TempFolder folder;
    NData data = NFileUtilities::GetFileData(NFile(Fixture("polygons.shp").c_str()));
    std::string bytes(reinterpret_cast<const char*>(data.GetBytes(0)), size_t(data.GetSize()));
    // 100 bytes of header, then records of 220 and 120 bytes. The first is 8 of record header, 44
    // of fixed content, 2 parts of 4 and 10 points of 16. The offsets patched below depend on this
    // layout.
    ASSERT_EQ(bytes.size(), 440u);
    // Written alone under a new name, so there is no index beside it.
    folder.Write("walk.shp", bytes);
    CShapeFile walk;
    walk.SetFile(folder.File("walk.shp"));
    EXPECT_EQ(walk.GetCount(), 2u);
    const ShapeRecordView* second = walk.GetPolygon(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->points.size(), 4u);

    // A record with a content length of zero ends the walk; so does one
    // that claims more than the file holds.
    struct Case
    {
        uint32_t length;
        // The damage is in the first record, so the count is 0 although the second record is still
        // whole.
        uint32_t count;
    } cases[] = {{0, 0}, {1, 0}, {0x7FFFFFFF, 0}, {0xFFFFFFFF, 0}};
    for (const Case& c : cases)
    {
        std::string broken = bytes;
        // The first record header starts at 100, with its number first and its content length at
        // 104. The length counts 16-bit words, so 1 means 2 bytes, too few for a shape type, and
        // 0xFFFFFFFF no longer fits 32 bits once doubled.
        PutBE32(broken, 104, c.length);
        folder.Write("broken.shp", broken);
        CShapeFile reader;
        reader.SetFile(folder.File("broken.shp"));
        EXPECT_EQ(reader.GetCount(), c.count) << c.length;
    }
}

TEST(CShapeFile, RefusesHostileRecords)
{
    TempFolder folder;
    CShapeFile writer;
    writer.AddPolygon(Shape({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    ASSERT_EQ(writer.CreateShapeFiles(folder.File("p.shp")), kNoErr);
    std::string good = folder.Read("p.shp");
    // Record content starts at 108: type, box, parts at 144, points at 148.
    struct Case
    {
        size_t at;
        uint32_t value;
    } cases[] = {{144, 0x40000000}, {148, 0x7FFFFFF0}, {152, 9}, {152, 0xFFFFFFFF}, {108, kShapePolyLine}};
    for (const Case& c : cases)
    {
        std::string bad = good;
        PutLE32(bad, c.at, c.value);
        folder.Write("p.shp", bad);
        CShapeFile reader;
        reader.SetFile(folder.File("p.shp"));
        // The record is still counted, because only its content is bad; the fault shows when the
        // record is fetched.
        EXPECT_EQ(reader.GetCount(), 1u);
        EXPECT_EQ(reader.GetPolygon(0), nullptr) << c.at;
    }
    // An index entry that points past the end of the main file.
    folder.Write("p.shp", good);
    std::string index = folder.Read("p.shx");
    // The first index entry follows the 100-byte header, and its offset counts words: 0x10000 is
    // 131072 bytes, in a main file of 220.
    PutBE32(index, 100, 0x10000);
    folder.Write("p.shx", index);
    CShapeFile reader;
    reader.SetFile(folder.File("p.shp"));
    EXPECT_EQ(reader.GetCount(), 1u);
    EXPECT_EQ(reader.GetPolygon(0), nullptr);
    EXPECT_EQ(reader.GetRecordBounds(0), (ShapeBounds{0, 0, 0, 0}));
}

TEST(CShapeFile, EmptyShapesAndLargeBounds)
{
    TempFolder folder;
    CShapeFile writer;
    // A polygon without points is not skipped: it is stored as one part with three points at (0,
    // 0), so the records after it keep their numbers.
    writer.AddPolygon(Shape({}));
    writer.AddPolygon(Shape({{1000, 0}, {1001, 0}, {1001, 1}, {1000, 0}}));
    writer.AddPolygon(Shape({{-999.5, 0}, {-999, 0}, {-999, 1}, {-999.5, 0}}));
    ASSERT_EQ(writer.CreateShapeFiles(folder.File("e.shp")), kNoErr);

    CShapeFile reader;
    reader.SetFile(folder.File("e.shp"));
    const ShapeRecordView* empty = reader.GetPolygon(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->parts, (std::vector<int32_t>{0}));
    EXPECT_EQ(empty->points, (std::vector<NPoint64>(3, NPoint64(0, 0))));
    // This shape spans x from 1000 to 1001, yet its bounds read as zeros, while -999.5 to -999
    // comes back unchanged. A zero box therefore does not prove that a shape is empty.
    EXPECT_EQ(reader.GetRecordBounds(1), (ShapeBounds{0, 0, 0, 0}));
    EXPECT_EQ(reader.GetRecordBounds(2), (ShapeBounds{-999.5, 0, -999, 1}));
}

TEST(CShapeFile, WritesFilesTheToolsRead)
{
    TempFolder folder;
    CShapeFile writer;
    for (int i = 0; i < 3; i++)
        writer.AddPoint(NPoint64(i + 0.5, -i - 0.25));
    writer.AddPolygon(Shape({{0, 0}, {4, 0}, {4, 4}, {0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 1}}, {0, 4}));
    // With more than one type collected, each gets its own pair of files named after the type, and
    // nothing is written under the plain name.
    ASSERT_EQ(writer.CreateShapeFiles(folder.File("both.shp")), kNoErr);
    EXPECT_TRUE(folder.File("both_point.shp").IsFile());
    EXPECT_TRUE(folder.File("both_point.shx").IsFile());
    EXPECT_TRUE(folder.File("both_polygon.shp").IsFile());
    EXPECT_TRUE(folder.File("both_polygon.shx").IsFile());
    EXPECT_FALSE(folder.File("both_polyline.shp").Exists());
    EXPECT_FALSE(folder.File("both.shp").Exists());

    // 3 points: 50 + 14 * 3 words; the index is 124 bytes, 62 words.
    std::string points = folder.Read("both_point.shp");
    // A point record takes 14 words: 4 of record header, 2 of type and 4 for each coordinate.
    EXPECT_EQ(points.size(), 2u * (50 + 14 * 3));
    std::string index = folder.Read("both_point.shx");
    EXPECT_EQ(index.size(), 124u);
    // The length is a big-endian number at 24 to 27, so a value below 256 sits in the last byte
    // alone.
    EXPECT_EQ(uint8_t(index[27]), 62);

    CShapeIndexFile shx;
    shx.SetFile(folder.File("both_point.shx"));
    EXPECT_EQ(shx.GetCount(), 3u);
    // Both numbers are in words: the third record starts at 50 + 2 * 14 = 78 and has 10 words of
    // content.
    EXPECT_EQ(shx.GetEntry(2), (ShapeIndexEntry{78, 10}));
    // An index past the end gives a zero entry.
    EXPECT_EQ(shx.GetEntry(3), (ShapeIndexEntry{0, 0}));

    CShapeFile reader;
    reader.SetFile(folder.File("both_polygon.shp"));
    const ShapeRecordView* polygon = reader.GetPolygon(0);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->parts, (std::vector<int32_t>{0, 4}));

    // Only lines: the destination's own name.
    CShapeFile lines;
    lines.AddLine(Shape({{0, 0}, {1, 1}}));
    ASSERT_EQ(lines.CreateShapeFiles(folder.File("only.shp")), kNoErr);
    EXPECT_TRUE(folder.File("only.shp").IsFile());
    EXPECT_TRUE(folder.File("only.shx").IsFile());

    // The outside tools are optional; where one is not installed its checks are left out and the
    // test can still pass.
    if (HasTool("shpdump"))
    {
        NString dump = NTask::Execute("shpdump", "-validate", folder.File("both_polygon.shp").GetPath());
        EXPECT_TRUE(dump.Contains("Shapefile Type: Polygon   # of Shapes: 1")) << Text(dump);
        EXPECT_TRUE(dump.Contains("nVertices=8, nParts=2")) << Text(dump);
        dump = NTask::Execute("shpdump", folder.File("both_point.shp").GetPath());
        EXPECT_TRUE(dump.Contains("(2.5,-2.25")) << Text(dump);
    }
    if (HasTool("ogrinfo"))
    {
        NString info = NTask::Execute("ogrinfo", "-ro", "-al", folder.File("only.shp").GetPath());
        EXPECT_TRUE(info.Contains("LINESTRING (0 0,1 1)")) << Text(info);
    }

    // A folder that does not exist: the failure is reported.
    EXPECT_NE(lines.CreateShapeFiles(folder.File("missing/x.shp")), kNoErr);
}

TEST(CShapeFile, ProtectedHeader)
{
    TempFolder folder;
    CShapeFile writer;
    writer.AddLine(Shape({{1, 2}, {3, 4}}));
    ASSERT_EQ(writer.CreateShapeFiles(folder.File("p.shp")), kNoErr);
    // With the index gone the records can only be counted by walking the main file, so a header
    // that cannot be read shows as a count of 0.
    ASSERT_TRUE(folder.File("p.shx").Delete() == kNoErr);

    const char* key = "testkey0testkey1testkey2";
    NData bytes = NFileUtilities::GetFileData(folder.File("p.shp"));
    // Only 96 of the 100 header bytes are enciphered: that is 12 Blowfish blocks of 8, while 100
    // is not a multiple of 8. Bytes 96 to 99 and the records stay plain.
    NData header(96, bytes.GetBytes(0));
    // Turns round the bytes in each of the 24 four-byte groups. The same swap follows after
    // enciphering, and the reader has to undo both to get the header back.
    NByteSwap::SwapBlock(24, 4, header.GetMutableBytes(0));
    NDataCipher cipher;
    cipher.SetKey(NData(24, key));
    NData enciphered = cipher.Encrypt(header, kNCipherBlowfish);
    // The result must not grow, or putting it back would move the records away from offset 100.
    ASSERT_EQ(enciphered.GetSize(), 96);
    NByteSwap::SwapBlock(24, 4, enciphered.GetMutableBytes(0));
    bytes.ReplaceBytes(NRange(0, 96), 96, enciphered.GetBytes(0));
    ASSERT_EQ(NFileUtilities::SetFileData(folder.File("p.shp"), bytes), kNoErr);

    CShapeFile noKey;
    noKey.SetFile(folder.File("p.shp"));
    EXPECT_EQ(noKey.GetCount(), 0u);

    CShapeFile reader;
    reader.SetKey(key);
    reader.SetFile(folder.File("p.shp"));
    ASSERT_EQ(reader.GetCount(), 1u);
    EXPECT_EQ(reader.GetShapeType(), kShapePolyLine);
    EXPECT_EQ(reader.GetBounds(), (ShapeBounds{1, 2, 3, 4}));
    const ShapeRecordView* line = reader.GetPolyLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points[1], NPoint64(3, 4));
    reader.ReleaseRecord(line);

    // Without an explicit key the "ShapefileKey" setting keys the cipher.
    NRegistryStore::Get().SetFile(folder.File("Registry.sq3"));
    ASSERT_EQ(NPreferences::Get()->StoreValue(kShapefileKeySetting, NString(key)), kNoErr);
    {
        CShapeFile fromSetting;
        fromSetting.SetFile(folder.File("p.shp"));
        EXPECT_EQ(fromSetting.GetCount(), 1u);
    }
    // The settings are shared by the whole process, so the key is removed while the test's store
    // is still attached; left in place, it could be used by later readers.
    NPreferences::Get()->RemoveValue(kShapefileKeySetting);
    NRegistryStore::Get().SetFile(NFile());

    // The file on disk is untouched by reading.
    EXPECT_EQ(folder.Read("p.shp"),
              std::string(reinterpret_cast<const char*>(bytes.GetBytes(0)), size_t(bytes.GetSize())));
}

// The mapping closes after a minute without use and opens again on demand;
// views handed out stay readable, since they are copies.
TEST(CShapeFile, ClosesTheMappingWhenIdle)
{
    // Set before the file is opened, so that the idle time is measured on this clock and the
    // minute needs no real waiting.
    NMainLoop::SetManualClock(100.0);
    {
        // The block ends the reader's life before the manual clock is cleared.
        CShapeFile polygons;
        polygons.SetFile(NFile(Fixture("polygons.shp").c_str()));
        ASSERT_EQ(polygons.GetCount(), 2u);
        const ShapeRecordView* held = polygons.GetPolygon(0);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(polygons.IsOpen());
        NMainLoop::RunFor(59.0);
        EXPECT_TRUE(polygons.IsOpen());
        // 59 + 2 makes 61 seconds without use, just over the limit.
        NMainLoop::RunFor(2.0);
        EXPECT_FALSE(polygons.IsOpen());
        EXPECT_EQ(held->points.size(), 10u);
        polygons.ReleaseRecord(held);

        const ShapeRecordView* again = polygons.GetPolygon(1);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(polygons.IsOpen());
        EXPECT_EQ(polygons.GetRecordBounds(1), (ShapeBounds{20, 20, 21, 21}));
        polygons.ReleaseRecord(again);
        // The time counts anew from the last use, not from the first opening.
        NMainLoop::RunFor(61.0);
        EXPECT_FALSE(polygons.IsOpen());
    }
    NMainLoop::ClearManualClock();
}
