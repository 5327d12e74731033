#include "NThread.h"

#include "NDebug.h"
#include "NMainLoop.h"
#include "NSemaphore.h"
#include "NTimeUtilities.h"
#include "NWinSystem.h"

#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr uint32_t kRunning = 1;
constexpr uint32_t kAutoDelete = 2;
constexpr uint32_t kStopRequested = 4;

// Process-wide wake-up of WaitFor on worker threads. Never destroyed:
// detached threads may still notify while the process exits.
struct WaitState
{
    std::mutex lock;
    std::condition_variable condition;
};

WaitState& GetWaitState()
{
    static WaitState* sState = new WaitState;
    return *sState;
}

std::atomic<uint64_t> gWaitGeneration{0};

void* ThreadEntry(void* argument)
{
    std::unique_ptr<NFunctor> functor(static_cast<NFunctor*>(argument));
    (*functor)();
    return nullptr;
}

double RealNow()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

void RealSleep(double seconds)
{
    struct timespec remaining;
    remaining.tv_sec = time_t(seconds);
    remaining.tv_nsec = long((seconds - double(remaining.tv_sec)) * 1.0e9);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

// One step of WaitFor: returns early when NotifyWaiters ran after seen was
// read (on the main thread, also when a main-thread call arrives).
void WaitStep(uint64_t seen, double step)
{
    double start = RealNow();
    if (NThread::IsMainThread())
    {
        double end = start + step;
        for (;;)
        {
            double left = end - RealNow();
            if (left <= 0.0 || NMainLoop::WaitForWakeUp(left))
                break;
        }
    }
    else
    {
        WaitState& state = GetWaitState();
        std::unique_lock<std::mutex> guard(state.lock);
        state.condition.wait_for(guard, std::chrono::duration<double>(step),
                                 [seen] { return gWaitGeneration.load() != seen; });
    }
    NMainLoop::NoteSleep(RealNow() - start);
}
} // namespace

NThread::NThread() : mState(0) {}

NThread::~NThread() = default;

NStatus NThread::CreateThread(const NFunctor& functor)
{
    NFunctor* copy = new NFunctor(functor);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int err = pthread_create(&thread, &attributes, ThreadEntry, copy);
    pthread_attr_destroy(&attributes);
    if (err != 0)
    {
        delete copy;
        return NWinSystem::GetErrorCode(err);
    }
    return kNoErr;
}

bool NThread::IsMainThread()
{
    // On Linux the main thread's id is the process id; this needs no
    // initialiser and so holds for code that runs before main() too.
    thread_local pid_t sThreadID = pid_t(syscall(SYS_gettid));
    return sThreadID == getpid();
}

void NThread::Sleep(double seconds)
{
    if (seconds < 0.0)
        seconds = 0.0;
    if (IsMainThread())
    {
        double end = RealNow() + seconds;
        for (;;)
        {
            double left = end - RealNow();
            if (left <= 0.0)
                break;
            NMainLoop::WaitForWakeUp(left);
        }
        NMainLoop::RunInvokeQueue();
    }
    else if (seconds > 0.0)
        RealSleep(seconds);
    NMainLoop::NoteSleep(seconds);
}

NStatus NThread::InvokeMain(const NFunctor& functor)
{
    if (IsMainThread())
    {
        functor();
        return kNoErr;
    }
    NSemaphore done(0);
    NStatus result = kNErrInternal;
    if (!NMainLoop::Post(new NFunctorInvoker(functor, &done, &result)))
    {
        done.Wait();
        return result;
    }
#ifndef NDEBUG
    // Watchdog: a main thread that never serves the queue (blocked in a
    // plain wait on something this thread holds) shows up in the log.
    double waited = 0.0;
    while (!done.Wait(10.0))
    {
        waited += 10.0;
        NDebug::Get().LogFormat(__FILE__, __LINE__, "InvokeMain has waited %.0f s for the main thread",
                                waited);
    }
#else
    done.Wait();
#endif
    return result;
}

bool NThread::WaitFor(const std::function<bool()>& done, double timeout, double step)
{
    bool forever = timeout == -1.0;
    double deadline = NTimeUtilities::GetUpTime() + timeout;
    for (;;)
    {
        uint64_t seen = gWaitGeneration.load();
        if (done())
            return true;
        WaitStep(seen, step);
        if (!forever && NTimeUtilities::GetUpTime() >= deadline)
            return done();
    }
}

void NThread::NotifyWaiters()
{
    WaitState& state = GetWaitState();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        gWaitGeneration.fetch_add(1);
    }
    state.condition.notify_all();
    NMainLoop::WakeUp();
}

NThreadValue NThread::CreateThreadValue()
{
    NThreadValue value = 0;
    pthread_key_create(&value, nullptr);
    return value;
}

void NThread::FreeThreadValue(NThreadValue value) { pthread_key_delete(value); }

void* NThread::GetThreadValue(NThreadValue value) { return pthread_getspecific(value); }

void NThread::SetThreadValue(NThreadValue value, void* pointer) { pthread_setspecific(value, pointer); }

void NThread::Start()
{
    // Running is set before the thread exists, so a Cancel right after
    // Start waits for the body instead of deleting the object under it.
    mState.fetch_or(kRunning);
    if (CreateThread([this] { ThreadMain(); }) != kNoErr)
        mState.fetch_and(~kRunning);
}

void NThread::ThreadMain()
{
    Run();
    // Clear running and stop requested, and take the auto-delete flag, in
    // one step: from here on either this thread owns the object (it was
    // still auto-delete) or a waiting Cancel does.
    uint32_t old = mState.load();
    while (!mState.compare_exchange_weak(old, old & ~(kRunning | kStopRequested | kAutoDelete)))
    {
    }
    if ((old & kAutoDelete) != 0)
        delete this;
    NotifyWaiters();
}

void NThread::Cancel(bool wait)
{
    if (!wait)
    {
        mState.fetch_or(kStopRequested);
        return;
    }
    // Requesting the stop and taking the auto-delete flag is one step: the
    // body may end the moment it sees the request, and must then find the
    // flag already gone.
    uint32_t old = mState.load();
    while (!mState.compare_exchange_weak(old, (old | kStopRequested) & ~kAutoDelete))
    {
    }
    bool wasAutoDelete = (old & kAutoDelete) != 0;
    WaitFor([this] { return (mState.load() & kRunning) == 0; }, -1.0);
    if (wasAutoDelete)
        delete this;
}

bool NThread::IsRunning() const { return (mState.load() & kRunning) != 0; }

bool NThread::IsCancelled() const { return (mState.load() & kStopRequested) != 0; }

bool NThread::IsAutoDelete() const { return (mState.load() & kAutoDelete) != 0; }

void NThread::SetAutoDelete(bool autoDelete)
{
    if (autoDelete)
        mState.fetch_or(kAutoDelete);
    else
        mState.fetch_and(~kAutoDelete);
}
