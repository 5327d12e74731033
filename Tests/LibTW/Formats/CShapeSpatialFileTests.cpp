#include "CShapeFile.h"
#include "CShapeSpatialFile.h"
#include "NFileUtilities.h"
#include "ShapeFileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShapeFileBytes;

namespace
{
using Rect = CShapeSpatialFile::Rect;

NShape64 Box(double x0, double y0, double x1, double y1)
{
    return NShape64({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, {0});
}

// Polygons over (0, 0)-(100, 100) placed for the quadtree's cases:
//  0, 2 lower-left corner; 3 zero-size on the centre (the edge of all four
//  quadrants); 4 crosses both midpoints; 5, 6 only two in the lower right;
//  1 alone in the upper right.
void WriteCases(const TempFolder& folder)
{
    CShapeFile writer;
    writer.AddPolygon(Box(0, 0, 1, 1));
    writer.AddPolygon(Box(99, 99, 100, 100));
    writer.AddPolygon(Box(10, 10, 11, 11));
    writer.AddPolygon(NShape64({{50, 50}, {50, 50}, {50, 50}}, {0}));
    writer.AddPolygon(Box(40, 40, 60, 60));
    writer.AddPolygon(Box(60, 10, 61, 11));
    writer.AddPolygon(Box(70, 10, 71, 11));
    ASSERT_EQ(writer.CreateShapeFiles(folder.File("cases.shp")), kNoErr);
}

std::string Bytes(const NData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetBytes(0)), size_t(data.GetSize()));
}
} // namespace

TEST(CShapeSpatialFile, BuildsTheQuadtree)
{
    TempFolder folder;
    WriteCases(folder);
    CShapeFile shapes;
    shapes.SetFile(folder.File("cases.shp"));
    CShapeSpatialFile tree;
    tree.Build(shapes);

    ShapeSpatialNode root = tree.GetRoot();
    EXPECT_EQ(root.rectangle, (Rect{0, 0, 100, 100}));
    // The crossing record stays at the split node, then the quadrants with
    // fewer than three records in quadrant order.
    EXPECT_EQ(root.records, (std::vector<uint32_t>{4, 5, 6, 1}));
    EXPECT_EQ(root.bounds[0], (Rect{40, 40, 60, 60}));
    ASSERT_EQ(root.children.size(), 1u);
    const ShapeSpatialNode& lowerLeft = root.children[0];
    EXPECT_EQ(lowerLeft.rectangle, (Rect{0, 0, 50, 50}));
    // The zero-size record on the centre went to the first quadrant.
    EXPECT_EQ(lowerLeft.records, (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_TRUE(lowerLeft.children.empty());

    struct Case
    {
        Rect query;
        std::vector<uint32_t> found;
    } cases[] = {
        {{45, 45, 46, 46}, {4}},
        {{50, 50, 50, 50}, {4, 3}}, // edges count
        {{-10, -10, 200, 200}, {4, 5, 6, 1, 0, 2, 3}},
        {{1, 1, 5, 5}, {0}},
        {{200, 200, 300, 300}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.Search(c.query), c.found) << c.query[0];

    // Written and read back, the tree answers the same.
    ASSERT_EQ(tree.Write(folder.File("cases.spat")), kNoErr);
    NData written = NFileUtilities::GetFileData(folder.File("cases.spat"));
    ASSERT_GE(written.GetSize(), 32);
    EXPECT_EQ(Bytes(written).substr(0, 4), "SPat");
    EXPECT_EQ(ReadBE32(written.GetBytes(4)), 1000u);
    EXPECT_EQ(ReadBE32(written.GetBytes(8)), uint32_t(written.GetSize()));

    CShapeSpatialFile loaded;
    loaded.SetFile(folder.File("cases.spat"));
    ASSERT_TRUE(loaded.Open());
    for (const Case& c : cases)
        EXPECT_EQ(loaded.Search(c.query), c.found) << c.query[0];
    EXPECT_EQ(loaded.GetRoot().children[0].records, lowerLeft.records);

    // Dropped when the mapping closes and loaded again: the same answers, and
    // the file itself never changes.
    loaded.Close();
    EXPECT_EQ(loaded.Search(cases[2].query), cases[2].found);
    loaded.Close();
    EXPECT_EQ(loaded.Search(cases[1].query), cases[1].found);
    loaded.Close(); // a mapped file cannot be opened for reading
    EXPECT_EQ(Bytes(NFileUtilities::GetFileData(folder.File("cases.spat"))), Bytes(written));

    EXPECT_EQ(tree.Write(folder.File("missing/cases.spat")), kNErrPermission);
}

TEST(CShapeSpatialFile, RefusesCorruptFiles)
{
    ShapeSpatialNode root;
    root.rectangle = {0, 0, 10, 10};
    root.records = {7};
    root.bounds = {{1, 1, 2, 2}};
    root.children.resize(1);
    root.children[0].rectangle = {0, 0, 5, 5};
    const std::string good = Bytes(CShapeSpatialFile::Serialize(root));
    ASSERT_EQ(good.size(), 32u + 40 + 36 + 40);

    auto withBE32 = [&](size_t at, uint32_t value)
    {
        std::string s = good;
        WriteBE32(reinterpret_cast<uint8_t*>(s.data()) + at, value);
        return s;
    };
    // A chain of nodes one child deep each, deeper than any file may be.
    ShapeSpatialNode deep;
    ShapeSpatialNode* at = &deep;
    for (int i = 0; i < kShapeSpatialMaxFileDepth + 2; i++)
    {
        at->children.resize(1);
        at = &at->children[0];
    }

    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"magic", "SPaT" + good.substr(4)},
        {"version", withBE32(4, 999)},
        {"total beyond the file", withBE32(8, uint32_t(good.size() + 1))},
        {"total inside the header", withBE32(8, 8)},
        {"records beyond the file", withBE32(32 + 32, 0x7FFFFFFF)},
        {"records beyond the total", withBE32(8, uint32_t(good.size() - 1))},
        {"five children", withBE32(32 + 36, 5)},
        {"children beyond the file", withBE32(32 + 36, 2)},
        {"truncated", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 32)},
        {"too deep", Bytes(CShapeSpatialFile::Serialize(deep))},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        ShapeSpatialNode parsed;
        EXPECT_EQ(CShapeSpatialFile::Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                           parsed),
                  kNErrMalformed)
            << c.name;
        EXPECT_TRUE(parsed.records.empty() && parsed.children.empty()) << c.name;
        folder.Write("bad.spat", c.bytes);
        CShapeSpatialFile file;
        file.SetFile(folder.File("bad.spat"));
        EXPECT_FALSE(file.Open()) << c.name;
        EXPECT_TRUE(file.Search({-100, -100, 100, 100}).empty()) << c.name;
    }

    ShapeSpatialNode parsed;
    ASSERT_EQ(CShapeSpatialFile::Parse(reinterpret_cast<const uint8_t*>(good.data()), good.size(), parsed),
              kNoErr);
    EXPECT_EQ(parsed.records, root.records);
    EXPECT_EQ(parsed.bounds, root.bounds);
    ASSERT_EQ(parsed.children.size(), 1u);
    EXPECT_EQ(parsed.children[0].rectangle, root.children[0].rectangle);
}
