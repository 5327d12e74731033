// Runs thread tasks on a bounded set of worker threads.
//
// The base pool runs the task with the smallest priority value first (equal
// priorities in no defined order); NThreadPoolFIFO and NThreadPoolLIFO
// replace the order. Workers start lazily, one per added task up to the
// thread limit, and end only when the pool is destroyed. The pool lock is
// never held while a task runs. Waits on the main thread keep serving
// main-thread calls.
#pragma once

#include "NMutexLock.h"
#include "NSemaphore.h"
#include "NThreadTask.h"
#include "NTypes.h"
#include "NUncopyable.h"

#include <atomic>
#include <deque>

using NThreadTaskList = std::deque<NThreadTask*>;

class NThreadPool : public NUncopyable
{
public:
    NThreadPool();

    // Discards the queued tasks, waits for the running ones, ends the workers.
    ~NThreadPool() override;

    // The pool owns the task from here on and deletes it after running it,
    // after skipping it as cancelled, or when RemoveTasks discards it.
    // While the pool is suspended the task is held.
    void PushTask(NThreadTask* task);

    // Deletes every queued (not running) task without running it.
    void RemoveTasks();

    // Waits until no task is queued or running; -1.0 waits for ever.
    // Held tasks do not count. False when the time-out passed first.
    bool WaitForTasks(double timeout = -1.0);

    // While suspended, pushed tasks are held (queued ones still run);
    // Resume queues the held tasks in push order.
    void Suspend();
    void Resume();

    // Queued tasks (not held, not running).
    NIndex GetTaskCount() const;

    // Tasks running at this moment.
    NIndex GetThreadCount() const;

    // The most workers; initially the number of processors.
    NIndex GetThreadLimit() const;
    void SetThreadLimit(NIndex limit);

protected:
    // Appends the task to the queue.
    virtual void QueueTask(NThreadTaskList& queue, NThreadTask* task);

    // Removes one task from the non-empty queue and returns it; changed is
    // true when tasks were queued since the last pick. The base order takes
    // the smallest priority value; it expects QueueTask to append.
    virtual NThreadTask* GetNextTask(NThreadTaskList& queue, bool changed);

    // Tells every worker to end and waits until they have; a worker that
    // runs a task finishes it first.
    void StopWorkers();

    // RemoveTasks, WaitForTasks(-1.0), StopWorkers: the destructor's work.
    // Subclasses that replace the ordering call it from their own
    // destructor, so that no worker calls into a half-destroyed object.
    void StopPool();

private:
    // Called with the lock held.
    void AddTask(NThreadTask* task);
    void WorkerLoop();

    mutable NMutexLock mLock;
    bool mSuspended;
    bool mStopping;
    bool mQueueChanged;
    NIndex mThreadLimit;
    int32_t mRunningTasks;
    int32_t mWorkers;
    std::atomic<int32_t> mWaiters;
    NThreadTaskList mQueue;
    NThreadTaskList mHeld;
    size_t mHeapSize;
    NSemaphore mWork;
};
