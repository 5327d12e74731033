#include "NThreadUtilities.h"

#include "NMainLoop.h"
#include "NMathUtilities.h"
#include "NThread.h"
#include "NTimer.h"

#include <sched.h>
#include <unistd.h>

int32_t NThreadUtilities::GetCPUCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0)
    {
        int count = CPU_COUNT(&mask);
        if (count > 0)
            return int32_t(count);
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int32_t(online) : 1;
}

namespace
{
// Main thread: a one-shot timer that runs the functor, then deletes its
// NTimer. The dispatch calls a copy of the callback, so deleting the NTimer
// (and with it the timer's record) inside the callback is safe.
void StartDeferred(const NFunctor& functor, double delay, bool onMainThread)
{
    NTimer* timer = new NTimer;
    NTimerID id = timer->AddTimer(
        [timer, functor, onMainThread](NTimerState)
        {
            if (onMainThread)
                functor();
            else
                NThread::CreateThread(functor);
            delete timer;
        },
        delay, 0.0);
    if (id == 0)
        delete timer;
}
} // namespace

void NThreadUtilities::PerformFunctor(const NFunctor& functor, double delay, bool onMainThread)
{
    if (NMathUtilities::IsZero(delay))
    {
        if (!onMainThread)
        {
            NThread::CreateThread(functor);
            return;
        }
        if (NThread::IsMainThread())
        {
            functor();
            return;
        }
    }
    if (NThread::IsMainThread())
        StartDeferred(functor, delay, onMainThread);
    else
        NMainLoop::Post(new NFunctorInvoker(
            [functor, delay, onMainThread] { StartDeferred(functor, delay, onMainThread); }, nullptr));
}
