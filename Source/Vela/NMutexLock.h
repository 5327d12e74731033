// A recursive mutex with timed acquisition.
#pragma once

#include "NLock.h"

#include <pthread.h>

class NMutexLock : public NLock
{
public:
    NMutexLock();
    ~NMutexLock() override;

    bool Lock(double timeout = kNTimeForever) override;
    void Unlock() override;

private:
    pthread_mutex_t mMutex;
};
