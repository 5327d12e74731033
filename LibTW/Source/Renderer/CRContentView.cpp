/*
 * Fades a content's view in on attach and out on detach; with fading off, the same calls jump
 * straight to the end state. Attach adds the view to its parent before showing and updating it,
 * and the modification messages lead back to the virtual Update.
 */
#include "CRContentView.h"

namespace
{
constexpr NBroadcastMsg kMsgBeaconModified = 'lbmo';
constexpr NBroadcastMsg kMsgObjectModified = 'lomd';
constexpr NBroadcastMsg kMsgAnnotationModified = 'mamo';
} // namespace

CRContentView::CRContentView(CScene* scene) : CSceneView(scene) { SetOpacity(0.0f); }

void CRContentView::Attach(CSceneView* parent)
{
    if (parent != nullptr)
        parent->AddSubview(this);
    Show();
    Update();
}

void CRContentView::Detach()
{
    RemoveAllBroadcasters();
    Hide();
}

void CRContentView::Show()
{
    if (!mFades)
    {
        // An earlier fade may still be running; it is stopped first, so that the opacity set next
        // is the final one.
        StopAnimation();
        SetOpacity(1.0f);
        return;
    }
    BeginAnimation(GetStandardAnimation());
    SetOpacity(1.0f);
    CommitAnimation();
}

void CRContentView::Hide()
{
    if (!mFades)
    {
        StopAnimation();
        SetVisible(false);
        return;
    }
    BeginAnimation(GetStandardAnimation(true));
    SetOpacity(0.0f);
    CommitAnimation();
}

void CRContentView::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgBeaconModified || message == kMsgObjectModified || message == kMsgAnnotationModified)
        Update();
}

CSceneAnimationSettings CRContentView::GetStandardAnimation(bool removeWhenDone)
{
    CSceneAnimationSettings settings;
    settings.curve = kCSCurveEaseInOut;
    settings.duration = 0.7;
    settings.removeWhenDone = removeWhenDone;
    return settings;
}
