// Time-out conversions of the thread layer.
#pragma once

#include <cstdint>
#include <ctime>

// The message that wakes the main thread to run its call queue; on Linux an
// eventfd write of the main loop stands for it.
inline constexpr uint32_t kNWinInvokeMessage = 1025;

// The platform's infinite wait.
inline constexpr uint32_t kNWinInfinite = 0xFFFFFFFFu;

class NWinThread
{
public:
    // Whole milliseconds of a time-out in seconds, truncated; a negative
    // time-out gives the infinite wait.
    static uint32_t ToMilliseconds(double timeout);

    // The absolute time on the given clock that lies timeout seconds ahead,
    // with the time-out cut to whole milliseconds.
    static struct timespec GetDeadline(clockid_t clock, double timeout);

    // Builds the main thread's wake-up (the main loop's descriptors); safe
    // to call more than once.
    static void CreateMessageWindow();

    // Opens the main-thread call queue (again, after a shut-down).
    static void InitInvokeQueue();

    // Wakes the main thread to run its call queue.
    static void PostInvokeMessage();
};
