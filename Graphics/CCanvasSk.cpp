/*
 * Draws vector paths, images, gradients and text into the pixels of a CImage by translating each
 * CCanvas call into a call on a CSkRasterCanvas. Setters write to the top record of a state stack,
 * whose CSkPaint is kept ready for filling; strokes, images, gradients and text work on adjusted
 * copies of that paint, so drawing doesn't change the state. The current path lives beside the
 * stack, and saving or restoring leaves it alone. SaveState and RestoreState must move the record
 * stack and the raster canvas's own stack together. 16-bit grey images bypass the raster canvas
 * and are copied pixel by pixel.
 */
#include "CCanvasSk.h"

#include "CFont.h"
#include "CImage.h"
#include "CLinearGradient.h"
#include "CRadialGradient.h"
#include "CSkPaint.h"
#include "CSkPath.h"
#include "CSkRasterCanvas.h"
#include "CSkTypeface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{
uint8_t ToByte(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// The extra alpha is multiplied in as a float, before the single rounding: colour alpha 0.5 with
// alpha 0.5 is 0.25, stored as 64. Red, green and blue are not premultiplied here.
CSkColor ToColor(const NColor& color, float alpha = 1.0f)
{
    return {ToByte(color.GetRed()), ToByte(color.GetGreen()), ToByte(color.GetBlue()),
            ToByte(color.GetAlpha() * alpha)};
}

// Describes the image's memory without copying it, so the view is valid only while the image keeps
// that buffer. An image without pixels or in the 16-bit grey format yields a default bitmap, which
// keeps the raster canvas away from it.
CSkBitmap BitmapView(const CImage& image, uint8_t* pixels)
{
    CSkBitmap bitmap;
    if (!image.HasPixels() || image.HasFormat(kCImageFormatGray16))
        return bitmap;
    bitmap.pixels = pixels;
    bitmap.width = image.GetWidth();
    bitmap.height = image.GetHeight();
    bitmap.rowBytes = image.GetRowBytes();
    bitmap.format = image.GetFormat();
    return bitmap;
}

CSkRect ToRect(const NRectangle& rect)
{
    return {rect.GetMinX(), rect.GetMinY(), rect.GetMaxX(), rect.GetMaxY()};
}
} // namespace

// One record of the state stack. Values are held as the caller gave them, next to the paint
// derived from them, because the paint is lossy: its colour is in bytes with the global alpha
// already mixed in, and its blend mode is normalised. The getters could not recover the originals
// from it.
struct CCanvasSk::State
{
    CSkPaint paint;
    float alpha = 1.0f;
    CCanvasShadow shadow;
    int32_t fontKind = 0;
    CCanvasTextMode textMode = kCCanvasTextFill;
    CCanvasBlendMode blendMode = kCCanvasBlendSourceOver;
    CCanvasInterpolation interpolation = 0;
    // The dash list and phase as set, for GetLineDash; the paint holds its own copy for drawing.
    std::vector<float> dashes;
    float dashPhase = 0.0f;
    NColor fillColor = NColor(1.0f, 1.0f, 1.0f, 1.0f);
    NColor strokeColor = NColor(0.0f, 0.0f, 0.0f, 1.0f);
};

// Holds everything that depends on the drawing layer's types, so that the header needs none of
// them.
struct CCanvasSk::Raster
{
    CSkRasterCanvas canvas;
    CSkPath path;
    // Never empty after construction: the constructor adds the first record and RestoreState
    // refuses to pop it. Current() relies on this.
    std::vector<State> states;
    // Filled on demand by ApplyFont, keyed by font kind, and kept for the life of the canvas.
    std::map<int32_t, std::shared_ptr<CSkTypeface>> typefaces;
};

CCanvasSk::CCanvasSk(CImage* target) : mRaster(std::make_unique<Raster>())
{
    // The first record must exist before SetDefaultState, since the setters write through
    // Current(), and back() on an empty vector is undefined.
    mRaster->states.emplace_back();
    SetDefaultState();
    SetTargetImage(target);
}

// Defaulted here rather than in the header because unique_ptr needs the complete Raster type to
// delete it.
CCanvasSk::~CCanvasSk() = default;

// The reference points into the vector, so don't hold it across SaveState, which may reallocate
// the records.
CCanvasSk::State& CCanvasSk::Current() { return mRaster->states.back(); }

const CCanvasSk::State& CCanvasSk::Current() const { return mRaster->states.back(); }

const CSkPaint& CCanvasSk::GetPaint() const { return Current().paint; }

void CCanvasSk::SetTargetImage(CImage* target)
{
    // Remembered even when the raster canvas gets only a default bitmap: DrawGray16 writes to a
    // 16-bit grey target through this pointer.
    mTarget = target;
    CSkBitmap bitmap;
    if (target != nullptr && target->HasPixels())
        bitmap = BitmapView(*target, target->GetData().GetMutableBytes());
    // The device holds the raw pixel address taken above. If the image's buffer is replaced later,
    // this method has to be called again.
    mRaster->canvas.SetDevice(bitmap);
}

void CCanvasSk::SaveState()
{
    mRaster->canvas.Save();
    // Copies the whole record. The shadow looper and typeface are shared pointers, so both records
    // refer to the same objects afterwards.
    mRaster->states.push_back(mRaster->states.back());
}

void CCanvasSk::RestoreState()
{
    // Returning before either stack is touched keeps them the same depth when there are more
    // restores than saves.
    if (mRaster->states.size() <= 1)
        return;
    mRaster->canvas.Restore();
    mRaster->states.pop_back();
}

void CCanvasSk::Scale(float sx, float sy) { mRaster->canvas.Scale(sx, sy); }

void CCanvasSk::Translate(float dx, float dy) { mRaster->canvas.Translate(dx, dy); }

void CCanvasSk::Rotate(double degrees) { mRaster->canvas.Rotate(float(degrees)); }

// An unknown operation becomes an intersection, which can only shrink the clip.
static CSkClipOp ToClipOp(CCanvasClipOp op)
{
    switch (op)
    {
    case kCCanvasClipReplace:
        return CSkClipOp::kReplace;
    case kCCanvasClipUnion:
        return CSkClipOp::kUnion;
    default:
        return CSkClipOp::kIntersect;
    }
}

void CCanvasSk::ClipToPath(bool evenOdd, CCanvasClipOp op)
{
    // The anti-alias setting in force now decides how the clip edge is made; it is read at this
    // call.
    mRaster->canvas.ClipPath(mRaster->path, evenOdd, ToClipOp(op), Current().paint.antiAlias);
    mRaster->path.Reset();
}

void CCanvasSk::ClipToRect(const NRectangle& rect, CCanvasClipOp op)
{
    mRaster->canvas.ClipRect(ToRect(rect), ToClipOp(op), Current().paint.antiAlias);
}

float CCanvasSk::GetLineWidth() const { return float(Current().paint.strokeWidth); }

void CCanvasSk::SetLineWidth(float width) { Current().paint.strokeWidth = width; }

CCanvasLineCap CCanvasSk::GetLineCap() const { return CCanvasLineCap(Current().paint.cap); }

void CCanvasSk::SetLineCap(CCanvasLineCap cap)
{
    // Unknown values fall back to butt. The casts here and in GetLineCap need CSkCap to use the
    // same numbers as the kCCanvasLineCap constants; SetLineJoin has the same dependency on
    // CSkJoin.
    Current().paint.cap =
        (cap == kCCanvasLineCapRound || cap == kCCanvasLineCapSquare) ? CSkCap(cap) : CSkCap::kButt;
}

CCanvasLineJoin CCanvasSk::GetLineJoin() const { return CCanvasLineJoin(Current().paint.join); }

void CCanvasSk::SetLineJoin(CCanvasLineJoin join)
{
    Current().paint.join =
        (join == kCCanvasLineJoinRound || join == kCCanvasLineJoinBevel) ? CSkJoin(join) : CSkJoin::kMiter;
}

float CCanvasSk::GetMiterLimit() const { return float(Current().paint.miterLimit); }

void CCanvasSk::SetMiterLimit(float limit) { Current().paint.miterLimit = limit; }

void CCanvasSk::GetLineDash(std::vector<float>& intervals, float* phase) const
{
    intervals = Current().dashes;
    if (phase != nullptr)
        *phase = Current().dashPhase;
}

void CCanvasSk::SetLineDash(const std::vector<float>& intervals, float phase)
{
    State& state = Current();
    state.dashes = intervals;
    state.dashPhase = phase;
    state.paint.dashes.assign(intervals.begin(), intervals.end());
    // Without dashes the paint's phase is zeroed, while GetLineDash still reports the phase that
    // was passed.
    state.paint.dashPhase = intervals.empty() ? 0.0 : phase;
}

bool CCanvasSk::GetAntiAlias() const { return Current().paint.antiAlias; }

void CCanvasSk::SetAntiAlias(bool antiAlias) { Current().paint.antiAlias = antiAlias; }

float CCanvasSk::GetAlpha() const { return Current().alpha; }

void CCanvasSk::SetAlpha(float alpha)
{
    Current().alpha = alpha;
    UpdatePaintColor();
}

// Must run after each change to the fill colour or alpha, as fills use the stored paint colour
// directly. The stroke colour needs no such step because GetStrokePaint computes it on each use.
void CCanvasSk::UpdatePaintColor() { Current().paint.color = ToColor(Current().fillColor, Current().alpha); }

CCanvasBlendMode CCanvasSk::GetBlendMode() const { return Current().blendMode; }

void CCanvasSk::SetBlendMode(CCanvasBlendMode mode)
{
    // The getter returns the mode as given while the paint gets the valid one: 30 reads back as 30
    // but draws as source over.
    Current().blendMode = mode;
    Current().paint.mode = CSkMode(GetValidBlendMode(mode));
}

CCanvasShadow CCanvasSk::GetShadow() const { return Current().shadow; }

void CCanvasSk::SetShadow(const CCanvasShadow& shadow)
{
    State& state = Current();
    state.shadow = shadow;
    if (shadow.IsVisible())
    {
        // A new looper is made each time instead of editing the old one, which saved records may
        // share; editing it would change their shadow too.
        auto looper = std::make_shared<CSkLooper>();
        looper->blur = shadow.blur;
        looper->dx = shadow.offsetX;
        looper->dy = shadow.offsetY;
        // The shadow colour is converted without the global alpha, so a later SetAlpha doesn't
        // require the looper to be rebuilt.
        looper->color = ToColor(shadow.color);
        state.paint.looper = looper;
    }
    else
        state.paint.looper.reset();
}

CCanvasInterpolation CCanvasSk::GetInterpolation() const { return Current().interpolation; }

void CCanvasSk::SetInterpolation(CCanvasInterpolation interpolation)
{
    Current().interpolation = interpolation;
    Current().paint.filterBitmap = interpolation != kCCanvasInterpolationNone;
}

NColor CCanvasSk::GetFillColor() const { return Current().fillColor; }

void CCanvasSk::SetFillColor(const NColor& color)
{
    Current().fillColor = color;
    UpdatePaintColor();
}

NColor CCanvasSk::GetStrokeColor() const { return Current().strokeColor; }

void CCanvasSk::SetStrokeColor(const NColor& color) { Current().strokeColor = color; }

int32_t CCanvasSk::GetFont() const { return Current().fontKind; }

void CCanvasSk::SetFont(int32_t kind)
{
    Current().fontKind = kind;
    ApplyFont(kind, Current().paint);
}

// Sets only the typeface and text size of the given paint, which may be the state's or a local
// one. The provider is asked once per kind; whatever it returns is cached, a null result included,
// so callers test the typeface before using it.
void CCanvasSk::ApplyFont(int32_t kind, CSkPaint& paint)
{
    CFont font(kind);
    auto found = mRaster->typefaces.find(kind);
    if (found == mRaster->typefaces.end())
        found =
            mRaster->typefaces
                .emplace(kind, CSkFontProvider::Get().GetTypeface(font.GetFamily().GetUTF8(), font.IsBold()))
                .first;
    paint.typeface = found->second;
    // Drawing, measuring and fitting all get their size here, 2 above the font's own (12 becomes
    // 14), so their widths agree.
    paint.textSize = font.GetSize() + 2.0;
}

CCanvasTextMode CCanvasSk::GetTextMode() const { return Current().textMode; }

void CCanvasSk::SetTextMode(CCanvasTextMode mode) { Current().textMode = mode; }

void CCanvasSk::BeginPath() { mRaster->path.Reset(); }

void CCanvasSk::ClosePath() { mRaster->path.Close(); }

void CCanvasSk::ReplacePathWithStrokedPath()
{
    // The outline goes into a separate path because the current one is being read as the input.
    CSkPath outline;
    CSkRasterCanvas::GetFillPath(mRaster->path, GetStrokePaint(), outline);
    mRaster->path = outline;
}

void CCanvasSk::AddRect(const NRectangle& rect, float radius)
{
    if (radius == 0.0f)
        mRaster->path.AddRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    else
        mRaster->path.AddRoundRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, radius,
                                   radius);
}

void CCanvasSk::AddCircle(const NPoint& center, float radius)
{
    // The circle is an oval in its bounding box: centre (10, 10) with radius 4 gives a box at (6,
    // 6), 8 wide and high.
    mRaster->path.AddOval(center.x - radius, center.y - radius, 2.0 * radius, 2.0 * radius);
}

void CCanvasSk::AddEllipse(const NRectangle& rect)
{
    mRaster->path.AddOval(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CCanvasSk::AddArc(const NPoint& center, float radius, double startAngle, double sweepAngle)
{
    mRaster->path.AddArc(center.x, center.y, radius, startAngle, sweepAngle);
}

void CCanvasSk::AddArcToPoint(const NPoint& point1, const NPoint& point2, float radius)
{
    mRaster->path.ArcToTangent(point1.x, point1.y, point2.x, point2.y, radius);
}

void CCanvasSk::MoveTo(float x, float y) { mRaster->path.MoveTo(x, y); }

void CCanvasSk::LineTo(float x, float y) { mRaster->path.LineTo(x, y); }

// A copy of the fill paint switched to stroking, so width, cap, join, dashes, blend mode and
// shadow carry over and only the colour is replaced.
CSkPaint CCanvasSk::GetStrokePaint() const
{
    CSkPaint paint = Current().paint;
    paint.stroke = true;
    paint.color = ToColor(Current().strokeColor, Current().alpha);
    return paint;
}

void CCanvasSk::FillRect(const NRectangle& rect)
{
    mRaster->canvas.DrawRect(ToRect(rect), Current().paint);
    mRaster->path.Reset();
}

void CCanvasSk::StrokeRect(const NRectangle& rect)
{
    // A local path keeps the rectangle apart from whatever the current path holds, which is then
    // discarded unpainted.
    CSkPath path;
    path.AddRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    mRaster->canvas.DrawPath(path, GetStrokePaint());
    mRaster->path.Reset();
}

void CCanvasSk::ClearRect(const NRectangle& rect)
{
    // The save and restore confine the temporary clip to this call. Intersecting means that only
    // the part inside the caller's clip is cleared.
    mRaster->canvas.Save();
    mRaster->canvas.ClipRect(ToRect(rect), CSkClipOp::kIntersect, Current().paint.antiAlias);
    // A fresh paint, so the state's shadow, alpha and blend mode have no effect on clearing.
    CSkPaint clear;
    clear.color = {0, 0, 0, 255};
    clear.mode = CSkMode::kClear;
    mRaster->canvas.DrawPaint(clear);
    mRaster->canvas.Restore();
    mRaster->path.Reset();
}

void CCanvasSk::DrawPath(CCanvasPathMode mode)
{
    // Closing comes before both passes, so fill and stroke also strokes the closing side: three
    // points joined by two lines get a third edge, which stroke mode leaves open.
    if (mode != kCCanvasPathStroke)
        mRaster->path.Close();
    if (mRaster->canvas.HasDevice() && !mRaster->path.IsEmpty())
    {
        if (mode != kCCanvasPathStroke)
            mRaster->canvas.DrawPath(mRaster->path, Current().paint);
        if (mode == kCCanvasPathStroke || mode == kCCanvasPathFillStroke)
            mRaster->canvas.DrawPath(mRaster->path, GetStrokePaint());
    }
    // Outside the test above, so the path is emptied even when nothing could be drawn.
    mRaster->path.Reset();
}

void CCanvasSk::DrawImage(const CImage& image, const NRectangle& destination, const NRectangle& source)
{
    if (!image.HasPixels())
        return;
    NRectangle from = source.size.IsEmpty() ? image.GetBounds() : source;
    // Handled before the device test, because a 16-bit grey target gives the raster canvas only a
    // default bitmap.
    if (image.HasFormat(kCImageFormatGray16))
    {
        DrawGray16(image, destination, from);
        return;
    }
    if (!mRaster->canvas.HasDevice())
        return;
    CSkPaint paint = Current().paint;
    // White with the global alpha keeps the fill colour from tinting the image.
    paint.color = {255, 255, 255, ToByte(Current().alpha)};
    paint.shader.reset();
    // The cast is needed only because the bitmap's pixel pointer is not const; here the bitmap
    // serves as a source.
    CSkBitmap bitmap = BitmapView(image, const_cast<uint8_t*>(image.GetData().GetBytes()));
    // The source origin is rounded down and the size to the nearest pixel: x from 1.5 to 4.2
    // becomes 3 pixels starting at 1. A size that rounds to 0 draws nothing.
    int32_t sx = int32_t(std::floor(from.GetMinX())), sy = int32_t(std::floor(from.GetMinY()));
    int32_t sw = int32_t(std::lround(from.GetMaxX() - from.GetMinX()));
    int32_t sh = int32_t(std::lround(from.GetMaxY() - from.GetMinY()));
    if (sw <= 0 || sh <= 0)
        return;
    mRaster->canvas.DrawBitmapRect(bitmap, sx, sy, sw, sh, ToRect(destination), paint);
}

// Works on the target's bytes directly, so the destination is in target pixels, and the transform,
// clip, alpha, blend mode and shadow take no part. Any target that isn't 16-bit grey is left
// untouched.
void CCanvasSk::DrawGray16(const CImage& image, const NRectangle& destination, const NRectangle& source)
{
    if (mTarget == nullptr || !mTarget->HasFormat(kCImageFormatGray16) || !mTarget->HasPixels())
        return;
    int32_t dx = int32_t(std::floor(destination.GetMinX())), dy = int32_t(std::floor(destination.GetMinY()));
    int32_t dw = int32_t(destination.GetMaxX() - destination.GetMinX());
    int32_t dh = int32_t(destination.GetMaxY() - destination.GetMinY());
    int32_t sx = int32_t(std::floor(source.GetMinX())), sy = int32_t(std::floor(source.GetMinY()));
    int32_t sw = int32_t(source.GetMaxX() - source.GetMinX());
    int32_t sh = int32_t(source.GetMaxY() - source.GetMinY());
    // Sizes were truncated, so anything under one pixel ends here. This also keeps dw and dh from
    // being zero divisors below.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;

    const uint8_t* in = image.GetData().GetBytes();
    uint8_t* out = mTarget->GetData().GetMutableBytes();
    // Reads a little-endian value (bytes 0x34, 0x12 give 0x1234). Clamping repeats the border
    // pixels, which lets the interpolation ask for a neighbour past the last column or row.
    auto sample = [&](int32_t x, int32_t y) -> uint32_t
    {
        x = std::clamp(x, 0, image.GetWidth() - 1);
        y = std::clamp(y, 0, image.GetHeight() - 1);
        const uint8_t* p = in + size_t(y) * size_t(image.GetRowBytes()) + size_t(x) * 2;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    };
    // Pixels outside the target are dropped, so the destination may hang over any edge.
    auto store = [&](int32_t x, int32_t y, uint32_t value)
    {
        if (x < 0 || y < 0 || x >= mTarget->GetWidth() || y >= mTarget->GetHeight())
            return;
        uint8_t* p = out + size_t(y) * size_t(mTarget->GetRowBytes()) + size_t(x) * 2;
        value = std::min<uint32_t>(value, 65535);
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
    };

    // Equal sizes need no interpolation. A zero sample is skipped in this copy and leaves the
    // target pixel as it was; the scaled loop below writes its zeros.
    if (dw == sw && dh == sh)
    {
        for (int32_t j = 0; j < sh; j++)
            for (int32_t i = 0; i < sw; i++)
            {
                uint32_t value = sample(sx + i, sy + j);
                if (value != 0)
                    store(dx + i, dy + j, value);
            }
        return;
    }
    for (int32_t i = 0; i < dh; i++)
    {
        // Maps target rows onto the span from the first to the last source row. With 3 source rows
        // and 4 target rows, fy runs 0, 0.5, 1, 1.5. For a single source row fy stays 0, so the
        // row below it gets no weight.
        double fy = double(i) * double(sh - 1) / double(dh);
        int32_t y0 = int32_t(fy);
        double ty = fy - y0;
        for (int32_t j = 0; j < dw; j++)
        {
            double fx = double(j) * double(sw - 1) / double(dw);
            int32_t x0 = int32_t(fx);
            double tx = fx - x0;
            // Blends horizontally on two neighbouring rows, then vertically between the results.
            double top = sample(sx + x0, sy + y0) * (1.0 - tx) + sample(sx + x0 + 1, sy + y0) * tx;
            double bottom = sample(sx + x0, sy + y0 + 1) * (1.0 - tx) + sample(sx + x0 + 1, sy + y0 + 1) * tx;
            double value = top * (1.0 - ty) + bottom * ty;
            // Adding 0.5 rounds to nearest; the upper bound is tested first so that the result
            // fits 16 bits.
            store(dx + j, dy + i, value >= 65535.0 ? 65535u : uint32_t(value + 0.5));
        }
    }
}

void CCanvasSk::FillWithGradient(const CGradient& gradient, const NRectangle& rect)
{
    const std::vector<CGradientStop>& stops = gradient.GetStops();
    if (stops.empty())
        return;
    auto shader = std::make_shared<CSkShader>();
    for (const CGradientStop& stop : stops)
        shader->stops.push_back({stop.position, ToColor(stop.color)});
    if (gradient.GetKind() == kCGradientRadial)
    {
        const auto* radial = dynamic_cast<const CRadialGradient*>(&gradient);
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (radial == nullptr || !(radial->GetRadius() > 0.0f))
            return;
        shader->radial = true;
        shader->x0 = radial->GetStartCenter().x;
        shader->y0 = radial->GetStartCenter().y;
        shader->radius = radial->GetRadius();
    }
    else
    {
        const auto* linear = dynamic_cast<const CLinearGradient*>(&gradient);
        // Equal end points give no direction to run along, so nothing is drawn.
        if (linear == nullptr || linear->GetStartPoint() == linear->GetEndPoint())
            return;
        shader->x0 = linear->GetStartPoint().x;
        shader->y0 = linear->GetStartPoint().y;
        shader->x1 = linear->GetEndPoint().x;
        shader->y1 = linear->GetEndPoint().y;
    }
    // The shader goes on a copy; in the state's paint it would colour later fills as well.
    CSkPaint paint = Current().paint;
    paint.shader = shader;
    mRaster->canvas.DrawRect(ToRect(rect), paint);
}

void CCanvasSk::DrawText(const NString& text, const NRectangle& rect, const CCanvasTextStyle& style)
{
    if (!mRaster->canvas.HasDevice())
        return;
    // Truncation comes first, so the width measured below, and with it the alignment, belongs to
    // the text actually shown.
    NString shown = GetTruncatedText(text, style, rect.GetMaxX() - rect.GetMinX());
    if (shown.IsEmpty())
        return;
    CSkPaint paint = Current().textMode == kCCanvasTextStroke ? GetStrokePaint() : Current().paint;
    // The font comes from the style, not from SetFont, and is applied to the local copy, leaving
    // the state's font alone.
    ApplyFont(style.fontKind, paint);
    if (!paint.typeface)
        return;
    const char* utf8 = shown.GetUTF8();
    size_t length = std::strlen(utf8);
    double top, bottom;
    paint.typeface->GetMetrics(paint.textSize, top, bottom);
    float width = float(paint.typeface->MeasureText(utf8, length, paint.textSize));
    // The absolute value of top serves as the ascent, so a top of -12 is passed as 12.
    NPoint at = GetTextPosition(rect, style, width, float(std::fabs(top)), float(bottom));
    mRaster->canvas.DrawText(utf8, length, at.x, at.y, paint);
}

NSize CCanvasSk::MeasureText(const NString& text, const CCanvasTextStyle& style)
{
    // A default paint is enough, since only typeface and size matter; measuring therefore works
    // without a target and ignores the state.
    CSkPaint paint;
    ApplyFont(style.fontKind, paint);
    if (!paint.typeface)
        return NSize();
    const char* utf8 = text.GetUTF8();
    double top, bottom;
    paint.typeface->GetMetrics(paint.textSize, top, bottom);
    double width = paint.typeface->MeasureText(utf8, std::strlen(utf8), paint.textSize);
    // The line height depends on the font alone: top -12 and bottom 4 give 16, even for empty
    // text.
    return NSize(float(width), float(std::fabs(top) + bottom));
}

NString CCanvasSk::GetFittingText(const NString& text, const CCanvasTextStyle& style, float width)
{
    CSkPaint paint;
    ApplyFont(style.fontKind, paint);
    if (!paint.typeface)
        return NString();
    const char* utf8 = text.GetUTF8();
    // Counts bytes, not characters. If 8 bytes of "hello world" fit, the prefix is "hello wo",
    // which GetFittingPrefix cuts back to "hello".
    size_t fitting = paint.typeface->BreakText(utf8, std::strlen(utf8), paint.textSize, width);
    return GetFittingPrefix(text, fitting);
}
