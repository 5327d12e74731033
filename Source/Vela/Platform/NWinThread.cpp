/*
 * Turns time-outs in seconds into milliseconds and absolute deadlines, and passes the main
 * thread's wake-up calls on to NMainLoop.
 */
#include "NWinThread.h"

#include "NMainLoop.h"

uint32_t NWinThread::ToMilliseconds(double timeout)
{
    if (timeout < 0.0)
        return kNWinInfinite;
    double ms = timeout / 0.001;
    // The cap keeps a huge finite time-out distinct from the infinite wait.
    if (ms >= double(kNWinInfinite - 1))
        return kNWinInfinite - 1;
    return uint32_t(ms);
}

struct timespec NWinThread::GetDeadline(clockid_t clock, double timeout)
{
    struct timespec now;
    clock_gettime(clock, &now);
    uint64_t ms = ToMilliseconds(timeout);
    now.tv_sec += time_t(ms / 1000);
    now.tv_nsec += long((ms % 1000) * 1000000);
    // One carry is enough: 0.7 s plus 0.5 s gives 1 s and 200000000 ns.
    if (now.tv_nsec >= 1000000000L)
    {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}

void NWinThread::CreateMessageWindow() { NMainLoop::GetFileDescriptor(); }

void NWinThread::InitInvokeQueue() { NMainLoop::Restart(); }

void NWinThread::PostInvokeMessage() { NMainLoop::WakeUp(); }
