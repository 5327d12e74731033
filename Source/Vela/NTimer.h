// Timers whose callbacks run on the main thread.
//
// Every operation may be called from any thread: the platform timers are
// created and destroyed on the main thread through NThread::InvokeMain, and
// the NTimer lock is never held while doing so. Callbacks run only on the
// main thread, one at a time, and may add, reset or remove timers (their
// own included) and destroy their NTimer.
//
// A one-shot timer (repeat 0) calls its callback once and then stays
// registered, silent, until it is removed: owners must remove it.
#pragma once

#include "NMutexLock.h"
#include "NUncopyable.h"

#include <cstdint>
#include <functional>
#include <map>

enum NTimerState
{
    kNTimerFired = 0
};

using NTimerID = uintptr_t;
using NTimerFunctor = std::function<void(NTimerState)>;

class NTimer : public NUncopyable
{
public:
    NTimer();
    ~NTimer() override;

    // Starts a timer that fires first after delay seconds, then every repeat
    // seconds when repeat is not zero. Returns its id, or 0 when no timer
    // could be made (also once the main loop has shut down).
    NTimerID AddTimer(const NTimerFunctor& callback, double delay, double repeat = 0.0);

    // Stops and forgets one timer of this NTimer; with 0, all of them. Ids
    // that this NTimer does not hold are ignored.
    void RemoveTimer(NTimerID id = 0);

    // Restarts one timer (with 0, every timer of this NTimer) so that it next
    // fires after the new delay, then continues with its repeat interval.
    void ResetTimer(double delay, NTimerID id = 0);

    // True when the id is one of this NTimer's timers; with 0, when it has any.
    bool IsActive(NTimerID id = 0) const;

    // The elapse of a platform timer for a time in seconds: whole
    // milliseconds, raised to at least 10 and lowered to at most 0x7FFFFFFF;
    // a negative time gives the maximum.
    static uint32_t GetElapse(double seconds);

private:
    mutable NMutexLock mLock;
    std::map<NTimerID, NTimerFunctor> mTimers;
};
