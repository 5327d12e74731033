// Time-out conversions of the thread layer.
#pragma once

#include <cstdint>
#include <ctime>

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
};
