/*
 * Runs the stages of a transfer in order on a worker thread and goes to the main thread for each
 * use of the owner. One status passes through the stages: a non-zero value skips the remaining
 * ones except finish, whose result is what the owner gets.
 */
#include "CTaskTransfer.h"

#include "CDeviceTransfer.h"
#include "CFeature.h"
#include "NThread.h"

CTaskTransfer::CTaskTransfer(CDeviceTransfer* owner) : mOwner(owner)
{
    SetProgressFunction(
        [this](NProgressState, float value)
        {
            // Without an owner, or when the main thread cannot be reached, this answer stays and
            // stops the transfer.
            NStatus answer = kNErrCancelled;
            if (mOwner != nullptr &&
                NThread::InvokeMain([this, value, &answer] { answer = mOwner->OnTaskProgress(value); }) !=
                    kNoErr)
                answer = kNErrCancelled;
            return answer;
        });
}

CTaskTransfer::~CTaskTransfer() = default;

void CTaskTransfer::ReceiveFeatures(std::vector<CFeature*>& features)
{
    std::vector<CLibraryObject*> objects(features.begin(), features.end());
    // Emptied at once because ownership has moved; a caller that deletes what is left in its list
    // then deletes nothing twice.
    features.clear();
    if (mOwner == nullptr)
    {
        for (CLibraryObject* object : objects)
            delete object;
        return;
    }
    // The first reception of a run replaces the items; the features of
    // further files of the same run are added to them.
    if (mReceived)
        mOwner->AddItems(objects, true);
    else
        mOwner->SetItems(objects, true);
    mReceived = true;
}

void CTaskTransfer::Run()
{
    mStarted = true;
    NStatus status = kNoErr;
    // What the owner asks for, and the preparation, on the main thread.
    NStatus invoked = NThread::InvokeMain(
        [this, &status]
        {
            if (mOwner != nullptr)
            {
                // Copied into members so that the worker can read them later without touching the
                // owner.
                mDirection = mOwner->GetDirection();
                mContent = mOwner->GetContent();
                mItems = mOwner->GetItems();
            }
            if (mPrepare)
                status = mPrepare(this);
        });
    if (invoked != kNoErr)
        status = kNErrCancelled;

    if (status == kNoErr && IsCancelled())
        status = kNErrCancelled;
    if (status == kNoErr && mBefore)
        status = mBefore(this);
    if (status == kNoErr && IsCancelled())
        status = kNErrCancelled;
    // Only 0 goes on: a warning such as 10 from DoTransfer skips the after stage but still reaches
    // finish and the owner.
    if (status == kNoErr)
        status = DoTransfer();
    if (status == kNoErr && IsCancelled())
        status = kNErrCancelled;
    if (status == kNoErr && mAfter)
        status = mAfter(this);
    // Finish may replace the status, for instance turning a failure into another value.
    if (mFinish)
        status = mFinish(this, status);

    if (mOwner != nullptr)
        (void)NThread::InvokeMain([this, status] { mOwner->OnTaskFinished(status); });
}
