/*
 * Builds the canvas's compound operations from its simpler ones: placed images, polylines and
 * polygons, a vertical flip and the default drawing state. The text helpers shorten a string to a
 * width, place its baseline in a rectangle, or cut it at a word for line breaking. They work on
 * UTF-8 bytes in std::string and convert back to NString at the end. Truncation measures each
 * candidate with MeasureText, so its result depends on the style passed in.
 */
#include "CCanvas.h"

#include "CImage.h"

#include <cmath>
#include <string>

namespace
{
// Byte offsets of every character of UTF-8 text, and the end.
std::vector<size_t> CharacterOffsets(const std::string& text)
{
    std::vector<size_t> offsets;
    for (size_t i = 0; i < text.size(); i++)
    {
        // Bytes of the form 10xxxxxx continue a character and are skipped. "é!" gives 0, 2 and 3,
        // so there is always one more offset than there are characters.
        if ((uint8_t(text[i]) & 0xC0) != 0x80)
            offsets.push_back(i);
    }
    offsets.push_back(text.size());
    return offsets;
}

NString MakeString(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}
} // namespace

void CCanvas::DrawImageInstances(const CImage& image, const std::vector<CCanvasImageInstance>& instances)
{
    NRectangle source = image.GetBounds();
    // The rectangle is centred on the origin, so scaling and rotation act around the middle of the
    // image, and that middle lands on the instance's x and y.
    NRectangle destination(-source.size.width / 2.0f, -source.size.height / 2.0f, source.size.width,
                           source.size.height);
    for (const CCanvasImageInstance& instance : instances)
    {
        // Saving and restoring around each instance keeps its transform and alpha from adding to
        // those of the next.
        SaveState();
        Translate(instance.x, instance.y);
        Scale(instance.scaleX, instance.scaleY);
        Rotate(instance.rotation);
        SetAlpha(instance.alpha);
        DrawImage(image, destination, source);
        RestoreState();
    }
}

void CCanvas::AddLines(NIndex count, const NPoint* points)
{
    if (count < 2 || points == nullptr)
        return;
    MoveTo(points[0]);
    for (NIndex i = 1; i < count; i++)
        LineTo(points[i]);
}

void CCanvas::AddPolygon(NIndex count, const NPoint* points)
{
    if (count <= 2 || points == nullptr)
        return;
    AddLines(count, points);
    // The outline returns to its start with an ordinary line segment.
    LineTo(points[0]);
}

void CCanvas::FlipVertically(const NRectangle& rect)
{
    // Together the two steps map y to top + bottom - y. For a rectangle from 10 to 30 the shift is
    // 40, so 10 becomes 30 and 30 becomes 10, and the rectangle covers the same area.
    Translate(0.0f, rect.GetMaxY() + rect.origin.y);
    Scale(1.0f, -1.0f);
}

void CCanvas::SetDefaultState()
{
    SetLineWidth(1.0f);
    SetLineCap(kCCanvasLineCapSquare);
    SetLineJoin(kCCanvasLineJoinBevel);
    SetMiterLimit(10.0f);
    SetLineDash({}, 0.0f);
    SetAntiAlias(true);
    SetAlpha(1.0f);
    SetBlendMode(kCCanvasBlendSourceOver);
    SetShadow(kCCanvasShadowNone);
    SetInterpolation(0);
    SetFillColor(NColor(1.0f, 1.0f, 1.0f, 1.0f));
    SetStrokeColor(NColor(0.0f, 0.0f, 0.0f, 1.0f));
    SetFont(0);
    SetTextMode(kCCanvasTextFill);
}

CCanvasBlendMode CCanvas::GetValidBlendMode(CCanvasBlendMode mode)
{
    // Values outside 0 to 23 fall back to source-over. A mode added above 23 needs this bound
    // raised, or it will be replaced silently.
    return (mode >= 0 && mode <= 23) ? mode : kCCanvasBlendSourceOver;
}

NString CCanvas::GetTruncatedText(const NString& text, const CCanvasTextStyle& style, float width)
{
    // Written as a negation so that a NaN width also returns the text unchanged, as zero and
    // negative widths do.
    if (!(width > 0.0f) || style.truncation == kCCanvasTruncateNone)
        return text;
    if (style.truncation != kCCanvasTruncateHead && style.truncation != kCCanvasTruncateMiddle &&
        style.truncation != kCCanvasTruncateTail)
        return text;

    std::string utf8 = text.GetUTF8();
    std::vector<size_t> offsets = CharacterOffsets(utf8);
    // Lengths from here on count characters, not bytes, so a cut made through offsets cannot split
    // a character. Empty text has the single offset 0 and length 0.
    int32_t length = int32_t(offsets.size()) - 1;
    auto prefix = [&](int32_t n) { return utf8.substr(0, offsets[size_t(n)]); };
    auto suffix = [&](int32_t n) { return utf8.substr(offsets[size_t(length - n)]); };
    auto fits = [&](const std::string& candidate)
    { return MeasureText(MakeString(candidate), style).width <= width; };

    std::string current = utf8;
    if (style.truncation == kCCanvasTruncateMiddle)
    {
        // Seven characters start as 3 + 4, then shrink to 3 + 3, 2 + 3 and 2 + 2, so the end of
        // the text keeps the extra character. The first candidate still holds all of them plus the
        // ellipsis.
        int32_t left = (length - 1) / 2;
        int32_t right = length - left;
        // The last candidate, at left + right = 0, is the bare ellipsis. The next step makes the
        // sum negative and ends the loop even if nothing fits.
        while (!fits(current) && left + right >= 0)
        {
            current = prefix(std::max(left, 0)) + kCCanvasEllipsis + suffix(std::max(right, 0));
            if (left >= right)
                left--;
            else
                right--;
        }
        // A bare ellipsis that fits is returned here, whereas head and tail truncation below
        // return an empty string for it.
        if (!fits(current))
            return NString();
        return MakeString(current);
    }

    bool shortened = false;
    // Drops one more character per round: "Hello" cut at the tail is tried as "Hell", then "Hel",
    // each followed by the ellipsis. Text that fits at once skips the loop.
    for (int32_t n = length - 1; n >= 0 && !fits(current); n--)
    {
        current = style.truncation == kCCanvasTruncateHead ? kCCanvasEllipsis + suffix(n)
                                                           : prefix(n) + kCCanvasEllipsis;
        shortened = true;
    }
    // The flag tells a text cut down to nothing from one that was an ellipsis to begin with, which
    // is returned as it is.
    if (shortened && current == kCCanvasEllipsis)
        return NString();
    return MakeString(current);
}

NPoint CCanvas::GetTextPosition(const NRectangle& rect, const CCanvasTextStyle& style, float width,
                                float ascent, float descent)
{
    float x = rect.origin.x;
    switch (style.alignHorizontal)
    {
    case kCCanvasAlignDefault:
    case kCCanvasAlignLeft:
        x = rect.GetMinX();
        break;
    case kCCanvasAlignCenter:
        x = rect.GetMidX() - width / 2.0f;
        break;
    case kCCanvasAlignRight:
        x = rect.GetMaxX() - width;
        break;
    default:
        break;
    }
    float y = rect.origin.y;
    switch (style.alignVertical)
    {
    case kCCanvasAlignDefault:
    case kCCanvasAlignCenter:
        // Centres the height ascent + descent, then moves down by ascent to the baseline. In a
        // rectangle from 0 to 20 with ascent 9 and descent 3, this is 10 - 6 + 9 = 13.
        y = rect.GetMidY() - (ascent + descent) / 2.0f + ascent;
        break;
    case kCCanvasAlignTop:
        y = rect.GetMinY() + ascent;
        break;
    case kCCanvasAlignBottom:
        y = rect.GetMaxY() - descent;
        break;
    default:
        break;
    }
    // Rounds down to whole units, also for negative values: 12.7 becomes 12 and -0.5 becomes -1.
    return NPoint(std::floor(x), std::floor(y));
}

NString CCanvas::GetFittingPrefix(const NString& text, size_t fittingBytes)
{
    std::string utf8 = text.GetUTF8();
    // fittingBytes counts UTF-8 bytes, not characters. Text that fits completely is returned
    // whole, without looking for a word break.
    if (fittingBytes >= utf8.size())
        return text;
    std::string prefix = utf8.substr(0, fittingBytes);

    // Lines break between words: cut before the prefix's last white space
    // (the ASCII white space of a regular expression's "\s").
    size_t space = prefix.find_last_of(" \t\n\v\f\r");
    // With 9 bytes, "one two three" gives "one two t" and is cut to "one two", without the space.
    // A prefix with no white space is kept at full length, so fittingBytes should fall on a
    // character boundary.
    if (space != std::string::npos)
        prefix.resize(space);
    return MakeString(prefix);
}
