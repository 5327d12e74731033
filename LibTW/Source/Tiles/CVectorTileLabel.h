// The label that the vector tile renderer makes for a road or a place: a
// short text in one of three looks, rendered once into its own small image
// and placed in world pixels around an anchor point. The tile keeps only the
// base's frame, priority and image.
#pragma once

#include "CCanvasTextStyle.h"
#include "CTileLabel.h"
#include "NColor.h"
#include "NPoint.h"
#include "NString.h"

#include <cstdint>

class CCanvas;

// Looks of a vector tile label.
inline constexpr int32_t kVectorLabelBoxed = 0;
inline constexpr int32_t kVectorLabelHaloed = 1;
inline constexpr int32_t kVectorLabelDot = 2;

// Text sizes: 0 small (8 pt), 1 normal (10 pt), 2 large (12 pt).
inline constexpr int32_t kVectorLabelSmall = 0;
inline constexpr int32_t kVectorLabelNormal = 1;
inline constexpr int32_t kVectorLabelLarge = 2;

class CVectorTileLabel : public CTileLabel
{
public:
    // Empty text at (0, 0), no rotation, haloed, normal size, black text on
    // a white halo.
    CVectorTileLabel() = default;
    ~CVectorTileLabel() override = default;

    // Measures the text, computes the frame, draws the label into a new image
    // and stores frame and image in the base. A mode other than 0, 1 or 2
    // keeps the measured frame, rounded outward, and draws nothing.
    void Render() override;

    const NString& GetText() const { return mText; }
    void SetText(const NString& text) { mText = text; }
    // In world pixels of the tile's zoom.
    const NPoint& GetAnchor() const { return mAnchor; }
    void SetAnchor(const NPoint& anchor) { mAnchor = anchor; }
    // Radians; turns the text in the haloed look only.
    double GetRotation() const { return mRotation; }
    void SetRotation(double rotation) { mRotation = rotation; }
    int32_t GetMode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetSize() const { return mSize; }
    void SetSize(int32_t size) { mSize = size; }
    // The text, and the box outline of the boxed look.
    const NColor& GetTextColour() const { return mTextColour; }
    void SetTextColour(const NColor& colour) { mTextColour = colour; }
    // The halo of the haloed looks, and the box fill of the boxed look.
    const NColor& GetHaloColour() const { return mHaloColour; }
    void SetHaloColour(const NColor& colour) { mHaloColour = colour; }

    // The text style of a size (font kind 2, 0 or 1, centred both ways, no
    // truncation; any other size the style of size 0) and the radius of the
    // dot under the text (1.8, 2.2, 2.6; any other size 0).
    static CCanvasTextStyle GetTextStyle(int32_t size);
    static float GetDotRadius(int32_t size);

    // The longest text drawn; a longer one is cut at a word and ends with an
    // ellipsis, so that a label image stays small whatever the text.
    static constexpr float kMaxTextWidth = 512.0f;

private:
    void DrawBoxed(CCanvas& canvas, const NRectangle& frame, const NString& text) const;
    void DrawHaloed(CCanvas& canvas, const NRectangle& frame, const NString& text) const;
    void DrawDot(CCanvas& canvas, const NRectangle& frame, const NString& text) const;
    // The text outlined in the halo colour, then filled in the text colour.
    void DrawHaloText(CCanvas& canvas, const NString& text, const NRectangle& rect,
                      const CCanvasTextStyle& style) const;

    NString mText;
    NPoint mAnchor{0.0f, 0.0f};
    double mRotation = 0.0;
    int32_t mMode = kVectorLabelHaloed;
    int32_t mSize = kVectorLabelNormal;
    NColor mTextColour{0.0f, 0.0f, 0.0f, 1.0f};
    NColor mHaloColour{1.0f, 1.0f, 1.0f, 1.0f};
};
