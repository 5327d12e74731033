// A counting semaphore (maximum count 0x7FFFFFFF).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class NSemaphore
{
public:
    explicit NSemaphore(int32_t initialCount = 0);
    virtual ~NSemaphore() = default;

    NSemaphore(const NSemaphore&) = delete;
    NSemaphore& operator=(const NSemaphore&) = delete;

    // Releases one unit.
    void Signal();

    // Takes one unit; false when the time-out (seconds; negative waits for
    // ever) passed first.
    bool Wait(double timeout = -1.0);

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    int32_t mCount;
};
