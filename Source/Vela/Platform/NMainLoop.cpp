/*
 * Runs a main-thread loop on one epoll descriptor that watches an eventfd for wake-ups and a
 * timerfd for the earliest timer. Post queues invokers from any thread under a mutex, while timers
 * have no lock and are used on the main thread only. Dispatch does one round: it drains both
 * descriptors, runs the queue, fires due timers and arms the timerfd again. PumpOnce, RunFor and
 * RunUntil add waiting around it. With the manual clock set, they move time to the next due timer
 * where they would otherwise sleep for it.
 */
#include "NMainLoop.h"

#include "NFunctorInvoker.h"
#include "NThread.h"
#include "NTimeUtilities.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <poll.h>
#include <queue>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
// In seconds, so RunUntil tests its condition at least about every 2 ms while it waits.
constexpr double kConditionSlice = 0.002;

// The current state of a timer, found by id. Its serial names the one heap item that counts for
// it; items with other serials are stale.
struct TimerEntry
{
    uint32_t elapse;
    double due;
    uint64_t serial;
    NMainLoop::TimerProc proc;
};

// A planned firing. A priority queue cannot remove from its middle, so killed and restarted timers
// leave their items behind until CleanHeapTop meets them.
struct HeapItem
{
    double due;
    uint64_t serial;
    uintptr_t id;
    bool operator>(const HeapItem& other) const
    {
        // With std::greater this puts the earliest item on top; for equal due times the lower
        // serial, the one scheduled first, wins.
        return due > other.due || (due == other.due && serial > other.serial);
    }
};

struct LoopState
{
    int epollFD = -1;
    int wakeFD = -1;
    int timerFD = -1;

    // Guards queue and shutDown together, so an invoker is never queued after a shutdown has
    // emptied the queue.
    std::mutex queueLock;
    std::deque<NFunctorInvoker*> queue;
    bool shutDown = false;

    // Main thread only.
    bool queueRunning = false;
    std::unordered_map<uintptr_t, TimerEntry> timers;
    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<HeapItem>> heap;
    uintptr_t nextTimerID = 1;
    uint64_t nextSerial = 1;

    std::atomic<NMainLoop::PumpFunction> pump{nullptr};
};

std::atomic<bool> gManualClock{false};
std::atomic<double> gManualNow{0.0};

double ReadManualClock() { return gManualNow.load(); }

// Ignores the manual clock, so RunUntil's timeout still runs out while manual time stands still.
double RealNow()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

void ShutdownAtExit() { NMainLoop::Shutdown(); }

// The loop lives for the whole process; it is never destroyed, so workers
// that outlive main() still find it (and fail fast, since exit shuts it down).
LoopState& GetState()
{
    static LoopState* sState = []
    {
        LoopState* state = new LoopState;
        state->epollFD = epoll_create1(EPOLL_CLOEXEC);
        state->wakeFD = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        state->timerFD = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        struct epoll_event event = {};
        // Level-triggered: the epoll descriptor stays readable until the source is drained, so an
        // outside loop that polls it cannot miss an event.
        event.events = EPOLLIN;
        event.data.fd = state->wakeFD;
        epoll_ctl(state->epollFD, EPOLL_CTL_ADD, state->wakeFD, &event);
        event.data.fd = state->timerFD;
        epoll_ctl(state->epollFD, EPOLL_CTL_ADD, state->timerFD, &event);
        std::atexit(ShutdownAtExit);
        return state;
    }();
    return *sState;
}

void DrainFD(int fd)
{
    uint64_t value;
    // The descriptors are non-blocking, and a read resets the counter. Ten wake-ups are taken by
    // one read, and the next read fails and ends the loop.
    while (read(fd, &value, sizeof(value)) == ssize_t(sizeof(value)))
    {
    }
}

// Drops stale heap entries (killed or restarted timers) from the top.
void CleanHeapTop(LoopState& state)
{
    while (!state.heap.empty())
    {
        const HeapItem& top = state.heap.top();
        auto found = state.timers.find(top.id);
        if (found != state.timers.end() && found->second.serial == top.serial)
            return;
        state.heap.pop();
    }
}

void ArmTimerFD(LoopState& state)
{
    // An all-zero setting disarms the timerfd, which is what an empty heap or the manual clock
    // needs.
    struct itimerspec setting = {};
    CleanHeapTop(state);
    if (!gManualClock.load() && !state.heap.empty())
    {
        double due = state.heap.top().due;
        // The due time is absolute, and one in the past expires at once. Zero would disarm the
        // timer instead, so it is raised to a nanosecond; the test below covers a fraction that
        // truncates to zero.
        if (due <= 0.0)
            due = 1.0e-9;
        setting.it_value.tv_sec = time_t(due);
        setting.it_value.tv_nsec = long((due - double(setting.it_value.tv_sec)) * 1.0e9);
        if (setting.it_value.tv_sec == 0 && setting.it_value.tv_nsec == 0)
            setting.it_value.tv_nsec = 1;
    }
    timerfd_settime(state.timerFD, TFD_TIMER_ABSTIME, &setting, nullptr);
}

NIndex FireDueTimers(LoopState& state)
{
    NIndex fired = 0;
    double now = NTimeUtilities::GetUpTime();
    for (;;)
    {
        CleanHeapTop(state);
        if (state.heap.empty() || state.heap.top().due > now)
            break;
        HeapItem item = state.heap.top();
        state.heap.pop();
        // CleanHeapTop has just confirmed that this id exists, so the lookup adds no entry.
        TimerEntry& entry = state.timers[item.id];
        // A timer stays periodic at its elapse; a late loop does not fire
        // the missed periods in a burst.
        double period = double(entry.elapse) / 1000.0;
        // With a period of 100 ms and a due time of 5.0, firing at 5.03 plans 5.1 and keeps the
        // rhythm. Firing at 5.35 finds 5.1 already past and plans 5.45.
        double next = item.due + period;
        if (next <= now)
            next = now + period;
        entry.due = next;
        entry.serial = state.nextSerial++;
        // The next firing is planned before the call, so a timer procedure that kills or restarts
        // its own timer makes this item stale. The entry must not be used after the call, since
        // KillTimer may have erased it.
        state.heap.push(HeapItem{next, entry.serial, item.id});
        NMainLoop::TimerProc proc = entry.proc;
        fired++;
        proc(item.id);
    }
    return fired;
}

bool WakePending(LoopState& state)
{
    // Looks without reading, so the wake-up is still there for Dispatch.
    struct pollfd fds = {state.wakeFD, POLLIN, 0};
    return poll(&fds, 1, 0) > 0;
}

void WaitEpoll(LoopState& state, double seconds)
{
    int ms = -1;
    if (seconds >= 0.0)
    {
        // Rounded up, since 0.4 ms cut down to 0 would make the caller spin until the timer is
        // due. A negative time leaves -1, which waits without limit.
        double rounded = std::ceil(seconds * 1000.0);
        ms = rounded > 2147483647.0 ? 2147483647 : int(rounded);
    }
    struct epoll_event events[2];
    while (epoll_wait(state.epollFD, events, 2, ms) < 0 && errno == EINTR)
    {
    }
}

void SetManualTime(double now)
{
    // Manual time moves only forward here, so a timer that is already overdue leaves the clock
    // alone.
    double current = gManualNow.load();
    if (now > current)
        gManualNow.store(now);
}
} // namespace

int NMainLoop::GetFileDescriptor() { return GetState().epollFD; }

bool NMainLoop::Dispatch()
{
    if (!NThread::IsMainThread())
        return false;
    LoopState& state = GetState();
    // Draining comes before the queue runs. A Post that arrives later makes the descriptor
    // readable again; drained afterwards, its wake-up could be lost and the next wait would sleep
    // over queued work.
    DrainFD(state.wakeFD);
    DrainFD(state.timerFD);
    NIndex ran = RunInvokeQueue();
    ran += FireDueTimers(state);
    // Comes last, because the firings above have changed which timer is earliest.
    ArmTimerFD(state);
    return ran > 0;
}

bool NMainLoop::PumpOnce(double timeout)
{
    if (!NThread::IsMainThread())
        return false;
    LoopState& state = GetState();
    // Work already posted, or a timeout of zero or less, goes straight to Dispatch.
    if (timeout > 0.0 && !WakePending(state))
    {
        double now = NTimeUtilities::GetUpTime();
        double next = GetNextTimerTime();
        if (gManualClock.load())
        {
            // At manual time 10 with a timeout of 0.5, a timer due at 10.2 moves the clock to 10.2
            // and fires without sleeping. With no timer in reach the wait is real and manual time
            // stands still.
            if (next >= 0.0 && next <= now + timeout)
                SetManualTime(next);
            else
                WaitEpoll(state, timeout);
        }
        else
        {
            double wait = timeout;
            if (next >= 0.0 && next - now < wait)
                wait = next - now < 0.0 ? 0.0 : next - now;
            WaitEpoll(state, wait);
        }
    }
    return Dispatch();
}

void NMainLoop::RunFor(double seconds)
{
    if (!NThread::IsMainThread())
        return;
    LoopState& state = GetState();
    double end = NTimeUtilities::GetUpTime() + (seconds > 0.0 ? seconds : 0.0);
    for (;;)
    {
        // Runs before the end test, so even zero seconds gives one round and a timer due exactly
        // at the end still fires.
        Dispatch();
        double now = NTimeUtilities::GetUpTime();
        if (now >= end)
            break;
        double next = GetNextTimerTime();
        double target = (next >= 0.0 && next < end) ? next : end;
        if (gManualClock.load())
        {
            // Posted work runs before manual time moves on, so it sees the time at which it was
            // posted.
            if (!WakePending(state))
                SetManualTime(target);
        }
        else
            WaitEpoll(state, target - now);
    }
}

bool NMainLoop::RunUntil(const std::function<bool()>& done, double timeout)
{
    // Other threads may not dispatch, so they get a single test of the condition and no waiting.
    if (!NThread::IsMainThread())
        return done();
    LoopState& state = GetState();
    bool forever = timeout < 0.0;
    // Measured in real time even under the manual clock; for a negative timeout the value is not
    // used.
    double realEnd = RealNow() + timeout;
    for (;;)
    {
        Dispatch();
        if (done())
            return true;
        double remaining = realEnd - RealNow();
        if (!forever && remaining <= 0.0)
            return done();
        double next = GetNextTimerTime();
        double now = NTimeUtilities::GetUpTime();
        if (gManualClock.load() && next >= 0.0)
        {
            if (!WakePending(state))
                SetManualTime(next);
            continue;
        }
        // done() may turn true through other threads without a wake-up, so
        // the wait is cut into short slices.
        double wait = forever || remaining > kConditionSlice ? kConditionSlice : remaining;
        if (!gManualClock.load() && next >= 0.0)
        {
            // A timer 1 ms away shortens the slice to 1 ms, while one 50 ms away leaves it at 2
            // ms.
            double untilTimer = next - now < 0.0 ? 0.0 : next - now;
            if (untilTimer < wait)
                wait = untilTimer;
        }
        WaitEpoll(state, wait);
    }
}

void NMainLoop::Pump(double seconds)
{
    // Loaded once, so a pump function removed by another thread cannot turn null between the test
    // and the call.
    if (PumpFunction pump = GetState().pump.load())
        pump(seconds);
    else
        PumpOnce(seconds);
}

void NMainLoop::SetPumpFunction(PumpFunction pump) { GetState().pump.store(pump); }

bool NMainLoop::HasPumpFunction() { return GetState().pump.load() != nullptr; }

bool NMainLoop::Post(NFunctorInvoker* invoker)
{
    LoopState& state = GetState();
    {
        std::lock_guard<std::mutex> guard(state.queueLock);
        if (!state.shutDown)
        {
            state.queue.push_back(invoker);
            // Null marks the invoker as accepted. Abandon runs below, outside the lock, because
            // code it calls could use the queue and the mutex is not recursive.
            invoker = nullptr;
        }
    }
    if (invoker != nullptr)
    {
        invoker->Abandon();
        return false;
    }
    WakeUp();
    return true;
}

NIndex NMainLoop::RunInvokeQueue()
{
    if (!NThread::IsMainThread())
        return 0;
    LoopState& state = GetState();
    // An invoker that pumps the loop gets here again. The nested call runs nothing and leaves the
    // rest to the outer one, so one invoker finishes before the next starts.
    if (state.queueRunning)
        return 0;
    struct StRunning
    {
        bool& flag;
        explicit StRunning(bool& f) : flag(f) { flag = true; }
        // The destructor lowers the flag even when an invoker throws; left set, it would block the
        // queue for good.
        ~StRunning() { flag = false; }
    } running(state.queueRunning);

    NIndex ran = 0;
    for (;;)
    {
        NFunctorInvoker* invoker = nullptr;
        {
            std::lock_guard<std::mutex> guard(state.queueLock);
            if (state.queue.empty())
                break;
            invoker = state.queue.front();
            state.queue.pop_front();
        }
        ran++;
        // Called without the lock, so an invoker may post more work, which this same loop then
        // runs.
        invoker->Invoke();
    }
    return ran;
}

NIndex NMainLoop::GetQueueSize()
{
    LoopState& state = GetState();
    std::lock_guard<std::mutex> guard(state.queueLock);
    return NIndex(state.queue.size());
}

void NMainLoop::WakeUp()
{
    uint64_t one = 1;
    // The write fails when the counter is full, but the descriptor is readable then anyway, so the
    // result does not matter.
    ssize_t written = write(GetState().wakeFD, &one, sizeof(one));
    (void)written;
}

void NMainLoop::Shutdown()
{
    LoopState& state = GetState();
    std::deque<NFunctorInvoker*> pending;
    {
        std::lock_guard<std::mutex> guard(state.queueLock);
        state.shutDown = true;
        // Taken over under the same lock that sets the flag, then abandoned outside it. Timers are
        // not touched, and a second call finds an empty queue.
        pending.swap(state.queue);
    }
    for (NFunctorInvoker* invoker : pending)
        invoker->Abandon();
}

void NMainLoop::Restart()
{
    LoopState& state = GetState();
    std::lock_guard<std::mutex> guard(state.queueLock);
    // Only lets Post accept work again; the invokers abandoned by Shutdown do not come back.
    state.shutDown = false;
}

bool NMainLoop::IsShutDown()
{
    LoopState& state = GetState();
    std::lock_guard<std::mutex> guard(state.queueLock);
    return state.shutDown;
}

uintptr_t NMainLoop::SetTimer(uintptr_t id, uint32_t elapseMS, TimerProc proc)
{
    if (!NThread::IsMainThread() || proc == nullptr)
        return 0;
    LoopState& state = GetState();
    // Id 0 makes a new timer. Any other id must belong to a live timer, which is restarted with
    // the new interval and procedure; an unknown id returns 0.
    if (id == 0)
        id = state.nextTimerID++;
    else if (state.timers.find(id) == state.timers.end())
        return 0;
    TimerEntry& entry = state.timers[id];
    entry.elapse = elapseMS;
    entry.due = NTimeUtilities::GetUpTime() + double(elapseMS) / 1000.0;
    // The fresh serial makes the heap item of an earlier start stale.
    entry.serial = state.nextSerial++;
    entry.proc = proc;
    state.heap.push(HeapItem{entry.due, entry.serial, id});
    ArmTimerFD(state);
    return id;
}

bool NMainLoop::KillTimer(uintptr_t id)
{
    if (!NThread::IsMainThread())
        return false;
    LoopState& state = GetState();
    // Only the map entry goes; arming again drops its heap item if that is on top, so the loop
    // does not wake for a dead timer.
    bool found = state.timers.erase(id) != 0;
    if (found)
        ArmTimerFD(state);
    return found;
}

double NMainLoop::GetNextTimerTime()
{
    LoopState& state = GetState();
    // The heap has no lock, so other threads get the same -1 as when no timer is set. Callers
    // therefore test for a value of at least zero.
    if (!NThread::IsMainThread())
        return -1.0;
    CleanHeapTop(state);
    return state.heap.empty() ? -1.0 : state.heap.top().due;
}

void NMainLoop::SetManualClock(double now)
{
    // The time is stored before the flag, so a thread that sees the manual clock on also sees its
    // start value. Unlike SetManualTime, this can set the time back.
    gManualNow.store(now);
    gManualClock.store(true);
    NTimeUtilities::SetUpTimeClock(ReadManualClock);
    if (NThread::IsMainThread())
        ArmTimerFD(GetState());
}

void NMainLoop::ClearManualClock()
{
    NTimeUtilities::SetUpTimeClock(nullptr);
    gManualClock.store(false);
}

bool NMainLoop::IsManualClock() { return gManualClock.load(); }

void NMainLoop::AdvanceClock(double seconds)
{
    // One atomic step, so advances from several threads add up. Timers that become due fire at the
    // next Dispatch, not here.
    if (seconds > 0.0)
        gManualNow.fetch_add(seconds);
}

void NMainLoop::NoteSleep(double seconds)
{
    if (gManualClock.load())
        AdvanceClock(seconds);
}

bool NMainLoop::WaitForWakeUp(double seconds)
{
    LoopState& state = GetState();
    // Watches only the wake-up descriptor, so a due timer neither ends this wait nor fires in it.
    struct pollfd fds = {state.wakeFD, POLLIN, 0};
    struct timespec timeout;
    if (seconds < 0.0)
        seconds = 0.0;
    timeout.tv_sec = time_t(seconds);
    // 1.25 seconds becomes 1 second and 250,000,000 nanoseconds.
    timeout.tv_nsec = long((seconds - double(timeout.tv_sec)) * 1.0e9);
    int ready;
    while ((ready = ppoll(&fds, 1, &timeout, nullptr)) < 0 && errno == EINTR)
    {
    }
    if (ready <= 0)
        return false;
    DrainFD(state.wakeFD);
    RunInvokeQueue();
    return true;
}
