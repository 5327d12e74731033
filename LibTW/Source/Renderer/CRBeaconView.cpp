/*
 * Keeps a view centred on a beacon's reported position. RefreshFix copies the report and ApplyFix
 * turns it into opacity and frame; Update wraps ApplyFix in an animation, while ZoomChanged
 * applies it directly.
 */
#include "CRBeaconView.h"

#include "CLocationBeacon.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"

CRBeaconView::CRBeaconView(CMapRenderer* renderer, CLocationBeacon* beacon)
    : CRContentView(renderer->GetScene()), mRenderer(renderer), mBeacon(beacon)
{
}

void CRBeaconView::Attach(CSceneView* parent)
{
    mBound = mBeacon;
    if (mBound != nullptr)
        mBound->AddListener(this);
    CRContentView::Attach(parent);
}

void CRBeaconView::Detach()
{
    // Cleared before the base detaches, so that a refresh from here on finds no beacon and marks
    // the position invalid.
    mBound = nullptr;
    CRContentView::Detach();
}

void CRBeaconView::ZoomChanged()
{
    RefreshFix();
    ApplyFix();
}

void CRBeaconView::Update()
{
    RefreshFix();
    CSceneAnimationSettings settings;
    settings.curve = kCRBeaconMoveCurve;
    settings.duration = kCRBeaconMoveDuration;
    BeginAnimation(settings);
    ApplyFix();
    CommitAnimation();
}

void CRBeaconView::ApplyFix()
{
    SetOpacity((mFix.flags & kLocationFixPosition) != 0 ? 1.0f : 0.0f);
    LayoutAtFix();
}

void CRBeaconView::RefreshFix()
{
    const bool wasValid = (mFix.flags & kLocationFixPosition) != 0;
    if (mBound != nullptr)
        mFix = mBound->GetLocation();
    else
        mFix.flags = 0;
    // Update calls this before it begins its animation, so a view whose position has just appeared
    // starts there instead of gliding in from its old frame.
    if (!wasValid && (mFix.flags & kLocationFixPosition) != 0)
        LayoutAtFix();
}

void CRBeaconView::LayoutAtFix()
{
    NPoint centre;
    if ((mFix.flags & kLocationFixPosition) != 0)
        centre = mRenderer->CoordinateToPoint(mFix.position, GetParent(), kMapZoomCurrent);
    else
    {
        // Keeping the present centre lets the view fade out in place, even if its marker size
        // changes.
        const NRectangle frame = GetFrame();
        centre = NPoint(frame.GetMidX(), frame.GetMidY());
    }
    const NSize size = GetMarkerSize();
    SetFrame(
        NRectangle(centre.x - 0.5f * size.width, centre.y - 0.5f * size.height, size.width, size.height));
}
