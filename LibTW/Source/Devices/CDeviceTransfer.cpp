/*
 * Runs one device task on the server's pool while the transfer itself stays on the main thread.
 * Start wraps the task in a Runner, which shares a RunState with the transfer, and an atomic step
 * out of the queued state decides whether the task runs, is withdrawn or is discarded. The runner
 * reports back through main-thread calls guarded by a weak life token. The item lists are the part
 * reached from other threads, so a lock guards them.
 */
#include "CDeviceTransfer.h"

#include "CLibraryObject.h"
#include "CLocationServer.h"
#include "NThread.h"
#include "NThreadTask.h"
#include "StLock.h"

#include <algorithm>

namespace
{
// States of a started task.
constexpr int kRunQueued = 0;
constexpr int kRunRunning = 1;
constexpr int kRunWithdrawn = 2; // cancelled before it ran: it never will
constexpr int kRunDiscarded = 3; // deleted by the pool without running
constexpr int kRunEnded = 4;
} // namespace

// Leaves kRunQueued exactly once, by compare-exchange, so of the runner's Run, its destructor and
// Cancel just one wins. From kRunRunning it goes on to kRunEnded; the other outcomes are final.
struct CDeviceTransfer::RunState
{
    std::atomic<int> state{kRunQueued};
};

// What the pool holds for a started task: it runs the task unless the
// transfer withdrew it, and tells the transfer when the task never ran.
class CDeviceTransfer::Runner : public NThreadTask
{
public:
    // Takes over the task, which the destructor deletes whether it ran or not.
    Runner(NThreadTask* task, std::shared_ptr<RunState> run, std::weak_ptr<CDeviceTransfer*> owner)
        : mTask(task), mRun(std::move(run)), mOwner(std::move(owner))
    {
    }

    ~Runner() override
    {
        int expected = kRunQueued;
        // Succeeds only if the task neither ran nor was withdrawn, so those two cases send no
        // discard notice.
        if (mRun->state.compare_exchange_strong(expected, kRunDiscarded))
        {
            std::weak_ptr<CDeviceTransfer*> owner = mOwner;
            // Holding the state keeps its address from being reused by a later run, so the pointer
            // comparison in OnRunDiscarded cannot match the wrong one. OnRunEnded relies on the
            // same.
            std::shared_ptr<RunState> run = mRun;
            NThread::InvokeMain(
                [owner, run]
                {
                    if (std::shared_ptr<CDeviceTransfer*> transfer = owner.lock())
                        (*transfer)->OnRunDiscarded(run.get());
                });
        }
        delete mTask;
    }

    void Run() override
    {
        int expected = kRunQueued;
        if (!mRun->state.compare_exchange_strong(expected, kRunRunning))
            return;
        mTask->Run();
        // Stored before the waiters are notified, so Cancel sees the end when it tests again.
        mRun->state.store(kRunEnded);
        NThread::NotifyWaiters();
        std::weak_ptr<CDeviceTransfer*> owner = mOwner;
        std::shared_ptr<RunState> run = mRun;
        NThread::InvokeMain(
            [owner, run]
            {
                if (std::shared_ptr<CDeviceTransfer*> transfer = owner.lock())
                    (*transfer)->OnRunEnded(run.get());
            });
    }

private:
    NThreadTask* mTask;
    std::shared_ptr<RunState> mRun;
    std::weak_ptr<CDeviceTransfer*> mOwner;
};

CDeviceTransfer::CDeviceTransfer(CLocationServer* server)
    : mServer(server), mLifeToken(std::make_shared<CDeviceTransfer*>(this))
{
}

CDeviceTransfer::~CDeviceTransfer()
{
    // Broadcasting is switched off first, so listeners get no stop message from a transfer that is
    // being destroyed.
    if (mRunning || (mRun && mTask != nullptr))
    {
        SetBroadcasting(false);
        Cancel(kNErrCancelled);
    }
    // From here on, calls already queued to the main thread find no transfer and do nothing.
    mLifeToken.reset();
    if (mTaskOwned)
        delete mTask;
    StLock guard(mLock);
    for (CLibraryObject* item : mOwnedItems)
        delete item;
    mOwnedItems.clear();
    mItems.clear();
}

void CDeviceTransfer::SetTask(NThreadTask* task)
{
    if (task == mTask)
        return;
    if (mTaskOwned)
        delete mTask;
    mTask = task;
    mTaskOwned = task != nullptr;
    // Forgetting the old run makes its late reports fail the comparison in OnRunEnded and
    // OnRunDiscarded, so they cannot end the new task.
    mRun.reset();
}

void CDeviceTransfer::SetItems(const std::vector<CLibraryObject*>& items, bool owns)
{
    StLock guard(mLock);
    std::vector<CLibraryObject*> owned;
    // With A and B owned, setting {B, C} without owns deletes A, keeps B owned and merely lists C;
    // with owns, B and C are both owned.
    for (CLibraryObject* item : mOwnedItems)
    {
        if (std::find(items.begin(), items.end(), item) == items.end())
            delete item;
        else if (!owns)
            owned.push_back(item);
    }
    mItems = items;
    mOwnedItems = owns ? items : owned;
}

void CDeviceTransfer::AddItems(const std::vector<CLibraryObject*>& items, bool owns)
{
    StLock guard(mLock);
    mItems.insert(mItems.end(), items.begin(), items.end());
    if (owns)
        mOwnedItems.insert(mOwnedItems.end(), items.begin(), items.end());
}

std::vector<CLibraryObject*> CDeviceTransfer::GetItems() const
{
    StLock guard(mLock);
    return mItems;
}

void CDeviceTransfer::Start()
{
    if (mRunning)
        return;
    mRunning = true;
    Report(kDeviceTransferBegin, -1.0f);
    // A task that was already handed to the pool is no longer owned here, so it is not queued
    // twice.
    NThreadTask* task = mTaskOwned ? mTask : nullptr;
    if (task != nullptr)
    {
        mTaskOwned = false;
        mRun = std::make_shared<RunState>();
        (mServer != nullptr ? mServer : GetLocationServer())
            ->QueueTask(new Runner(task, mRun, std::weak_ptr<CDeviceTransfer*>(mLifeToken)));
    }
    // A listener may cancel during this broadcast, which is why mRunning is tested again below.
    BroadcastMessage(kMsgDeviceTransferStarted, this);
    // Without a task nothing would ever end the run.
    if (task == nullptr && mRunning)
        OnTaskFinished(kNErrNotSupported);
}

void CDeviceTransfer::Cancel(NStatus result)
{
    // Cleared before the wait: a task that reports its end meanwhile then finds wasRunning false
    // in OnTaskFinished, and the stop message goes out once, from here.
    mRunning = false;
    if (mTask != nullptr && mRun)
    {
        int state = kRunQueued;
        // On failure the exchange writes the actual state into the local variable. An ended or
        // discarded task is not touched, as the pool may have deleted it.
        if (!mRun->state.compare_exchange_strong(state, kRunWithdrawn) && state == kRunRunning)
        {
            // Only a task that runs is waited for; its calls to the main
            // thread keep being served meanwhile.
            mTask->Cancel();
            std::shared_ptr<RunState> run = mRun;
            NThread::WaitFor([this, run] { return mTask == nullptr || run->state.load() == kRunEnded; },
                             -1.0);
        }
        mTask = nullptr;
    }
    Finish(result);
}

NStatus CDeviceTransfer::OnTaskProgress(float fraction)
{
    if (!mRunning)
        return kNErrCancelled;
    return mProgress ? mProgress(kDeviceTransferProgress, fraction) : kNoErr;
}

void CDeviceTransfer::OnTaskFinished(NStatus result)
{
    bool wasRunning = mRunning;
    // A task that was set but not started yet is still owned and stays in place.
    if (!mTaskOwned)
        mTask = nullptr;
    mRunning = false;
    if (wasRunning)
    {
        Report(kDeviceTransferEnd, 1.0f);
        Finish(result);
    }
}

void CDeviceTransfer::OnRunEnded(const RunState* run)
{
    // A task that has reported its end has already cleared mTask, so this acts only for one that
    // returned without reporting.
    if (run == mRun.get() && mTask != nullptr)
        OnTaskFinished(kNErrInternal);
}

void CDeviceTransfer::OnRunDiscarded(const RunState* run)
{
    if (run == mRun.get() && mTask != nullptr)
        OnTaskFinished(kNErrCancelled);
}

void CDeviceTransfer::Finish(NStatus result)
{
    // Stored before the broadcast so that listeners can read it with GetResult.
    mResult = result;
    BroadcastMessage(kMsgDeviceTransferStopped, this);
}

void CDeviceTransfer::Report(int32_t phase, float value)
{
    // The answer is ignored for the begin and end phases; OnTaskProgress is where the callback can
    // stop a task.
    if (mProgress)
        (void)mProgress(phase, value);
}
