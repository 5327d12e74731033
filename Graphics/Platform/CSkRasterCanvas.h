// The raster canvas of our drawing layer: draws paths, rectangles, images
// and text into a caller's pixels in place, over Anti-Grain Geometry's
// scanline rasteriser. It keeps a matrix and a clip (a pixel box, plus a
// coverage mask once a clip is not a whole-pixel rectangle) on a save stack.
//
// Pixels: format 1 is 8-bit alpha, 3 is 32-bit opaque RGB and 4 is 32-bit
// premultiplied RGBA, the bytes of a 32-bit pixel being R, G, B, A.
#pragma once

#include "CSkGlyphCache.h"
#include "CSkPaint.h"
#include "CSkPath.h"

#include <agg_basics.h>
#include <agg_trans_affine.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CSkBitmap
{
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t format = 0;

    // A bitmap that can be drawn into or from: pixels, a format of 1, 3 or
    // 4, a positive size and rows long enough.
    bool IsDrawable() const;
};

enum class CSkClipOp : int32_t
{
    kIntersect = 0,
    kReplace = 1,
    kUnion = 2
};

class CSkRasterCanvas
{
public:
    CSkRasterCanvas();
    ~CSkRasterCanvas();
    CSkRasterCanvas(const CSkRasterCanvas&) = delete;
    CSkRasterCanvas& operator=(const CSkRasterCanvas&) = delete;

    // Binds the pixels (a bitmap that is not drawable leaves no device) and
    // resets the matrix and the clip of every saved level to the device.
    void SetDevice(const CSkBitmap& bitmap);
    bool HasDevice() const { return mDevice.pixels != nullptr; }
    const CSkBitmap& GetDevice() const { return mDevice; }

    void Save();
    void Restore();
    size_t GetSaveCount() const { return mStates.size(); }

    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void Rotate(double degrees);
    void ResetMatrix();
    void SetMatrix(const agg::trans_affine& matrix);
    const agg::trans_affine& GetMatrix() const { return mStates.back().matrix; }

    void ClipRect(const CSkRect& rect, CSkClipOp op, bool antiAlias);
    void ClipPath(const CSkPath& path, bool evenOdd, CSkClipOp op, bool antiAlias);

    // The device bounds of the current clip; empty when nothing can be drawn.
    agg::rect_i GetClipBounds() const;

    void DrawPath(const CSkPath& path, const CSkPaint& paint, bool evenOdd = false);
    void DrawRect(const CSkRect& rect, const CSkPaint& paint);

    // Fills the whole clip.
    void DrawPaint(const CSkPaint& paint);

    // Draws the source rectangle of the bitmap (whole pixels, inside it)
    // scaled into the destination. The paint's alpha scales the pixels; an
    // alpha bitmap is tinted with the paint's colour.
    void DrawBitmapRect(const CSkBitmap& bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        const CSkRect& dst, const CSkPaint& paint);

    // UTF-8 text in the paint's typeface and size, baseline starting at (x, y).
    void DrawText(const char* utf8, size_t length, double x, double y, const CSkPaint& paint);

    // The outline that drawing the path with the paint fills: the stroked
    // (and dashed) outline for a stroking paint of some width, else the path.
    static void GetFillPath(const CSkPath& path, const CSkPaint& paint, CSkPath& result);

    // Stack-blurs the 32-bit premultiplied pixels of the bitmap in place by
    // the radius (at most 254); the four bytes of a pixel are blurred alike.
    static void BlurPremultiplied(const CSkBitmap& bitmap, unsigned radius);

    struct State
    {
        agg::trans_affine matrix;
        agg::rect_i box{0, 0, -1, -1};
        std::shared_ptr<const std::vector<uint8_t>> mask;
    };

private:
    class Renderer;

    // Draws text from cached glyph masks; false when the paint or the
    // matrix needs the outlines (strokes, shaders, shadows, rotation, skew,
    // uneven scale, very large text, the cache turned off).
    bool DrawCachedText(const char* utf8, size_t length, double x, double y, const CSkPaint& paint);

    // One path within the rasteriser's range: its shadow, then the path.
    void DrawPathPiece(const CSkPath& path, const CSkPaint& paint, bool evenOdd);
    void DrawShadow(const CSkPath& path, const CSkPaint& paint, bool evenOdd);

    void ResetClip(State& state) const;
    void ApplyMask(std::vector<uint8_t>&& coverage, CSkClipOp op);

    CSkBitmap mDevice;
    std::vector<State> mStates;

    // Scratch of text drawing, kept to spare allocations per label.
    std::vector<uint32_t> mCodePoints;
    std::vector<double> mAdvances;
    std::vector<CSkGlyphKey> mGlyphKeys;
    std::vector<std::shared_ptr<const CSkGlyphMask>> mGlyphMasks;
    std::vector<agg::point_i> mGlyphOrigins;
    std::vector<uint8_t> mTextCoverage;
};
