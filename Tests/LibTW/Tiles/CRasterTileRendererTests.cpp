/*
 * Checks how CRasterTileRenderer composes a tile from stored PNG tiles: an exact match is drawn
 * whole, an ancestor is cropped and enlarged, and children are shrunk into quarters, with a second
 * layer drawn over the first. The static helpers for children, ancestors and source rectangles are
 * tested alone first. The other tests render from one pack built for the suite, whose pixel
 * colours encode their position, so the expected values follow from arithmetic. As they share that
 * pack, they must not change it.
 */
#include "CRasterTileRenderer.h"
#include "CTile.h"
#include "../Map/MapPackTestSupport.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace TileRendererTest;

namespace
{
uint32_t Red(uint32_t rgba) { return rgba >> 24; }
uint32_t Green(uint32_t rgba) { return (rgba >> 16) & 0xFF; }

// One pack for the whole suite: two raster layers built by MakeMapPack.
class CRasterTileRendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The pack is built inside the folder, so the folder is created first and deleted last.
        sFolder = new TempFolder;
        sPack = new TilePack;
        // Layer "first": a zoom-3 tile whose pixel (x, y) is red x, green y;
        // an exact tile at zoom 4; three of the four children of (20, 20, 6);
        // a red tile (30, 30, 6); undecodable data at (50, 50, 6).
        LayerSpec first{"first", "Raster", {}};
        first.tiles.push_back({CTileLocation(3, 1, 3),
                               MakePNG([](int32_t x, int32_t y)
                                       { return (uint32_t(x) << 24) | (uint32_t(y) << 16) | 0x80FF; })});
        // Green runs the other way here, which tells this tile's pixels from those of the zoom-3
        // tile.
        first.tiles.push_back(
            {CTileLocation(5, 5, 4),
             MakePNG([](int32_t x, int32_t y)
                     { return (uint32_t(x) << 24) | (uint32_t(255 - y) << 16) | 0x07FF; })});
        // The fourth child, (41, 41, 7), is left out so that one quarter of the parent has no
        // data.
        first.tiles.push_back({CTileLocation(40, 40, 7), SolidPNG(0xFF0000FF)});
        first.tiles.push_back({CTileLocation(41, 40, 7), SolidPNG(0x00FF00FF)});
        first.tiles.push_back({CTileLocation(40, 41, 7), SolidPNG(0x0000FFFF)});
        first.tiles.push_back({CTileLocation(30, 30, 6), SolidPNG(0xFF0000FF)});
        first.tiles.push_back({CTileLocation(50, 50, 6), "not a picture at all"});
        // Layer "second": two children of (30, 30, 6), the top half, in blue.
        LayerSpec second{"second", "Raster", {}};
        second.tiles.push_back({CTileLocation(60, 60, 7), SolidPNG(0x0000FFFF)});
        second.tiles.push_back({CTileLocation(61, 60, 7), SolidPNG(0x0000FFFF)});
        sBuilt = sPack->Build(*sFolder, {first, second});
    }

    static void TearDownTestSuite()
    {
        delete sPack;
        delete sFolder;
    }

    void SetUp() override
    {
        // A static suite set-up can't skip its tests itself, so each test looks at its result
        // here.
        if (!sBuilt)
            GTEST_SKIP() << "the pack was not built";
    }

    // Renders the tile; the caller releases it.
    CTile* Render(const CTileLocation& location, bool background = false)
    {
        CTile* tile = NewTile(location);
        RunRenderer(new CRasterTileRenderer(sPack->GetRegion(), tile, background));
        EXPECT_TRUE(tile->IsComplete());
        return tile;
    }

    static TempFolder* sFolder;
    static TilePack* sPack;
    static bool sBuilt;
};

TempFolder* CRasterTileRendererTest::sFolder = nullptr;
TilePack* CRasterTileRendererTest::sPack = nullptr;
bool CRasterTileRendererTest::sBuilt = false;
} // namespace

TEST(CRasterTileRenderer, ChildrenAncestorsAndSourceRectangles)
{
    // A child doubles x and y and adds 0 or 1 to each, in the order top left, top right, bottom
    // left, bottom right.
    EXPECT_EQ(CRasterTileRenderer::GetChildren(CTileLocation(3, 5, 4)),
              (std::vector<CTileLocation>{CTileLocation(6, 10, 5), CTileLocation(7, 10, 5),
                                          CTileLocation(6, 11, 5), CTileLocation(7, 11, 5)}));
    // The list starts with the tile itself and halves x and y, rounding down, until zoom 0: x runs
    // 13, 6, 3, 1, 0, 0. A tile at zoom z therefore has z + 1 entries.
    EXPECT_EQ(
        CRasterTileRenderer::GetAncestors(CTileLocation(13, 6, 5)),
        (std::vector<CTileLocation>{CTileLocation(13, 6, 5), CTileLocation(6, 3, 4), CTileLocation(3, 1, 3),
                                    CTileLocation(1, 0, 2), CTileLocation(0, 0, 1), CTileLocation(0, 0, 0)}));
    EXPECT_EQ(CRasterTileRenderer::GetAncestors(CTileLocation(0, 0, 0)).size(), 1u);
    struct Case
    {
        CTileLocation tile;
        int32_t storedZoom;
        NRectangle source;
    };
    // With d zooms between the two, the part is 256 / 2^d pixels wide and starts at (x mod 2^d)
    // times that width. For (13, 6, 5) from zoom 3, d is 2 and the width 64, so x is 1 * 64 and y
    // is 2 * 64. Eight zooms apart, a single pixel is left.
    for (const Case& c : {Case{CTileLocation(13, 6, 5), 3, NRectangle(64, 128, 64, 64)},
                          Case{CTileLocation(6, 2, 4), 3, NRectangle(0, 0, 128, 128)},
                          Case{CTileLocation(7, 3, 4), 3, NRectangle(128, 128, 128, 128)},
                          Case{CTileLocation(7, 3, 4), 4, NRectangle(0, 0, 256, 256)},
                          Case{CTileLocation(255, 0, 8), 0, NRectangle(255, 0, 1, 1)}})
        EXPECT_EQ(CRasterTileRenderer::GetSourceRect(c.tile, c.storedZoom), c.source)
            << c.tile.x << "," << c.tile.y << "," << c.tile.z;
}

TEST_F(CRasterTileRendererTest, ExactTileIsDrawnWholeAndKeptOffDisk)
{
    CTile* tile = Render(CTileLocation(5, 5, 4));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 2u), 8u | 2u);
    const CImage image = tile->GetImage();
    ASSERT_EQ(image.GetWidth(), 256);
    // Rows and columns at both edges are included, so a shift by one pixel would be noticed.
    for (int32_t x : {0, 17, 128, 255})
        for (int32_t y : {0, 99, 255})
            EXPECT_EQ(PixelAt(image, x, y) | 0xFF, (uint32_t(x) << 24) | (uint32_t(255 - y) << 16) | 0x07FF)
                << x << "," << y;
    tile->Release();
}

TEST_F(CRasterTileRendererTest, AncestorTwoZoomsUpIsEnlargedWithSharpPixels)
{
    // (13, 6, 5) lies under the part (64, 128, 64, 64) of (3, 1, 3).
    CTile* tile = Render(CTileLocation(13, 6, 5));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & 8u, 8u);
    const CImage image = tile->GetImage();
    ASSERT_TRUE(image.IsValid());
    // Each source pixel becomes a 4 by 4 block. Positions 3 and 4 lie on both sides of a block
    // border and must give red 64 and 65 with no blend between them; position 255 gives 127, the
    // last column of the part.
    for (int32_t p : {0, 3, 4, 5, 130, 255})
    {
        const uint32_t pixel = PixelAt(image, p, p);
        EXPECT_EQ(Red(pixel), uint32_t(64 + p / 4)) << p;
        EXPECT_EQ(Green(pixel), uint32_t(128 + p / 4)) << p;
    }
    tile->Release();
}

TEST_F(CRasterTileRendererTest, AncestorOneZoomUpIsAQuarterScaledSmoothly)
{
    CTile* tile = Render(CTileLocation(7, 3, 4)); // the quarter (128, 128, 128, 128) of (3, 1, 3)
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & 8u, 8u);
    const CImage image = tile->GetImage();
    ASSERT_TRUE(image.IsValid());
    // At double size red should be 128 + p / 2, and smoothing may move it by one step. Row 40
    // comes from source row 128 + 20. The outermost pixels are left out.
    for (int32_t p = 2; p < 254; p += 9)
    {
        const uint32_t pixel = PixelAt(image, p, 40);
        EXPECT_LE(std::abs(int32_t(Red(pixel)) - (128 + p / 2)), 1) << p;
        EXPECT_LE(std::abs(int32_t(Green(pixel)) - (128 + 20)), 1) << p;
    }
    tile->Release();
}

TEST_F(CRasterTileRendererTest, ThreeChildrenLeaveTheFourthQuarterTransparentAndTheTileCacheable)
{
    CTile* tile = Render(CTileLocation(20, 20, 6));
    const uint32_t bits = uint32_t(tile->GetAttributeWord());
    // All three bits stay clear when a tile is composed of children alone, unlike tiles drawn from
    // an exact match.
    EXPECT_EQ(bits & (8u | 2u | 1u), 0u);
    const CImage image = tile->GetImage();
    // The format must have an alpha channel, as the missing quarter is expected to be fully
    // transparent.
    ASSERT_EQ(image.GetFormat(), kCImageFormatRGBA32);
    EXPECT_EQ(PixelAt(image, 10, 10), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 200, 10), 0x00FF00FFu);
    EXPECT_EQ(PixelAt(image, 10, 200), 0x0000FFFFu);
    EXPECT_EQ(PixelAt(image, 200, 200), 0x00000000u);
    // The seam between two children is the average of their pixels.
    EXPECT_EQ(PixelAt(image, 127, 10), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 128, 10), 0x00FF00FFu);
    tile->Release();
}

TEST_F(CRasterTileRendererTest, SecondLayerIsHalvedSeparatelyAndDrawnOver)
{
    // The first layer has this very tile in red, while the second has only its two upper children
    // in blue. Blue must cover the top half, and red must remain below, where the second layer has
    // nothing.
    CTile* tile = Render(CTileLocation(30, 30, 6));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 2u), 8u | 2u); // the first layer's tile was stored
    const CImage image = tile->GetImage();
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(PixelAt(image, 100, 50) | 0xFF, 0x0000FFFFu);
    EXPECT_EQ(PixelAt(image, 100, 200) | 0xFF, 0xFF0000FFu);
    tile->Release();
}

TEST_F(CRasterTileRendererTest, MissingAndUndecodableDataDrawNothing)
{
    struct Case
    {
        const char* name;
        CTileLocation location;
        bool background;
        uint32_t colour;
    };
    MapPackTest::LogLines log;
    // No ancestor or child is stored for either location, so nothing can stand in. The background
    // flag alone changes the colour of the last case, which uses the same location as the one
    // before.
    for (const Case& c : {Case{"undecodable", CTileLocation(50, 50, 6), false, 0x00000000},
                          Case{"no data", CTileLocation(100, 0, 7), false, 0x00000000},
                          Case{"background", CTileLocation(100, 0, 7), true, 0x00FF00FF}})
    {
        CTile* tile = Render(c.location, c.background);
        EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & 1u, 1u) << c.name;
        EXPECT_EQ(tile->GetBackground().GetARGB(kNColorRGBA), c.colour) << c.name;
        tile->Release();
    }
    // The log covers all three cases, so a count of one also shows that tiles without data don't
    // report a decoding failure.
    EXPECT_EQ(log.Count("Raster tile 6/50/50 of layer 'first' cannot be decoded"), 1u);
}
