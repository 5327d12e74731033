/*
 * Shows two zoom buttons and a thumb on a track, and turns mouse presses into zoom changes.
 * Refresh follows the map view: it folds the slider when the view is too low, moves the thumb to
 * the current level and fades the control in or out. During a press, mPressed holds the grabbed
 * part, mHovered the part last seen under the mouse and mTargetLevel the level a thumb release
 * would set. The map's zoom is changed only on release, so a drag can still be cancelled.
 */
#include "CRLayerZoom.h"

#include "CCanvasSk.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "RendererGeometry.h"

#include <algorithm>

namespace
{
constexpr const char* kResourceFolder = "MapView";
constexpr int32_t kKeyBase = 0x10000;
constexpr CCanvasBlendMode kBlendSourceAtop = 9;
// The height the control needs beyond its own before it folds.
constexpr float kFoldMargin = 20.0f + 5.0f + 20.0f;

CSceneAnimationSettings Animation(CSceneAnimationCurve curve, double duration)
{
    CSceneAnimationSettings settings;
    settings.curve = curve;
    settings.duration = duration;
    return settings;
}

const CSceneAnimationSettings kShowAnimation = Animation(kCSCurveEaseInOut, 0.7);
const CSceneAnimationSettings kLayoutAnimation = Animation(kCSCurveEaseInOut, 0.75);
const CSceneAnimationSettings kThumbAnimation = Animation(kCSCurveLinear, 0.25);

// A missing image counts as an empty rectangle, so the layout goes on with zero sizes.
NRectangle BoundsOf(const CSceneImage* image) { return image != nullptr ? image->GetBounds() : NRectangle(); }
} // namespace

CRLayerZoom::CRLayerZoom(CMapRenderer* renderer) : CMapRendererView(renderer)
{
    // Each pressed image has the slot right after its normal one; ShowPressed finds it by adding
    // 1.
    mImages[kZoomInNormal] = MakeImage("ZoomIn.png", false, kZoomInNormal);
    mImages[kZoomInPressed] = MakeImage("ZoomIn.png", true, kZoomInPressed);
    mImages[kZoomOutNormal] = MakeImage("ZoomOut.png", false, kZoomOutNormal);
    mImages[kZoomOutPressed] = MakeImage("ZoomOut.png", true, kZoomOutPressed);
    mImages[kThumbNormal] = MakeImage("ZoomThumb.png", false, kThumbNormal);
    mImages[kThumbPressed] = MakeImage("ZoomThumb.png", true, kThumbPressed);
    // This call also sets mTrackTop, which GetThumbFrame needs.
    mImages[kTrack] = MakeTrackImage();

    mZoomIn = AddChildView(mImages[kZoomInNormal]);
    mZoomOut = AddChildView(mImages[kZoomOutNormal]);
    mThumb = AddChildView(mImages[kThumbNormal]);
    mTrack = AddChildView(mImages[kTrack]);
    // The thumb was added before the track and has to be raised, or the track would lie over it.
    MoveSubview(kCSOrderAbove, mThumb, nullptr);

    const NRectangle zoomIn = BoundsOf(mImages[kZoomInNormal]);
    const float height = zoomIn.size.height + BoundsOf(mImages[kTrack]).size.height +
                         BoundsOf(mImages[kZoomOutNormal]).size.height;
    SetFrame(NRectangle(0.0f, 0.0f, zoomIn.size.width, height));
    // One zoom level on the slider is as high as the thumb image.
    mStep = BoundsOf(mImages[kThumbNormal]).size.height;
    // The control's unfolded height plus 45 pixels. It is fixed here, so folding the control does
    // not alter the limit that Refresh compares with.
    mFullHeight = height + kFoldMargin;

    SetLayout(CSceneLayout{kCSLayoutTop | kCSLayoutLeft, 20.0f, 20.0f, 0.0f, 0.0f});
    SetCursor(1);
    SetAttributes(kCSViewMouse, kCSViewHasContent);
    // Starts transparent; the first Refresh fades it in if the map view allows zooming.
    SetOpacity(0.0f);
    // The mouse handlers tell the parts apart with FindViewAt, so each part takes part in hit
    // testing.
    for (CSceneView* part : {mZoomIn, mZoomOut, mThumb, mTrack})
        part->SetAttributes(kCSViewHitTest);
    mZoomIn->SetFrame(zoomIn);
    GetMapView()->AddListener(this);
}

CRLayerZoom::~CRLayerZoom()
{
    // Messages stop and the views go before the images they show are released.
    RemoveAllBroadcasters();
    RemoveAllSubviews();
    for (CSceneImage*& image : mImages)
        if (image != nullptr)
        {
            image->Release();
            image = nullptr;
        }
}

CImage CRLayerZoom::LoadImage(const NString& name, bool pressed)
{
    CImage image(GetResourceFile(name, NString(), kResourceFolder));
    if (pressed && image.IsValid())
    {
        CCanvasSk canvas(&image);
        // Source-atop paints only where the image already has coverage, so the 30 percent black
        // darkens the button and leaves its transparent surroundings alone.
        canvas.SetBlendMode(kBlendSourceAtop);
        canvas.SetFillColor(NColor(0.0f, 0.0f, 0.0f, 0.3f));
        canvas.FillRect(image.GetBounds());
    }
    return image;
}

CSceneImage* CRLayerZoom::MakeImage(const NString& name, bool pressed, Image slot)
{
    const CImage image = LoadImage(name, pressed);
    if (!image.IsValid())
        return nullptr;
    return GetScene()->GetSceneImage(image, GetFixedImageKey(kKeyBase + int32_t(slot)));
}

CSceneImage* CRLayerZoom::MakeTrackImage()
{
    const CImage top = LoadImage("ZoomTop.png", false);
    const CImage track = LoadImage("ZoomTrack.png", false);
    const CImage bottom = LoadImage("ZoomBottom.png", false);
    mTrackTop = top.GetSize().height;
    // The track piece repeats once per level. Since the thumb moves by its own height, it lines up
    // with the pieces only if both images are equally high.
    const float bottomY = mTrackTop + float(kCRZoomLevels) * track.GetSize().height;
    const int32_t width = bottom.GetWidth();
    const int32_t height = int32_t(bottomY) + bottom.GetHeight();
    // The width comes from the bottom piece, so no track is made when that has none; the top and
    // middle pieces may be missing.
    if (width <= 0 || height <= 0)
        return nullptr;
    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    {
        CCanvasSk canvas(&image);
        if (top.IsValid())
            canvas.DrawImage(top, top.GetBounds());
        if (track.IsValid())
            for (int32_t level = 0; level < kCRZoomLevels; level++)
                canvas.DrawImage(track, track.GetBounds().GetOffset(
                                            0.0f, mTrackTop + float(level) * track.GetSize().height));
        canvas.DrawImage(bottom, bottom.GetBounds().GetOffset(0.0f, bottomY));
    }
    return GetScene()->GetSceneImage(image, GetFixedImageKey(kKeyBase + int32_t(kTrack)));
}

void CRLayerZoom::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewAttributes || message == kMsgMapViewBounds || message == kMsgMapViewZoom)
        Refresh();
}

void CRLayerZoom::Refresh()
{
    CMapView* mapView = GetMapView();
    const bool visible = mapView->IsSet(kMapViewCanZoom);
    // A view exactly as high as the limit already folds the control.
    const bool compact = mFullHeight >= mapView->GetViewBounds().size.height;
    const int32_t level = mapView->GetZoom();
    // The first pass runs all three steps whatever the values. LayoutParts comes before MoveThumb,
    // which tests the mCompact it sets.
    if (mFirstLayout || compact != mCompact)
        LayoutParts(compact);
    if (mFirstLayout || level != mThumbLevel)
        MoveThumb(level);
    if (mFirstLayout || visible != mShown)
        SetShown(visible);
    mFirstLayout = false;
}

NRectangle CRLayerZoom::GetThumbFrame(int32_t level) const
{
    NRectangle frame = BoundsOf(mImages[kThumbNormal]);
    frame.size.height = mStep;
    // The highest zoom sits at the top. With a button 24 high, a track top of 4 and a step of 10,
    // the level two below the maximum starts at 24 + 4 + 20 = 48.
    frame.origin.y =
        BoundsOf(mImages[kZoomInNormal]).size.height + mTrackTop + float(kMapViewMaxZoom - level) * mStep;
    return frame;
}

// Only the height of the point counts, so a drag may stray sideways. Points above or below the
// slider give the highest or lowest level, and on the edge shared by two levels the lower one
// wins, because the search starts at the minimum.
int32_t CRLayerZoom::GetLevelAt(const NPoint& point) const
{
    if (point.y <= GetThumbFrame(kMapViewMaxZoom).GetMinY())
        return kMapViewMaxZoom;
    if (point.y >= GetThumbFrame(kMapViewMinZoom).GetMaxY())
        return kMapViewMinZoom;
    for (int32_t level = kMapViewMinZoom; level <= kMapViewMaxZoom; level++)
    {
        const NRectangle frame = GetThumbFrame(level);
        if (point.y >= frame.GetMinY() && point.y <= frame.GetMaxY())
            return level;
    }
    // Reached only when no frame holds the point, for instance through rounding between two
    // frames; the current zoom then stands.
    return GetMapView()->GetZoom();
}

void CRLayerZoom::LayoutParts(bool compact)
{
    const NRectangle zoomIn = BoundsOf(mImages[kZoomInNormal]);
    NRectangle track = BoundsOf(mImages[kTrack]);
    NRectangle zoomOut = BoundsOf(mImages[kZoomOutNormal]);
    NRectangle thumb;
    float opacity = 1.0f;
    if (compact)
    {
        // Folded, the track and thumb shrink to no height at the lower edge of the zoom-in button,
        // and the zoom-out button moves up to overlap that edge by 1 pixel.
        track = NRectangle(track.origin.x, zoomIn.GetMaxY(), track.size.width, 0.0f);
        thumb = BoundsOf(mImages[kThumbNormal]);
        thumb.origin.y = zoomIn.GetMaxY();
        thumb.size.height = 0.0f;
        zoomOut.origin.y = zoomIn.GetMaxY() - 1.0f;
        opacity = 0.5f;
    }
    else
    {
        track.origin.y = zoomIn.GetMaxY();
        zoomOut.origin.y = track.GetMaxY();
        thumb = GetThumbFrame(mThumbLevel);
    }
    mZoomIn->SetFrame(zoomIn);
    // The first layout takes effect at once; later folding and unfolding is animated.
    const bool animate = !mFirstLayout;
    for (auto [view, frame] :
         {std::pair{mZoomOut, zoomOut}, std::pair{mTrack, track}, std::pair{mThumb, thumb}})
    {
        if (animate)
            view->BeginAnimation(kLayoutAnimation);
        view->SetFrame(frame);
        if (view != mZoomOut)
            view->SetOpacity(opacity);
        if (animate)
            view->CommitAnimation();
    }
    mCompact = compact;
}

void CRLayerZoom::MoveThumb(int32_t level)
{
    // The level is noted even while folded, so that LayoutParts can place the thumb when the
    // slider unfolds.
    mThumbLevel = level;
    if (mCompact)
        return;
    const bool animate = !mFirstLayout;
    if (animate)
        mThumb->BeginAnimation(kThumbAnimation);
    mThumb->SetFrame(GetThumbFrame(level));
    if (animate)
        mThumb->CommitAnimation();
}

void CRLayerZoom::SetShown(bool shown)
{
    // Set at once, not when the fade ends, so OnMouseDown refuses presses as soon as hiding
    // begins.
    mShown = shown;
    BeginAnimation(kShowAnimation);
    SetOpacity(shown ? 1.0f : 0.0f);
    CommitAnimation();
}

void CRLayerZoom::ShowPressed(CSceneView* part, bool pressed)
{
    Image normal = kThumbNormal;
    if (part == mZoomIn)
        normal = kZoomInNormal;
    else if (part == mZoomOut)
        normal = kZoomOutNormal;
    else if (part != mThumb)
        return;
    // Relies on the normal and pressed images being neighbours in mImages.
    part->SetImage(mImages[size_t(normal) + (pressed ? 1 : 0)]);
}

void CRLayerZoom::ClearPress()
{
    mPressed = nullptr;
    mHovered = nullptr;
    mTargetLevel = 0;
}

NStatus CRLayerZoom::OnMouseDown(const NPoint& point)
{
    // A control faded out (zooming switched off) takes no presses.
    CSceneView* part = mShown ? FindViewAt(point) : nullptr;
    if (part == mThumb || part == mTrack)
    {
        // A press on the track grabs the thumb too: it jumps to the level under the mouse, and the
        // drag goes on from there.
        mTargetLevel = GetLevelAt(point);
        mPressed = mThumb;
        ShowPressed(mThumb, true);
        mThumb->SetFrame(GetThumbFrame(mTargetLevel));
    }
    else if (part == mZoomIn || part == mZoomOut)
    {
        mPressed = part;
        ShowPressed(part, true);
    }
    else
    {
        mHovered = mPressed;
        return kNErrNotHandled;
    }
    mHovered = mPressed;
    return kNoErr;
}

NStatus CRLayerZoom::OnMouseDragged(const NPoint& point)
{
    if (mPressed == nullptr)
        return kNErrNotHandled;
    if (mPressed == mThumb)
    {
        const int32_t level = GetLevelAt(point);
        // The thumb snaps from level to level, and its frame is set only when the level changes.
        if (level != mTargetLevel)
        {
            mTargetLevel = level;
            mThumb->SetFrame(GetThumbFrame(level));
        }
        return kNoErr;
    }
    CSceneView* part = FindViewAt(point);
    if (part != mHovered)
    {
        // The button looks pressed only while the mouse is over it: leaving shows the normal
        // image, returning the pressed one. Comparing with mHovered limits the swap to moments
        // when the part under the mouse changes.
        ShowPressed(mPressed, part == mPressed);
        mHovered = part;
    }
    return kNoErr;
}

NStatus CRLayerZoom::OnMouseUp(const NPoint& point)
{
    CSceneView* pressed = mPressed;
    if (pressed == nullptr)
        return kNErrNotHandled;
    // Part and level are copied first, because ClearPress resets both.
    const int32_t target = mTargetLevel;
    ClearPress();
    ShowPressed(pressed, false);
    CMapView* mapView = GetMapView();
    // The thumb sets its level wherever the mouse is released, while a button acts only if the
    // release is over it, so sliding off a button calls the press off.
    if (pressed == mThumb)
        mapView->SetZoom(target);
    else if (FindViewAt(point) == pressed)
    {
        if (pressed == mZoomIn)
            mapView->ZoomIn();
        else
            mapView->ZoomOut();
    }
    return kNoErr;
}

NStatus CRLayerZoom::OnDragCancel()
{
    CSceneView* pressed = mPressed;
    if (pressed == nullptr)
        return kNErrNotHandled;
    ClearPress();
    ShowPressed(pressed, false);
    // The thumb returns to mThumbLevel, the level last taken from the map view, since the drag
    // moved only its frame.
    if (pressed == mThumb && !mCompact)
        mThumb->SetFrame(GetThumbFrame(mThumbLevel));
    return kNoErr;
}
