#include "NTimeUtilities.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<NTimeUtilities::ClockFunction> gUpTimeClock{nullptr};

double ReadClock(clockid_t id)
{
    struct timespec now;
    clock_gettime(id, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}
} // namespace

NTime NTimeUtilities::GetTime() { return ReadClock(CLOCK_REALTIME) - kNTimeUnixOffset; }

double NTimeUtilities::GetUpTime()
{
    if (ClockFunction clock = gUpTimeClock.load(std::memory_order_acquire))
        return clock();
    return ReadClock(CLOCK_MONOTONIC);
}

void NTimeUtilities::SetUpTimeClock(ClockFunction clock)
{
    gUpTimeClock.store(clock, std::memory_order_release);
}
