/*
 * Builds geometry files with CGeometryFile, reads them back and damages them on purpose. Shapes
 * added to a builder are numbered in the order of adding, and Build writes a header, a search
 * tree, an index and the shape data, in that order. The tests look at this layout through
 * ReadContent, which unpacks the file with CBlockFile, and at the shapes through a second
 * CGeometryFile. The tree is loaded by the first search and dropped after a delay, so the fixture
 * replaces the main loop's clock with a manual one.
 */
#include "CBlockFile.h"
#include "CGeometryFile.h"
#include "NFileUtilities.h"
#include "NMainLoop.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// One and a half steps of the sixth decimal, which leaves room for rounding to a step and for the
// error of the floating-point arithmetic.
constexpr double kTolerance = 1.5e-6; // precision 6

void ExpectNear(const NShape64& actual, const NShape64& expected, const char* what)
{
    // A failed ASSERT leaves this helper but not the calling test. It has to come first, because
    // the loop below indexes both point lists with the same i.
    ASSERT_EQ(actual.points.size(), expected.points.size()) << what;
    EXPECT_EQ(actual.loops, expected.loops) << what;
    for (size_t i = 0; i < actual.points.size(); i++)
    {
        EXPECT_NEAR(actual.points[i].x, expected.points[i].x, kTolerance) << what << " " << i;
        EXPECT_NEAR(actual.points[i].y, expected.points[i].y, kTolerance) << what << " " << i;
    }
}

// The unpacked content of a geometry file.
std::string ReadContent(const NFile& file)
{
    CBlockFile reader;
    reader.SetFile(file);
    std::string content(size_t(reader.GetSize()), '\0');
    if (!content.empty())
        reader.Read(0, uint32_t(content.size()), content.data());
    return content;
}

uint32_t GetLE32(const std::string& s, size_t at)
{
    uint32_t v;
    // Copying the bytes works at any offset, aligned or not. The value is taken in the byte order
    // of the host, so the helper counts on a little-endian machine.
    memcpy(&v, s.data() + at, 4);
    return v;
}

void PutLE32(std::string& s, size_t at, uint32_t v) { memcpy(s.data() + at, &v, 4); }

class CGeometryFileTest : public ::testing::Test
{
protected:
    // Time stands still at 100 seconds until a test calls RunFor, so the unload delay can be
    // tested without waiting.
    void SetUp() override { NMainLoop::SetManualClock(100.0); }
    void TearDown() override { NMainLoop::ClearManualClock(); }
};
} // namespace

// Shapes added in mixed order, with part lists of odd and even sizes, read
// back as the shapes that were added under their own record numbers.
TEST_F(CGeometryFileTest, MixedShapesKeepTheirRecordNumbers)
{
    TempFolder folder;
    // A private TMPDIR keeps files of other programs out of the check below that the temporary
    // directory is empty after Build.
    ScopedEnv own("TMPDIR", folder.Path());
    // The second list holds the index at which each part starts. In the ring shape, {0, 5} means
    // points 0 to 4 are the outer loop and 5 to 7 the inner one.
    const NShape64 polygon({{10.5, 20.25}, {11.0, 20.25}, {11.0, 21.0}, {10.5, 20.25}}, {0});
    const NShape64 line({{-3.125, 51.5}, {-3.0, 51.75}, {-2.5, 51.6}, {-2.25, 52.0}, {-2.0, 52.0}}, {0, 2});
    const NShape64 ring(
        {{5.0, 5.0}, {6.0, 5.0}, {6.0, 6.0}, {5.0, 6.0}, {5.0, 5.0}, {5.2, 5.2}, {5.4, 5.2}, {5.2, 5.4}},
        {0, 5});
    const NShape64 far({{170.0, -80.0}, {179.999999, -89.999999}}, {0});
    CGeometryFile builder;
    builder.AddPolygon(polygon);
    builder.AddPoint(NPoint64(1.25, 2.5));
    builder.AddLine(line);
    builder.AddPoint(NPoint64(-7.000001, 8.999999));
    builder.AddPolygon(ring);
    builder.AddLine(far);
    ASSERT_EQ(builder.Build(folder.File("mixed.geom"), 6), kNoErr);
    // The temporary content file is gone.
    EXPECT_TRUE(
        std::filesystem::is_empty(NFileUtilities::GetDirectory(kNLocationTemporary).GetPath().GetUTF8()));

    const std::string content = ReadContent(folder.File("mixed.geom"));
    ASSERT_GE(content.size(), 100u);
    EXPECT_EQ(content.substr(0, 4), "geom");
    EXPECT_EQ(GetLE32(content, 4), 1u);
    EXPECT_EQ(content[10], 6);
    EXPECT_EQ(content[11], 0); // mixed
    // The offset and length pairs at 48, 56 and 64 describe tree, index and data. The sections
    // follow each other without gaps: the tree starts after the 100 header bytes, the index takes
    // 6 records of 10 bytes, and the data ends with the file.
    EXPECT_EQ(GetLE32(content, 48), 100u);
    EXPECT_EQ(GetLE32(content, 56), 100u + GetLE32(content, 52));
    EXPECT_EQ(GetLE32(content, 60), 60u);
    EXPECT_EQ(GetLE32(content, 64), GetLE32(content, 56) + 60);
    EXPECT_EQ(GetLE32(content, 64) + GetLE32(content, 68), content.size());

    CGeometryFile file;
    file.SetFile(folder.File("mixed.geom"));
    EXPECT_TRUE(file.IsFile());
    ASSERT_EQ(file.GetCount(), 6u);
    const uint8_t kinds[] = {3, 1, 2, 1, 3, 2};
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_EQ(file.GetKind(i), kinds[i]) << i;
    ExpectNear(file.GetPolygon(0), polygon, "polygon");
    EXPECT_NEAR(file.GetPoint(1).x, 1.25, kTolerance);
    EXPECT_NEAR(file.GetPoint(1).y, 2.5, kTolerance);
    ExpectNear(file.GetLine(2), line, "line");
    EXPECT_NEAR(file.GetPoint(3).x, -7.000001, kTolerance);
    EXPECT_NEAR(file.GetPoint(3).y, 8.999999, kTolerance);
    ExpectNear(file.GetPolygon(4), ring, "ring");
    ExpectNear(file.GetLine(5), far, "far");
    // Six records are numbered 0 to 5, so 6 is the first number out of range and must give an
    // empty shape.
    EXPECT_TRUE(file.GetLine(6).IsEmpty());

    // The bounds are one step of 1e-6 wider on each side than the shapes. The left edge comes from
    // point 3, the bottom and right edges from the far line and the top from the line that reaches
    // 52.
    NRectangle64 bounds = file.GetBounds();
    EXPECT_NEAR(bounds.origin.x, -7.000001 - 1e-6, kTolerance);
    EXPECT_NEAR(bounds.origin.y, -89.999999 - 1e-6, kTolerance);
    EXPECT_NEAR(bounds.origin.x + bounds.size.width, 179.999999 + 1e-6, kTolerance);
    EXPECT_NEAR(bounds.origin.y + bounds.size.height, 52.0 + 1e-6, kTolerance);

    // Edges count as hits, so a query of no size finds a point lying exactly on it. The third
    // query spans x 4 to 12 and y 4 to 22, which takes in the first polygon and the ring.
    struct Case
    {
        NRectangle64 query;
        std::vector<uint32_t> found;
    } cases[] = {
        {NRectangle64(1.25, 2.5, 0, 0), {1}},
        {NRectangle64(0.0, 0.0, 1.25, 2.5), {1}}, // the point on the query's corner
        {NRectangle64(4.0, 4.0, 8.0, 18.0), {0, 4}},
        {NRectangle64(100.0, 0.0, 10.0, 10.0), {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> found = file.Search(c.query);
        // The order of the hits follows the tree and is no part of the contract tested here.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.query.origin.x;
    }
}

TEST_F(CGeometryFileTest, PointsOnlyAndTheTreeUnloads)
{
    TempFolder folder;
    ScopedEnv own("TMPDIR", folder.Path());
    CGeometryFile builder;
    builder.AddPoint(NPoint64(1, 1));
    builder.AddPoint(NPoint64(2, 2));
    builder.AddPoint(NPoint64(3, 3));
    ASSERT_EQ(builder.Build(folder.File("points.geom"), 5), kNoErr);
    std::string content = ReadContent(folder.File("points.geom"));
    // With points alone the header names kind 1 for the whole file, where the mixed file has 0.
    EXPECT_EQ(content[11], 1);
    EXPECT_EQ(GetLE32(content, 12), 3u);

    // The common kind answers without the index: a file whose index is
    // zeroed still gives kind 1.
    std::string noIndex = content;
    memset(noIndex.data() + GetLE32(content, 56), 0, 30);
    // These are unpacked bytes written as they are, and the reader accepts them too. The corrupt
    // files below rely on the same thing.
    folder.Write("noindex.geom", noIndex);
    CGeometryFile blank;
    blank.SetFile(folder.File("noindex.geom"));
    EXPECT_EQ(blank.GetKind(0), 1);
    EXPECT_EQ(blank.GetKind(2), 1);

    CGeometryFile file;
    file.SetFile(folder.File("points.geom"));
    EXPECT_FALSE(file.IsTreeLoaded());
    const std::vector<uint32_t> expected = {1};
    // The query covers 1 to 2 in both directions and so touches points 0 and 1 but not 2.
    EXPECT_EQ(file.Search(NRectangle64(1, 1, 1, 1)).size(), 2u);
    EXPECT_TRUE(file.IsTreeLoaded());
    // The searches happen at 100 and 120 seconds. At 140 the tree is 40 seconds old but was used
    // 20 seconds ago, so it is kept; at 151 the last use is 31 seconds back and it is gone. The
    // next search loads it again.
    NMainLoop::RunFor(20.0);
    EXPECT_EQ(file.Search(NRectangle64(2, 2, 0, 0)), expected); // restarts the delay
    NMainLoop::RunFor(20.0);
    EXPECT_TRUE(file.IsTreeLoaded());
    NMainLoop::RunFor(11.0);
    EXPECT_FALSE(file.IsTreeLoaded());
    EXPECT_EQ(file.Search(NRectangle64(2, 2, 0, 0)), expected);
    EXPECT_TRUE(file.IsTreeLoaded());
}

// Foreign and corrupt files read as empty, never outside the file.
TEST_F(CGeometryFileTest, CorruptFilesReadAsEmpty)
{
    TempFolder folder;
    ScopedEnv own("TMPDIR", folder.Path());
    CGeometryFile builder;
    builder.AddLine(NShape64({{1, 1}, {2, 2}, {3, 1}}, {0}));
    builder.AddLine(NShape64({{4, 4}, {5, 5}}, {0}));
    ASSERT_EQ(builder.Build(folder.File("lines.geom"), 6), kNoErr);
    const std::string good = ReadContent(folder.File("lines.geom"));
    const uint32_t dataOffset = GetLE32(good, 64);
    const uint32_t indexOffset = GetLE32(good, 56);

    // Each case starts from a fresh copy of the good content with one 32-bit value changed, so a
    // refusal can be traced to that value.
    auto with32 = [&](size_t at, uint32_t value)
    {
        std::string s = good;
        PutLE32(s, at, value);
        return s;
    };
    // Damage to the header empties the whole file, while damage to one index record leaves the
    // count at 2. An index record has 10 bytes, with the position at byte 2 and the length at byte
    // 6. A count of 3 would need 30 index bytes where there are 20.
    struct Case
    {
        const char* name;
        std::string bytes;
        bool header; // the header is still accepted
    } cases[] = {
        {"magic", "moeg" + good.substr(4), false},
        {"short", good.substr(0, 60), false},
        {"count beyond the index", with32(12, 3), false},
        {"tree beyond the file", with32(52, uint32_t(good.size())), false},
        {"data beyond the file", with32(68, GetLE32(good, 68) + 1), false},
        {"index inside the header", with32(56, 4), false},
        {"record beyond the data", with32(indexOffset + 10 + 2, 0x7FFFFFFF), true},
        {"record length beyond the data", with32(indexOffset + 6, 0xFFFFFFFF), true},
        {"garbled tree",
         [&]
         {
             std::string s = good;
             // The index of two records, 20 bytes, lies directly before the data. Stopping 20
             // bytes short of the data therefore overwrites the tree and leaves the index intact.
             memset(s.data() + 100, 0x7F, dataOffset - 100 - 20);
             return s;
         }(),
         true},
    };
    for (const Case& c : cases)
    {
        folder.Write("bad.geom", c.bytes);
        CGeometryFile file;
        file.SetFile(folder.File("bad.geom"));
        if (!c.header)
        {
            EXPECT_EQ(file.GetCount(), 0u) << c.name;
            EXPECT_EQ(file.GetKind(0), 0) << c.name;
            EXPECT_EQ(file.GetBounds(), NRectangle64()) << c.name;
        }
        else
            EXPECT_EQ(file.GetCount(), 2u) << c.name;
        std::vector<uint32_t> found = file.Search(NRectangle64(0, 0, 10, 10));
        if (strcmp(c.name, "garbled tree") == 0 || !c.header)
        {
            EXPECT_TRUE(found.empty()) << c.name;
        }
        // The results are not compared, because a damaged record may be either of the two. What
        // counts is that the calls return without reading outside the file, also when a point is
        // asked of a line.
        file.GetLine(0);
        file.GetLine(1);
        file.GetPoint(1);
    }
    // A file that is no geometry file at all, and a missing one.
    folder.Write("text.geom", std::string(500, 'x'));
    for (const char* name : {"text.geom", "missing.geom"})
    {
        CGeometryFile file;
        file.SetFile(folder.File(name));
        EXPECT_EQ(file.GetCount(), 0u) << name;
        EXPECT_TRUE(file.Search(NRectangle64(-180, -90, 360, 180)).empty()) << name;
        EXPECT_TRUE(file.GetPolygon(0).IsEmpty()) << name;
    }

    // A destination that cannot be made fails and leaves nothing behind.
    CGeometryFile failing;
    failing.AddPoint(NPoint64(1, 1));
    // The folder "none" does not exist, so the output file cannot be created there.
    EXPECT_NE(failing.Build(folder.File("none/x.geom"), 6), kNoErr);
    EXPECT_FALSE(folder.File("none/x.geom").Exists());
}
