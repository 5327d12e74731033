// The canvas on a QPainter: widgets, the scene's layers and printing draw
// through it. The painter keeps brush, opacity, composition, hints,
// transform and clip; the canvas keeps the current path and, per saved
// state, the stroke pen, the dash in canvas units and the shadow.
#pragma once

#include "CCanvas.h"

#include <QGradient>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <vector>

class QPaintDevice;

class CCanvasQt : public CCanvas
{
public:
    // Axis of ToQtAlignment.
    enum Axis
    {
        kHorizontal = 0,
        kVertical = 1
    };

    // Opens and owns a painter on the device.
    CCanvasQt(QPaintDevice* device, bool reset);

    // Draws on a painter it does not own.
    CCanvasQt(QPainter* painter, bool reset);
    CCanvasQt();
    ~CCanvasQt() override;

    void SetPainter(QPainter* painter, bool owned, bool reset);
    void SetPainter(QPainter* painter, bool reset) { SetPainter(painter, false, reset); }
    QPainter* GetPainter() const { return mPainter; }

    bool IsValid() const override { return mPainter != nullptr; }
    void SaveState() override;
    void RestoreState() override;
    void Scale(float sx, float sy) override;
    void Translate(float dx, float dy) override;
    void Rotate(double degrees) override;
    void ClipToPath(bool evenOdd, CCanvasClipOp op) override;
    void ClipToRect(const NRectangle& rect, CCanvasClipOp op) override;
    float GetLineWidth() const override;
    void SetLineWidth(float width) override;
    CCanvasLineCap GetLineCap() const override;
    void SetLineCap(CCanvasLineCap cap) override;
    CCanvasLineJoin GetLineJoin() const override;
    void SetLineJoin(CCanvasLineJoin join) override;
    float GetMiterLimit() const override;
    void SetMiterLimit(float limit) override;
    void GetLineDash(std::vector<float>& intervals, float* phase = nullptr) const override;
    void SetLineDash(const std::vector<float>& intervals, float phase) override;
    bool GetAntiAlias() const override;
    void SetAntiAlias(bool antiAlias) override;
    float GetAlpha() const override;
    void SetAlpha(float alpha) override;
    CCanvasBlendMode GetBlendMode() const override;
    void SetBlendMode(CCanvasBlendMode mode) override;
    CCanvasShadow GetShadow() const override;
    void SetShadow(const CCanvasShadow& shadow) override;
    CCanvasInterpolation GetInterpolation() const override;
    void SetInterpolation(CCanvasInterpolation interpolation) override;
    NColor GetFillColor() const override;
    void SetFillColor(const NColor& color) override;
    NColor GetStrokeColor() const override;
    void SetStrokeColor(const NColor& color) override;

    // Text takes its font from each text style and is drawn in the fill
    // colour, so font kind and text mode are not kept.
    int32_t GetFont() const override { return 0; }
    void SetFont(int32_t) override {}
    CCanvasTextMode GetTextMode() const override { return 0; }
    void SetTextMode(CCanvasTextMode) override {}

    void BeginPath() override { ClearPath(); }
    void ClosePath() override;
    void ReplacePathWithStrokedPath() override;
    void AddRect(const NRectangle& rect, float radius = 0.0f) override;
    void AddCircle(const NPoint& center, float radius) override;
    void AddEllipse(const NRectangle& rect) override;
    void AddArc(const NPoint& center, float radius, double startAngle, double sweepAngle) override;
    void AddArcToPoint(const NPoint& point1, const NPoint& point2, float radius) override;
    void FillRect(const NRectangle& rect) override;
    void StrokeRect(const NRectangle& rect) override;
    void ClearRect(const NRectangle& rect) override;
    void DrawPath(CCanvasPathMode mode) override;
    void DrawImage(const CImage& image, const NRectangle& destination,
                   const NRectangle& source = NRectangle()) override;
    void DrawImageInstances(const CImage& image, const std::vector<CCanvasImageInstance>& instances) override;
    void FillWithGradient(const CGradient& gradient, const NRectangle& rect) override;
    void DrawText(const NString& text, const NRectangle& rect, const CCanvasTextStyle& style) override;
    NSize MeasureText(const NString& text, const CCanvasTextStyle& style) override;

    // The whole text: Qt elides and wraps when drawing.
    NString GetFittingText(const NString& text, const CCanvasTextStyle& style, float width) override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;

    void DrawQImage(const QImage& image, const NRectangle& destination,
                    const NRectangle& source = NRectangle());
    void DrawIcon(const QIcon& icon, const NRectangle& rect, QIcon::Mode mode, Qt::Alignment alignment);

    const QPainterPath& GetPath() const { return mPath; }
    void ClearPath();

    static Qt::Alignment ToQtAlignment(CCanvasAlignment alignment, Axis axis);
    static QGradient ToQGradient(const CGradient& gradient);
    static NColor ToNColor(const QColor& color);
    static QColor ToQColor(const NColor& color);
    static Qt::PenCapStyle ToQtCap(CCanvasLineCap cap);
    static Qt::PenJoinStyle ToQtJoin(CCanvasLineJoin join);
    static QPainter::CompositionMode ToQtComposition(CCanvasBlendMode mode);
    static CCanvasBlendMode ToBlendMode(QPainter::CompositionMode mode);
    static Qt::TextElideMode ToQtElide(CCanvasTruncation truncation);

    // The area a shadow of the blur needs around the path's device bounds.
    static int GetShadowMargin(float blur);

private:
    struct State
    {
        QPen pen;
        std::vector<float> dash; // canvas units
        float dashPhase = 0.0f;
        CCanvasShadow shadow;
    };

    void PushDefaultState();
    State& Current() { return mStates.back(); }
    const State& Current() const { return mStates.back(); }
    void ApplyPen();
    void DrawPathWith(QPainter& painter, const QPainterPath& path, CCanvasPathMode mode, const QBrush& brush,
                      const QPen& pen);
    void DrawShadow(const QPainterPath& path, CCanvasPathMode mode);

    bool mOwned = false;
    QPainter* mPainter = nullptr;
    double mBaseOpacity = 1.0;
    QPainterPath mPath;
    std::vector<State> mStates;
};
