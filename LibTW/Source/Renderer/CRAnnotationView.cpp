/*
 * Places an annotation's view on the map and animates its coming and going. Attach binds the
 * annotation set beforehand and starts listening to it; from then on Layout turns its coordinate
 * into a frame when the zoom changes or the view updates. Show and Hide change opacity and scale
 * together in one animation, or switch at once when fades are off.
 */
#include "CRAnnotationView.h"

#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"

#include <cmath>

namespace
{
CSceneAnimationSettings GetAnnotationAnimation(bool removeWhenDone)
{
    CSceneAnimationSettings settings;
    settings.curve = kCRAnnotationCurve;
    settings.duration = kCRAnnotationDuration;
    settings.removeWhenDone = removeWhenDone;
    return settings;
}
} // namespace

CRAnnotationView::CRAnnotationView(CMapRenderer* renderer)
    : CRContentView(renderer->GetScene()), mRenderer(renderer)
{
}

void CRAnnotationView::Attach(CSceneView* parent)
{
    mAnnotation = mContentAnnotation;
    if (mAnnotation != nullptr)
        mAnnotation->AddListener(this);
    // Set before the base attaches, so that an animated Show has a half-size start to grow from.
    SetScale(kCRAnnotationHiddenScale);
    CRContentView::Attach(parent);
}

void CRAnnotationView::Detach()
{
    mAnnotation = nullptr;
    mContentAnnotation = nullptr;
    CRContentView::Detach();
}

void CRAnnotationView::Update()
{
    Invalidate();
    Layout();
}

void CRAnnotationView::Show()
{
    if (!GetFades())
    {
        // Attach left the view at half size, so the path without animation must restore full size
        // itself.
        SetScale(1.0f);
        CRContentView::Show();
        return;
    }
    BeginAnimation(GetAnnotationAnimation(false));
    SetOpacity(1.0f);
    SetScale(1.0f);
    CommitAnimation();
}

void CRAnnotationView::Hide()
{
    if (!GetFades())
    {
        CRContentView::Hide();
        return;
    }
    BeginAnimation(GetAnnotationAnimation(true));
    SetOpacity(0.0f);
    SetScale(kCRAnnotationHiddenScale);
    CommitAnimation();
}

void CRAnnotationView::Layout()
{
    if (mAnnotation == nullptr)
        return;
    NPoint point = mRenderer->CoordinateToPoint(mAnnotation->GetCoordinate(), GetParent(), kMapZoomCurrent);
    point = NPoint(std::floor(point.x), std::floor(point.y));
    const NSize size = GetContentSize();
    NPoint offset = GetContentOffset();
    offset = NPoint(std::floor(offset.x), std::floor(offset.y));
    // The anchor is the position as a fraction of the size: 100 by 40 with offset (-50, -40) gives
    // (0.5, 1), the middle of the bottom edge. An empty size would divide by zero, so it takes the
    // zero point.
    if (size.width > 0.0f && size.height > 0.0f)
        SetAnchor(NPoint(std::fabs(offset.x) / size.width, std::fabs(offset.y) / size.height));
    else
        SetAnchor(NPoint());
    SetFrame(NRectangle(point.x + offset.x, point.y + offset.y, size.width, size.height));
}

void CRAnnotationView::DoMessage(NBroadcastMsg message, void* param)
{
    // Both pointers are cleared, so that neither Layout nor a later Attach uses the removed
    // annotation.
    if (message == kMsgAnnotationRemoved)
    {
        if (param == mAnnotation)
            mAnnotation = nullptr;
        if (param == mContentAnnotation)
            mContentAnnotation = nullptr;
        return;
    }
    CRContentView::DoMessage(message, param);
}
