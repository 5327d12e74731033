// Threads: starting functors on new threads, the NThread base class with
// cooperative cancellation, sleeping, thread-local values and the
// main-thread invoker.
//
// The one rule that keeps InvokeMain free of deadlocks: never hold a lock
// that the main thread may need while calling InvokeMain, and on the main
// thread wait only through Sleep (or the waits built on it), which keeps
// running the queued main-thread calls.
#pragma once

#include "NFunctorInvoker.h"
#include "NTypes.h"
#include "NUncopyable.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

// A thread-local value slot.
using NThreadValue = pthread_key_t;

class NThread : public NUncopyable
{
public:
    NThread();
    ~NThread() override;

    // Runs the functor once on a new, detached thread.
    static NStatus CreateThread(const NFunctor& functor);

    // True on the process's main thread (the thread that runs main()).
    static bool IsMainThread();

    // Blocks the calling thread for the given number of seconds. On the
    // main thread the queued main-thread calls keep running meanwhile, and
    // once more at the end, so a main thread that polls keeps serving
    // InvokeMain calls from the threads that it waits for.
    static void Sleep(double seconds);

    // Runs the functor on the main thread and returns after it ran (on the
    // main thread: at once). Returns kNoErr, or kNErrCancelled without
    // running the functor once the main loop has shut down, so workers that
    // are still running at shut-down never block here. In debug builds a
    // call that waits longer than 10 s logs a warning every 10 s.
    static NStatus InvokeMain(const NFunctor& functor);

    // Waits until done() is true, checking it every step seconds (and at
    // once whenever NotifyWaiters is called). A time-out of -1.0 waits for
    // ever; otherwise the wait gives up, returning done(), once the time-out
    // has passed after a step. On the main thread the queued main-thread
    // calls run meanwhile.
    static bool WaitFor(const std::function<bool()>& done, double timeout, double step = 0.05);

    // Wakes every WaitFor so that it re-checks its condition.
    static void NotifyWaiters();

    // Thread-local values; a slot reads null on a thread that never set it.
    static NThreadValue CreateThreadValue();
    static void FreeThreadValue(NThreadValue value);
    static void* GetThreadValue(NThreadValue value);
    static void SetThreadValue(NThreadValue value, void* pointer);

    // Starts ThreadMain on a new thread. IsRunning is true from this call
    // until the body has returned.
    void Start();

    // Requests the body to stop. With wait, returns once the body has ended;
    // an auto-delete thread is then deleted by Cancel (exactly once).
    void Cancel(bool wait);

    bool IsRunning() const;
    bool IsCancelled() const;
    bool IsAutoDelete() const;
    void SetAutoDelete(bool autoDelete);

protected:
    // The thread's body; loops test IsCancelled.
    virtual void Run() = 0;

private:
    void ThreadMain();

    // The running, auto-delete and stop-requested flags in one word, so that
    // the end of the body and Cancel agree on who deletes the object.
    std::atomic<uint32_t> mState;
};
