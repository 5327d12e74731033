// Text drawn from cached glyph masks against text filled from its outlines,
// the cache's memory bound, and the cache shared by threads drawing at once.
#include "CCanvasSk.h"
#include "CImage.h"
#include "CSkGlyphCache.h"
#include "GraphicsTestUtilities.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Restores the process-wide cache's budget and empties it around a test.
struct StGlyphCacheCapacity
{
    // This initialiser runs before the constructor's body, so it reads the old budget before
    // SetCapacity below replaces it.
    size_t saved = CSkGlyphCache::Get().GetCapacity();
    explicit StGlyphCacheCapacity(size_t capacity)
    {
        CSkGlyphCache::Get().Clear();
        CSkGlyphCache::Get().SetCapacity(capacity);
    }
    ~StGlyphCacheCapacity()
    {
        // Emptying the cache again keeps masks made under the test's budget from reaching the next
        // test.
        CSkGlyphCache::Get().SetCapacity(saved);
        CSkGlyphCache::Get().Clear();
    }
};

struct Scene
{
    CImageFormat format;
    float scale;
    bool clip;
    NColor color;
};

// Draws the same three labels whatever the scene, so two calls that differ only in capacity can be
// compared byte by byte. A capacity of 0 keeps the cache empty and makes the text come from
// outlines.
CImage DrawLabels(const Scene& scene, size_t capacity)
{
    StGlyphCacheCapacity guard(capacity);
    CImage image(120, 60, 0, scene.format);
    CCanvasSk canvas(&image);
    if (scene.clip)
    {
        // The clip is added before Scale, so its circle is in image pixels, centred on the 120 by
        // 60 image.
        canvas.AddCircle(NPoint(60, 30), 26.0f);
        canvas.ClipToPath(false, kCCanvasClipIntersect);
    }
    canvas.Scale(scene.scale, scene.scale);
    canvas.SetFillColor(scene.color);
    // Dividing by the scale keeps the labels at the same place in the image while their glyphs
    // grow. At scale 1.5 a width of 118 * s is about 78.7 units, which is 118 pixels again.
    float s = 1.0f / scene.scale;
    canvas.DrawText(NString("Baker Street 221b"), NRectangle(1.3f * s, 0.0f, 118 * s, 20 * s), {0, 4, 2, 0});
    canvas.DrawText(NString("Wąwóz Ûber"), NRectangle(3.7f * s, 20.4f * s, 118 * s, 20 * s), {5, 4, 2, 0});
    canvas.DrawText(NString("Tile 42"), NRectangle(0.0f, 40.0f * s, 120 * s, 20 * s), {3, 1, 1, 0});
    // Without these counts the comparison could pass with both images drawn the same way. They are
    // read here because the guard empties the cache on return.
    if (capacity != 0)
        EXPECT_GT(CSkGlyphCache::Get().GetCount(), 10u);
    else
        EXPECT_EQ(CSkGlyphCache::Get().GetCount(), 0u);
    return image;
}
} // namespace

TEST(CSkGlyphCache, CachedTextMatchesOutlineText)
{
    PinTestFonts();
    const Scene scenes[] = {
        {kCImageFormatRGBA32, 1.0f, false, NColor(0, 0, 0, 1)},
        {kCImageFormatRGBA32, 1.0f, false, NColor(0.8f, 0.2f, 0.1f, 0.6f)},
        {kCImageFormatRGBA32, 1.5f, false, NColor(0, 0, 1, 1)},
        {kCImageFormatRGBA32, 1.0f, true, NColor(0, 0.5f, 0, 1)},
        {kCImageFormatRGB32, 1.0f, false, NColor(1, 1, 1, 1)},
        {kCImageFormatA8, 1.0f, false, NColor(0, 0, 0, 0.8f)},
    };
    for (size_t i = 0; i < std::size(scenes); i++)
    {
        CImage cached = DrawLabels(scenes[i], CSkGlyphCache::kDefaultCapacity);
        CImage outlines = DrawLabels(scenes[i], 0);
        int bpp = scenes[i].format == kCImageFormatA8 ? 1 : 4;
        const uint8_t* a = cached.GetData().GetBytes();
        const uint8_t* b = outlines.GetData().GetBytes();
        int64_t inkA = 0, inkB = 0, worst = 0;
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 120; x++)
                for (int c = 0; c < bpp; c++)
                {
                    // Rows are stepped by GetRowBytes and not by 120 * bpp, so any padding at a
                    // row's end stays out of the sums.
                    size_t at = size_t(y * cached.GetRowBytes() + x * bpp + c);
                    inkA += a[at];
                    inkB += b[at];
                    worst = std::max<int64_t>(worst, std::abs(int(a[at]) - int(b[at])));
                }
        // Glyphs are placed to a quarter pixel: edges differ by anti-aliasing
        // noise only, and the ink is the same.
        EXPECT_LE(worst, 40) << "scene " << i;
        // The slack is half a percent of the outline ink plus one full byte value: for an ink of
        // 100000 the sums may differ by 755.
        EXPECT_NEAR(double(inkA), double(inkB), 0.005 * double(inkB) + 255.0) << "scene " << i;
        // Two blank images would pass both checks above, so some ink is required.
        EXPECT_GT(inkB, 0) << "scene " << i;
    }
}

TEST(CSkGlyphCache, StaysWithinItsBudget)
{
    PinTestFonts();
    StGlyphCacheCapacity guard(2000);
    CImage image(200, 40, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SetFillColor(NColor(0, 0, 0, 1));
    canvas.DrawText(NString("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                    NRectangle(0, 0, 2000, 40), {1, 4, 2, 0});
    EXPECT_LE(CSkGlyphCache::Get().GetSize(), 2000u);
    EXPECT_GT(CSkGlyphCache::Get().GetCount(), 0u);
    int ink = 0;
    for (int x = 0; x < 200; x++)
        for (int y = 0; y < 40; y++)
            ink += Pixel(image, x, y).a > 0;
    // A budget too small for the whole alphabet must cost only cached masks, not text: the glyphs
    // still have to reach the image.
    EXPECT_GT(ink, 200);

    // The most recently used masks stay; shrinking the budget evicts.
    CSkGlyphCache::Get().SetCapacity(300);
    EXPECT_LE(CSkGlyphCache::Get().GetSize(), 300u);
    // The guard saved the budget when it was built, so these changes are undone with its own at
    // the end of the test.
    CSkGlyphCache::Get().SetCapacity(0);
    EXPECT_EQ(CSkGlyphCache::Get().GetCount(), 0u);
}

TEST(CSkGlyphCache, FourThreadsDrawTextAtOnce)
{
    PinTestFonts();
    // The image depends on the seed alone, since image and canvas are local and the cache is the
    // one thing shared. That is what lets a threaded result be held against a serial one.
    auto render = [](int seed)
    {
        CImage image(96, 48, 0, kCImageFormatRGBA32);
        CCanvasSk canvas(&image);
        canvas.SetFillColor(NColor(0, 0, 0, 1));
        for (int i = 0; i < 60; i++)
        {
            // The seed shifts the style, so at the same step the four threads ask for different
            // ones: at i = 6, seed 0 uses 6 and seed 3 uses 1.
            int k = (i + seed) % 8;
            std::string label = "Road " + std::to_string(i * 37 % 1000) + " Øst";
            canvas.DrawText(NString(label.c_str()),
                            NRectangle(float(i % 9) * 0.25f, float(i % 5) * 8.3f, 96, 16),
                            CCanvasTextStyle{k, 4, 2, 0});
        }
        return image;
    };
    // A small budget, so threads evict each other's masks while drawing.
    StGlyphCacheCapacity guard(6000);
    // The references are drawn one after another on this thread, under the same small budget.
    std::vector<CImage> reference;
    for (int t = 0; t < 4; t++)
        reference.push_back(render(t));
    for (int round = 0; round < 3; round++)
    {
        CSkGlyphCache::Get().Clear();
        std::vector<CImage> results(4);
        std::vector<std::thread> threads;
        // Each thread writes its own element of a vector that is already full size, so no lock is
        // needed. t is captured by value because the loop goes on changing it.
        for (int t = 0; t < 4; t++)
            threads.emplace_back([&results, &render, t] { results[size_t(t)] = render(t); });
        for (std::thread& thread : threads)
            thread.join();
        // The match is exact here, with no tolerance: whether a mask was found, made anew or
        // evicted in between must not change a single byte.
        for (size_t t = 0; t < 4; t++)
            EXPECT_EQ(results[t].GetData(), reference[t].GetData()) << round << " " << t;
        EXPECT_LE(CSkGlyphCache::Get().GetSize(), 6000u);
    }
}
