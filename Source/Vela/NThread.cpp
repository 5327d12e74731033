#include "NThread.h"

#include <cerrno>
#include <ctime>

void NThread::Sleep(double seconds)
{
    if (seconds <= 0.0)
        return;
    struct timespec remaining;
    remaining.tv_sec = time_t(seconds);
    remaining.tv_nsec = long((seconds - double(remaining.tv_sec)) * 1.0e9);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}
