// The main thread's event loop: one epoll descriptor that watches an eventfd
// (the wake-up of the main-thread call queue) and a timerfd (the earliest
// thread timer, from a heap on the monotonic clock).
//
// Two drivers serve it. Tests, tools and waits without a user interface use
// the headless driver: RunFor, RunUntil and PumpOnce. The application base
// watches GetFileDescriptor from its own event loop and calls Dispatch when it
// is readable, and installs its event processing as the Pump function.
//
// The queue drains first in, first out, and a functor that pumps does not
// start a nested run. Timers follow NTimeUtilities::GetUpTime. Tests can put
// the loop on a manual clock: the headless driver then jumps from timer to
// timer instead of sleeping, so timer tests need no real waits.
#pragma once

#include "NTypes.h"

#include <cstdint>
#include <functional>

class NFunctorInvoker;

class NMainLoop
{
public:
    using TimerProc = void (*)(uintptr_t timerID);
    using PumpFunction = void (*)(double seconds);

    // The epoll descriptor; readable when Dispatch has work.
    static int GetFileDescriptor();

    // Runs the queued main-thread calls and the due timers without waiting.
    // True when something ran. Main thread only (elsewhere it does nothing).
    static bool Dispatch();

    // Waits at most timeout seconds for a wake-up or a due timer, then
    // dispatches once. True when something ran.
    static bool PumpOnce(double timeout = 0.0);

    // Serves the loop for the given time.
    static void RunFor(double seconds);

    // Serves the loop until done() is true, or until timeout seconds of real
    // time have passed (negative: no limit). Returns done(). done() is
    // checked after every dispatch and at least every 2 ms.
    static bool RunUntil(const std::function<bool()>& done, double timeout = -1.0);

    // Processes events for at most the given time: the installed pump
    // function, else PumpOnce. A null function restores PumpOnce.
    static void Pump(double seconds);
    static void SetPumpFunction(PumpFunction pump);
    static bool HasPumpFunction();

    // Queues a call for the main thread and wakes it. After Shutdown the
    // invoker is abandoned at once (its waiter sees kNErrCancelled) and the
    // result is false.
    static bool Post(NFunctorInvoker* invoker);

    // Runs the queue until it is empty, unless a run is already in progress
    // further up the stack. Main thread only. Returns the number of calls run.
    static NIndex RunInvokeQueue();

    // The number of calls waiting in the queue.
    static NIndex GetQueueSize();

    // Wakes the main thread's loop or sleep.
    static void WakeUp();

    // Shut-down: the queue is emptied (every waiter released with
    // kNErrCancelled) and later posts fail at once. Called at process exit,
    // and by the application base when its event loop has ended. Restart
    // reopens the queue, for tools and tests that run several loops.
    static void Shutdown();
    static void Restart();
    static bool IsShutDown();

    // Thread timers, main thread only. SetTimer with id 0 makes a new timer
    // and returns its id (never 0); with the id of a live timer it restarts
    // that timer with the new elapse. A timer fires every elapse
    // milliseconds until it is restarted or killed.
    static uintptr_t SetTimer(uintptr_t id, uint32_t elapseMS, TimerProc proc);
    static bool KillTimer(uintptr_t id);

    // The clock time at which the next timer is due; negative when none is.
    static double GetNextTimerTime();

    // The manual clock for tests: GetUpTime reads the given time, which moves
    // only through AdvanceClock, the headless driver and sleeps.
    static void SetManualClock(double now);
    static void ClearManualClock();
    static bool IsManualClock();
    static void AdvanceClock(double seconds);

    // Called by the framework's sleeps: moves the manual clock on by the time
    // slept, so that polling waits measured on the clock end.
    static void NoteSleep(double seconds);

    // Waits up to the given real time for a wake-up of the main thread and
    // runs the queue when one came. Main thread only. True when woken.
    static bool WaitForWakeUp(double seconds);
};
