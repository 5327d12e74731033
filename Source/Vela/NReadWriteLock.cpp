/*
 * Blocked readers and writers sleep on separate condition variables, and one mutex guards the four
 * counts that decide who may enter. The mutex is held for bookkeeping, not while a caller owns the
 * lock; ownership lives in mActiveReaders and mActiveWriter. A blocked call counts itself as
 * waiting, sleeps until its predicate holds, and then records itself as active under the same
 * mutex hold. Each release changes the counts and wakes whoever may now proceed.
 */
#include "NReadWriteLock.h"

#include "NWinThread.h"

#include <chrono>

namespace
{
// Waits on the condition until the predicate holds or the time-out passes;
// a negative time-out waits for ever.
template <typename Predicate>
bool WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& guard, double timeout,
             Predicate predicate)
{
    if (timeout < 0.0)
    {
        condition.wait(guard, predicate);
        return true;
    }
    // The deadline is fixed once, so wake-ups that find the predicate false do not extend the
    // wait.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(NWinThread::ToMilliseconds(timeout));
    // At the deadline the predicate is tested one last time, so a lock that has just come free
    // still counts as acquired.
    return condition.wait_until(guard, deadline, predicate);
}
} // namespace

bool NReadWriteLock::LockForReading(double timeout)
{
    std::unique_lock<std::mutex> guard(mMutex);
    auto mayRead = [this] { return mActiveWriter == 0 && mWaitingWriters == 0; };
    if (!mayRead())
    {
        mWaitingReaders++;
        bool acquired = WaitFor(mReaders, guard, timeout, mayRead);
        mWaitingReaders--;
        if (!acquired)
        {
            // Let the others re-examine the state this waiter leaves.
            mReaders.notify_all();
            mWriters.notify_all();
            return false;
        }
    }
    mActiveReaders++;
    Acquired();
    return true;
}

void NReadWriteLock::UnlockForReading()
{
    Releasing();
    std::lock_guard<std::mutex> guard(mMutex);
    mActiveReaders--;
    // Waiting readers are left asleep here because mayRead fails while a writer waits.
    if (mWaitingWriters != 0)
        mWriters.notify_all();
    else if (mWaitingReaders != 0)
        mReaders.notify_all();
}

bool NReadWriteLock::Lock(double timeout)
{
    std::unique_lock<std::mutex> guard(mMutex);
    auto mayWrite = [this] { return mActiveWriter == 0 && mActiveReaders == 0; };
    if (!mayWrite())
    {
        mWaitingWriters++;
        bool acquired = WaitFor(mWriters, guard, timeout, mayWrite);
        mWaitingWriters--;
        if (!acquired)
        {
            // With one reader active and this writer waiting, a second reader queues. The time-out
            // takes mWaitingWriters from 1 to 0, so that reader may now enter and has to be woken.
            mReaders.notify_all();
            mWriters.notify_all();
            return false;
        }
    }
    mActiveWriter = 1;
    Acquired();
    return true;
}

void NReadWriteLock::Unlock()
{
    Releasing();
    std::lock_guard<std::mutex> guard(mMutex);
    mActiveWriter = 0;
    if (mWaitingWriters != 0)
        mWriters.notify_all();
    if (mWaitingReaders != 0)
        mReaders.notify_all();
}
