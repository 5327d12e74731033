/*
 * Reads the system clocks and converts between calendar dates and day counts with integer
 * arithmetic. Up time goes through a replaceable function pointer; wall time does not.
 */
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

int64_t NTimeUtilities::DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years start in March here, so the leap day comes last. 1970-01-01 becomes year 1969, era 4,
    // yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void NTimeUtilities::CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    // Division truncates toward zero, so a negative count is shifted first to round down: -1 falls
    // in era -1, not 0.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}
