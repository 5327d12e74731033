/*
 * Draws paths, bitmaps and text into a bitmap's pixels with AGG's scanline rasteriser, under a
 * stack of matrix and clip states. EmitGeometry feeds a shape to the rasteriser in device space; a
 * Renderer then trims the spans to the clip box, scales them by the clip mask and blends them
 * through the pixel format that Dispatch picks. Clip paths take the same route into a device-sized
 * mask, and shadows into a blurred coverage buffer painted before the shape. Simple text skips the
 * outlines and adds up cached glyph masks. SetDevice has to supply a drawable bitmap before
 * anything is drawn.
 */
#include "CSkRasterCanvas.h"
#include "CSkSpanBlender.h"

#include "CSkPathCutter.h"
#include "CSkTypeface.h"

#include <agg_renderer_base.h>
// g++ 12 reports a false use-after-free inside AGG's own pod_vector when it
// inlines stack_blur_gray8; the header is not ours.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
#include <agg_blur.h>
#pragma GCC diagnostic pop
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_image_accessors.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_gradient.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;
using PixRGBA = agg::pixfmt_rgba32_pre;
// AGG's compositing operators on premultiplied RGBA, with two of them
// mended: its source-atop mixes green into blue, and its soft light follows
// an old draft formula; both are done here as the compositing standard says.
struct CompOpAdaptor
{
    using color_type = agg::rgba8;
    using order_type = agg::order_rgba;
    using value_type = agg::int8u;
    using calc_type = agg::rgba8::calc_type;
    using long_type = agg::rgba8::long_type;
    using Base = agg::blender_base<agg::rgba8, agg::order_rgba>;

    // Takes premultiplied channels from 0 to 1 and gives a premultiplied result. The formula works
    // on plain colours, so alpha is divided out first, with 0 standing in where alpha is 0. A
    // source of 0.5 is neutral: with both alphas 1 it returns the backdrop as it was.
    static double SoftLight(double sca, double dca, double sa, double da)
    {
        double cs = sa > 0 ? sca / sa : 0.0, cb = da > 0 ? dca / da : 0.0;
        double d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : std::sqrt(cb);
        double b = cs <= 0.5 ? cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb) : cb + (2.0 * cs - 1.0) * (d - cb);
        return sca * (1.0 - da) + dca * (1.0 - sa) + sa * da * b;
    }

    // The mode number is used directly as the index into AGG's operator table, so the order of
    // CSkMode must match that table.
    static void blend_pix(unsigned op, value_type* p, value_type r, value_type g, value_type b, value_type a,
                          agg::cover_type cover)
    {
        if (op == unsigned(CSkMode::kSrcATop))
        {
            // The coverage is folded into the source here, so the formula below also holds for
            // partly covered pixels.
            agg::rgba s = Base::get(r, g, b, a, cover);
            agg::rgba d = Base::get(p);
            double s1a = 1.0 - s.a;
            // The alpha of d is left alone: source-atop paints within what is already there and
            // keeps its shape.
            d.r = s.r * d.a + d.r * s1a;
            d.g = s.g * d.a + d.g * s1a;
            d.b = s.b * d.a + d.b * s1a;
            Base::set(p, d);
        }
        else if (op == unsigned(CSkMode::kSoftLight))
        {
            agg::rgba s = Base::get(r, g, b, a, cover);
            // Without source alpha the pixel would come out the same, so it is not rewritten.
            if (s.a <= 0.0)
                return;
            agg::rgba d = Base::get(p);
            d.r = SoftLight(s.r, d.r, s.a, d.a);
            d.g = SoftLight(s.g, d.g, s.a, d.a);
            d.b = SoftLight(s.b, d.b, s.a, d.a);
            d.a = s.a + d.a - s.a * d.a;
            Base::set(p, agg::clip(d));
        }
        else
            agg::comp_op_table_rgba<agg::rgba8, agg::order_rgba>::g_comp_op_func[op](p, r, g, b, a, cover);
    }
};

using PixComp = agg::pixfmt_custom_blend_rgba<CompOpAdaptor, agg::rendering_buffer>;
using PixRGBX = agg::pixfmt_alpha_blend_rgb<agg::blender_rgb24_pre, agg::rendering_buffer, 4, 0>;
using PixGray = agg::pixfmt_gray8;

// Rounded a * b / 255 without a division, for factors up to 255. For 128 and 128: 16384 + 128 =
// 16512, adding its upper byte 64 gives 16576, and the shift leaves 64. A factor of 255 returns
// the other one unchanged.
inline uint8_t Mul255(unsigned a, unsigned b)
{
    unsigned t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// The extra alpha is merged first and the channels are multiplied by the merged value, so no
// channel exceeds alpha. Red 200 at alpha 128 gives red 100.
agg::rgba8 Premultiplied(const CSkColor& c, unsigned alpha = 255)
{
    uint8_t a = Mul255(c.a, alpha);
    return agg::rgba8(Mul255(c.r, a), Mul255(c.g, a), Mul255(c.b, a), a);
}

// Source-over of a premultiplied colour through a row of coverage onto
// 32-bit pixels, as AGG's premultiplied blender computes it: each byte
// becomes d + s*c - d*(a*c). A cover of 0 leaves the pixel unchanged.
void BlendCoverageRow(uint8_t* pixels, const uint8_t* cover, int count, const agg::rgba8& color,
                      bool keepFourth)
{
    // With keepFourth both the source and the alpha of the fourth byte are 0, so the formula gives
    // that byte back unchanged.
    const uint8_t source[4] = {color.r, color.g, color.b, keepFourth ? uint8_t(0) : color.a};
    const uint8_t alphas[4] = {color.a, color.a, color.a, keepFourth ? uint8_t(0) : color.a};
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i s = _mm_setr_epi16(source[0], source[1], source[2], source[3], source[0], source[1],
                                     source[2], source[3]);
    const __m128i a = _mm_setr_epi16(alphas[0], alphas[1], alphas[2], alphas[3], alphas[0], alphas[1],
                                     alphas[2], alphas[3]);
    // Mul255 on eight 16-bit lanes. The largest sum, 255 * 255 + 128 + 254 = 65407, still fits, so
    // nothing overflows. It has to round exactly like Mul255, or the last pixels of a row would
    // differ from the rest.
    auto mul = [round](__m128i u, __m128i v)
    {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(u, v), round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto blend = [&](__m128i d, __m128i c)
    { return _mm_sub_epi16(_mm_add_epi16(d, mul(s, c)), mul(d, mul(a, c))); };
    // Four pixels at a time; the scalar loop below finishes the remaining ones, or the whole row
    // where SSE2 is not there.
    for (; x + 4 <= count; x += 4)
    {
        uint32_t four;
        // memcpy reads four covers at any alignment. All four zero means the pixels need not be
        // touched.
        std::memcpy(&four, cover + x, 4);
        if (four == 0)
            continue;
        __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        // Repeats the covers until there is one per channel: c0 c1 c2 c3 becomes c0 c0 c1 c1 and
        // so on, then four times c0 and four times c1 in c01, with c2 and c3 in c23.
        __m128i pairs = _mm_unpacklo_epi16(c16, c16);
        __m128i c01 = _mm_unpacklo_epi32(pairs, pairs);
        __m128i c23 = _mm_unpackhi_epi32(pairs, pairs);
        uint8_t* p = pixels + size_t(x) * 4;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i lo = blend(_mm_unpacklo_epi8(d, zero), c01);
        __m128i hi = blend(_mm_unpackhi_epi8(d, zero), c23);
        // Packing saturates at 255, as the minimum in the scalar loop does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < count; x++)
    {
        unsigned c = cover[x];
        if (c == 0)
            continue;
        uint8_t* q = pixels + size_t(x) * 4;
        for (int k = 0; k < 4; k++)
        {
            // The subtracted part is at most q[k], so the unsigned sum cannot go below zero.
            // Example: pixel 100, source 200, alpha 255 and cover 128 give 100 + 100 - 50 = 150.
            unsigned value = q[k] + Mul255(source[k], c) - Mul255(q[k], Mul255(alphas[k], c));
            q[k] = uint8_t(std::min(value, 255u));
        }
    }
}

// A source of premultiplied colours for a span of device pixels.
class SpanSource
{
public:
    virtual ~SpanSource() = default;
    // Fills span with one colour per device pixel, for length pixels rightwards from (x, y).
    virtual void Generate(agg::rgba8* span, int x, int y, unsigned length) = 0;
};

// Colours for the pixel formats from premultiplied RGBA.
template <class PixFmt> struct DeviceColor
{
    static agg::rgba8 From(const agg::rgba8& c) { return c; }
};
template <> struct DeviceColor<PixGray>
{
    // An alpha device keeps coverage alone: the colour is dropped and full value is blended in by
    // the alpha.
    static agg::gray8 From(const agg::rgba8& c) { return agg::gray8(255, c.a); }
};

// A shadow that shows: a colour with some alpha and a blur.
bool HasShadow(const CSkPaint& paint)
{
    // A blur of zero gives no shadow, even when an offset is set.
    return paint.looper && paint.looper->color.a != 0 && paint.looper->blur > 0.0;
}

// Without antialiasing the threshold turns coverage into all or nothing at one half, so edges come
// out hard while the rest of the pipeline stays the same.
void SetGamma(Rasterizer& ras, bool antiAlias)
{
    if (antiAlias)
        ras.gamma(agg::gamma_none());
    else
        ras.gamma(agg::gamma_threshold(0.5));
}

// The width is in the units of the source being stroked: device pixels for a hairline, the path's
// own units otherwise.
template <class Source>
void ConfigureStroke(agg::conv_stroke<Source>& stroke, const CSkPaint& paint, double width)
{
    stroke.width(width);
    stroke.miter_limit(paint.miterLimit);
    switch (paint.cap)
    {
    case CSkCap::kRound:
        stroke.line_cap(agg::round_cap);
        break;
    case CSkCap::kSquare:
        stroke.line_cap(agg::square_cap);
        break;
    default:
        stroke.line_cap(agg::butt_cap);
        break;
    }
    switch (paint.join)
    {
    case CSkJoin::kRound:
        stroke.line_join(agg::round_join);
        break;
    case CSkJoin::kBevel:
        stroke.line_join(agg::bevel_join);
        break;
    default:
        // This join drops to a bevel once the miter limit is passed, instead of cutting the point
        // off at the limit.
        stroke.line_join(agg::miter_join_revert);
        break;
    }
}

template <class Source> void AddDashes(agg::conv_dash<Source>& dash, const CSkPaint& paint)
{
    // Lengths are taken as on and off pairs. The bound i + 1 keeps a lone last entry from being
    // read as half a pair.
    for (size_t i = 0; i + 1 < paint.dashes.size(); i += 2)
        dash.add_dash(paint.dashes[i], paint.dashes[i + 1]);
    dash.dash_start(paint.dashPhase);
}

// Puts the outline the paint fills for the path, in device space, into the
// rasteriser (or, with no rasteriser, into a path in user space).
template <class Sink>
void EmitGeometry(Sink& sink, const CSkPath& path, const CSkPaint& paint, agg::trans_affine m)
{
    // AGG reads a source by moving a cursor inside it and so wants it non-const; the vertices are
    // not changed.
    agg::path_storage& storage = const_cast<agg::path_storage&>(path.GetStorage());
    // The floor keeps the scale above zero for a collapsed matrix.
    double scale = std::max(m.scale(), 1e-6);
    if (!paint.stroke)
    {
        // A fill is transformed first and flattened second, so curves are divided according to
        // their size on the device.
        agg::conv_transform<agg::path_storage> placed(storage, m);
        agg::conv_curve<decltype(placed)> flat(placed);
        sink.add_path(flat);
        return;
    }
    if (paint.strokeWidth <= 0.0)
    {
        // A hairline: one device pixel wide whatever the matrix.
        agg::conv_transform<agg::path_storage> placed(storage, m);
        agg::conv_curve<decltype(placed)> flat(placed);
        if (paint.HasDash())
        {
            agg::conv_dash<decltype(flat)> dash(flat);
            // The path is in device pixels by now, so the dash lengths and the phase must be too:
            // a dash of 4 at scale 2 becomes 8 pixels.
            CSkPaint scaled = paint;
            for (double& d : scaled.dashes)
                d *= scale;
            scaled.dashPhase *= scale;
            AddDashes(dash, scaled);
            agg::conv_stroke<decltype(dash)> stroke(dash);
            ConfigureStroke(stroke, paint, 1.0);
            sink.add_path(stroke);
        }
        else
        {
            agg::conv_stroke<decltype(flat)> stroke(flat);
            ConfigureStroke(stroke, paint, 1.0);
            sink.add_path(stroke);
        }
        return;
    }
    // A wide stroke is flattened, dashed and outlined in the path's own units, and the finished
    // outline is transformed last. An uneven scale or a skew therefore deforms the line width
    // along with the shape.
    agg::conv_curve<agg::path_storage> flat(storage);
    // Curves are flattened before the matrix here, so AGG is told the later enlargement; otherwise
    // a small path drawn large would show corners.
    flat.approximation_scale(scale);
    if (paint.HasDash())
    {
        agg::conv_dash<decltype(flat)> dash(flat);
        AddDashes(dash, paint);
        agg::conv_stroke<decltype(dash)> stroke(dash);
        ConfigureStroke(stroke, paint, paint.strokeWidth);
        stroke.approximation_scale(scale);
        agg::conv_transform<decltype(stroke)> placed(stroke, m);
        sink.add_path(placed);
    }
    else
    {
        agg::conv_stroke<decltype(flat)> stroke(flat);
        ConfigureStroke(stroke, paint, paint.strokeWidth);
        stroke.approximation_scale(scale);
        agg::conv_transform<decltype(stroke)> placed(stroke, m);
        sink.add_path(placed);
    }
}

// Collects a vertex source into a path.
struct PathSink
{
    CSkPath& path;
    // Has the same name and form as the rasteriser's add_path, which lets EmitGeometry write to
    // either one.
    template <class VertexSource> void add_path(VertexSource& source)
    {
        path.GetStorage().concat_path(source);
    }
};

// Colour lookup of a gradient: 256 premultiplied colours from the stops.
class GradientColors
{
public:
    // The stops must not be empty and are expected in rising order; DrawPathPiece checks for
    // emptiness before it gets here.
    GradientColors(const std::vector<CSkGradientStop>& stops, unsigned alpha)
    {
        for (unsigned i = 0; i < 256; i++)
        {
            float t = float(i) / 255.0f;
            // The first colour stays in place when no pair of stops encloses t, which covers the
            // range before the first stop.
            CSkColor c = stops.front().color;
            if (t >= stops.back().position)
                c = stops.back().color;
            else
            {
                for (size_t s = 0; s + 1 < stops.size(); s++)
                {
                    const CSkGradientStop& a = stops[s];
                    const CSkGradientStop& b = stops[s + 1];
                    if (t >= a.position && t <= b.position)
                    {
                        float span = b.position - a.position;
                        // Two stops at one position have no distance to divide by, so the later
                        // colour is taken. For stops at 0.2 and 0.6, t = 0.4 gives f = 0.5, and
                        // reds of 0 and 200 mix to 100.
                        float f = span > 0.0f ? (t - a.position) / span : 1.0f;
                        auto mix = [f](uint8_t x, uint8_t y)
                        { return uint8_t(std::lround(float(x) + (float(y) - float(x)) * f)); };
                        c = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                             mix(a.color.a, b.color.a)};
                        break;
                    }
                }
            }
            // The stops are mixed as plain colours and multiplied by alpha afterwards.
            mColors[i] = Premultiplied(c, alpha);
        }
    }
    static unsigned size() { return 256; }
    const agg::rgba8& operator[](unsigned i) const { return mColors[i]; }

private:
    agg::rgba8 mColors[256];
};

template <class Function> class GradientSource : public SpanSource
{
public:
    // The interpolator keeps a pointer to mMatrix, so it sees the value assigned in the body. The
    // range from 0 to 256 has to agree with the division by 256 in DrawPathPiece, which makes one
    // gradient length cover the whole table.
    GradientSource(const agg::trans_affine& deviceToGradient, GradientColors& colors)
        : mInterpolator(mMatrix), mColors(colors), mSpans(mInterpolator, mFunction, mColors, 0.0, 256.0)
    {
        mMatrix = deviceToGradient;
    }
    void Generate(agg::rgba8* span, int x, int y, unsigned length) override
    {
        mSpans.generate(span, x, y, length);
    }

private:
    agg::trans_affine mMatrix;
    agg::span_interpolator_linear<> mInterpolator;
    Function mFunction;
    GradientColors& mColors;
    agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, Function, GradientColors> mSpans;
};

template <class Filter> class ImageSource : public SpanSource
{
public:
    // The members are linked to one another by address, so mMatrix, mInterpolator and mAccessor
    // must be declared before mSpans, and the object has to stay where it was built.
    ImageSource(PixRGBA& source, const agg::trans_affine& deviceToImage, unsigned alpha)
        : mMatrix(deviceToImage), mInterpolator(mMatrix), mAccessor(source), mSpans(mAccessor, mInterpolator),
          mAlpha(alpha)
    {
    }
    void Generate(agg::rgba8* span, int x, int y, unsigned length) override
    {
        mSpans.generate(span, x, y, length);
        if (mAlpha < 255)
        {
            // The samples are premultiplied, so fading them means scaling the colour channels
            // along with alpha.
            for (unsigned i = 0; i < length; i++)
            {
                span[i].r = Mul255(span[i].r, mAlpha);
                span[i].g = Mul255(span[i].g, mAlpha);
                span[i].b = Mul255(span[i].b, mAlpha);
                span[i].a = Mul255(span[i].a, mAlpha);
            }
        }
    }

private:
    agg::trans_affine mMatrix;
    agg::span_interpolator_linear<> mInterpolator;
    // Samples beyond the image repeat its nearest edge pixel, so bilinear filtering does not fade
    // out at the border.
    agg::image_accessor_clone<PixRGBA> mAccessor;
    Filter mSpans;
    unsigned mAlpha;
};

using NearestImage =
    agg::span_image_filter_rgba_nn<agg::image_accessor_clone<PixRGBA>, agg::span_interpolator_linear<>>;
using BilinearImage =
    agg::span_image_filter_rgba_bilinear<agg::image_accessor_clone<PixRGBA>, agg::span_interpolator_linear<>>;
// A path can be placed only when every point and the matrix are numbers: the
// rasteriser would walk cells without end for a point that is NaN or infinite,
// so such a path draws (or clips) nothing.
bool IsFinite(const CSkPath& path, const agg::trans_affine& matrix)
{
    if (!std::isfinite(matrix.sx) || !std::isfinite(matrix.shy) || !std::isfinite(matrix.shx) ||
        !std::isfinite(matrix.sy) || !std::isfinite(matrix.tx) || !std::isfinite(matrix.ty))
        return false;
    const agg::path_storage& storage = path.GetStorage();
    const unsigned count = storage.total_vertices();
    for (unsigned i = 0; i < count; i++)
    {
        double x = 0.0, y = 0.0;
        // Close commands are passed over, because they carry no position.
        if (agg::is_vertex(storage.vertex(i, &x, &y)) && (!std::isfinite(x) || !std::isfinite(y)))
            return false;
    }
    return true;
}

} // namespace

bool CSkBitmap::IsDrawable() const
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    // Format 1 has one byte per pixel, formats 3 and 4 have four, and other numbers give 0 and are
    // refused. The row check is done in 64 bits so that a huge width cannot overflow: 100 pixels
    // of format 4 need at least 400 bytes.
    int64_t bytesPerPixel = format == 1 ? 1 : (format == 3 || format == 4) ? 4 : 0;
    return bytesPerPixel != 0 && int64_t(rowBytes) >= int64_t(width) * bytesPerPixel;
}

// Applies the clip to spans of coverage and blends them into the device.
class CSkRasterCanvas::Renderer
{
public:
    // Keeps a reference to the device and a bare pointer into the state's mask, so both must
    // outlive the renderer and the clip must not be changed while it is in use.
    Renderer(const CSkBitmap& device, const State& state)
        : mDevice(device), mBox(state.box), mMask(state.mask ? state.mask->data() : nullptr)
    {
        mBuffer.attach(device.pixels, unsigned(device.width), unsigned(device.height), device.rowBytes);
    }

    // The box includes its last row and column, so a box of one pixel has x1 == x2 and an empty
    // one is written as 0, 0, -1, -1.
    bool IsClippedOut() const { return mBox.x1 > mBox.x2 || mBox.y1 > mBox.y2; }

    // Calls emit(x, y, length, covers) for every clipped span of the
    // rasteriser's coverage.
    template <class Emit> void Sweep(Rasterizer& ras, Emit&& emit)
    {
        // Sorts the collected cells; false means the shape left none and there is nothing to
        // sweep.
        if (!ras.rewind_scanlines())
            return;
        // This scanline type stores one cover per pixel, which Clip relies on when it moves into a
        // span and combines it with the mask.
        agg::scanline_u8 sl;
        sl.reset(ras.min_x(), ras.max_x());
        while (ras.sweep_scanline(sl))
        {
            int y = sl.y();
            unsigned spans = sl.num_spans();
            auto span = sl.begin();
            for (; spans != 0; spans--, ++span)
                Clip(span->x, y, int(span->len), span->covers, emit);
        }
    }

    // The same for a coverage buffer placed at (left, top) on the device;
    // a sparse buffer gives only its runs of covered pixels.
    template <class Emit>
    void SweepBuffer(const uint8_t* coverage, int left, int top, int width, int height, bool sparse,
                     Emit&& emit)
    {
        for (int row = 0; row < height; row++)
        {
            const uint8_t* line = coverage + size_t(row) * size_t(width);
            if (!sparse)
            {
                Clip(left, top + row, width, line, emit);
                continue;
            }
            // A row of covers 0 0 9 9 0 5 gives two calls: length 2 at x = 2 and length 1 at x =
            // 5.
            for (int x = 0; x < width;)
            {
                while (x < width && line[x] == 0)
                    x++;
                int start = x;
                while (x < width && line[x] != 0)
                    x++;
                if (x > start)
                    Clip(left + start, top + row, x - start, line + start, emit);
            }
        }
    }

    // Paints spans of coverage with a solid colour or a span source.
    void Paint(Rasterizer& ras, const agg::rgba8& color, SpanSource* source, CSkMode mode)
    {
        Dispatch(mode,
                 [&](auto& pixfmt) { PaintWith(pixfmt, &ras, nullptr, 0, 0, 0, 0, false, color, source); });
    }

    void PaintCoverage(const uint8_t* coverage, int left, int top, int width, int height,
                       const agg::rgba8& color, CSkMode mode, bool sparse = false)
    {
        Dispatch(mode, [&](auto& pixfmt)
                 { PaintWith(pixfmt, nullptr, coverage, left, top, width, height, sparse, color, nullptr); });
    }

private:
    template <class Emit> void Clip(int x, int y, int length, const uint8_t* covers, Emit& emit)
    {
        if (y < mBox.y1 || y > mBox.y2)
            return;
        // The covers pointer advances with x, so the covers stay matched to their pixels. For a
        // box from 10 to 19, a span of 20 at x = 5 becomes 15 at x = 10 and is then cut to 10.
        if (x < mBox.x1)
        {
            covers += mBox.x1 - x;
            length -= mBox.x1 - x;
            x = mBox.x1;
        }
        if (x + length - 1 > mBox.x2)
            length = mBox.x2 - x + 1;
        if (length <= 0)
            return;
        // The mask has one byte per device pixel, in rows as wide as the device. The product goes
        // to a buffer of its own, since the incoming covers belong to the caller.
        if (mMask != nullptr)
        {
            mCovers.resize(size_t(length));
            const uint8_t* m = mMask + size_t(y) * size_t(mDevice.width) + size_t(x);
            bool any = false;
            for (int i = 0; i < length; i++)
            {
                mCovers[size_t(i)] = Mul255(covers[i], m[i]);
                any |= mCovers[size_t(i)] != 0;
            }
            // A stretch wholly hidden by the mask is dropped before any colours are generated for
            // it.
            if (!any)
                return;
            covers = mCovers.data();
        }
        emit(x, y, unsigned(length), covers);
    }

    // Builds the pixel format for the device and the mode and passes it to function, which is
    // therefore compiled once per format. An alpha device gets the same format for all modes. On
    // colour devices source-over has direct blenders and the other modes go through CompOpAdaptor.
    template <class Function> void Dispatch(CSkMode mode, Function&& function)
    {
        if (mDevice.format == 1)
        {
            PixGray pixfmt(mBuffer);
            function(pixfmt);
        }
        else if (mode == CSkMode::kSrcOver)
        {
            if (mDevice.format == 3)
            {
                PixRGBX pixfmt(mBuffer);
                function(pixfmt);
            }
            else
            {
                PixRGBA pixfmt(mBuffer);
                function(pixfmt);
            }
        }
        else
        {
            PixComp pixfmt(mBuffer, unsigned(mode));
            function(pixfmt);
        }
        // The general blender treats the fourth byte as alpha and may change it, which an opaque
        // device does not allow.
        if (mDevice.format == 3 && mode != CSkMode::kSrcOver)
            KeepOpaque();
    }

    // An opaque device stays opaque whatever the transfer mode wrote.
    void KeepOpaque()
    {
        // Which pixels were painted is not recorded, so the whole clip box is gone over. ResetClip
        // and the clip methods keep the box within the device, which the row arithmetic depends
        // on.
        for (int y = mBox.y1; y <= mBox.y2; y++)
        {
            uint8_t* row = mDevice.pixels + size_t(y) * size_t(mDevice.rowBytes);
            for (int x = mBox.x1; x <= mBox.x2; x++)
                row[size_t(x) * 4 + 3] = 255;
        }
    }

    template <class PixFmt>
    void PaintWith(PixFmt& pixfmt, Rasterizer* ras, const uint8_t* coverage, int left, int top, int width,
                   int height, bool sparse, const agg::rgba8& color, SpanSource* source)
    {
        using Color = typename PixFmt::color_type;
        Color solid = DeviceColor<PixFmt>::From(color);
        if (std::is_same_v<PixFmt, PixGray> && source == nullptr && mClearGray)
            solid = DeviceColor<PixFmt>::From(agg::rgba8(0, 0, 0, 0));
        auto emit = [&](int x, int y, unsigned length, const uint8_t* covers)
        {
            if (source == nullptr)
            {
                // Solid source-over on an alpha-carrying colour device takes the span blender; the
                // remaining formats use AGG's own solid blend.
                if constexpr (std::is_same_v<PixFmt, PixRGBA>)
                {
                    const uint8_t rgba[4] = {solid.r, solid.g, solid.b, solid.a};
                    CSkSpanBlender::BlendSolidSpan(pixfmt.pix_ptr(x, y), length, rgba, covers);
                }
                else
                    pixfmt.blend_solid_hspan(x, y, length, solid, covers);
                return;
            }
            // The buffer is a member, so its memory is reused from span to span.
            mColors.resize(length);
            source->Generate(mColors.data(), x, y, length);
            if constexpr (std::is_same_v<Color, agg::rgba8>)
                pixfmt.blend_color_hspan(x, y, length, mColors.data(), covers, agg::cover_full);
            else
            {
                // The source yields RGBA, so a grey device needs its colours converted before they
                // can be blended.
                mGray.resize(length);
                for (unsigned i = 0; i < length; i++)
                    mGray[i] = DeviceColor<PixFmt>::From(mColors[i]);
                pixfmt.blend_color_hspan(x, y, length, mGray.data(), covers, agg::cover_full);
            }
        };
        if (ras != nullptr)
            Sweep(*ras, emit);
        else if (coverage != nullptr)
            SweepBuffer(coverage, left, top, width, height, sparse, emit);
    }

public:
    // An alpha device clears with a colour of no alpha.
    bool mClearGray = false;

private:
    const CSkBitmap& mDevice;
    agg::rendering_buffer mBuffer;
    agg::rect_i mBox;
    const uint8_t* mMask;
    std::vector<uint8_t> mCovers;
    std::vector<agg::rgba8> mColors;
    std::vector<agg::gray8> mGray;
};

// One state is there from the start and Restore keeps the last one, so back() is valid in the
// other methods.
CSkRasterCanvas::CSkRasterCanvas() { mStates.emplace_back(); }

CSkRasterCanvas::~CSkRasterCanvas() = default;

void CSkRasterCanvas::SetDevice(const CSkBitmap& bitmap)
{
    // A bitmap that cannot be drawn on is replaced by an empty one. The description is copied but
    // the pixels are not, so they must stay alive for as long as they are drawn to.
    mDevice = bitmap.IsDrawable() ? bitmap : CSkBitmap();
    // Saved states are reset as well: their boxes and masks were sized for the previous device,
    // and a later Restore would bring them back.
    for (State& state : mStates)
    {
        state.matrix.reset();
        ResetClip(state);
    }
}

void CSkRasterCanvas::ResetClip(State& state) const
{
    state.mask.reset();
    if (HasDevice())
        state.box = agg::rect_i(0, 0, mDevice.width - 1, mDevice.height - 1);
    else
        state.box = agg::rect_i(0, 0, -1, -1);
}

// The copy shares the clip mask with the state below. That works because a mask is not altered
// once it is made; ApplyMask puts a new one in its place.
void CSkRasterCanvas::Save() { mStates.push_back(mStates.back()); }

void CSkRasterCanvas::Restore()
{
    // A Restore without a matching Save does nothing.
    if (mStates.size() > 1)
        mStates.pop_back();
}

void CSkRasterCanvas::Translate(double dx, double dy)
{
    agg::trans_affine& m = mStates.back().matrix;
    // Premultiplying makes the new step act on a point before the steps already there. After
    // Translate(10, 0) and Scale(2, 2), x = 3 goes to 6 and then to 16.
    m.premultiply(agg::trans_affine_translation(dx, dy));
}

void CSkRasterCanvas::Scale(double sx, double sy)
{
    mStates.back().matrix.premultiply(agg::trans_affine_scaling(sx, sy));
}

void CSkRasterCanvas::Rotate(double degrees)
{
    // Positive angles turn clockwise on a y-down device: 90 degrees takes (1, 0) to (0, 1).
    mStates.back().matrix.premultiply(agg::trans_affine_rotation(degrees * agg::pi / 180.0));
}

void CSkRasterCanvas::ResetMatrix() { mStates.back().matrix.reset(); }

void CSkRasterCanvas::SetMatrix(const agg::trans_affine& matrix) { mStates.back().matrix = matrix; }

agg::rect_i CSkRasterCanvas::GetClipBounds() const { return mStates.back().box; }

void CSkRasterCanvas::ClipRect(const CSkRect& rect, CSkClipOp op, bool antiAlias)
{
    if (!HasDevice())
        return;
    State& state = mStates.back();
    const agg::trans_affine& m = state.matrix;

    // A rectangle that lands on whole device pixels is a box clip.
    if (m.shx == 0.0 && m.shy == 0.0 && op != CSkClipOp::kUnion)
    {
        // Without rotation or skew, two opposite corners fix the mapped rectangle. A union is left
        // to the mask, as two boxes together need not form a box.
        double x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
        m.transform(&x1, &y1);
        m.transform(&x2, &y2);
        // A negative scale swaps the sides, so they are sorted again.
        double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        // Without antialiasing edges are rounded to pixels anyway, so any position qualifies; with
        // it, an edge must lie on a pixel boundary to within a millionth.
        auto whole = [antiAlias](double v) { return !antiAlias || std::fabs(v - std::round(v)) < 1e-6; };
        if (whole(l) && whole(r) && whole(t) && whole(b))
        {
            // Bounds the value before the conversion to int, which is undefined for numbers out of
            // range. The -1 and 1e9 ends leave room for the subtraction below.
            auto clamp = [](double v) { return int(std::max(-1.0, std::min(v, 1.0e9))); };
            // The right and bottom edges are exclusive while the box is inclusive, so edges at 10
            // and 20 give columns 10 to 19.
            agg::rect_i box(clamp(std::round(l)), clamp(std::round(t)), clamp(std::round(r)) - 1,
                            clamp(std::round(b)) - 1);
            if (op == CSkClipOp::kReplace)
            {
                state.mask.reset();
                state.box = agg::rect_i(0, 0, mDevice.width - 1, mDevice.height - 1);
            }
            // An existing mask stays valid, since spans are cut by both box and mask. clip returns
            // false when the boxes do not meet.
            if (!state.box.clip(box))
                state.box = agg::rect_i(0, 0, -1, -1);
            return;
        }
    }
    CSkPath path;
    path.AddRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ClipPath(path, false, op, antiAlias);
}

// Rasterises the path into a fresh mask the size of the device and leaves it to ApplyMask to
// combine that with the clip in force. The cost follows the device area, however small the path
// is.
void CSkRasterCanvas::ClipPath(const CSkPath& path, bool evenOdd, CSkClipOp op, bool antiAlias)
{
    if (!HasDevice())
        return;
    size_t pixels = size_t(mDevice.width) * size_t(mDevice.height);
    std::vector<uint8_t> coverage(pixels, 0);

    Rasterizer ras;
    ras.clip_box(0, 0, mDevice.width, mDevice.height);
    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    SetGamma(ras, antiAlias);
    // A path that cannot be placed covers nothing.
    if (!IsFinite(path, mStates.back().matrix))
    {
        // The coverage is still all zero here: intersecting or replacing then empties the clip,
        // and a union leaves it as it was.
        ApplyMask(std::move(coverage), op);
        return;
    }
    CSkPaint fill;
    EmitGeometry(ras, path, fill, mStates.back().matrix);

    // The sweep runs under a clip of the whole device, because the current clip must not be
    // applied before ApplyMask has done its operation.
    State whole;
    ResetClip(whole);
    Renderer renderer(mDevice, whole);
    renderer.Sweep(
        ras, [&](int x, int y, unsigned length, const uint8_t* covers)
        { std::memcpy(coverage.data() + size_t(y) * size_t(mDevice.width) + size_t(x), covers, length); });
    ApplyMask(std::move(coverage), op);
}

void CSkRasterCanvas::ApplyMask(std::vector<uint8_t>&& coverage, CSkClipOp op)
{
    State& state = mStates.back();
    size_t width = size_t(mDevice.width);
    if (op != CSkClipOp::kReplace)
    {
        // The current clip as coverage: its mask inside its box.
        const uint8_t* mask = state.mask ? state.mask->data() : nullptr;
        for (int y = 0; y < mDevice.height; y++)
        {
            uint8_t* row = coverage.data() + size_t(y) * width;
            for (int x = 0; x < mDevice.width; x++)
            {
                bool inBox = x >= state.box.x1 && x <= state.box.x2 && y >= state.box.y1 && y <= state.box.y2;
                // Outside the box the current clip counts as 0, whatever its mask holds there; a
                // box without a mask counts as 255.
                unsigned current = inBox ? (mask ? mask[size_t(y) * width + size_t(x)] : 255) : 0;
                unsigned added = row[x];
                // Partial covers multiply, so 128 and 128 intersect to 64. A union gives 128 + 128
                // - 64 = 192, which cannot pass 255.
                if (op == CSkClipOp::kIntersect)
                    row[x] = Mul255(current, added);
                else
                    row[x] = uint8_t(current + added - Mul255(current, added));
            }
        }
    }

    // The box shrinks to the rows and columns the mask covers.
    agg::rect_i box(mDevice.width, mDevice.height, -1, -1);
    for (int y = 0; y < mDevice.height; y++)
    {
        const uint8_t* row = coverage.data() + size_t(y) * width;
        for (int x = 0; x < mDevice.width; x++)
        {
            if (row[x] != 0)
            {
                box.x1 = std::min(box.x1, x);
                box.x2 = std::max(box.x2, x);
                box.y1 = std::min(box.y1, y);
                box.y2 = std::max(box.y2, y);
            }
        }
    }
    // Nothing was covered and the box is still inside out, so it gets the usual empty form.
    if (box.x1 > box.x2)
        box = agg::rect_i(0, 0, -1, -1);
    state.box = box;
    // A new mask object is made, so saved states that share the old one keep their clip.
    state.mask = std::make_shared<const std::vector<uint8_t>>(std::move(coverage));
}

// Works out which geometry to draw and leaves the painting to DrawPathPiece, once or once per
// dashed polyline.
void CSkRasterCanvas::DrawPath(const CSkPath& path, const CSkPaint& paint, bool evenOdd)
{
    if (!HasDevice() || path.IsEmpty() || !IsFinite(path, GetMatrix()))
        return;

    // A path beyond the rasteriser's range is cut to the device first; a
    // dashed stroke is then drawn polyline by polyline, each from its own
    // place in the dash pattern.
    CSkPath cut;
    std::vector<double> starts;
    if (!CSkPathCutter::Cut(path, paint.stroke, GetMatrix(), mDevice.width, mDevice.height, cut, &starts))
    {
        DrawPathPiece(path, paint, evenOdd);
        return;
    }
    // Fills and undashed strokes do not depend on the distance along the path, so the cut path is
    // drawn in one go.
    if (!paint.stroke || !paint.HasDash())
    {
        DrawPathPiece(cut, paint, evenOdd);
        return;
    }
    const agg::path_storage& storage = cut.GetStorage();
    unsigned count = storage.total_vertices();
    size_t piece = 0;
    for (unsigned i = 0; i < count;)
    {
        CSkPath polyline;
        double x, y;
        // A polyline in cut is a move followed by lines, so the vertex read here is the move and
        // the next non-line command ends the piece.
        storage.vertex(i++, &x, &y);
        polyline.MoveTo(x, y);
        while (i < count && agg::is_line_to(storage.command(i)))
        {
            storage.vertex(i++, &x, &y);
            polyline.LineTo(x, y);
        }
        CSkPaint dashed = paint;
        // Starting 380 units along with a phase of 2 gives a phase of 382, so the pattern falls
        // where it would on the uncut path.
        dashed.dashPhase = paint.dashPhase + (piece < starts.size() ? starts[piece] : 0.0);
        piece++;
        DrawPathPiece(polyline, dashed, evenOdd);
    }
}

// The shadow: the same coverage at the offset, blurred, in the looper's
// colour, under the drawing.
void CSkRasterCanvas::DrawShadow(const CSkPath& path, const CSkPaint& paint, bool evenOdd)
{
    const State& state = mStates.back();
    agg::rect_i box = state.box;
    Rasterizer ras;
    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    SetGamma(ras, paint.antiAlias);
    const CSkLooper& looper = *paint.looper;
    const agg::trans_affine& m = state.matrix;
    double dx = looper.dx, dy = looper.dy;
    // The offset passes through the linear part of the matrix without the translation, because it
    // is a direction and not a point.
    double ox = dx * m.sx + dy * m.shx, oy = dx * m.shy + dy * m.sy;
    double sigma = 0.57735 * looper.blur * m.scale() + 0.5;
    // A blur of 4 at scale 1 gives a sigma of about 2.81 and a radius of 6. The cap at 254 is the
    // largest radius AGG's stack blur has table entries for.
    unsigned radius = unsigned(std::min(254.0, std::ceil(std::sqrt(1.0 + 6.0 * sigma * sigma) - 1.0)));
    int margin = int(radius) + 1;

    agg::trans_affine shifted = m;
    // Multiplied on after the matrix, since the offset is already in device pixels.
    shifted *= agg::trans_affine_translation(ox, oy);
    // Widened by the blur margin: a shape just outside the clip can still spread its shadow into
    // it.
    ras.clip_box(box.x1 - margin, box.y1 - margin, box.x2 + 1 + margin, box.y2 + 1 + margin);
    EmitGeometry(ras, path, paint, shifted);
    if (ras.rewind_scanlines())
    {
        // The buffer covers the shape plus the blur, but no more than the clip box plus the same
        // margin, so its size stays bounded for large shapes.
        int left = std::max(ras.min_x() - margin, box.x1 - margin);
        int top = std::max(ras.min_y() - margin, box.y1 - margin);
        int right = std::min(ras.max_x() + margin, box.x2 + margin);
        int bottom = std::min(ras.max_y() + margin, box.y2 + margin);
        int width = right - left + 1, height = bottom - top + 1;
        if (width > 0 && height > 0)
        {
            std::vector<uint8_t> shadow(size_t(width) * size_t(height), 0);
            agg::scanline_u8 sl;
            sl.reset(ras.min_x(), ras.max_x());
            while (ras.sweep_scanline(sl))
            {
                int y = sl.y() - top;
                if (y < 0 || y >= height)
                    continue;
                unsigned spans = sl.num_spans();
                for (auto span = sl.begin(); spans != 0; spans--, ++span)
                {
                    for (int i = 0; i < int(span->len); i++)
                    {
                        int x = span->x + i - left;
                        // The sweep may give pixels beyond the buffer's sides, so each one is
                        // checked before it is written.
                        if (x >= 0 && x < width)
                            shadow[size_t(y) * size_t(width) + size_t(x)] = span->covers[i];
                    }
                }
            }
            if (radius > 0)
            {
                agg::rendering_buffer buffer(shadow.data(), unsigned(width), unsigned(height), width);
                PixGray image(buffer);
                // Blurs the coverage in place. The zero margin round the shape gives the blur room
                // to run out before the buffer ends.
                agg::stack_blur_gray8(image, radius, radius);
            }
            Renderer shadowRenderer(mDevice, state);
            // The shadow fades with the paint: a looper alpha of 128 under a paint alpha of 128
            // gives 64. The paint's colour and shader do not enter into it.
            shadowRenderer.PaintCoverage(shadow.data(), left, top, width, height,
                                         Premultiplied(looper.color, paint.color.a), paint.mode);
        }
    }
}

void CSkRasterCanvas::DrawPathPiece(const CSkPath& path, const CSkPaint& paint, bool evenOdd)
{
    const State& state = mStates.back();
    Renderer renderer(mDevice, state);
    if (renderer.IsClippedOut())
        return;
    renderer.mClearGray = paint.mode == CSkMode::kClear;
    // Has to come before the shape is painted, or the shadow would lie on top of it.
    if (HasShadow(paint))
        DrawShadow(path, paint, evenOdd);

    agg::rect_i box = state.box;
    Rasterizer ras;
    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    SetGamma(ras, paint.antiAlias);
    // The box is inclusive and the rasteriser's limits are edges, hence the 1 added on the right
    // and at the bottom.
    ras.clip_box(box.x1, box.y1, box.x2 + 1, box.y2 + 1);
    EmitGeometry(ras, path, paint, state.matrix);

    if (paint.shader)
    {
        const CSkShader& shader = *paint.shader;
        if (shader.stops.empty())
            return;
        GradientColors colors(shader.stops, paint.color.a);
        agg::trans_affine gradientToDevice;
        if (shader.radial)
        {
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // values.
            if (!(shader.radius > 0.0))
                return;
            // Gradient space measures 256 units to the outer circle. With a radius of 64 the scale
            // is 0.25, so 256 maps to 64 path units before the centre and the canvas matrix are
            // applied.
            gradientToDevice = agg::trans_affine_scaling(shader.radius / 256.0) *
                               agg::trans_affine_translation(shader.x0, shader.y0) * state.matrix;
        }
        else
        {
            double length = std::hypot(shader.x1 - shader.x0, shader.y1 - shader.y0);
            if (!(length > 0.0))
                return;
            // Gradient space has the colour line along x, from 0 to 256. It is scaled to the real
            // length, turned to the direction of the line and moved to its start: from (0, 0) to
            // (0, 128), x = 256 scales to 128 and then points straight down.
            gradientToDevice =
                agg::trans_affine_scaling(length / 256.0) *
                agg::trans_affine_rotation(std::atan2(shader.y1 - shader.y0, shader.x1 - shader.x0)) *
                agg::trans_affine_translation(shader.x0, shader.y0) * state.matrix;
        }
        // A matrix that flattens the gradient has no inverse, so nothing is filled.
        if (std::fabs(gradientToDevice.determinant()) < 1e-12)
            return;
        // Colours are looked up starting from device pixels, so the mapping is needed the other
        // way round.
        gradientToDevice.invert();
        if (shader.radial)
        {
            // The distance from the centre picks the colour for a radial gradient, the x
            // coordinate for a linear one. The solid colour passed to Paint plays no part when
            // there is a source.
            GradientSource<agg::gradient_circle> source(gradientToDevice, colors);
            renderer.Paint(ras, agg::rgba8(0, 0, 0, 0), &source, paint.mode);
        }
        else
        {
            GradientSource<agg::gradient_x> source(gradientToDevice, colors);
            renderer.Paint(ras, agg::rgba8(0, 0, 0, 0), &source, paint.mode);
        }
        return;
    }
    // A solid colour: the renderer blends the covered spans.
    renderer.Paint(ras, Premultiplied(paint.color), nullptr, paint.mode);
}

void CSkRasterCanvas::DrawRect(const CSkRect& rect, const CSkPaint& paint)
{
    CSkPath path;
    // The rectangle goes in as a closed contour, so a stroke gets a join at all four corners.
    path.AddRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    DrawPath(path, paint);
}

void CSkRasterCanvas::DrawPaint(const CSkPaint& paint)
{
    if (!HasDevice())
        return;
    Save();
    // Without a matrix the rectangle below is the device in pixels. The clip still applies, and a
    // shader's coordinates are taken as device pixels too.
    ResetMatrix();
    CSkPaint fill = paint;
    // A stroke would paint just the border, so the copy is made a plain fill and its shadow is
    // removed.
    fill.stroke = false;
    fill.looper.reset();
    DrawRect({0.0, 0.0, double(mDevice.width), double(mDevice.height)}, fill);
    Restore();
}

void CSkRasterCanvas::DrawBitmapRect(const CSkBitmap& bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                     const CSkRect& dst, const CSkPaint& paint)
{
    if (!HasDevice() || !bitmap.IsDrawable())
        return;

    // The source rectangle, cut to the bitmap.
    int32_t x1 = std::max(sx, 0), y1 = std::max(sy, 0);
    // Added in 64 bits, since sx + sw may not fit in 32.
    int32_t x2 = int32_t(std::min<int64_t>(int64_t(sx) + sw, bitmap.width));
    int32_t y2 = int32_t(std::min<int64_t>(int64_t(sy) + sh, bitmap.height));
    // A destination with its sides swapped is let through; its scale comes out negative and the
    // image is mirrored.
    if (x2 <= x1 || y2 <= y1 || dst.right == dst.left || dst.bottom == dst.top)
        return;
    int32_t width = x2 - x1, height = y2 - y1;

    // Premultiplied RGBA pixels to sample: the bitmap itself, or a copy of
    // the source part for the alpha and opaque formats.
    std::vector<uint8_t> converted;
    agg::rendering_buffer buffer;
    // Format 4 can be sampled where it lies, starting at the first pixel of the cut rectangle and
    // stepping by the bitmap's own row size.
    if (bitmap.format == 4)
        buffer.attach(bitmap.pixels + size_t(y1) * size_t(bitmap.rowBytes) + size_t(x1) * 4, unsigned(width),
                      unsigned(height), bitmap.rowBytes);
    else
    {
        converted.resize(size_t(width) * size_t(height) * 4);
        // An alpha bitmap has no colour of its own and takes the paint's.
        CSkColor tint = paint.color;
        for (int32_t y = 0; y < height; y++)
        {
            const uint8_t* row = bitmap.pixels + size_t(y1 + y) * size_t(bitmap.rowBytes);
            uint8_t* out = converted.data() + size_t(y) * size_t(width) * 4;
            for (int32_t x = 0; x < width; x++, out += 4)
            {
                if (bitmap.format == 1)
                {
                    uint8_t a = row[x1 + x];
                    out[0] = Mul255(tint.r, a);
                    out[1] = Mul255(tint.g, a);
                    out[2] = Mul255(tint.b, a);
                    out[3] = a;
                }
                else
                {
                    const uint8_t* p = row + size_t(x1 + x) * 4;
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                    // The fourth byte of an opaque bitmap is ignored and taken as fully opaque.
                    out[3] = 255;
                }
            }
        }
        buffer.attach(converted.data(), unsigned(width), unsigned(height), width * 4);
    }
    PixRGBA source(buffer);

    // Image space to device: the source rectangle onto the destination, then
    // the canvas matrix.
    double scaleX = (dst.right - dst.left) / double(sw), scaleY = (dst.bottom - dst.top) / double(sh);
    agg::trans_affine imageToDevice =
        agg::trans_affine_translation(x1 - sx, y1 - sy) * agg::trans_affine_scaling(scaleX, scaleY) *
        agg::trans_affine_translation(dst.left, dst.top) * mStates.back().matrix;
    if (std::fabs(imageToDevice.determinant()) < 1e-12)
        return;
    agg::trans_affine deviceToImage = imageToDevice;
    deviceToImage.invert();

    const State& state = mStates.back();
    Renderer renderer(mDevice, state);
    if (renderer.IsClippedOut())
        return;
    Rasterizer ras;
    ras.clip_box(state.box.x1, state.box.y1, state.box.x2 + 1, state.box.y2 + 1);
    SetGamma(ras, paint.antiAlias);
    CSkPath area;
    // The image's outline is rasterised as a filled rectangle, so the clip and edge antialiasing
    // work as for any path, and the span source supplies the colours inside it.
    area.AddRect(0.0, 0.0, width, height);
    CSkPaint fill;
    EmitGeometry(ras, area, fill, imageToDevice);

    // For an alpha bitmap the paint's alpha goes into the converted pixels below, so the sampler
    // gets 255 and does not apply it a second time.
    unsigned alpha = bitmap.format == 1 ? 255 : paint.color.a;
    if (bitmap.format == 1)
    {
        // The tint's alpha was applied above with the colour.
        for (size_t i = 3; i < converted.size(); i += 4)
        {
            // Until now these pixels held the tint times the bitmap's alpha. All four bytes are
            // scaled to stay premultiplied: red 200 with alpha 255 under a paint alpha of 128
            // becomes 100 and 128.
            converted[i - 3] = Mul255(converted[i - 3], paint.color.a);
            converted[i - 2] = Mul255(converted[i - 2], paint.color.a);
            converted[i - 1] = Mul255(converted[i - 1], paint.color.a);
            converted[i] = Mul255(converted[i], paint.color.a);
        }
    }
    if (paint.filterBitmap)
    {
        ImageSource<BilinearImage> spans(source, deviceToImage, alpha);
        renderer.Paint(ras, agg::rgba8(0, 0, 0, 0), &spans, paint.mode);
    }
    else
    {
        ImageSource<NearestImage> spans(source, deviceToImage, alpha);
        renderer.Paint(ras, agg::rgba8(0, 0, 0, 0), &spans, paint.mode);
    }
}

void CSkRasterCanvas::DrawText(const char* utf8, size_t length, double x, double y, const CSkPaint& paint)
{
    if (!HasDevice() || !paint.typeface || length == 0)
        return;
    // True means the text has been dealt with, even if no pixel was touched; false sends it
    // through the outline path below.
    if (DrawCachedText(utf8, length, x, y, paint))
        return;
    CSkPath path;
    paint.typeface->AppendTextPath(utf8, length, paint.textSize, x, y, path);
    DrawPath(path, paint);
}

// Lays the run out in device pixels, gathers its glyph masks and paints them as one piece of
// coverage. The member vectors are scratch space kept between calls to save allocations.
bool CSkRasterCanvas::DrawCachedText(const char* utf8, size_t length, double x, double y,
                                     const CSkPaint& paint)
{
    const State& state = mStates.back();
    const agg::trans_affine& m = state.matrix;
    // A cached mask is upright and plain, so strokes, shaders, shadows, rotation, mirroring and
    // uneven scales are left to the outlines. The two scales must be exactly equal.
    if (paint.stroke || paint.shader || HasShadow(paint) || m.shx != 0.0 || m.shy != 0.0 || !(m.sx > 0.0) ||
        m.sy != m.sx)
        return false;
    double deviceSize = paint.textSize * m.sx;
    CSkGlyphCache& cache = CSkGlyphCache::Get();
    if (!(deviceSize > 0.0) || deviceSize > CSkGlyphCache::kMaxTextSize || cache.GetCapacity() == 0)
        return false;

    Renderer renderer(mDevice, state);
    if (renderer.IsClippedOut())
        return true;
    renderer.mClearGray = paint.mode == CSkMode::kClear;

    // Each glyph's device origin, split into a whole pixel and a phase.
    CSkTypeface& typeface = *paint.typeface;
    typeface.GetGlyphRun(utf8, length, mCodePoints, mAdvances);
    // The advances are in font units: at size 12 with 1000 units per em, an advance of 500 moves
    // the pen by 6.
    double unitScale = paint.textSize / typeface.GetUnitsPerEm();
    constexpr double kPhases = CSkGlyphCache::kPhases;
    auto split = [](double v, int& whole)
    {
        // Rounds to the nearest phase before splitting. With 4 phases, 10.3 gives 41 quarters,
        // which is pixel 10 and phase 1, while 9.9 carries over to pixel 10 and phase 0. Floor
        // keeps the phase non-negative: -0.3 gives pixel -1 and phase 3.
        double q = std::nearbyint(v * kPhases);
        double w = std::floor(q / kPhases);
        whole = int(w);
        return uint8_t(q - w * kPhases);
    };
    double oy = m.sy * y + m.ty;
    // Keeps the later conversion to int in range and also catches NaN; text so far off has nothing
    // to show.
    if (!(std::fabs(oy) < 1.0e6))
        return true;
    int wholeY = 0;
    uint8_t phaseY = split(oy, wholeY);
    CSkGlyphKey key;
    key.typeface = typeface.GetUniqueID();
    // The size is keyed in 64ths of a pixel, so 12 becomes 768 and sizes that round to the same
    // value share masks.
    key.size = uint32_t(std::lround(deviceSize * 64.0));
    key.phaseY = phaseY;
    key.antiAlias = paint.antiAlias;
    mGlyphKeys.clear();
    mGlyphOrigins.clear();
    double pen = 0.0;
    for (size_t i = 0; i < mCodePoints.size(); i++)
    {
        double ox = m.sx * (x + pen * unitScale) + m.tx;
        // The pen moves before the range check, so a skipped glyph still takes up its width.
        pen += mAdvances[i];
        if (!(std::fabs(ox) < 1.0e6))
            continue;
        int wholeX = 0;
        key.phaseX = split(ox, wholeX);
        key.codePoint = mCodePoints[i];
        // Keys and origins are added together and stay matched by index, as do the masks fetched
        // below.
        mGlyphKeys.push_back(key);
        mGlyphOrigins.emplace_back(wholeX, wholeY);
    }
    size_t count = mGlyphKeys.size();
    mGlyphMasks.resize(count);
    // The whole run is looked up in one call; the glyphs without a mask afterwards are rendered
    // and put into the cache.
    cache.Find(mGlyphKeys.data(), count, mGlyphMasks.data());
    for (size_t i = 0; i < count; i++)
        if (!mGlyphMasks[i])
            mGlyphMasks[i] = cache.Insert(mGlyphKeys[i], CSkGlyphCache::Render(typeface, mGlyphKeys[i]));

    // The masks added into one coverage buffer over the clipped run, which
    // is then painted like any other coverage.
    agg::rect_i run(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (size_t i = 0; i < count; i++)
    {
        // A mask without width, as a blank can have, adds nothing and must not widen the bounds.
        const CSkGlyphMask& mask = *mGlyphMasks[i];
        if (mask.width == 0)
            continue;
        int left = mGlyphOrigins[i].x + mask.left, top = mGlyphOrigins[i].y + mask.top;
        run.x1 = std::min(run.x1, left);
        run.y1 = std::min(run.y1, top);
        run.x2 = std::max(run.x2, left + mask.width - 1);
        run.y2 = std::max(run.y2, top + mask.height - 1);
    }
    // Either no glyph had pixels or the run lies outside the clip box. The text is then done, so
    // the result is true and the outlines are not tried.
    if (run.x1 > run.x2 || !run.clip(state.box))
        return true;
    int width = run.x2 - run.x1 + 1, height = run.y2 - run.y1 + 1;
    // Cleared on each call, because the glyphs are added onto it.
    mTextCoverage.assign(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < count; i++)
    {
        const CSkGlyphMask& mask = *mGlyphMasks[i];
        int left = mGlyphOrigins[i].x + mask.left, top = mGlyphOrigins[i].y + mask.top;
        int x1 = std::max(left, run.x1), x2 = std::min(left + mask.width - 1, run.x2);
        int y1 = std::max(top, run.y1), y2 = std::min(top + mask.height - 1, run.y2);
        for (int row = y1; row <= y2; row++)
        {
            const uint8_t* in =
                mask.coverage.data() + size_t(row - top) * size_t(mask.width) + size_t(x1 - left);
            uint8_t* out = mTextCoverage.data() + size_t(row - run.y1) * size_t(width) + size_t(x1 - run.x1);
            // The sum stops at 255. Since overlapping glyphs are merged before painting, a
            // translucent colour is not laid on twice where they touch.
            for (int col = x1; col <= x2; col++, in++, out++)
                *out = uint8_t(std::min(255u, unsigned(*out) + *in));
        }
    }
    agg::rgba8 color = Premultiplied(paint.color);
    // A clip mask, another mode or an alpha device needs the general renderer. Without a mask the
    // run has already been cut to the box, so it can be written directly.
    if (paint.mode == CSkMode::kSrcOver && !state.mask && (mDevice.format == 3 || mDevice.format == 4))
    {
        // The common case, blended here in AGG's own arithmetic without a
        // call per span: source-over of a solid colour onto 32-bit pixels.
        // An opaque device keeps its fourth byte.
        if (color.a == 0)
            return true;
        bool opaque = mDevice.format == 3;
        for (int row = 0; row < height; row++)
        {
            const uint8_t* cover = mTextCoverage.data() + size_t(row) * size_t(width);
            uint8_t* p =
                mDevice.pixels + size_t(run.y1 + row) * size_t(mDevice.rowBytes) + size_t(run.x1) * 4;
            BlendCoverageRow(p, cover, width, color, opaque);
        }
        return true;
    }
    // Asks for a sparse sweep, which passes over the gaps between the glyphs.
    renderer.PaintCoverage(mTextCoverage.data(), run.x1, run.y1, width, height, color, paint.mode, true);
    return true;
}

void CSkRasterCanvas::GetFillPath(const CSkPath& path, const CSkPaint& paint, CSkPath& result)
{
    // A fill is its own outline. A hairline is too, as its width is set in device pixels and has
    // no size in the path's units.
    if (!paint.stroke || paint.strokeWidth <= 0.0)
    {
        result = path;
        return;
    }
    // Built in a separate path, so result may be the same object as path.
    CSkPath outline;
    PathSink sink{outline};
    // The identity matrix keeps the outline in the path's own units.
    EmitGeometry(sink, path, paint, agg::trans_affine());
    result = outline;
}

void CSkRasterCanvas::BlurPremultiplied(const CSkBitmap& bitmap, unsigned radius)
{
    // Held to the largest radius the stack blur supports; larger requests are blurred at 254.
    radius = std::min(radius, 254u);
    if (radius == 0 || bitmap.pixels == nullptr || bitmap.width <= 0 || bitmap.height <= 0)
        return;
    agg::rendering_buffer buffer(bitmap.pixels, unsigned(bitmap.width), unsigned(bitmap.height),
                                 bitmap.rowBytes);
    // The pixels must be four-byte premultiplied RGBA, as the format field is not consulted here.
    // They are blurred in place, and premultiplying keeps the colour of transparent pixels from
    // bleeding into their neighbours.
    PixRGBA pixels(buffer);
    agg::stack_blur_rgba32(pixels, radius, radius);
}
