/*
 * Runs timers from two tables. The process-wide records, used on the main thread, hold what a
 * dispatch needs; each NTimer's own map, under its lock, tells which ids belong to it. Adding,
 * removing and resetting pass through NThread::InvokeMain to reach the records, while
 * DispatchTimer finds a record by id, calls its callback and then sets the next interval.
 */
#include "NTimer.h"

#include "NMainLoop.h"
#include "NMathUtilities.h"
#include "NThread.h"
#include "NWinThread.h"
#include "StLock.h"

#include <memory>
#include <vector>

namespace
{
// The platform record of one timer; main thread only.
struct TimerRecord
{
    int32_t fireCount = 0;
    NTimerFunctor callback;
    double delay = 0.0;
    double repeat = 0.0;
    bool inCallback = false;
};

std::map<uintptr_t, std::unique_ptr<TimerRecord>>& GetRecords()
{
    // Allocated once and not freed, so the map is still there for an NTimer destroyed during
    // static destruction.
    static auto* sRecords = new std::map<uintptr_t, std::unique_ptr<TimerRecord>>;
    return *sRecords;
}

TimerRecord* FindRecord(uintptr_t id)
{
    auto& records = GetRecords();
    auto found = records.find(id);
    return found == records.end() ? nullptr : found->second.get();
}

void DispatchTimer(uintptr_t id)
{
    TimerRecord* record = FindRecord(id);
    // A callback that runs the main loop itself can bring the same timer here again; that nested
    // tick is dropped and not counted.
    if (record == nullptr || record->inCallback)
        return;
    record->fireCount++;
    if (record->fireCount == 1 || !NMathUtilities::IsZero(record->repeat))
    {
        // The callback may remove its own timer (or destroy its NTimer),
        // which destroys the record: call a copy, and look the record up
        // again afterwards.
        NTimerFunctor callback = record->callback;
        record->inCallback = true;
        // Clears the flag even when the callback throws, and searches by id because the record may
        // be gone by then.
        struct StClear
        {
            uintptr_t id;
            ~StClear()
            {
                if (TimerRecord* again = FindRecord(id))
                    again->inCallback = false;
            }
        } clear{id};
        callback(kNTimerFired);
    }
    record = FindRecord(id);
    if (record == nullptr)
        return;
    // The first firing ends the delay, so the platform timer changes to the repeat interval; a
    // one-shot gets the longest one, about 24.8 days, and its later ticks call nothing. If the
    // callback reset its own timer, the count is 0 here and the new delay stays in force.
    if (record->fireCount == 1)
    {
        uint32_t elapse =
            NMathUtilities::IsZero(record->repeat) ? 0x7FFFFFFFu : NTimer::GetElapse(record->repeat);
        NMainLoop::SetTimer(id, elapse, DispatchTimer);
    }
}
} // namespace

NTimer::NTimer() = default;

NTimer::~NTimer() { RemoveTimer(0); }

uint32_t NTimer::GetElapse(double seconds)
{
    uint32_t ms = NWinThread::ToMilliseconds(seconds);
    if (ms < 10)
        ms = 10;
    if (ms > 0x7FFFFFFFu)
        ms = 0x7FFFFFFFu;
    return ms;
}

NTimerID NTimer::AddTimer(const NTimerFunctor& callback, double delay, double repeat)
{
    NTimerID id = 0;
    NThread::InvokeMain(
        [&]
        {
            auto record = std::make_unique<TimerRecord>();
            record->callback = callback;
            record->delay = delay;
            record->repeat = repeat;
            id = NMainLoop::SetTimer(0, GetElapse(delay), DispatchTimer);
            // The id is known only after SetTimer. Both steps run in one main-thread call, so no
            // dispatch comes between them.
            if (id != 0)
                GetRecords()[id] = std::move(record);
        });
    if (id != 0)
    {
        StLock guard(mLock);
        mTimers[id] = callback;
    }
    return id;
}

void NTimer::RemoveTimer(NTimerID id)
{
    std::vector<NTimerID> ids;
    {
        // Ids are collected under the lock and used after its release: waiting for the main thread
        // with the lock held could deadlock with a callback that uses this NTimer.
        StLock guard(mLock);
        if (id == 0)
        {
            for (const auto& entry : mTimers)
                ids.push_back(entry.first);
            mTimers.clear();
        }
        else if (mTimers.erase(id) != 0)
            ids.push_back(id);
    }
    if (ids.empty())
        return;
    NThread::InvokeMain(
        [&]
        {
            for (NTimerID one : ids)
            {
                NMainLoop::KillTimer(one);
                GetRecords().erase(one);
            }
        });
}

void NTimer::ResetTimer(double delay, NTimerID id)
{
    std::vector<NTimerID> ids;
    {
        StLock guard(mLock);
        if (id == 0)
        {
            for (const auto& entry : mTimers)
                ids.push_back(entry.first);
        }
        else if (mTimers.count(id) != 0)
            ids.push_back(id);
    }
    if (ids.empty())
        return;
    NThread::InvokeMain(
        [&]
        {
            for (NTimerID one : ids)
            {
                if (TimerRecord* record = FindRecord(one))
                {
                    // A zero count makes the next tick a first firing again, so a finished
                    // one-shot calls its callback once more and a repeating timer returns to its
                    // interval after the new delay.
                    record->fireCount = 0;
                    NMainLoop::SetTimer(one, GetElapse(delay), DispatchTimer);
                }
            }
        });
}

bool NTimer::IsActive(NTimerID id) const
{
    StLock guard(mLock);
    if (id == 0)
        return !mTimers.empty();
    return mTimers.count(id) != 0;
}
