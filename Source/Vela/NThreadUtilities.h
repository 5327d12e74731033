// Thread helpers: 32-bit atomic primitives (all full barriers).
#pragma once

#include <cstdint>

class NThreadUtilities
{
public:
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

    static void AtomicAnd32(int32_t* address, int32_t mask) { __atomic_fetch_and(address, mask, __ATOMIC_SEQ_CST); }
    static void AtomicOr32(int32_t* address, int32_t mask) { __atomic_fetch_or(address, mask, __ATOMIC_SEQ_CST); }
    static void AtomicXor32(int32_t* address, int32_t mask) { __atomic_fetch_xor(address, mask, __ATOMIC_SEQ_CST); }
};
