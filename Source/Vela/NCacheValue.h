// A reference-counted value held by an NCache, with a cost and the time of
// its last access.
#pragma once

#include "NRefCounted.h"
#include "NTimeUtilities.h"

#include <cstdint>
#include <memory>

class NCacheValue : public NRefCounted
{
public:
    explicit NCacheValue(int32_t cost);
    ~NCacheValue() override = default;

    int32_t GetCost() const { return mCost; }
    NTime GetLastAccess() const { return mLastAccess; }

    // Sets the last access to now.
    void Touch();

    // True when only the cache holds the value.
    virtual bool IsPurgeable() const;

    // The clock of last accesses (the wall clock by default); tests set their
    // own, nullptr restores the default.
    using ClockFunction = NTime (*)();
    static void SetClock(ClockFunction clock);

    // Drops one reference; the deleter of NCacheValueRef.
    static void ReleaseValue(NCacheValue* value);

private:
    int32_t mCost;
    NTime mLastAccess;
};

// A reference of the caller's own on a value; released when it goes.
using NCacheValueRef = std::unique_ptr<NCacheValue, void (*)(NCacheValue*)>;
