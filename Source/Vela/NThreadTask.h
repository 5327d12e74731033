// A unit of work for an NThreadPool.
#pragma once

#include "NString.h"
#include "NTimeUtilities.h"
#include "NUncopyable.h"

#include <atomic>

class NThreadTask : public NUncopyable
{
public:
    NThreadTask();
    ~NThreadTask() override;

    // The task's work; long tasks test IsCancelled and stop early.
    virtual void Run() = 0;

    // A queued task that is cancelled is deleted without running. Once a
    // pool holds a task it may delete it at any time after it ran: only
    // code that knows the task is still alive may cancel it.
    void Cancel();
    bool IsCancelled() const;

    // Smaller values run first in the base pool.
    float GetPriority() const;
    void SetPriority(float priority);

    // Initially the task's address, "0x%8lX".
    NString GetName() const;
    void SetName(const NString& name);

    // Initially the creation time (NTimeUtilities::GetTime).
    NTime GetTime() const;
    void SetTime(NTime time);

private:
    NString mName;
    std::atomic<bool> mCancelled;
    std::atomic<float> mPriority;
    NTime mTime;
};
