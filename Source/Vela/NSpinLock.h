// A lock for very short critical sections: it never blocks in the kernel and
// sleeps half a millisecond between attempts. Not recursive.
#pragma once

#include "NLock.h"

#include <atomic>

class NSpinLock : public NLock
{
public:
    // Exactly -1.0 waits for ever; any other value is a limit in seconds on
    // the monotonic clock (so a negative one makes a single attempt).
    bool Lock(double timeout = kNTimeForever) override;
    void Unlock() override;

private:
    int32_t mLockWord = 0;
};
