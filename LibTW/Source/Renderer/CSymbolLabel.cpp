/*
 * Breaks a label's text into short lines, places symbol and text block around a point, and paints
 * the block into an image. SetText runs LayoutLines, which takes lines off the front of the text
 * with MakeLine and stacks their frames. The bounds, outline and image methods work from those
 * stored lines, so the layout changes only with the text. The symbol is borrowed and may be null.
 */
#include "CSymbolLabel.h"

#include "CCanvasSk.h"
#include "CSymbol.h"
#include "RendererGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSelectedCornerRadius = 4.0f;
constexpr float kHaloWidth = 3.25f;
const NColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const NColor kHaloColor(1.0f, 1.0f, 1.0f, 0.7f);
const NColor kTextColor(0.3f, 0.3f, 0.3f, 1.0f);
} // namespace

CCanvasTextStyle GetLabelTextStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 0;
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateMiddle;
    return style;
}

bool CSymbolLabel::SetCoordinate(const CCoordinate& coordinate)
{
    if (coordinate == mCoordinate)
        return false;
    mCoordinate = coordinate;
    return true;
}

bool CSymbolLabel::SetSymbol(const CSymbol* symbol)
{
    if (symbol == mSymbol)
        return false;
    mSymbol = symbol;
    return true;
}

bool CSymbolLabel::SetText(const NString& text)
{
    if (text == mText)
        return false;
    mText = text;
    LayoutLines();
    return true;
}

CImage CSymbolLabel::GetSymbolImage() const { return mSymbol != nullptr ? mSymbol->GetImage() : CImage(); }

NRectangle CSymbolLabel::GetSymbolFrame(const NPoint& point) const
{
    const NSize size = GetSymbolImage().GetSize();
    const NPoint anchor = mSymbol != nullptr ? mSymbol->GetAnchor() : NPoint();
    // The anchor is a fraction of the image size: for a 20 by 30 image with anchor (0.5, 1) at
    // point (100.4, 50), left is floor(90.4) = 90 and top is 20.
    return NRectangle(std::floor(point.x - size.width * anchor.x),
                      std::floor(point.y - size.height * anchor.y), size.width, size.height);
}

NRectangle CSymbolLabel::GetLabelFrame(const NPoint& point) const
{
    const NSize size = GetTextBounds().size;
    const NRectangle symbol = GetSymbolFrame(point);
    return NRectangle(std::floor(symbol.GetMidX() - size.width * 0.5f),
                      std::floor(symbol.GetMaxY() + kSymbolLabelGap), size.width, size.height);
}

NRectangle CSymbolLabel::GetTextBounds() const
{
    NRectangle bounds;
    // The zero-sized start rectangle counts as nothing in the union, so it adds no area of its
    // own.
    for (const SymbolLabelLine& line : mLines)
        UnionFrameInPlace(bounds, line.frame);
    return bounds;
}

SymbolLabelLine CSymbolLabel::MakeLine(CCanvas& measurer, NString& remaining, bool last) const
{
    SymbolLabelLine line;
    remaining.TrimWhitespace();
    if (remaining.IsEmpty())
        return line;
    const CCanvasTextStyle style = GetLabelTextStyle();
    // The last allowed line skips the fitting and takes the whole rest, which the style's middle
    // truncation shortens when it is drawn.
    NString text = last ? remaining : measurer.GetFittingText(remaining, style, kSymbolLabelLineWidth);
    if (text.IsEmpty())
        text = remaining; // not even one character fits: the rest, shortened when drawn
    // A line that takes the whole rest (a prefix as long as it) takes it
    // trimmed already.
    if (text.GetSize() == remaining.GetSize())
        remaining = NString();
    else
    {
        // The text must still have its untrimmed size here; trimmed first, it would remove too few
        // characters and leave part of the line in the rest.
        remaining.RemoveLeft(text.GetSize());
        text.TrimWhitespace();
        remaining.TrimWhitespace();
    }
    line.text = text;

    NSize size = measurer.MeasureText(text, style);
    // Only a line that was not fitted can be wider than the limit. One measuring 120 is cut to 70,
    // and the margins of 4 on both sides make its frame 78 wide.
    size.width = std::min(size.width, kSymbolLabelLineWidth);
    line.frame = RectToWholePixels(NRectangle(NPoint(), size));
    line.frame.size.width += 2.0f * kSymbolLabelLineMargin;
    return line;
}

void CSymbolLabel::LayoutLines()
{
    mLines.clear();
    // One measuring canvas per thread serves every label: it only measures.
    thread_local CCanvasSk measurer;
    NString remaining = mText;
    for (size_t n = 0; n < kSymbolLabelMaxLines; n++)
    {
        SymbolLabelLine line = MakeLine(measurer, remaining, n + 1 == kSymbolLabelMaxLines);
        // The text has run out, or was nothing but whitespace; in that case mLines stays empty.
        if (line.text.IsEmpty())
            break;
        mLines.push_back(line);
    }

    // All frames still start at x 0, so this is half the widest line. With widths 78 and 50 the
    // axis is 39, and the narrower line moves to x 14.
    const float axis = GetTextBounds().GetMidX();
    float y = 0.0f;
    for (SymbolLabelLine& line : mLines)
    {
        line.frame.origin = NPoint(axis - line.frame.size.width * 0.5f, y);
        y += line.frame.size.height;
    }
}

std::vector<NPoint> CSymbolLabel::GetOutline() const
{
    std::vector<NPoint> points;
    for (const SymbolLabelLine& line : mLines)
    {
        points.push_back(line.frame.GetPoint(kNRectangleTopLeft));
        points.push_back(line.frame.GetPoint(kNRectangleBottomLeft));
    }
    for (auto line = mLines.rbegin(); line != mLines.rend(); ++line)
    {
        points.push_back(line->frame.GetPoint(kNRectangleBottomRight));
        points.push_back(line->frame.GetPoint(kNRectangleTopRight));
    }
    if (points.size() >= 2)
    {
        // An arc needs its corner and the point after it, so the repeated pair lets the caller
        // round the first corner last. Two lines give 8 corners and 10 points; the arcs in
        // MakeLabelImage use corners 1 to 8, and number 8 is the first corner again.
        points.push_back(points[0]);
        points.push_back(points[1]);
    }
    return points;
}

CImage CSymbolLabel::MakeLabelImage(bool selected) const
{
    const NRectangle bounds = RectToWholePixels(GetTextBounds());
    // The block starts at the origin, so its far edges are the image's size.
    const int32_t width = int32_t(bounds.GetMaxX()), height = int32_t(bounds.GetMaxY());
    if (mLines.empty() || width <= 0 || height <= 0)
        return CImage();

    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    const CCanvasTextStyle style = GetLabelTextStyle();
    if (selected)
    {
        canvas.SetFillColor(kSymbolLabelSelectedColor);
        canvas.BeginPath();
        if (mLines.size() == 1)
            canvas.AddRect(mLines.front().frame, kSelectedCornerRadius);
        else
        {
            const std::vector<NPoint> outline = GetOutline();
            canvas.MoveTo(outline.front());
            for (size_t k = 1; k + 1 < outline.size(); k++)
                canvas.AddArcToPoint(outline[k], outline[k + 1], kSelectedCornerRadius);
        }
        canvas.FillPath();
    }
    for (const SymbolLabelLine& line : mLines)
    {
        // Takes the margins off again, so a frame of 78 leaves the 70 that the text was measured
        // for. The halo reaches about 1.6 beyond the glyphs and fits into the margin.
        const NRectangle rect = line.frame.GetInset(kSymbolLabelLineMargin, 0.0f);
        if (selected)
        {
            canvas.SetFillColor(kWhite);
            canvas.DrawText(line.text, rect, style);
            continue;
        }
        // The halo goes first so that the filled text covers its inner half; restoring the state
        // keeps the stroke mode out of that fill.
        canvas.SaveState();
        canvas.SetTextMode(kCCanvasTextStroke);
        canvas.SetLineWidth(kHaloWidth);
        canvas.SetStrokeColor(kHaloColor);
        canvas.DrawText(line.text, rect, style);
        canvas.RestoreState();
        canvas.SetFillColor(kTextColor);
        canvas.DrawText(line.text, rect, style);
    }
    return image;
}
