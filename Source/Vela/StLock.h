// Scope guard: holds a lock for its lifetime.
#pragma once

#include "NLock.h"

class StLock : public NUncopyable
{
public:
    explicit StLock(NLock& lock) : mLock(lock) { mLock.Lock(kNTimeForever); }
    ~StLock() override { mLock.Unlock(); }

private:
    NLock& mLock;
};
