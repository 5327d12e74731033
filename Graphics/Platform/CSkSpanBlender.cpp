/*
 * Widens pixel and coverage bytes to 16-bit lanes, blends them there and packs them back, handing
 * the pixels that do not fill a vector to the next narrower path, down to BlendPixel. Multiply,
 * Multiply16 and Multiply16x16 are one formula at three widths, as are BlendPixel, Blend2 and
 * Blend4, so a change to one must be made in the others or the paths stop agreeing. Where the x86
 * macro is not defined, the vector entry points forward to the scalar loop.
 */
#include "CSkSpanBlender.h"

#if defined(__x86_64__) || defined(__SSE2__)
#define TW_SPAN_BLENDER_X86 1
#include <immintrin.h>
#endif

namespace
{
// AGG's rgba8::multiply: a x b / 255, rounded.
inline unsigned Multiply(unsigned a, unsigned b)
{
    // Divides by 255 without a division: 128 x 128 gives t = 16512, then (64 + 16512) >> 8 = 64,
    // the exact quotient being 64.25. A factor of 255 returns the other factor unchanged.
    unsigned t = a * b + 128;
    return ((t >> 8) + t) >> 8;
}

inline void BlendPixel(uint8_t* p, const uint8_t color[4], unsigned cover)
{
    // Half-transparent red (128, 0, 0, 128) at cover 255 over opaque blue (0, 0, 255, 255) gives
    // red 128, blue 255 - 128 = 127 and alpha 255 + 128 - 128 = 255.
    const unsigned alpha = Multiply(color[3], cover);
    for (int channel = 0; channel < 3; channel++)
        p[channel] = uint8_t(p[channel] + Multiply(color[channel], cover) - Multiply(p[channel], alpha));
    p[3] = uint8_t(p[3] + alpha - Multiply(p[3], alpha));
}

#if defined(TW_SPAN_BLENDER_X86)
// The same on eight 16-bit lanes (two pixels): (a x b + 128 + ((a x b +
// 128) >> 8)) >> 8 stays below 65536 for bytes.
inline __m128i Multiply16(__m128i a, __m128i b)
{
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    // The lanes hold unsigned values up to 65407, so the shifts must be logical; an arithmetic one
    // would take those above 32767 as negative.
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels in 16-bit lanes, their covers each repeated over four lanes.
inline __m128i Blend2(__m128i pixels, __m128i color, __m128i covers)
{
    const __m128i source = Multiply16(color, covers);
    // Lane 3 of each pixel is its alpha; the first shuffle copies it over the low pixel's four
    // lanes, the second over the high pixel's.
    __m128i alpha = _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i sum = _mm_sub_epi16(_mm_add_epi16(pixels, source), Multiply16(pixels, alpha));
    // AGG stores the low byte of the sum (it exceeds 255 only for colours
    // that are not properly premultiplied).
    return _mm_and_si128(sum, _mm_set1_epi16(0xFF));
}
#endif
} // namespace

void CSkSpanBlender::BlendSolidSpanScalar(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                          const uint8_t* covers)
{
    // Without this return, a colour of alpha 0 with a non-zero R, G or B would still be added to
    // the pixels.
    if (color[3] == 0)
        return;
    for (unsigned i = 0; i < length; i++)
        BlendPixel(pixels + size_t(i) * 4, color, covers[i]);
}

#if defined(TW_SPAN_BLENDER_X86)
void CSkSpanBlender::BlendSolidSpanSSE2(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                        const uint8_t* covers)
{
    if (color[3] == 0)
        return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour16 =
        _mm_setr_epi16(color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3]);
    unsigned i = 0;
    for (; i + 4 <= length; i += 4)
    {
        uint8_t* p = pixels + size_t(i) * 4;
        int fourCovers;
        __builtin_memcpy(&fourCovers, covers + i, 4);
        __m128i c = _mm_cvtsi32_si128(fourCovers);
        c = _mm_unpacklo_epi8(c, c);  // c0 c0 c1 c1 c2 c2 c3 c3
        c = _mm_unpacklo_epi16(c, c); // each cover four times
        const __m128i coversLow = _mm_unpacklo_epi8(c, zero);
        const __m128i coversHigh = _mm_unpackhi_epi8(c, zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = Blend2(_mm_unpacklo_epi8(d, zero), colour16, coversLow);
        const __m128i high = Blend2(_mm_unpackhi_epi8(d, zero), colour16, coversHigh);
        // Blend2 has masked each lane to 0-255, so the saturating pack changes no value. Unmasked,
        // a sum of 260 would become 255 here but 4 in BlendPixel.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
    }
    for (; i < length; i++)
        BlendPixel(pixels + size_t(i) * 4, color, covers[i]);
}

namespace
{
// The target attribute allows AVX2 instructions here whatever the rest of the file is built for,
// so this code may run only once HasAVX2 has returned true.
__attribute__((target("avx2"))) inline __m256i Multiply16x16(__m256i a, __m256i b)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i Blend4(__m256i pixels, __m256i color, __m256i covers)
{
    const __m256i source = Multiply16x16(color, covers);
    __m256i alpha = _mm256_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm256_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i sum = _mm256_sub_epi16(_mm256_add_epi16(pixels, source), Multiply16x16(pixels, alpha));
    return _mm256_and_si256(sum, _mm256_set1_epi16(0xFF));
}
} // namespace

__attribute__((target("avx2"))) void CSkSpanBlender::BlendSolidSpanAVX2(uint8_t* pixels, unsigned length,
                                                                        const uint8_t color[4],
                                                                        const uint8_t* covers)
{
    if (color[3] == 0)
        return;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour16 =
        _mm256_setr_epi16(color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3],
                          color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3]);
    // Byte i of the eight covers to the four bytes of pixel i, within each
    // 128-bit lane (pixels 0-3 low, 4-7 high).
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5,
                                            5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    unsigned i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint8_t* p = pixels + size_t(i) * 4;
        long long eightCovers;
        __builtin_memcpy(&eightCovers, covers + i, 8);
        // The eight covers in both lanes, then spread over their pixels.
        const __m256i c = _mm256_shuffle_epi8(_mm256_set1_epi64x(eightCovers), spread);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        // The unpacks work within each 128-bit lane: low gets pixels 0, 1, 4, 5 and high gets 2,
        // 3, 6, 7. The covers are unpacked alike and stay beside their pixels, and the pack, also
        // per lane, restores the order 0 to 7.
        const __m256i low = Blend4(_mm256_unpacklo_epi8(d, zero), colour16, _mm256_unpacklo_epi8(c, zero));
        const __m256i high = Blend4(_mm256_unpackhi_epi8(d, zero), colour16, _mm256_unpackhi_epi8(c, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(low, high));
    }
    // A span of 15 takes eight pixels above, then four in the SSE2 loop and three singly.
    if (i < length)
        BlendSolidSpanSSE2(pixels + size_t(i) * 4, length - i, color, covers + i);
}

bool CSkSpanBlender::HasSSE2() { return true; }

bool CSkSpanBlender::HasAVX2()
{
    // Asked of the processor once, on the first call, and remembered.
    static const bool sAVX2 = __builtin_cpu_supports("avx2");
    return sAVX2;
}

void CSkSpanBlender::BlendSolidSpan(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                    const uint8_t* covers)
{
    // Below eight pixels the AVX2 loop would not run at all, so short spans go straight to SSE2.
    if (length >= 8 && HasAVX2())
        BlendSolidSpanAVX2(pixels, length, color, covers);
    else
        BlendSolidSpanSSE2(pixels, length, color, covers);
}
#else
// All entry points exist on every target, so callers need no conditional code.
void CSkSpanBlender::BlendSolidSpanSSE2(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                        const uint8_t* covers)
{
    BlendSolidSpanScalar(pixels, length, color, covers);
}

void CSkSpanBlender::BlendSolidSpanAVX2(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                        const uint8_t* covers)
{
    BlendSolidSpanScalar(pixels, length, color, covers);
}

bool CSkSpanBlender::HasSSE2() { return false; }
bool CSkSpanBlender::HasAVX2() { return false; }

void CSkSpanBlender::BlendSolidSpan(uint8_t* pixels, unsigned length, const uint8_t color[4],
                                    const uint8_t* covers)
{
    BlendSolidSpanScalar(pixels, length, color, covers);
}
#endif
