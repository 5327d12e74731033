/*
 * Tasks pass from mQueue to whichever worker picks them; mLock guards the lists and flags, while
 * the task and worker counters change atomically. AddTask either starts a worker or signals mWork,
 * and WorkerLoop looks in the queue before it sleeps on mWork, so a signal is only a hint to look
 * again. Waiting for idle or for the workers' end goes through NThread::WaitFor, which the workers
 * wake with NotifyWaiters.
 */
#include "NThreadPool.h"

#include "NThread.h"
#include "NThreadUtilities.h"
#include "StLock.h"

#include <algorithm>
#include <vector>

namespace
{
// Heap order with the smallest priority value on top.
bool RunsLater(const NThreadTask* a, const NThreadTask* b) { return a->GetPriority() > b->GetPriority(); }

int32_t LoadCount(const int32_t* count) { return __atomic_load_n(count, __ATOMIC_SEQ_CST); }
} // namespace

NThreadPool::NThreadPool()
    : mSuspended(false), mStopping(false), mQueueChanged(true), mThreadLimit(NThreadUtilities::GetCPUCount()),
      mRunningTasks(0), mWorkers(0), mWaiters(0), mHeapSize(0), mWork(0)
{
}

NThreadPool::~NThreadPool()
{
    StopPool();
    for (NThreadTask* task : mHeld)
        delete task;
}

void NThreadPool::StopPool()
{
    // The order matters: a worker that sees mStopping takes no more tasks, so the queue has to be
    // drained before StopWorkers. A repeated call, as from the base destructor after a subclass's,
    // finds no work and no workers left.
    RemoveTasks();
    WaitForTasks(-1.0);
    StopWorkers();
}

void NThreadPool::QueueTask(NThreadTaskList& queue, NThreadTask* task) { queue.push_back(task); }

NThreadTask* NThreadPool::GetNextTask(NThreadTaskList& queue, bool changed)
{
    // A binary heap over the queue gives the same order as sorting by
    // descending priority and taking the last task, without re-sorting the
    // whole queue after every change.
    (void)changed;
    if (mHeapSize > queue.size())
        mHeapSize = 0;
    // The first mHeapSize entries form a heap; tasks appended since the last pick are sifted in
    // one by one. Priorities 5, 2, 9 put 2 on top, and pop_heap then moves it to the back for
    // removal.
    while (mHeapSize < queue.size())
    {
        mHeapSize++;
        std::push_heap(queue.begin(), queue.begin() + ptrdiff_t(mHeapSize), RunsLater);
    }
    std::pop_heap(queue.begin(), queue.end(), RunsLater);
    NThreadTask* task = queue.back();
    queue.pop_back();
    mHeapSize--;
    return task;
}

void NThreadPool::PushTask(NThreadTask* task)
{
    if (task == nullptr)
        return;
    StLock guard(mLock);
    if (mSuspended)
        mHeld.push_back(task);
    else
        AddTask(task);
}

void NThreadPool::AddTask(NThreadTask* task)
{
    QueueTask(mQueue, task);
    mQueueChanged = true;
    if (LoadCount(&mWorkers) < mThreadLimit)
    {
        NThreadUtilities::AtomicAdd32(&mWorkers, 1);
        if (NThread::CreateThread([this] { WorkerLoop(); }) != kNoErr)
        {
            // Takes back the count for a thread that never started; otherwise StopWorkers would
            // wait for it for ever.
            NThreadUtilities::AtomicAdd32(&mWorkers, -1);
            mWork.Signal();
        }
    }
    else
        mWork.Signal();
}

void NThreadPool::WorkerLoop()
{
    for (;;)
    {
        NThreadTask* task = nullptr;
        bool stopping;
        {
            StLock guard(mLock);
            stopping = mStopping;
            if (!stopping && !mQueue.empty())
            {
                task = GetNextTask(mQueue, mQueueChanged);
                mQueueChanged = false;
                // Counted as running before the lock is released, so that
                // WaitForTasks never sees the pool idle while a task is
                // about to run.
                NThreadUtilities::AtomicAdd32(&mRunningTasks, 1);
            }
        }
        if (task != nullptr)
        {
            if (!task->IsCancelled())
                task->Run();
            // Deleted before the count drops, so once WaitForTasks reports idle the destructors of
            // the tasks have ended too.
            delete task;
            int32_t before = NThreadUtilities::AtomicAdd32(&mRunningTasks, -1);
            if (before == 1 && mWaiters.load() != 0)
                NThread::NotifyWaiters();
            continue;
        }
        if (stopping)
            break;
        mWork.Wait(-1.0);
    }
    // The last touch of the pool: after this the destructor may finish.
    NThreadUtilities::AtomicAdd32(&mWorkers, -1);
    NThread::NotifyWaiters();
}

void NThreadPool::RemoveTasks()
{
    NThreadTaskList discarded;
    {
        StLock guard(mLock);
        // Swapped out so that the tasks are deleted without the lock held; a task's destructor may
        // then call into the pool.
        discarded.swap(mQueue);
        mHeapSize = 0;
    }
    for (NThreadTask* task : discarded)
        delete task;
}

bool NThreadPool::WaitForTasks(double timeout)
{
    // Registered before the first check, because a worker notifies only when it sees a waiter.
    mWaiters.fetch_add(1);
    bool idle = NThread::WaitFor(
        [this]
        {
            StLock guard(mLock);
            return mQueue.empty() && LoadCount(&mRunningTasks) == 0;
        },
        timeout, 0.05);
    mWaiters.fetch_sub(1);
    return idle;
}

void NThreadPool::Suspend()
{
    StLock guard(mLock);
    mSuspended = true;
}

void NThreadPool::Resume()
{
    StLock guard(mLock);
    for (NThreadTask* task : mHeld)
        AddTask(task);
    mHeld.clear();
    mSuspended = false;
}

NIndex NThreadPool::GetTaskCount() const
{
    StLock guard(mLock);
    return NIndex(mQueue.size());
}

NIndex NThreadPool::GetThreadCount() const { return LoadCount(&mRunningTasks); }

NIndex NThreadPool::GetThreadLimit() const
{
    StLock guard(mLock);
    return mThreadLimit;
}

void NThreadPool::SetThreadLimit(NIndex limit)
{
    StLock guard(mLock);
    // Only AddTask acts on the limit: a lower one ends no worker, and a higher one takes effect
    // with the next added task.
    mThreadLimit = limit;
}

void NThreadPool::StopWorkers()
{
    {
        StLock guard(mLock);
        mStopping = true;
        // One signal for each worker, so that all those asleep on mWork wake; the lock keeps
        // AddTask from starting another meanwhile.
        for (int32_t n = LoadCount(&mWorkers); n > 0; n--)
            mWork.Signal();
    }
    NThread::WaitFor([this] { return LoadCount(&mWorkers) == 0; }, -1.0, 0.05);
    StLock guard(mLock);
    mStopping = false;
}
