// Thread helpers: 32-bit atomic primitives (all full barriers).
#pragma once

#include "NFunctorInvoker.h"

#include <cstdint>

class NThreadUtilities
{
public:
    // The number of processors this process may run on.
    static int32_t GetCPUCount();

    // Runs the functor once, after the delay (seconds), on the main thread or
    // on a new thread. With no delay a functor that is not for the main
    // thread starts on a new thread at once (even on the main thread), and
    // a main-thread functor requested on the main thread runs before the
    // call returns. Otherwise a one-shot timer runs it (at the earliest 10 ms
    // later). The caller never waits: from a worker the timer is set up by
    // a call posted to the main thread, not by waiting for it.
    static void PerformFunctor(const NFunctor& functor, double delay = 0.0, bool onMainThread = true);

    // Stores newValue when the word equals oldValue; true when it stored.
    static bool AtomicCompareAndSwap32(int32_t* address, int32_t oldValue, int32_t newValue)
    {
        return __atomic_compare_exchange_n(address, &oldValue, newValue, false, __ATOMIC_SEQ_CST,
                                           __ATOMIC_SEQ_CST);
    }

    // Adds delta; returns the value before the addition.
    static int32_t AtomicAdd32(int32_t* address, int32_t delta)
    {
        return __atomic_fetch_add(address, delta, __ATOMIC_SEQ_CST);
    }

    static void AtomicAnd32(int32_t* address, int32_t mask)
    {
        __atomic_fetch_and(address, mask, __ATOMIC_SEQ_CST);
    }
    static void AtomicOr32(int32_t* address, int32_t mask)
    {
        __atomic_fetch_or(address, mask, __ATOMIC_SEQ_CST);
    }
    static void AtomicXor32(int32_t* address, int32_t mask)
    {
        __atomic_fetch_xor(address, mask, __ATOMIC_SEQ_CST);
    }
};
