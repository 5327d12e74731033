/*
 * Wraps a recursive pthread mutex, so each successful Lock by a thread needs its own Unlock; the
 * holder count is changed while the mutex is held.
 */
#include "NMutexLock.h"

#include "NWinThread.h"

#include <ctime>

NMutexLock::NMutexLock()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

NMutexLock::~NMutexLock() { pthread_mutex_destroy(&mMutex); }

bool NMutexLock::Lock(double timeout)
{
    int err;
    if (timeout < 0.0)
        err = pthread_mutex_lock(&mMutex);
    else
    {
        err = pthread_mutex_trylock(&mMutex);
        if (err == EBUSY && NWinThread::ToMilliseconds(timeout) > 0)
        {
            // The timed wait takes an absolute time, so the deadline must come from the same clock
            // that the call names.
            struct timespec deadline = NWinThread::GetDeadline(CLOCK_MONOTONIC, timeout);
            err = pthread_mutex_clocklock(&mMutex, CLOCK_MONOTONIC, &deadline);
        }
    }
    if (err != 0)
        return false;
    Acquired();
    return true;
}

void NMutexLock::Unlock()
{
    // Counted before the release, since another thread may take or even destroy the lock right
    // after it.
    Releasing();
    pthread_mutex_unlock(&mMutex);
}
