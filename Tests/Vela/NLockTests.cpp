/*
 * Exercises the locks, the semaphore and the atomic operations from one or two extra threads.
 * Results cross threads in atomics and are mostly read after join, so the outcome does not depend
 * on scheduling. A timeout of 0.0 makes a single attempt without waiting, which the tests use to
 * probe the state of a lock.
 */
#include "NMutexLock.h"
#include "NReadWriteLock.h"
#include "NSemaphore.h"
#include "NSpinLock.h"
#include "NThreadUtilities.h"
#include "NTimeUtilities.h"
#include "StLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Waits (with a generous limit) until the condition holds.
template <typename Condition> bool WaitUntil(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

TEST(NMutexLock, TimeoutsAndRecursion)
{
    NMutexLock lock;
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.Lock(0.0));
    // Two locks need two unlocks: after this one the owner still holds the mutex, so the other
    // thread's attempt fails.
    lock.Unlock();
    EXPECT_TRUE(lock.IsLocked());

    std::atomic<int> zeroResult{-1};
    std::thread other([&] { zeroResult = lock.Lock(0.0) ? 1 : 0; });
    other.join();
    EXPECT_EQ(zeroResult.load(), 0);

    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            acquired = lock.Lock(-2.0);
            lock.Unlock();
        });
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_FALSE(lock.IsLocked());
}

TEST(NSpinLock, LimitedAttempt)
{
    NSpinLock lock;
    EXPECT_TRUE(lock.Lock(kNTimeForever));
    double start = NTimeUtilities::GetUpTime();
    std::atomic<int> result{-1};
    std::thread other([&] { result = lock.Lock(-2.0) ? 1 : 0; });
    other.join();
    EXPECT_EQ(result.load(), 0);
    // A limit of -2.0 does not mean forever: the attempt gives up, but not before at least 0.4 ms
    // have passed.
    EXPECT_GE(NTimeUtilities::GetUpTime() - start, 0.0004);
    lock.Unlock();
    EXPECT_TRUE(lock.Lock(0.0));
    lock.Unlock();
    {
        StLock guard(lock);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_FALSE(lock.IsLocked());
}

TEST(NReadWriteLock, WritersArePreferred)
{
    NReadWriteLock lock;
    EXPECT_TRUE(lock.LockForReading());
    EXPECT_TRUE(lock.LockForReading(0.0));

    std::atomic<bool> writerIn{false}, writerDone{false}, readerIn{false};
    std::thread writer(
        [&]
        {
            EXPECT_TRUE(lock.Lock());
            writerIn = true;
            EXPECT_FALSE(readerIn.load());
            lock.Unlock();
            writerDone = true;
        });
    // The writer waits for the two readers; a reader arriving now waits behind it.
    ASSERT_TRUE(WaitUntil([&] { return !lock.LockForReading(0.0) || (lock.UnlockForReading(), false); }));
    std::thread reader(
        [&]
        {
            EXPECT_TRUE(lock.LockForReading());
            readerIn = true;
            EXPECT_TRUE(writerDone.load() || writerIn.load());
            lock.UnlockForReading();
        });
    EXPECT_FALSE(writerIn.load());
    // Both read locks must go before the writer enters; the late reader follows after it.
    lock.UnlockForReading();
    lock.UnlockForReading();
    writer.join();
    reader.join();
    EXPECT_TRUE(readerIn.load());
}

TEST(NReadWriteLock, TimedOutWaitersLeaveNoTrace)
{
    NReadWriteLock lock;
    ASSERT_TRUE(lock.Lock());
    double start = NTimeUtilities::GetUpTime();
    // The calling thread itself holds the write lock and is still refused, so this lock is not
    // recursive like NMutexLock.
    EXPECT_FALSE(lock.LockForReading(0.05));
    EXPECT_FALSE(lock.Lock(0.0));
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 5.0);
    lock.Unlock();
    // Nothing is left counted as waiting: readers enter at once.
    EXPECT_TRUE(lock.LockForReading(0.0));
    EXPECT_TRUE(lock.LockForReading(0.0));
    lock.UnlockForReading();
    lock.UnlockForReading();
    EXPECT_TRUE(lock.Lock(0.0));
    lock.Unlock();
}

TEST(NSemaphore, Counting)
{
    NSemaphore semaphore(0);
    EXPECT_FALSE(semaphore.Wait(0.0));
    // A signal with nobody waiting is kept and admits exactly one later wait.
    semaphore.Signal();
    EXPECT_TRUE(semaphore.Wait(0.0));
    EXPECT_FALSE(semaphore.Wait(0.0));

    std::thread signaller([&] { semaphore.Signal(); });
    // This passes whether the signal comes before or during the wait.
    EXPECT_TRUE(semaphore.Wait(-1.0));
    signaller.join();
}

TEST(NThreadUtilities, Atomics)
{
    int32_t word = 1;
    EXPECT_FALSE(NThreadUtilities::AtomicCompareAndSwap32(&word, 0, 5));
    EXPECT_EQ(word, 1);
    EXPECT_TRUE(NThreadUtilities::AtomicCompareAndSwap32(&word, 1, 5));
    // AtomicAdd32 returns the value before the addition, 5, while word becomes 8.
    EXPECT_EQ(NThreadUtilities::AtomicAdd32(&word, 3), 5);
    EXPECT_EQ(word, 8);
    // 8 | 1 is 9, 9 ^ 8 is 1, and 1 & 0xF stays 1.
    NThreadUtilities::AtomicOr32(&word, 1);
    NThreadUtilities::AtomicXor32(&word, 8);
    NThreadUtilities::AtomicAnd32(&word, 0xF);
    EXPECT_EQ(word, 1);
}
