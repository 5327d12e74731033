// The raster canvas: draws into a CImage in place through the drawing layer
// over Anti-Grain Geometry. One canvas serves one thread; several canvases
// may draw on several threads at once.
#pragma once

#include "CCanvas.h"

#include <memory>

class CSkPaint;

class CCanvasSk : public CCanvas
{
public:
    explicit CCanvasSk(CImage* target = nullptr);
    ~CCanvasSk() override;

    // Draws into the image from now on (null: no target). Formats 1, 3 and 4
    // are drawn into; format 2 takes only format-2 images; others draw
    // nothing. The image must stay alive and unshared while it is drawn into.
    void SetTargetImage(CImage* target);
    CImage* GetTargetImage() const { return mTarget; }

    bool IsValid() const override { return mTarget != nullptr; }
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
    int32_t GetFont() const override;
    void SetFont(int32_t kind) override;
    CCanvasTextMode GetTextMode() const override;
    void SetTextMode(CCanvasTextMode mode) override;
    void BeginPath() override;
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
    void FillWithGradient(const CGradient& gradient, const NRectangle& rect) override;
    void DrawText(const NString& text, const NRectangle& rect, const CCanvasTextStyle& style) override;
    NSize MeasureText(const NString& text, const CCanvasTextStyle& style) override;
    NString GetFittingText(const NString& text, const CCanvasTextStyle& style, float width) override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;

    using CCanvas::LineTo;
    using CCanvas::MoveTo;

    // The paint of the current state, for the tests of the raster layer.
    const CSkPaint& GetPaint() const;

private:
    struct State;
    struct Raster;

    State& Current();
    const State& Current() const;
    CSkPaint GetStrokePaint() const;
    void UpdatePaintColor();
    void ApplyFont(int32_t kind, CSkPaint& paint);
    void DrawGray16(const CImage& image, const NRectangle& destination, const NRectangle& source);

    CImage* mTarget = nullptr;
    // The drawing layer's canvas, current path, state stack and typefaces.
    std::unique_ptr<Raster> mRaster;
};
