/*
 * Shows the credits of the visible map packs as a text line, with the logo of one of those packs.
 * Messages from the map view and map server lead to Refresh, which works out the wanted source and
 * text and starts a change for what differs. Each change runs in three steps: the old image fades
 * out, the completion swaps in the new one, and that fades in. Logo and text go through these
 * steps independently, each with its own view and image.
 */
#include "CRLayerCredits.h"

#include "CCanvasSk.h"
#include "CImage.h"
#include "CMapPack.h"
#include "CMapRenderer.h"
#include "CMapServer.h"
#include "CMapView.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "NBundle.h"
#include "RendererGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kTextKeySuffix = "#c+r+3+d+1+t+s#";
constexpr const char* kUnderlayPack = "map.internal.underlay.world";
constexpr const char* kOverlayPack = "map.internal.overlay.world";
const NColor kTextColour(0.1f, 0.1f, 0.1f, 0.8f);

CCanvasTextStyle GetCreditStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 3;
    style.alignHorizontal = kCCanvasAlignRight;
    style.alignVertical = kCCanvasAlignBottom;
    style.truncation = kCCanvasTruncateNone;
    return style;
}

// Ease over 0.5 s; the completion is told whether the animation ran out.
CSceneAnimationSettings GetCreditAnimation(const CSceneAnimationCompletion& completion = nullptr)
{
    CSceneAnimationSettings settings;
    settings.curve = kCSCurveLinear;
    settings.duration = 0.5;
    settings.completion = completion;
    return settings;
}
} // namespace

CRLayerCredits::CRLayerCredits(CMapRenderer* renderer) : CMapRendererView(renderer)
{
    mLogoView = AddChildView(nullptr, kCSCacheItem);
    mTextView = AddChildView(nullptr, kCSCacheItem);
    SetFrame(NRectangle(0.0f, 0.0f, 0.0f, 100.0f));
    SetLayout(CSceneLayout{kCSLayoutLeft | kCSLayoutBottom | kCSLayoutRight, 0.0f, 8.0f, 8.0f, 8.0f});
    SetAttributes(0, kCSViewHasContent);
    mLogoView->SetLayout(CSceneLayout{kCSLayoutBottom | kCSLayoutRight, 0.0f, 0.0f, 16.0f, 0.0f});
    mTextView->SetLayout(CSceneLayout{kCSLayoutBottom | kCSLayoutRight, 0.0f, 0.0f, 0.0f, 0.0f});
    GetMapServer()->AddListener(this);
    GetMapView()->AddListener(this);
}

CRLayerCredits::~CRLayerCredits()
{
    // Comes first, so no message can start a new fade while the views are being taken down.
    RemoveAllBroadcasters();
    // The children's fades end (stopped) with them, before the images go.
    RemoveAllSubviews();
    for (CSceneImage** image : {&mLogoImage, &mTextImage})
        if (*image != nullptr)
        {
            (*image)->Release();
            *image = nullptr;
        }
}

// Changed maps or packs force both parts to be rebuilt, because a modified pack can have a new
// logo behind the same pointer, which the comparison in Refresh would not notice.
void CRLayerCredits::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewAttributes || message == kMsgMapViewVisible)
        Refresh(false);
    else if (message == kMsgMapViewMaps || message == kMsgMapPackModified)
        Refresh(true);
}

std::vector<CMapPack*> CRLayerCredits::GetCreditPacks(const CCoordinateRect& bounds) const
{
    std::vector<CMapPack*> packs = GetMapServer()->FindMapPacks(GetMapView()->GetMaps(), bounds);
    // The built-in underlay and overlay packs are left out, so neither their credits nor their
    // logo appear.
    packs.erase(std::remove_if(packs.begin(), packs.end(),
                               [](CMapPack* pack)
                               {
                                   const NString id = pack->GetIdentifier();
                                   return id == kUnderlayPack || id == kOverlayPack;
                               }),
                packs.end());
    return packs;
}

void CRLayerCredits::Refresh(bool force)
{
    CMapPack* source = nullptr;
    NString text;
    CMapView* mapView = GetMapView();
    // With credits switched off or too narrow a view, source and text stay empty, and the
    // comparisons below then clear whatever was shown.
    if (mapView->IsSet(kMapViewShowCredits) && mapView->GetViewBounds().size.width >= kCRCreditsMinWidth)
    {
        const CCoordinateRect bounds = mapView->GetVisibleBounds(0.0f);
        const int32_t level = mapView->GetZoom();
        const NString divider = GetMainBundleString("MapCreditDivider", NString(), "MapView");
        NStringList texts;
        for (CMapPack* pack : GetCreditPacks(bounds))
            for (const CMapCredit& credit : pack->GetCredits())
                if (credit.AppliesTo(bounds, level))
                {
                    // The logo belongs to the first pack found with a credit that applies here;
                    // sorting the texts later has no influence on it.
                    if (source == nullptr)
                        source = pack;
                    texts.push_back(credit.GetText());
                }
        // std::unique drops only neighbouring duplicates, so the sort has to come first: B, A, B
        // becomes A, B. It also keeps the text the same when the packs merely come in another
        // order, which avoids a needless fade.
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        text = NString::Join(texts, divider, true);
    }
    if (force || source != mSource)
        SetSource(source);
    if (force || text != mText)
        SetText(text);
}

void CRLayerCredits::SetSource(CMapPack* pack)
{
    // The new value is stored before the fade starts and read only when it ends, so ShowSource
    // picks up the latest pack. SetText and ShowText work the same way.
    mSource = pack;
    FadeOut(mLogoView, &CRLayerCredits::ShowSource);
}

void CRLayerCredits::SetText(const NString& text)
{
    mText = text;
    FadeOut(mTextView, &CRLayerCredits::ShowText);
}

void CRLayerCredits::FadeOut(CSceneView* view, void (CRLayerCredits::*show)(bool))
{
    // With an image on show, the swap waits for the fade to run out. Without one there is nothing
    // to fade, so the view is put straight into the faded state and the swap runs within this
    // call.
    if (view->HasImage())
    {
        view->BeginAnimation(GetCreditAnimation([this, show](bool finished) { (this->*show)(finished); }));
        view->SetOpacity(0.0f);
        view->SetScale(0.5f);
        view->CommitAnimation();
        return;
    }
    view->SetOpacity(0.0f);
    view->SetScale(0.5f);
    (this->*show)(true);
}

void CRLayerCredits::FadeIn(CSceneView* view)
{
    view->BeginAnimation(GetCreditAnimation());
    view->SetOpacity(1.0f);
    view->SetScale(1.0f);
    view->CommitAnimation();
}

void CRLayerCredits::ShowSource(bool finished)
{
    // A fade that was stopped early must not swap the image.
    if (!finished)
        return;
    CSceneImage* image = nullptr;
    if (mSource != nullptr)
    {
        const CImage logo = mSource->GetImage();
        if (logo.IsValid())
            image = GetScene()->GetSceneImage(logo, mSource->GetImageCacheKey());
    }
    // The image is null without a source or a valid logo, which takes the old logo away. The
    // fade-in still runs, so the view does not stay at opacity 0.
    mLogoView->SetFrame(SetViewImage(mLogoView, mLogoImage, image));
    FadeIn(mLogoView);
}

void CRLayerCredits::ShowText(bool finished)
{
    if (!finished)
        return;
    mTextView->SetFrame(SetViewImage(mTextView, mTextImage, CreateTextImage(GetScene(), mText)));
    FadeIn(mTextView);
}

CSceneImage* CRLayerCredits::CreateTextImage(CScene* scene, const NString& text)
{
    if (text.IsEmpty())
        return nullptr;
    const CCanvasTextStyle style = GetCreditStyle();
    CCanvasSk measurer;
    // Rounded up to whole pixels so the last glyph is not cut: a width of 120.2 gives 121 pixels,
    // and 484 bytes per row at four bytes a pixel.
    const float width = std::ceil(measurer.MeasureText(text, style).width);
    // Written as a negation so that a NaN width is turned away along with those below one pixel.
    if (!(width >= 1.0f))
        return nullptr;
    const int32_t pixels = int32_t(width), rows = int32_t(kCRCreditsTextHeight);
    CImage image(pixels, rows, pixels * 4, kCImageFormatRGBA32);
    {
        // The inner block ends the canvas before the image is handed to the scene.
        CCanvasSk canvas(&image);
        canvas.SetFillColor(kTextColour);
        canvas.DrawText(text, NRectangle(0.0f, 0.0f, width, kCRCreditsTextHeight), style);
    }
    return scene->GetSceneImage(image, GetTextImageKey(text, kTextKeySuffix));
}
