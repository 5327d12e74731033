// The raster canvas beside Cairo doing the same work, so the cost of our
// layer over Anti-Grain Geometry is known.
#include "CCanvasSk.h"
#include "CImage.h"
#include "CImageEncoder.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Runs the same work through CCanvasSk and CImageEncoder and through Cairo: 10,000 five-point
// paths, 1,000 text labels, and PNG encoding and decoding of one 256 by 256 picture. Polylines()
// feeds both path benchmarks and TileImage() both PNG ones, so the two sides get equal input.
// Canvases, surfaces and tiles are made before the loop over state, which is the timed part.
// CairoBuffer stands in for a file, so Cairo's PNG streams stay in memory.
struct Polyline
{
    float x[5];
    float y[5];
};

// Built on the first call and kept for the life of the process. The fixed seed gives the same
// lines in every run.
const std::vector<Polyline>& Polylines()
{
    static const std::vector<Polyline> sLines = []
    {
        std::vector<Polyline> lines(10000);
        uint32_t seed = 7;
        auto next = [&seed]
        {
            // The generator relies on unsigned arithmetic wrapping modulo 2^32.
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient
            // stays below 1 and the result below 256. A seed of 0x80000000 gives 128.
            return float(seed >> 8) / float(1 << 24) * 256.0f;
        };
        // The comma operator draws x before y, which fixes the order of the sequence. Each point
        // has its own band of y: next() / 8 is below 32, so point 0 lies between 0 and 32 and
        // point 4 between 160 and 192.
        for (Polyline& line : lines)
            for (int i = 0; i < 5; i++)
                line.x[i] = next(), line.y[i] = next() / 8.0f + float(i) * 40.0f;
        return lines;
    }();
    return sLines;
}

void CanvasPolylines(benchmark::State& state, bool stroke)
{
    CImage image(256, 256, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SetLineWidth(2.0f);
    canvas.SetFillColor(NColor(0.2f, 0.4f, 0.8f, 0.5f));
    canvas.SetStrokeColor(NColor(0.1f, 0.1f, 0.1f, 1.0f));
    for (auto _ : state)
    {
        for (const Polyline& line : Polylines())
        {
            canvas.MoveTo(line.x[0], line.y[0]);
            for (int i = 1; i < 5; i++)
                canvas.LineTo(line.x[i], line.y[i]);
            canvas.DrawPath(stroke ? kCCanvasPathStroke : kCCanvasPathFill);
        }
    }
}

void CairoPolylines(benchmark::State& state, bool stroke)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 2.0);
    for (auto _ : state)
    {
        for (const Polyline& line : Polylines())
        {
            cairo_move_to(cr, line.x[0], line.y[0]);
            for (int i = 1; i < 5; i++)
                cairo_line_to(cr, line.x[i], line.y[i]);
            if (stroke)
            {
                // Cairo keeps one source for both filling and stroking, so the colour is set in
                // the branch that uses it.
                cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1.0);
                // cairo_stroke, like cairo_fill below, clears the current path, so the next
                // polyline starts from an empty one.
                cairo_stroke(cr);
            }
            else
            {
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 0.5);
                cairo_fill(cr);
            }
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_CanvasFillPolylines(benchmark::State& state) { CanvasPolylines(state, false); }
void BM_CairoFillPolylines(benchmark::State& state) { CairoPolylines(state, false); }
void BM_CanvasStrokePolylines(benchmark::State& state) { CanvasPolylines(state, true); }
void BM_CairoStrokePolylines(benchmark::State& state) { CairoPolylines(state, true); }

// Image, canvas and label are locals, so in the four-thread run each thread draws on its own.
void BM_CanvasTextLabels(benchmark::State& state)
{
    CImage image(256, 256, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SetFillColor(NColor(0, 0, 0, 1));
    NString label("Baker Street");
    for (auto _ : state)
        for (int i = 0; i < 1000; i++)
            canvas.DrawText(label, NRectangle(float(i % 200), float(i % 240), 120, 16),
                            CCanvasTextStyle{0, 4, 2, 0});
}

void BM_CairoTextLabels(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (auto _ : state)
        for (int i = 0; i < 1000; i++)
        {
            // Cairo places text by its baseline, so y is moved down by the font size of 12 to
            // bring the label below i % 240 rather than above it.
            cairo_move_to(cr, i % 200, i % 240 + 12);
            cairo_show_text(cr, "Baker Street");
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

CImage TileImage()
{
    CImage image(256, 256, 0, kCImageFormatRGBA32);
    uint8_t* p = image.GetData().GetMutableBytes();
    for (int i = 0; i < 256 * 256; i++)
    {
        // Red wraps at 256, green is the row and blue the column. Pixel 300 gets red 2100 mod 256
        // = 52, green 1 and blue 44.
        p[i * 4] = uint8_t(i * 7), p[i * 4 + 1] = uint8_t(i / 256), p[i * 4 + 2] = uint8_t(i % 256);
        p[i * 4 + 3] = 255;
    }
    CCanvasSk canvas(&image);
    canvas.SetStrokeColor(NColor(0, 0, 0, 1));
    for (int i = 0; i < 40; i++)
    {
        canvas.MoveTo(0, float(i * 6));
        canvas.LineTo(256, float(i * 7));
        canvas.StrokePath();
    }
    return image;
}

void BM_CanvasEncodePNG(benchmark::State& state)
{
    CImage image = TileImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(CImageEncoder().EncodePNG(image));
}

struct CairoBuffer
{
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// Cairo hands over the PNG in pieces, so each call must append. The closure is the CairoBuffer
// given along with this callback.
cairo_status_t CairoWrite(void* closure, const unsigned char* data, unsigned int length)
{
    auto* buffer = static_cast<CairoBuffer*>(closure);
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t CairoRead(void* closure, unsigned char* data, unsigned int length)
{
    auto* buffer = static_cast<CairoBuffer*>(closure);
    // Cairo expects exactly length bytes or an error, so a short remainder is refused whole: with
    // 100 bytes held and position at 96, a request for 8 fails and position stays put.
    if (buffer->position + length > buffer->bytes.size())
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(buffer->bytes.data() + buffer->position, length, data);
    buffer->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// Converts the tile to Cairo's pixel layout. The caller owns the returned surface and must destroy
// it.
cairo_surface_t* CairoTile()
{
    CImage image = TileImage();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    // Cairo requires a flush before its pixels are touched directly, and cairo_surface_mark_dirty
    // afterwards.
    cairo_surface_flush(surface);
    uint8_t* out = cairo_image_surface_get_data(surface);
    const uint8_t* in = image.GetData().GetBytes();
    for (int i = 0; i < 256 * 256; i++)
    {
        // ARGB32 is a native-endian word with alpha in the top byte, so the channels are placed by
        // shifting: red 52, green 1, blue 44, alpha 255 become 0xFF34012C. Cairo wants
        // premultiplied colour, which for opaque pixels equals the plain one.
        uint32_t v = (uint32_t(in[i * 4 + 3]) << 24) | (uint32_t(in[i * 4]) << 16) |
                     (uint32_t(in[i * 4 + 1]) << 8) | in[i * 4 + 2];
        std::memcpy(out + i * 4, &v, 4);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void BM_CairoEncodePNG(benchmark::State& state)
{
    cairo_surface_t* surface = CairoTile();
    for (auto _ : state)
    {
        // A fresh buffer for each pass keeps the outputs from piling up, and puts its growth
        // inside the timing.
        CairoBuffer buffer;
        cairo_surface_write_to_png_stream(surface, CairoWrite, &buffer);
        benchmark::DoNotOptimize(buffer.bytes.data());
    }
    cairo_surface_destroy(surface);
}

void BM_CanvasDecodePNG(benchmark::State& state)
{
    NData png = CImageEncoder().EncodePNG(TileImage());
    for (auto _ : state)
        benchmark::DoNotOptimize(CImageEncoder().Decode(png));
}

void BM_CairoDecodePNG(benchmark::State& state)
{
    cairo_surface_t* tile = CairoTile();
    CairoBuffer buffer;
    cairo_surface_write_to_png_stream(tile, CairoWrite, &buffer);
    cairo_surface_destroy(tile);
    for (auto _ : state)
    {
        // Without the rewind, the second pass would start at the end of the bytes and CairoRead
        // would fail.
        buffer.position = 0;
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(CairoRead, &buffer);
        benchmark::DoNotOptimize(surface);
        cairo_surface_destroy(surface);
    }
}
} // namespace

BENCHMARK(BM_CanvasFillPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFillPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasStrokePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoStrokePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasTextLabels)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4);
BENCHMARK(BM_CairoTextLabels)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4);
BENCHMARK(BM_CanvasEncodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoEncodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasDecodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoDecodePNG)->Unit(benchmark::kMillisecond);
