// Blends a span of coverage in one solid premultiplied colour into
// premultiplied RGBA pixels (bytes R, G, B, A), source over, with exactly
// the arithmetic of AGG's pixfmt_rgba32_pre::blend_solid_hspan: per pixel
// s = colour x cover, then d = d + s - d x alpha(s), each product rounded as
// AGG's rgba8::multiply rounds it. Eight pixels a step with AVX2, four with
// SSE2, one at a time elsewhere; every path gives the same bytes.
#pragma once

#include <cstdint>

class CSkSpanBlender
{
public:
    // color holds R, G, B, A premultiplied; covers has one byte per pixel.
    // A colour of alpha 0 leaves the pixels as they are, as AGG does.
    static void BlendSolidSpan(uint8_t* pixels, unsigned length, const uint8_t color[4],
                               const uint8_t* covers);

    // The paths themselves, for tests; BlendSolidSpan takes the best one the
    // processor has.
    static void BlendSolidSpanScalar(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                     const uint8_t* covers);
    static void BlendSolidSpanSSE2(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                   const uint8_t* covers);
    static void BlendSolidSpanAVX2(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                   const uint8_t* covers);
    static bool HasSSE2();
    static bool HasAVX2();
};
