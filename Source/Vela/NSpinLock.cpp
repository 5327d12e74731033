/*
 * Takes a one-word lock by swapping 0 for 1, sleeping between failed attempts until it succeeds or
 * the deadline passes. Acquired and Releasing both run while the word is held.
 */
#include "NSpinLock.h"

#include "NMathUtilities.h"
#include "NThread.h"
#include "NThreadUtilities.h"
#include "NTimeUtilities.h"

namespace
{
constexpr double kSpinSleep = 0.0005;
}

bool NSpinLock::Lock(double timeout)
{
    int32_t* word = &mLockWord;
    if (NMathUtilities::EqualFloat(timeout, kNTimeForever))
    {
        while (!NThreadUtilities::AtomicCompareAndSwap32(word, 0, 1))
            NThread::Sleep(kSpinSleep);
    }
    else
    {
        double deadline = NTimeUtilities::GetUpTime() + timeout;
        // The swap comes before the clock check, so a time-out of 0 still gets one attempt.
        while (!NThreadUtilities::AtomicCompareAndSwap32(word, 0, 1))
        {
            NThread::Sleep(kSpinSleep);
            if (NTimeUtilities::GetUpTime() >= deadline)
                return false;
        }
    }
    Acquired();
    return true;
}

void NSpinLock::Unlock()
{
    Releasing();
    NThreadUtilities::AtomicAnd32(&mLockWord, int32_t(0xFFFFFFFE));
}
