/*
 * Checks the solid span blenders against AGG, byte for byte. BlendWithAGG gives the expected
 * pixels, and ExpectSameAsAGG runs one blender through many colours, span lengths and kinds of
 * cover. The first test puts the scalar, dispatched, SSE2 and AVX2 blenders through it, and the
 * second compares one long span that holds every pair of cover and destination value. Both work on
 * plain byte buffers of four bytes a pixel with one cover byte each.
 */
#include "CSkSpanBlender.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using Path = void (*)(uint8_t*, unsigned, const uint8_t[4], const uint8_t*);

// AGG's own blend of the same span, the reference every path must match.
std::vector<uint8_t> BlendWithAGG(std::vector<uint8_t> pixels, const uint8_t color[4],
                                  const std::vector<uint8_t>& covers)
{
    // The pixels come in by value, so AGG blends into a copy and the caller can hand the untouched
    // buffer to the blender under test.
    const unsigned width = unsigned(covers.size());
    agg::rendering_buffer buffer(pixels.data(), width, 1, int(width * 4));
    agg::pixfmt_rgba32_pre pixfmt(buffer);
    pixfmt.blend_solid_hspan(0, 0, width, agg::rgba8(color[0], color[1], color[2], color[3]), covers.data());
    return pixels;
}

void ExpectSameAsAGG(Path path, const char* name)
{
    // A fixed seed gives every run and every path the same spans, so a failure can be repeated.
    std::mt19937 random(19);
    auto byte = [&random] { return uint8_t(random() & 0xFF); };
    // Colours: opaque, transparent, half, properly premultiplied and not.
    const uint8_t colors[][4] = {{51, 102, 204, 255},  {10, 20, 30, 0},    {26, 51, 102, 128},
                                 {255, 255, 255, 255}, {200, 10, 90, 100}, {1, 2, 3, 4}};
    for (const auto& color : colors)
        for (unsigned length = 1; length <= 41; length += (length < 20 ? 1 : 7))
            for (int kind = 0; kind < 4; kind++)
            {
                // Lengths run from 1 to 20 one by one, then 27, 34 and 41, to reach the leftovers
                // of vector loops. Kind 0 has full covers, kind 1 alternates 0 and 255, and kinds
                // 2 and 3 have random ones.
                std::vector<uint8_t> pixels(size_t(length) * 4);
                std::vector<uint8_t> covers(length);
                for (unsigned i = 0; i < length; i++)
                {
                    // Premultiplied backgrounds, and some that are not.
                    const uint8_t alpha = kind == 3 ? byte() : uint8_t(byte() | 0x80);
                    for (int c = 0; c < 3; c++)
                        pixels[i * 4 + c] = kind == 3 ? byte() : uint8_t(byte() % (alpha + 1));
                    // For kinds 0 to 2 alpha is at least 128 and the modulo above keeps each
                    // colour channel at or below it.
                    pixels[i * 4 + 3] = alpha;
                    covers[i] = kind == 0 ? 255 : kind == 1 ? uint8_t(i % 2 == 0 ? 0 : 255) : byte();
                }
                const std::vector<uint8_t> expected = BlendWithAGG(pixels, color, covers);
                path(pixels.data(), length, color, covers.data());
                ASSERT_EQ(pixels, expected)
                    << name << ", length " << length << ", kind " << kind << ", colour " << int(color[0])
                    << "," << int(color[1]) << "," << int(color[2]) << "," << int(color[3]);
            }
}
} // namespace

TEST(CSkSpanBlender, EveryPathMatchesAGGByteForByte)
{
    ExpectSameAsAGG(&CSkSpanBlender::BlendSolidSpanScalar, "scalar");
    ExpectSameAsAGG(&CSkSpanBlender::BlendSolidSpan, "dispatched");
    if (CSkSpanBlender::HasSSE2())
        ExpectSameAsAGG(&CSkSpanBlender::BlendSolidSpanSSE2, "SSE2");
    if (CSkSpanBlender::HasAVX2())
        ExpectSameAsAGG(&CSkSpanBlender::BlendSolidSpanAVX2, "AVX2");
}

TEST(CSkSpanBlender, EveryCoverAndDestinationByteOverOneColour)
{
    // All 256 x 256 pairs of cover and destination channel value, so no
    // rounding case is left to chance.
    const uint8_t color[4] = {90, 160, 250, 250};
    std::vector<uint8_t> covers(65536);
    std::vector<uint8_t> pixels(65536 * 4);
    for (unsigned i = 0; i < 65536; i++)
    {
        // The high byte of i is the cover and the low byte the value of all four channels: i =
        // 4660 gives cover 18 over 52.
        covers[i] = uint8_t(i >> 8);
        for (int c = 0; c < 4; c++)
            pixels[i * 4 + c] = uint8_t(i & 0xFF);
    }
    const std::vector<uint8_t> expected = BlendWithAGG(pixels, color, covers);
    for (Path path : {&CSkSpanBlender::BlendSolidSpanScalar, &CSkSpanBlender::BlendSolidSpanSSE2,
                      &CSkSpanBlender::BlendSolidSpanAVX2})
    {
        if (path == &CSkSpanBlender::BlendSolidSpanAVX2 && !CSkSpanBlender::HasAVX2())
            continue;
        std::vector<uint8_t> blended = pixels;
        path(blended.data(), 65536, color, covers.data());
        EXPECT_EQ(blended, expected);
    }
}
