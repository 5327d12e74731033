#include "CVectorTileLabel.h"

#include "CCanvasSk.h"
#include "CImage.h"
#include "RendererGeometry.h"
#include "StCanvasState.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
// The dot under the text of the dot look, built at start-up.
const NColor kDotOutline(0.0f, 0.0f, 0.0f, 0.5f);
const NColor kDotFill(0.84f, 0.38f, 0.38f, 1.0f);

constexpr float kHaloWidth = 3.25f;
constexpr double kLeastRotation = 1e-9;

// The text, or its longest start that fits the widest label followed by an
// ellipsis.
NString ShownText(CCanvas& canvas, const NString& text, const CCanvasTextStyle& style)
{
    if (canvas.MeasureText(text, style).width <= CVectorTileLabel::kMaxTextWidth)
        return text;
    const NString ellipsis(kCCanvasEllipsis);
    float room = CVectorTileLabel::kMaxTextWidth - canvas.MeasureText(ellipsis, style).width;
    NString start = canvas.GetFittingText(text, style, room);
    const std::string shown = std::string(start.GetUTF8()) + kCCanvasEllipsis;
    return NString(shown.data(), NIndex(shown.size()), kNStringEncodingUTF8);
}
// The text's rectangle at the anchor rounded outward to whole pixels. The
// size is rounded at the anchor's fraction of a pixel, since far from the
// origin (world pixels at zoom 18 pass 2^24) a float anchor has no fraction
// left and the sum of anchor and width loses pixels.
NRectangle RoundedTextFrame(const NPoint& anchor, const NSize& measured)
{
    const NPoint whole(std::floor(anchor.x), std::floor(anchor.y));
    NRectangle rounded = RectToWholePixels(
        NRectangle(anchor.x - whole.x, anchor.y - whole.y, measured.width, measured.height));
    rounded.origin = whole;
    return rounded;
}
} // namespace

CCanvasTextStyle CVectorTileLabel::GetTextStyle(int32_t size)
{
    CCanvasTextStyle style;
    style.fontKind = size == kVectorLabelNormal ? 0 : (size == kVectorLabelLarge ? 1 : 2);
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateNone;
    return style;
}

float CVectorTileLabel::GetDotRadius(int32_t size)
{
    switch (size)
    {
    case kVectorLabelSmall:
        return 1.8f;
    case kVectorLabelNormal:
        return 2.2f;
    case kVectorLabelLarge:
        return 2.6f;
    default:
        return 0.0f;
    }
}

void CVectorTileLabel::Render()
{
    // A label that has no place draws nothing.
    if (!std::isfinite(mAnchor.x) || !std::isfinite(mAnchor.y))
    {
        SetFrame(NRectangle(0.0f, 0.0f, 0.0f, 0.0f));
        SetImage(CImage());
        return;
    }
    const CCanvasTextStyle style = GetTextStyle(mSize);
    const float radius = GetDotRadius(mSize);
    const double rotation = std::isfinite(mRotation) ? mRotation : 0.0;

    CCanvasSk measurer;
    const NString text = ShownText(measurer, mText, style);
    const NSize measured = measurer.MeasureText(text, style);
    NRectangle frame = RoundedTextFrame(mAnchor, measured);
    float w = frame.size.width;
    float h = frame.size.height;

    const bool known = mMode == kVectorLabelBoxed || mMode == kVectorLabelHaloed || mMode == kVectorLabelDot;
    if (mMode == kVectorLabelBoxed)
    {
        w += 4.0f;
        h += 2.0f;
    }
    else if (mMode == kVectorLabelHaloed)
    {
        w += 6.0f;
        h += 6.0f;
        if (std::fabs(rotation) >= kLeastRotation)
        {
            // The bounding box of the rectangle turned about its centre.
            const double c = std::fabs(std::cos(rotation));
            const double s = std::fabs(std::sin(rotation));
            const double turnedW = double(w) * c + double(h) * s;
            const double turnedH = double(w) * s + double(h) * c;
            w = float(std::ceil(turnedW));
            h = float(std::ceil(turnedH));
        }
    }
    else if (mMode == kVectorLabelDot)
    {
        w += 6.0f;
        h += std::ceil(2.0f * radius) + 1.0f;
    }
    if (known)
    {
        frame.size = NSize(w, h);
        frame.origin.x = mAnchor.x - std::floor(w / 2.0f);
        frame.origin.y =
            mMode == kVectorLabelDot ? mAnchor.y - std::floor(h - radius) : mAnchor.y - std::floor(h / 2.0f);
    }

    CImage image(int32_t(frame.size.width), int32_t(frame.size.height), 0, kCImageFormatRGBA32);
    // Drawn in the image's own pixels: world pixels far from the origin have
    // no fraction left in a float, so the text would shift in the image.
    CCanvasSk canvas(&image);
    const NRectangle local(0.0f, 0.0f, frame.size.width, frame.size.height);
    switch (mMode)
    {
    case kVectorLabelBoxed:
        DrawBoxed(canvas, local, text);
        break;
    case kVectorLabelHaloed:
        DrawHaloed(canvas, local, text);
        break;
    case kVectorLabelDot:
        DrawDot(canvas, local, text);
        break;
    default:
        break;
    }
    SetFrame(frame);
    SetImage(image);
}

void CVectorTileLabel::DrawBoxed(CCanvas& canvas, const NRectangle& frame, const NString& text) const
{
    const CCanvasTextStyle style = GetTextStyle(mSize);
    {
        StCanvasState state(canvas);
        canvas.SetAntiAlias(false);
        canvas.SetLineWidth(1.0f);
        canvas.SetFillColor(mHaloColour);
        canvas.SetStrokeColor(mTextColour);
        // The outline runs through the middle of the frame's edge pixels, so
        // that without anti-aliasing it is one pixel wide on every side.
        canvas.BeginPath();
        canvas.AddRect(NRectangle(frame.origin.x + 0.5f, frame.origin.y + 0.5f, frame.size.width - 1.0f,
                                  frame.size.height - 1.0f));
        canvas.DrawPath(kCCanvasPathFillStroke);
    }
    canvas.SetFillColor(mTextColour);
    canvas.DrawText(text, frame, style);
}

void CVectorTileLabel::DrawHaloed(CCanvas& canvas, const NRectangle& frame, const NString& text) const
{
    const float w = frame.size.width;
    const float h = frame.size.height;
    canvas.Translate(frame.origin.x, frame.origin.y);
    if (std::isfinite(mRotation) && std::fabs(mRotation) >= kLeastRotation)
    {
        canvas.Translate(w / 2.0f, h / 2.0f);
        canvas.Rotate(mRotation * 180.0 / std::numbers::pi);
        canvas.Translate(-w / 2.0f, -h / 2.0f);
    }
    // Widened on both sides, so that the text is never cut.
    const NRectangle textRect(-w, 0.0f, 3.0f * w, h);
    DrawHaloText(canvas, text, textRect, GetTextStyle(mSize));
}

void CVectorTileLabel::DrawHaloText(CCanvas& canvas, const NString& text, const NRectangle& rect,
                                    const CCanvasTextStyle& style) const
{
    {
        StCanvasState state(canvas);
        canvas.SetLineWidth(kHaloWidth);
        canvas.SetStrokeColor(mHaloColour);
        canvas.SetTextMode(kCCanvasTextStroke);
        canvas.DrawText(text, rect, style);
    }
    canvas.SetFillColor(mTextColour);
    canvas.DrawText(text, rect, style);
}

void CVectorTileLabel::DrawDot(CCanvas& canvas, const NRectangle& frame, const NString& text) const
{
    const float radius = GetDotRadius(mSize);
    const NPoint centre(frame.GetMidX(), frame.GetMaxY() - 1.0f - radius);
    const NRectangle textRect(frame.origin.x, frame.origin.y, frame.size.width,
                              frame.size.height - std::ceil(2.0f * radius));
    CCanvasTextStyle style = GetTextStyle(mSize);
    style.alignVertical = kCCanvasAlignBottom;
    DrawHaloText(canvas, text, textRect, style);

    canvas.SetStrokeColor(kDotOutline);
    canvas.SetFillColor(kDotFill);
    canvas.BeginPath();
    canvas.AddCircle(centre, radius);
    canvas.DrawPath(kCCanvasPathFillStroke);
}
