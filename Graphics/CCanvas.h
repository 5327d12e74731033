// The one 2D drawing interface: a current path that is filled, stroked or
// clipped to, a graphics state kept on a stack, and text in rectangles.
// Coordinates are user units through the current transform, y pointing down;
// angles are degrees, positive turning clockwise on the screen. Every back
// end (the raster canvas, the Qt painter) keeps the contracts below.
#pragma once

#include "CCanvasImageInstance.h"
#include "CCanvasShadow.h"
#include "CCanvasTextStyle.h"
#include "NColor.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"

#include <cstdint>
#include <vector>

class CGradient;
class CImage;

using CCanvasLineCap = int32_t;
using CCanvasLineJoin = int32_t;
using CCanvasClipOp = int32_t;
using CCanvasPathMode = int32_t;
using CCanvasTextMode = int32_t;
using CCanvasInterpolation = int32_t;
using CCanvasBlendMode = int32_t;

inline constexpr CCanvasLineCap kCCanvasLineCapButt = 0;
inline constexpr CCanvasLineCap kCCanvasLineCapRound = 1;
inline constexpr CCanvasLineCap kCCanvasLineCapSquare = 2;

inline constexpr CCanvasLineJoin kCCanvasLineJoinMiter = 0;
inline constexpr CCanvasLineJoin kCCanvasLineJoinRound = 1;
inline constexpr CCanvasLineJoin kCCanvasLineJoinBevel = 2;

inline constexpr CCanvasClipOp kCCanvasClipIntersect = 0;
inline constexpr CCanvasClipOp kCCanvasClipReplace = 1;
inline constexpr CCanvasClipOp kCCanvasClipUnion = 2;

inline constexpr CCanvasPathMode kCCanvasPathFill = 0;
inline constexpr CCanvasPathMode kCCanvasPathStroke = 1;
inline constexpr CCanvasPathMode kCCanvasPathFillStroke = 2;

inline constexpr CCanvasTextMode kCCanvasTextFill = 0;
inline constexpr CCanvasTextMode kCCanvasTextStroke = 1;

inline constexpr CCanvasInterpolation kCCanvasInterpolationNone = 1;

// Porter-Duff operators 0 to 11, then the separable blend modes.
inline constexpr CCanvasBlendMode kCCanvasBlendClear = 0;
inline constexpr CCanvasBlendMode kCCanvasBlendSource = 1;
inline constexpr CCanvasBlendMode kCCanvasBlendDestination = 2;
inline constexpr CCanvasBlendMode kCCanvasBlendSourceOver = 3;
inline constexpr CCanvasBlendMode kCCanvasBlendMultiply = 13;
inline constexpr CCanvasBlendMode kCCanvasBlendExclusion = 23;

// The ellipsis of truncated text, U+2026.
inline constexpr const char* kCCanvasEllipsis = "\xE2\x80\xA6";

class CCanvas
{
public:
    CCanvas() = default;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;
    virtual ~CCanvas() = default;

    // False when the canvas has nothing to draw into.
    virtual bool IsValid() const = 0;

    // State: SaveState pushes everything below that has a getter, the
    // transform and the clip; RestoreState pops it (never the first record).
    // The current path is not part of the state.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void Scale(float sx, float sy) = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void Rotate(double degrees) = 0;
    // Clipping: ClipToPath clips with the current path (even-odd or non-zero
    // winding) and consumes it; ClipToRect leaves the path alone.
    virtual void ClipToPath(bool evenOdd, CCanvasClipOp op) = 0;
    virtual void ClipToRect(const NRectangle& rect, CCanvasClipOp op) = 0;
    // Stroke settings: width in user units, cap, join, miter limit and dash
    // (lengths and phase in user units; an empty list is solid).
    virtual float GetLineWidth() const = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual CCanvasLineCap GetLineCap() const = 0;
    virtual void SetLineCap(CCanvasLineCap cap) = 0;
    virtual CCanvasLineJoin GetLineJoin() const = 0;
    virtual void SetLineJoin(CCanvasLineJoin join) = 0;
    virtual float GetMiterLimit() const = 0;
    virtual void SetMiterLimit(float limit) = 0;
    virtual void GetLineDash(std::vector<float>& intervals, float* phase = nullptr) const = 0;
    virtual void SetLineDash(const std::vector<float>& intervals, float phase) = 0;
    // Paint settings: anti-aliasing, a global alpha (0 to 1) that multiplies
    // every colour and image, the blend mode, the shadow of every later
    // drawing (the empty shadow for none) and image interpolation.
    virtual bool GetAntiAlias() const = 0;
    virtual void SetAntiAlias(bool antiAlias) = 0;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual CCanvasBlendMode GetBlendMode() const = 0;
    virtual void SetBlendMode(CCanvasBlendMode mode) = 0;
    virtual CCanvasShadow GetShadow() const = 0;
    virtual void SetShadow(const CCanvasShadow& shadow) = 0;
    virtual CCanvasInterpolation GetInterpolation() const = 0;
    virtual void SetInterpolation(CCanvasInterpolation interpolation) = 0;
    // Colours: fills (and text in fill mode) take the fill colour, strokes
    // (and text in stroke mode) the stroke colour.
    virtual NColor GetFillColor() const = 0;
    virtual void SetFillColor(const NColor& color) = 0;
    virtual NColor GetStrokeColor() const = 0;
    virtual void SetStrokeColor(const NColor& color) = 0;
    // Text settings: the font kind (see CFont) and fill or stroke mode.
    virtual int32_t GetFont() const = 0;
    virtual void SetFont(int32_t kind) = 0;
    virtual CCanvasTextMode GetTextMode() const = 0;
    virtual void SetTextMode(CCanvasTextMode mode) = 0;
    // Building the path: BeginPath empties it; the Add and To operations
    // append in user units through the transform in force when drawing.
    // AddArc runs from the start angle through the sweep (degrees), joined
    // to the current point by a line; AddArcToPoint is the tangent arc at
    // the corner point1 towards point2. ReplacePathWithStrokedPath turns the
    // path into the outline its stroke would paint.
    virtual void BeginPath() = 0;
    virtual void ClosePath() = 0;
    virtual void ReplacePathWithStrokedPath() = 0;
    virtual void AddRect(const NRectangle& rect, float radius = 0.0f) = 0;
    virtual void AddCircle(const NPoint& center, float radius) = 0;
    virtual void AddEllipse(const NRectangle& rect) = 0;
    virtual void AddArc(const NPoint& center, float radius, double startAngle, double sweepAngle) = 0;
    virtual void AddArcToPoint(const NPoint& point1, const NPoint& point2, float radius) = 0;
    // Consuming the path: DrawPath (fill closes each contour first; fill and
    // stroke fills, then strokes) empties the path afterwards, and so do
    // FillRect, StrokeRect and ClearRect (ClearRect makes the rectangle
    // transparent whatever the blend mode). Image and gradient drawing leave
    // the path alone. An empty source rectangle means the whole image.
    virtual void FillRect(const NRectangle& rect) = 0;
    virtual void StrokeRect(const NRectangle& rect) = 0;
    virtual void ClearRect(const NRectangle& rect) = 0;
    virtual void DrawPath(CCanvasPathMode mode) = 0;
    virtual void DrawImage(const CImage& image, const NRectangle& destination,
                           const NRectangle& source = NRectangle()) = 0;
    virtual void DrawImageInstances(const CImage& image, const std::vector<CCanvasImageInstance>& instances);
    virtual void FillWithGradient(const CGradient& gradient, const NRectangle& rect) = 0;
    // Text: DrawText draws one line truncated by the style to the rectangle's
    // width, on a baseline in whole units; MeasureText gives the width and
    // the line height; GetFittingText the longest start of the text that
    // fits the width. Text leaves the path alone.
    virtual void DrawText(const NString& text, const NRectangle& rect, const CCanvasTextStyle& style) = 0;
    virtual NSize MeasureText(const NString& text, const CCanvasTextStyle& style) = 0;
    virtual NString GetFittingText(const NString& text, const CCanvasTextStyle& style, float width) = 0;
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;

    void MoveTo(const NPoint& point) { MoveTo(point.x, point.y); }
    void LineTo(const NPoint& point) { LineTo(point.x, point.y); }

    // Lines through the points (nothing for fewer than 2).
    void AddLines(NIndex count, const NPoint* points);
    void AddLines(const std::vector<NPoint>& points) { AddLines(NIndex(points.size()), points.data()); }

    // The lines and one back to the first point, not closed (nothing for 2
    // points or fewer).
    void AddPolygon(NIndex count, const NPoint* points);
    void AddPolygon(const std::vector<NPoint>& points) { AddPolygon(NIndex(points.size()), points.data()); }

    void FillPath() { DrawPath(kCCanvasPathFill); }
    void StrokePath() { DrawPath(kCCanvasPathStroke); }

    // Makes y grow upwards inside the rectangle.
    void FlipVertically(const NRectangle& rect);

    // The default state of every back end.
    void SetDefaultState();

    // A blend mode outside 0 to 23 is source over.
    static CCanvasBlendMode GetValidBlendMode(CCanvasBlendMode mode);

    // The text shortened by the style's truncation to the width, measured
    // with MeasureText.
    NString GetTruncatedText(const NString& text, const CCanvasTextStyle& style, float width);

    // The baseline point of text of the width in the rectangle, for a font
    // of the ascent and descent, rounded down to whole units.
    static NPoint GetTextPosition(const NRectangle& rect, const CCanvasTextStyle& style, float width,
                                  float ascent, float descent);

    // The GetFittingText rule applied to a prefix of fitting UTF-8 bytes:
    // the whole text when everything fits, else the prefix cut before its
    // last white space, if it has any.
    static NString GetFittingPrefix(const NString& text, size_t fittingBytes);
};
