#include "NSemaphore.h"

#include "NWinThread.h"

#include <chrono>

NSemaphore::NSemaphore(int32_t initialCount) : mCount(initialCount < 0 ? 0 : initialCount) {}

void NSemaphore::Signal()
{
    // Notified under the mutex: a waiter that owns the semaphore may destroy
    // it as soon as Wait returns, so Signal must not touch it after unlocking.
    std::lock_guard<std::mutex> guard(mMutex);
    if (mCount == 0x7FFFFFFF)
        return;
    mCount++;
    mCondition.notify_one();
}

bool NSemaphore::Wait(double timeout)
{
    std::unique_lock<std::mutex> guard(mMutex);
    auto available = [this] { return mCount > 0; };
    if (timeout < 0.0)
        mCondition.wait(guard, available);
    else
    {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(NWinThread::ToMilliseconds(timeout));
        if (!mCondition.wait_until(guard, deadline, available))
            return false;
    }
    mCount--;
    return true;
}
