#include "CAbstractAnimation.h"

#include <QAbstractAnimation>

NStatus CAbstractAnimation::Start(int32_t mode)
{
    if (IsEmptyGroup())
        return kNoErr;
    QAbstractAnimation* animation = GetQtAnimation();
    switch (mode)
    {
    case kCAnimationKeepWhenStopped:
        animation->start(QAbstractAnimation::KeepWhenStopped);
        return kNoErr;
    case kCAnimationDeleteWhenStopped:
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return kNoErr;
    default:
        return NStatus(mode - 1);
    }
}

void CAbstractAnimation::Stop()
{
    // A copy: the completion may end this object's owner, and an animation
    // started to be deleted when stopped is on its way out.
    CAnimationCompletion completion = mCompletion;
    GetQtAnimation()->stop();
    if (completion)
        completion(false);
}

void CAbstractAnimation::SetCompletion(const CAnimationCompletion& completion)
{
    mCompletion = completion;
    if (mCompletion)
        ConnectFinished();
}

void CAbstractAnimation::CallCompletion(bool finished)
{
    CAnimationCompletion completion = mCompletion;
    if (completion)
        completion(finished);
}
