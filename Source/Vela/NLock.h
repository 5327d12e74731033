// Abstract lock. Time-outs are seconds; a negative time-out waits for ever.
#pragma once

#include "NAtomicInt.h"
#include "NUncopyable.h"

inline constexpr double kNTimeForever = -1.0;

class NLock : public NUncopyable
{
public:
    // True when the lock was acquired within the time-out.
    virtual bool Lock(double timeout = kNTimeForever) = 0;
    virtual void Unlock() = 0;

    // True while some holder has the lock; for diagnostics only.
    bool IsLocked() const { return mHoldCount.GetValue() != 0; }

protected:
    void Acquired() { mHoldCount.Add(1); }
    void Releasing() { mHoldCount.Add(-1); }

private:
    NAtomicInt mHoldCount;
};
