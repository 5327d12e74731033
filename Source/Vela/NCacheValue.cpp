/*
 * Stamps values with their last access, on creation and on each Touch, using one replaceable clock
 * for the whole process.
 */
#include "NCacheValue.h"

#include <atomic>

namespace
{
std::atomic<NCacheValue::ClockFunction> gClock{nullptr};

NTime Now()
{
    NCacheValue::ClockFunction clock = gClock.load(std::memory_order_relaxed);
    return clock != nullptr ? clock() : NTimeUtilities::GetTime();
}
} // namespace

NCacheValue::NCacheValue(int32_t cost) : mCost(cost), mLastAccess(Now()) {}

void NCacheValue::Touch() { mLastAccess = Now(); }

// The one reference is the cache's own, so whoever created the value must have released theirs.
bool NCacheValue::IsPurgeable() const { return GetRetainCount() == 1; }

void NCacheValue::SetClock(ClockFunction clock) { gClock.store(clock, std::memory_order_relaxed); }

void NCacheValue::ReleaseValue(NCacheValue* value)
{
    if (value != nullptr)
        value->Release();
}
