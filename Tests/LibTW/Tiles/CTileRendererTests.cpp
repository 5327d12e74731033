/*
 * Checks how a tile gets its picture, from the analysis of raw pixels up to a full render of a map
 * pack. A scripted renderer stands in for the real kinds, so the tests can see the order of the
 * steps and decide what is drawn, then read the outcome from the tile's attribute word, background
 * colour and image. The real kinds are made through MakeTileRenderer to compare their query areas.
 * The last test joins stack, loader, thread pool and listener, and there the listener must be
 * attached before the first image request, because that request starts the render.
 */
#include "COnlineTileRenderer.h"
#include "CRasterTileRenderer.h"
#include "CReliefTileRenderer.h"
#include "CTile.h"
#include "CTileRenderer.h"
#include "CTileServer.h"
#include "CTileStack.h"
#include "NListener.h"
#include "NThread.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace TileRendererTest;

namespace
{
// A tile must carry all of these bits once its renderer has called Invalidate; the two failing
// cases below also require bit 1 to be clear.
constexpr uint32_t kFailedBits = 2048 | 8 | 2;

// A renderer whose steps are given by the test; it records their order.
class ScriptedRenderer : public CTileRenderer
{
public:
    // The steps vector is borrowed, so it must outlive the renderer. The tests keep it in the same
    // scope and read it after RunRenderer has returned.
    ScriptedRenderer(CTile* tile, bool background, std::vector<std::string>* steps,
                     std::function<void(ScriptedRenderer&)> draw)
        : CTileRenderer(nullptr, tile, background, 0.0f), mSteps(steps), mDraw(std::move(draw))
    {
    }

    // Dereferences the base class's canvas without a check, so call it from the draw function,
    // while the pipeline is in DrawContent.
    CCanvasSk& Canvas() { return *mCanvas; }
    CImage& Image() { return mImage; }
    void Fail() { Invalidate(); }
    void AddBits(uint32_t bits) { mAttributes |= bits; }

protected:
    void Query() override { mSteps->push_back("Query"); }
    void Clear() override { mSteps->push_back("Clear"); }
    // FillBackground is called whether or not the tile is a background. The case "nothing drawn"
    // still expects a transparent result, so the base class has to make that distinction itself.
    void DrawBackground() override
    {
        mSteps->push_back("DrawBackground");
        FillBackground();
    }
    void DrawContent() override
    {
        mSteps->push_back("DrawContent");
        // Cases that draw nothing pass nullptr, which makes an empty std::function; calling that
        // would throw.
        if (mDraw)
            mDraw(*this);
    }

private:
    std::vector<std::string>* mSteps;
    std::function<void(ScriptedRenderer&)> mDraw;
};

// Writes the bytes in the order red, green, blue, alpha whatever the machine's byte order:
// 0x336699FF becomes 33 66 99 FF.
std::vector<uint8_t> Pixels(size_t count, uint32_t rgba)
{
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; i++)
    {
        bytes[i * 4] = uint8_t(rgba >> 24);
        bytes[i * 4 + 1] = uint8_t(rgba >> 16);
        bytes[i * 4 + 2] = uint8_t(rgba >> 8);
        bytes[i * 4 + 3] = uint8_t(rgba);
    }
    return bytes;
}

// The index counts pixels, not bytes, and is not checked, so it must stay below the count given to
// Pixels.
void SetPixel(std::vector<uint8_t>& bytes, size_t index, uint32_t rgba)
{
    bytes[index * 4] = uint8_t(rgba >> 24);
    bytes[index * 4 + 1] = uint8_t(rgba >> 16);
    bytes[index * 4 + 2] = uint8_t(rgba >> 8);
    bytes[index * 4 + 3] = uint8_t(rgba);
}

// World pixels of a zoom to degrees, spherical Mercator.
double Longitude(double x, int32_t zoom) { return x / (256.0 * std::pow(2.0, zoom)) * 360.0 - 180.0; }
// World y grows southwards, so a smaller y gives a higher latitude. At zoom 0, y = 128 makes n
// zero and gives the equator, while y = 0 gives about 85.05 degrees north.
double Latitude(double y, int32_t zoom)
{
    const double n = std::numbers::pi * (1.0 - 2.0 * y / (256.0 * std::pow(2.0, zoom)));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}
} // namespace

// Each case gives 64 pixels to AnalysePixels and expects bit 1 when they share one colour and bit
// 2 when they are opaque. With zero alpha the colour bytes do not count, so 0x12345600 is reported
// as 0x00000000. For a background the alpha is taken as full instead, so 0x00FF0000 is reported as
// 0x00FF00FF.
TEST(CTileRenderer, AnalysisOfPixels)
{
    constexpr size_t kCount = 64;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> pixels;
        bool background;
        uint32_t bits;   // bits 1 and 2 after the analysis
        uint32_t colour; // the plain colour, 0xRRGGBBAA, when bit 1 is set
    };
    std::vector<uint8_t> varied = Pixels(kCount, 0x102030FF);
    SetPixel(varied, 40, 0x405060FF);
    std::vector<uint8_t> halfTransparent = varied;
    // The translucent pixel comes before the differing one at index 40, so the analysis must
    // notice both to clear both bits.
    SetPixel(halfTransparent, 3, 0x10101080);
    // Alpha is zero throughout, so these pixels count as opaque only because the case passes
    // background as true.
    std::vector<uint8_t> noAlphaVaried = Pixels(kCount, 0x00FF0000);
    SetPixel(noAlphaVaried, 9, 0x11223300);
    const std::vector<Case> cases = {
        {"transparent", Pixels(kCount, 0x00000000), false, 1, 0x00000000},
        {"transparent with colour bytes", Pixels(kCount, 0x12345600), false, 1, 0x00000000},
        {"one opaque colour", Pixels(kCount, 0x336699FF), false, 1 | 2, 0x336699FF},
        {"one half-transparent colour", Pixels(kCount, 0x20202080), false, 1, 0x20202080},
        {"varied opaque", varied, false, 2, 0},
        {"one half-transparent pixel", halfTransparent, false, 0, 0},
        {"background counts as opaque", noAlphaVaried, true, 2, 0},
        {"background of one colour", Pixels(kCount, 0x00FF0000), true, 1 | 2, 0x00FF00FF},
    };
    for (const Case& c : cases)
    {
        NColor colour;
        // Bit 1 and 2 start set, another bit stays.
        const uint32_t bits =
            CTileRenderer::AnalysePixels(c.pixels.data(), kCount, c.background, 1 | 2 | 8, colour);
        EXPECT_EQ(bits & 3u, c.bits) << c.name;
        EXPECT_EQ(bits & 8u, 8u) << c.name;
        // The colour has a meaning only for a plain result; the other cases hold 0 there as a
        // filler.
        if ((c.bits & 1) != 0)
        {
            EXPECT_EQ(colour.GetARGB(kNColorRGBA), c.colour) << c.name;
        }
    }
}

TEST(CTileRenderer, PipelineOrderAndResults)
{
    struct Case
    {
        const char* name;
        bool background;
        std::function<void(ScriptedRenderer&)> draw;
        uint32_t expectSet;
        uint32_t expectClear;
        CImageFormat format; // of the tile's image; 0 for a plain colour
        uint32_t colour;     // plain colour or pixel (0, 0)
    };
    // Turns a rectangle relative to the tile into a draw function. The canvas works in world
    // pixels, so the tile's origin is added: for tile (3, 5, 4), a rectangle at (0, 0) is filled
    // at (768, 1280). Colour and rectangle are captured by value because the returned function
    // runs after this call has ended.
    auto fill = [](uint32_t rgba, NRectangle rect)
    {
        return [rgba, rect](ScriptedRenderer& r)
        {
            r.Canvas().SetFillColor(NColor(rgba, kNColorRGBA));
            r.Canvas().FillRect(NRectangle(r.GetPixelRect().origin.x + rect.origin.x,
                                           r.GetPixelRect().origin.y + rect.origin.y, rect.size.width,
                                           rect.size.height));
        };
    };
    // The small red square is painted last, so pixel (0, 0) is red while the rest stays blue. Both
    // colours are opaque, which gives bit 2 without bit 1.
    auto twoColours = [fill](ScriptedRenderer& r)
    {
        fill(0x0000FFFF, NRectangle(0, 0, 256, 256))(r);
        fill(0xFF0000FF, NRectangle(0, 0, 16, 16))(r);
    };
    const std::vector<Case> cases = {
        {"nothing drawn", false, nullptr, 1, 2 | 1024, 0, 0x00000000},
        {"one opaque colour", false, fill(0x336699FF, NRectangle(0, 0, 256, 256)), 1 | 2, 1024, 0,
         0x336699FF},
        {"two opaque colours", false, twoColours, 2, 1 | 1024, kCImageFormatRGB32, 0xFF0000FF},
        {"half covered", false, fill(0x00FF00FF, NRectangle(0, 0, 128, 256)), 0, 1 | 2 | 1024,
         kCImageFormatRGBA32, 0x00FF00FF},
        {"green background", true, nullptr, 1 | 2, 1024, 0, 0x00FF00FF},
        {"background with a mark", true, fill(0xFF0000FF, NRectangle(0, 0, 8, 8)), 2, 1 | 1024,
         kCImageFormatRGB32, 0xFF0000FF},
        {"invalidated canvas", false,
         [fill](ScriptedRenderer& r)
         {
             // A whole tile of one opaque colour would normally set bit 1; failing afterwards must
             // discard that result.
             fill(0x336699FF, NRectangle(0, 0, 256, 256))(r);
             r.Fail();
         },
         kFailedBits, 1, -1, 0},
        {"invalidated background", true, [](ScriptedRenderer& r) { r.Fail(); }, kFailedBits, 1, -1, 0},
    };
    for (const Case& c : cases)
    {
        CTile* tile = NewTile(CTileLocation(3, 5, 4));
        std::vector<std::string> steps;
        RunRenderer(new ScriptedRenderer(tile, c.background, &steps, c.draw));
        // The order is the same for all cases, and Clear still runs when drawing has invalidated
        // the canvas.
        EXPECT_EQ(steps, (std::vector<std::string>{"Query", "DrawBackground", "DrawContent", "Clear"}))
            << c.name;
        EXPECT_TRUE(tile->IsComplete()) << c.name;
        const uint32_t bits = uint32_t(tile->GetAttributeWord());
        EXPECT_EQ(bits & c.expectSet, c.expectSet) << c.name << " bits " << bits;
        EXPECT_EQ(bits & c.expectClear, 0u) << c.name << " bits " << bits;
        // A plain tile is checked by its colour and the others by their image. The failing cases
        // use -1, which skips both branches, so they are judged by their bits alone.
        if (c.format == 0)
            EXPECT_EQ(tile->GetBackground().GetARGB(kNColorRGBA), c.colour) << c.name;
        else if (c.format > 0)
        {
            const CImage image = tile->GetImage();
            EXPECT_EQ(image.GetFormat(), c.format) << c.name;
            EXPECT_EQ(image.GetWidth(), 256) << c.name;
            // The fourth byte of an RGB32 pixel is not compared: it is forced to 0xFF to match the
            // expected colour. For RGBA32 the real alpha has to match.
            EXPECT_EQ(PixelAt(image, 0, 0) | (c.format == kCImageFormatRGB32 ? 0xFFu : 0u), c.colour)
                << c.name;
        }
        tile->Release();
    }
}

// Nothing is drawn here, so bit 8 can come only from the renderer's own attributes, which have to
// be merged into the tile's word.
TEST(CTileRenderer, RendererBitsReachTheTile)
{
    CTile* tile = NewTile(CTileLocation(1, 1, 2));
    std::vector<std::string> steps;
    RunRenderer(new ScriptedRenderer(tile, false, &steps, [](ScriptedRenderer& r) { r.AddBits(8); }));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & 8u, 8u);
    tile->Release();
}

// At zoom 4 the world is 4096 pixels wide and tile (3, 5) starts at x = 768. With a margin of 2
// the area's west edge is 766 / 4096 * 360 - 180, about -112.676 degrees; without one it is
// -112.5.
TEST(CTileRenderer, MarginsOfTheQueryArea)
{
    struct Case
    {
        int32_t kind;
        double margin;
    };
    const CTileLocation location(3, 5, 4);
    for (const Case& c :
         {Case{kTileRendererRaster, 2.0}, Case{kTileRendererRelief, 2.0}, Case{kTileRendererOnline, 0.0}})
    {
        CTile* tile = NewTile(location);
        std::unique_ptr<CTileRenderer> renderer(MakeTileRenderer(c.kind, nullptr, tile, false));
        ASSERT_NE(renderer, nullptr) << c.kind;
        const NRectangle pixels = renderer->GetPixelRect();
        EXPECT_EQ(pixels, NRectangle(768, 1280, 256, 256));
        const CCoordinateRect area = renderer->GetQueryArea();
        // One pixel is about 0.088 degrees of longitude at this zoom, so a tolerance of 1e-5 still
        // shows a missing margin. The margin is subtracted from y at the top because north has the
        // smaller y.
        EXPECT_NEAR(area.GetTopLeft().GetLongitude(), Longitude(768 - c.margin, 4), 1e-5) << c.kind;
        EXPECT_NEAR(area.GetBottomRight().GetLongitude(), Longitude(1024 + c.margin, 4), 1e-5) << c.kind;
        EXPECT_NEAR(area.GetTopLeft().GetLatitude(), Latitude(1280 - c.margin, 4), 1e-5) << c.kind;
        EXPECT_NEAR(area.GetBottomRight().GetLatitude(), Latitude(1536 + c.margin, 4), 1e-5) << c.kind;
        EXPECT_EQ(renderer->GetChannelCount(), 3) << c.kind; // a new tile's word has the opaque bit
        tile->Release();
    }
    // Kinds without a renderer here make nothing.
    CTile* tile = NewTile(location);
    EXPECT_EQ(MakeTileRenderer(4, nullptr, tile, false), nullptr);
    EXPECT_EQ(MakeTileRenderer(-1, nullptr, tile, false), nullptr);
    tile->Release();
}

TEST(CTileRenderer, ARendererDeletedWithoutRunningLeavesTheTileLoading)
{
    CTile* tile = NewTile(CTileLocation(0, 0, 0));
    // This extra reference is matched by the second Release at the end, so the tile can still be
    // read after the renderer is gone.
    tile->Retain();
    delete MakeTileRenderer(kTileRendererRaster, nullptr, tile, false);
    EXPECT_FALSE(tile->IsComplete());
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()), 1026u);
    tile->Release();
    tile->Release();
}

TEST(CTileRenderer, StackTilesRenderOnThePoolAndCompleteOnTheMainThread)
{
    // Folder and pack are declared before the stack, which is given a pointer to the pack.
    // Destruction runs in reverse, so the stack goes first.
    TempFolder folder;
    TilePack pack;
    LayerSpec raster{"raster", "Raster", {}};
    // Red holds x and green holds y, so a pixel tells where it came from: (40, 70) is 0x284600FF,
    // the value expected at the end. A shifted or flipped tile would fail.
    raster.tiles.push_back(
        {CTileLocation(5, 5, 4),
         MakePNG([](int32_t x, int32_t y) { return (uint32_t(x) << 24) | (uint32_t(y) << 16) | 0xFF; })});
    ASSERT_TRUE(pack.Build(folder, {raster}));
    CTileStack stack(GetTileServer());
    stack.SetLoaderFactory(CreateTileRendererLoader);
    stack.SetMaps({&pack.GetPack()});
    std::vector<TileGroup> groups = stack.GetTiles(CTileLocation(5, 5, 4));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].tiles.size(), 1u);
    CTile* tile = groups[0].tiles[0];
    struct Listener : NListener
    {
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            if (message == kMsgTileComplete)
            {
                // The thread flag is stored before the tile, so whoever sees completed set also
                // sees the matching flag.
                mainThread = NThread::IsMainThread();
                completed = static_cast<CTile*>(param);
            }
        }
        std::atomic<CTile*> completed{nullptr};
        std::atomic<bool> mainThread{false};
    } listener;
    tile->AddListener(&listener);
    EXPECT_FALSE(tile->GetImage().IsValid() && tile->IsComplete()); // the first request starts the render
    ASSERT_TRUE(NThread::WaitFor([tile] { return tile->IsComplete(); }, 30.0));
    EXPECT_EQ(listener.completed.load(), tile);
    EXPECT_TRUE(listener.mainThread.load());
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 2u | 1024u | 2048u), 8u | 2u);
    EXPECT_EQ(PixelAt(tile->GetImage(), 40, 70) | 0xFF, 0x284600FFu);
    // The listener is a local object, while the memory cache can keep the tile beyond this test,
    // so it has to be detached first.
    tile->RemoveListener(&listener);
    CTileStack::ReleaseTiles(groups);
}
