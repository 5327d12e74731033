// A map annotation shown as a dark help balloon: the annotation's text in
// bold on the first line, its detail below in a smaller, lighter font, and a
// pointer under the body whose tip stands on the annotation's position.
#pragma once

#include "CCanvasTextStyle.h"
#include "CLinearGradient.h"
#include "CImage.h"
#include "CRAnnotationView.h"
#include "NString.h"

class CSceneImage;

// Font kinds 4 (title) and 2 (detail), left-aligned, vertically centred,
// cut at the end.
CCanvasTextStyle GetAnnotationTitleStyle();
CCanvasTextStyle GetAnnotationDetailStyle();

// The balloon body's fill, top to bottom: a glossy dark grey.
const CLinearGradient& GetBalloonGradient();

// Balloon geometry.
inline constexpr float kBalloonTextX = 8.0f;
inline constexpr float kBalloonTextY = 6.0f;
inline constexpr float kBalloonDetailGap = 3.0f;
inline constexpr float kBalloonRightMargin = 8.0f;
inline constexpr float kBalloonBottomMargin = 6.0f;
inline constexpr float kBalloonPointerSize = 12.0f;
inline constexpr float kBalloonCornerRadius = 4.0f;
inline constexpr float kBalloonMaxTextWidth = 300.0f;

class CRAnnotationHelp : public CRAnnotationView
{
public:
    // Item-cached, with a soft shadow (blur 8, black at 0.5, 2 px down).
    explicit CRAnnotationHelp(CMapRenderer* renderer);
    ~CRAnnotationHelp() override = default;

    NString GetText() const { return mText; }
    NString GetDetail() const { return mDetail; }

    // Takes the annotation's text and detail; only when either differs is
    // the balloon painted anew (none for an empty text). Then repaints and
    // lays out.
    void Update() override;
    // The balloon image's size; its tip (a quarter across, at the bottom)
    // stands on the position.
    NSize GetContentSize() const override;
    NPoint GetContentOffset() const override;

    // One reference for the caller: the balloon as an unshared scene image,
    // or null for an empty text.
    CSceneImage* MakeBalloonImage(const NString& text, const NString& detail) const;
    // The balloon's picture (premultiplied RGBA); the empty image for an
    // empty text.
    static CImage PaintBalloon(const NString& text, const NString& detail);

private:
    NString mText;
    NString mDetail;
};
