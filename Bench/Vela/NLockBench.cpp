// Uncontended lock and unlock of the framework's locks.
#include "NMutexLock.h"
#include "NReadWriteLock.h"
#include "NSpinLock.h"

#include <benchmark/benchmark.h>

namespace
{
// Works for a type that is default constructible and has Lock and Unlock. The lock is local to the
// call, so no other thread competes for it.
template <typename Lock> void BM_LockUnlock(benchmark::State& state)
{
    Lock lock;
    for (auto _ : state)
    {
        lock.Lock();
        lock.Unlock();
    }
}

void BM_ReadLockUnlock(benchmark::State& state)
{
    // Same loop as above, but through the reader side of the lock.
    NReadWriteLock lock;
    for (auto _ : state)
    {
        lock.LockForReading();
        lock.UnlockForReading();
    }
}
} // namespace

BENCHMARK(BM_LockUnlock<NMutexLock>);
BENCHMARK(BM_LockUnlock<NSpinLock>);
BENCHMARK(BM_LockUnlock<NReadWriteLock>);
BENCHMARK(BM_ReadLockUnlock);
