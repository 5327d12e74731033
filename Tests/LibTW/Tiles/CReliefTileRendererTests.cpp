/*
 * Tests how elevation samples become shaded relief pixels, first on small grids handed straight to
 * ShadePixel and GetRampColour, then on whole tiles drawn from packs on disk. The fixture builds
 * two packs once for the suite, one of elevation and one of raster tiles, and its tests draw from
 * them through Render. One whole tile is compared with the output of a separate python script,
 * which gets the same samples through a file. If the packs cannot be built, the fixture's tests
 * are skipped, not failed.
 */
#include "CReliefTileRenderer.h"
#include "CTile.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cmath>
#include <cstdlib>

using namespace TileRendererTest;

namespace
{
// Reverses the byte order so that packed pixels compare with colours written as in the tests:
// 0x80332211 has red 0x11 lowest and becomes 0x11223380.
uint32_t Rgba(uint32_t packed) // red-lowest packed pixel to 0xRRGGBBAA
{
    return ((packed & 0xFF) << 24) | (((packed >> 8) & 0xFF) << 16) | (((packed >> 16) & 0xFF) << 8) |
           (packed >> 24);
}

// Both arguments must have their channels in the same order. The bytes are cast to int before the
// subtraction, which would wrap round if unsigned: 0x32B432FF against 0x33B430FF gives 2.
int MaxChannelDifference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// A hill with a valley below sea level, 256 pixels square.
std::vector<int16_t> HillSamples()
{
    std::vector<int16_t> samples(256 * 256);
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++)
        {
            // The peak lies off the centre of the tile, at (100, 120), so swapped axes or a
            // mirrored tile would show up. There the sample is 1300 - 60 + 6 = 1246; the far
            // corner (255, 255) comes to -50. The x % 7 term puts small steps into every row, so
            // the slope is not smooth.
            const double r = std::hypot(x - 100.0, y - 120.0);
            samples[size_t(y) * 256 + size_t(x)] =
                int16_t(1300.0 * std::exp(-r * r / 5000.0) - 60.0 + (x % 7) * 3);
        }
    return samples;
}

class CReliefTileRendererTest : public ::testing::Test
{
protected:
    // Builds the packs once, since the tests share them. Only the tile at (2, 1, 2) is usable
    // elevation; the one at (3, 1, 2) is 128 pixels square and the one at (2, 2, 2) is a plain
    // colour PNG.
    static void SetUpTestSuite()
    {
        sFolder = new TempFolder;
        sPack = new TilePack;
        LayerSpec elevation{"height", "Elevation", {}};
        elevation.tiles.push_back({CTileLocation(2, 1, 2), MakeGray16PNG(HillSamples(), 256, 256)});
        elevation.tiles.push_back(
            {CTileLocation(3, 1, 2), MakeGray16PNG(std::vector<int16_t>(128 * 128, 500), 128, 128)});
        elevation.tiles.push_back({CTileLocation(2, 2, 2), SolidPNG(0x808080FF)});
        sBuilt = sPack->Build(*sFolder, {elevation});
        sRasterPack = new TilePack;
        sRasterFolder = new TempFolder;
        LayerSpec raster{"raster", "Raster", {}};
        raster.tiles.push_back({CTileLocation(2, 1, 2), SolidPNG(0xFF0000FF)});
        // The && skips the second build if the first one failed, and keeps that failure in sBuilt.
        sBuilt = sBuilt && sRasterPack->Build(*sRasterFolder, {raster});
    }

    static void TearDownTestSuite()
    {
        delete sPack;
        delete sFolder;
        delete sRasterPack;
        delete sRasterFolder;
    }

    void SetUp() override
    {
        if (!sBuilt)
            GTEST_SKIP() << "the packs were not built";
    }

    // Draws one tile and checks that it was completed, which has to hold even when nothing could
    // be drawn. The caller must release the tile returned.
    static CTile* Render(CMapRegion* region, const CTileLocation& location, bool background = false)
    {
        CTile* tile = NewTile(location);
        RunRenderer(new CReliefTileRenderer(region, tile, background));
        EXPECT_TRUE(tile->IsComplete());
        return tile;
    }

    static TempFolder* sFolder;
    static TilePack* sPack;
    static TempFolder* sRasterFolder;
    static TilePack* sRasterPack;
    static bool sBuilt;
};

TempFolder* CReliefTileRendererTest::sFolder = nullptr;
TilePack* CReliefTileRendererTest::sPack = nullptr;
TempFolder* CReliefTileRendererTest::sRasterFolder = nullptr;
TilePack* CReliefTileRendererTest::sRasterPack = nullptr;
bool CReliefTileRendererTest::sBuilt = false;
} // namespace

TEST(CReliefTileRenderer, RampAndShadingOfSamples)
{
    struct Case
    {
        const char* name;
        int16_t sample; // of a flat 3 by 3 grid
        uint32_t rgba;  // the centre pixel
    };
    // Flat ground: the slope is 0, so the shade is cos 45 degrees.
    const uint32_t flatWhite = uint32_t((0.7 + 0.3 * std::cos(std::acos(-1.0) / 4.0)) * 255.0);
    // The ramp is entered with three times the sample: 1167 gives 3501. White on flat ground is
    // then shaded to 0.7 + 0.3 * 0.7071 = 0.912, times 255 is 232, so the pixel is 0xE8E8E8FF.
    for (const Case& c : {Case{"below sea level", -200, 0x32B432FF}, Case{"sea level", 0, 0x32B432FF},
                          Case{"e = 3501 is white before shading", 1167, (flatWhite * 0x01010100u) | 0xFF}})
    {
        const std::vector<int16_t> samples(9, c.sample);
        EXPECT_LE(
            MaxChannelDifference(Rgba(CReliefTileRenderer::ShadePixel(samples.data(), 3, 3, 1, 1)), c.rgba),
            1)
            << c.name;
    }
    EXPECT_EQ(CReliefTileRenderer::GetRampColour(3501.0).GetARGB(kNColorRGBA), 0xFFFFFFFFu);
    EXPECT_EQ(CReliefTileRenderer::GetRampColour(-1000.0), CReliefTileRenderer::GetRampColour(0.0));
    // 3498 is the height of sample 1166, one step below the white one, so this pins where the ramp
    // reaches white.
    EXPECT_NE(CReliefTileRenderer::GetRampColour(3498.0).GetARGB(kNColorRGBA), 0xFFFFFFFFu);

    // Missing neighbours of an edge pixel take its own value: flat ground
    // stays flat up to the border, and both borders are treated alike.
    const std::vector<int16_t> flat(8 * 8, 500);
    EXPECT_EQ(CReliefTileRenderer::ShadePixel(flat.data(), 8, 8, 0, 0),
              CReliefTileRenderer::ShadePixel(flat.data(), 8, 8, 3, 3));
    std::vector<int16_t> rows(8 * 8);
    // The height changes with y alone, so columns 0 and 7 must shade alike. A border that took 0
    // for its missing neighbour would see a false slope there.
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            rows[size_t(y) * 8 + size_t(x)] = int16_t(100 + 40 * y);
    for (int32_t y = 1; y < 7; y++)
        EXPECT_EQ(CReliefTileRenderer::ShadePixel(rows.data(), 8, 8, 0, y),
                  CReliefTileRenderer::ShadePixel(rows.data(), 8, 8, 7, y))
            << y;
}

TEST_F(CReliefTileRendererTest, ShadedTileMatchesAnIndependentReference)
{
    // The reference: a python script computing the same formulas.
    const std::vector<int16_t> samples = HillSamples();
    std::string input(8, '\0');
    // The script's input is width and height as two 32-bit integers, then the 16-bit samples row
    // by row, 8 + 131072 bytes in all.
    const int32_t size[2] = {256, 256};
    memcpy(input.data(), size, 8);
    input.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    sFolder->Write("samples.bin", input);
    const ProgramRun run = RunProgram({"python3", TW_SOURCE_ROOT "/Tests/LibTW/Tiles/ReliefReference.py",
                                       *sFolder / "samples.bin", *sFolder / "reference.bin"});
    ASSERT_TRUE(run.Succeeded()) << run.error;
    std::ifstream file(*sFolder / "reference.bin", std::ios::binary);
    const std::string reference((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(reference.size(), size_t(256 * 256 * 4));

    CTile* tile = Render(sPack->GetRegion(), CTileLocation(2, 1, 2));
    // Bit 1 must be clear here, where the result is read from the image; the tests below expect it
    // set and read the background colour instead.
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 2u | 1u), 8u | 2u);
    const CImage image = tile->GetImage();
    ASSERT_EQ(image.GetFormat(), kCImageFormatRGB32);
    int worst = 0;
    size_t shaded = 0;
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++)
        {
            const uint8_t* r =
                reinterpret_cast<const uint8_t*>(reference.data()) + (size_t(y) * 256 + size_t(x)) * 4;
            const uint32_t expected =
                (uint32_t(r[0]) << 24) | (uint32_t(r[1]) << 16) | (uint32_t(r[2]) << 8) | r[3];
            // Keeps the largest error over the whole tile, so one bad pixel is enough to fail; 1
            // is left for rounding.
            worst = std::max(worst, MaxChannelDifference(PixelAt(image, x, y), expected));
            // Counts the samples above sea level. The two bounds below make sure that the tile has
            // both land and sea, so the comparison covers both.
            shaded += samples[size_t(y) * 256 + size_t(x)] > 0 ? 1 : 0;
        }
    EXPECT_LE(worst, 1);
    EXPECT_GT(shaded, 1000u);
    EXPECT_LT(shaded, size_t(256 * 256));
    tile->Release();
}

TEST_F(CReliefTileRendererTest, UnusableElevationLeavesTheTileAsTheBackgroundLeftIt)
{
    struct Case
    {
        const char* name;
        CTileLocation location;
        bool background;
        uint32_t colour;
    };
    // The same unusable tile is drawn with and without the background flag: with it the result is
    // opaque green, without it fully transparent.
    for (const Case& c : {Case{"another size", CTileLocation(3, 1, 2), false, 0x00000000},
                          Case{"another size, background", CTileLocation(3, 1, 2), true, 0x00FF00FF},
                          Case{"not 16-bit grey", CTileLocation(2, 2, 2), false, 0x00000000}})
    {
        CTile* tile = Render(sPack->GetRegion(), c.location, c.background);
        EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 1u), 8u | 1u) << c.name;
        EXPECT_EQ(tile->GetBackground().GetARGB(kNColorRGBA), c.colour) << c.name;
        tile->Release();
    }
}

TEST_F(CReliefTileRendererTest, RegionWithoutElevationDrawsNothing)
{
    // The raster pack does have a tile at this location, so the empty result comes from the absent
    // elevation layer and not from an absent tile.
    CTile* tile = Render(sRasterPack->GetRegion(), CTileLocation(2, 1, 2));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & 1u, 1u);
    EXPECT_EQ(tile->GetBackground().GetARGB(kNColorRGBA), 0x00000000u);
    tile->Release();
}
