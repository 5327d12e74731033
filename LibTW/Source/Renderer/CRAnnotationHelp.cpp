/*
 * Paints an annotation's text and detail into a balloon picture and shows that picture as the
 * view's image. Update repaints only when a string has changed: PaintBalloon measures both texts,
 * sizes the image from them, then fills, outlines and writes, and MakeBalloonImage wraps the
 * result for the scene. GetContentOffset and AddBalloonPath share one tip position, a quarter
 * across at the bottom edge, and have to be changed together.
 */
#include "CRAnnotationHelp.h"

#include "CCanvasSk.h"
#include "CImage.h"
#include "CMapAnnotation.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "NCacheKey.h"

#include <algorithm>
#include <cmath>

namespace
{
const NColor kOutlineColor(0.2f, 0.2f, 0.2f, 0.8f);
const NColor kTextColor(1.0f, 1.0f, 1.0f, 1.0f);
const NColor kDetailColor(0.9f, 0.9f, 0.9f, 1.0f);
constexpr float kOutlineWidth = 1.0f;

CCanvasTextStyle MakeAnnotationStyle(int32_t fontKind)
{
    CCanvasTextStyle style;
    style.fontKind = fontKind;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateTail;
    return style;
}

// The measured text in whole pixels at the origin, at most 300 wide.
NRectangle MeasureBalloonText(CCanvas& canvas, const NString& text, const CCanvasTextStyle& style,
                              const NPoint& origin)
{
    const NSize size = canvas.MeasureText(text, style);
    // Rounded up and then capped: a width of 120.3 becomes 121, while 412 becomes 300 and the
    // style's tail truncation shortens the text.
    return NRectangle(origin.x, origin.y, std::min(std::ceil(size.width), kBalloonMaxTextWidth),
                      std::ceil(size.height));
}

// The body's rounded outline with the pointer under it, from the middle of
// the left edge round the bottom, the right and the top, back to the left.
void AddBalloonPath(CCanvas& canvas, float width, float height)
{
    // A balloon of 200 by 50 has its body down to y 38 and the tip at (50, 50), with the pointer's
    // base from x 44 to 56. The last arc stops at the top-left corner, so the path stays open from
    // there down to its start.
    const float body = height - kBalloonPointerSize;
    const float tipX = width * 0.25f;
    const float half = kBalloonPointerSize * 0.5f;
    canvas.BeginPath();
    canvas.MoveTo(0.0f, height * 0.5f);
    canvas.AddArcToPoint(NPoint(0.0f, body), NPoint(width, body), kBalloonCornerRadius);
    canvas.LineTo(tipX - half, body);
    canvas.LineTo(tipX, height);
    canvas.LineTo(tipX + half, body);
    canvas.AddArcToPoint(NPoint(width, body), NPoint(width, 0.0f), kBalloonCornerRadius);
    canvas.AddArcToPoint(NPoint(width, 0.0f), NPoint(0.0f, 0.0f), kBalloonCornerRadius);
    canvas.AddArcToPoint(NPoint(0.0f, 0.0f), NPoint(0.0f, body), kBalloonCornerRadius);
}
} // namespace

CCanvasTextStyle GetAnnotationTitleStyle() { return MakeAnnotationStyle(4); }

CCanvasTextStyle GetAnnotationDetailStyle() { return MakeAnnotationStyle(2); }

const CLinearGradient& GetBalloonGradient()
{
    // A light top half over a darker bottom half, nearly opaque.
    static const CGradientStop kStops[] = {{0.0f, NColor(0.42f, 0.42f, 0.42f, 0.92f)},
                                           {0.5f, NColor(0.24f, 0.24f, 0.24f, 0.92f)},
                                           {0.52f, NColor(0.16f, 0.16f, 0.16f, 0.92f)},
                                           {1.0f, NColor(0.1f, 0.1f, 0.1f, 0.92f)}};
    static const CLinearGradient gradient(kStops, sizeof(kStops) / sizeof(kStops[0]));
    return gradient;
}

CRAnnotationHelp::CRAnnotationHelp(CMapRenderer* renderer) : CRAnnotationView(renderer)
{
    SetCacheMode(kCSCacheItem);
    SetShadow(CCanvasShadow{8.0f, NColor(0.0f, 0.0f, 0.0f, 0.5f), 0.0f, 2.0f});
}

void CRAnnotationHelp::Update()
{
    NString text, detail;
    if (CMapAnnotation* annotation = GetAnnotation())
    {
        text = annotation->GetText();
        detail = annotation->GetDetail();
    }
    if (text != mText || detail != mDetail)
    {
        mText = text;
        mDetail = detail;
        // A null image, as for an empty text, replaces the balloon shown before. The reference
        // that MakeBalloonImage hands over is given up once SetImage has been called.
        CSceneImage* image = MakeBalloonImage(mText, mDetail);
        SetImage(image);
        if (image != nullptr)
            image->Release();
    }
    CRAnnotationView::Update();
}

NSize CRAnnotationHelp::GetContentSize() const
{
    const CSceneImage* image = GetImage();
    return image != nullptr ? image->GetSize() : NSize();
}

NPoint CRAnnotationHelp::GetContentOffset() const
{
    const NSize size = GetContentSize();
    // For an image of 200 by 50 this is (-50, -50), which puts the tip on the position.
    return NPoint(-size.width * 0.25f, -size.height);
}

CSceneImage* CRAnnotationHelp::MakeBalloonImage(const NString& text, const NString& detail) const
{
    const CImage image = PaintBalloon(text, detail);
    if (!image.IsValid() || GetScene() == nullptr)
        return nullptr;
    return GetScene()->GetSceneImage(image, NCacheKey());
}

CImage CRAnnotationHelp::PaintBalloon(const NString& text, const NString& detail)
{
    if (text.IsEmpty())
        return CImage();

    // Made without an image and used for measuring only, since the image's size depends on the
    // result.
    CCanvasSk measurer;
    const CCanvasTextStyle titleStyle = GetAnnotationTitleStyle();
    const CCanvasTextStyle detailStyle = GetAnnotationDetailStyle();
    const NRectangle textFrame =
        MeasureBalloonText(measurer, text, titleStyle, NPoint(kBalloonTextX, kBalloonTextY));
    // Stays zero without a detail, so the maxima below come from the title alone.
    NRectangle detailFrame;
    if (!detail.IsEmpty())
        detailFrame = MeasureBalloonText(measurer, detail, detailStyle,
                                         NPoint(kBalloonTextX, textFrame.GetMaxY() + kBalloonDetailGap));

    // A title of 121 by 15 at (8, 6) alone gives 129 + 8 = 137 wide and 21 + 6 + 12 = 39 high. A
    // detail of 150 by 12 starts at y 24 and makes the balloon 166 by 54.
    const float width = std::ceil(std::max(textFrame.GetMaxX(), detailFrame.GetMaxX()) + kBalloonRightMargin);
    const float height = std::ceil(std::max(textFrame.GetMaxY(), detailFrame.GetMaxY()) +
                                   kBalloonBottomMargin + kBalloonPointerSize);
    CImage image{int32_t(width), int32_t(height), int32_t(width) * 4, kCImageFormatRGBA32};
    {
        // The canvas draws into image, so the inner scope ends its life before image is returned.
        CCanvasSk canvas(&image);
        const NRectangle bounds(0.0f, 0.0f, width, height);
        // A copy, because SetDirection changes the gradient and GetBalloonGradient returns one
        // shared object.
        CLinearGradient gradient = GetBalloonGradient();
        gradient.SetDirection(kCGradientTopToBottom,
                              NRectangle(0.0f, 0.0f, width, height - kBalloonPointerSize));

        // The clip is undone before the stroke: the outline is centred on the path, and its outer
        // half would otherwise be cut off.
        canvas.SaveState();
        AddBalloonPath(canvas, width, height);
        canvas.ClipToPath(false, kCCanvasClipIntersect);
        canvas.FillWithGradient(gradient, bounds);
        canvas.RestoreState();

        // Closed for the stroke, so the left edge above the middle is
        // outlined too.
        AddBalloonPath(canvas, width, height);
        canvas.ClosePath();
        canvas.SetLineWidth(kOutlineWidth);
        canvas.SetStrokeColor(kOutlineColor);
        canvas.StrokePath();

        canvas.SetFillColor(kTextColor);
        canvas.DrawText(text, textFrame, titleStyle);
        if (!detail.IsEmpty())
        {
            canvas.SetFillColor(kDetailColor);
            canvas.DrawText(detail, detailFrame, detailStyle);
        }
    }
    return image;
}
