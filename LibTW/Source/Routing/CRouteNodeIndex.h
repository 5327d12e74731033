// The dense numbers of the road-network nodes a search has met: an
// open-addressed table (linear probing, at most half full) from a 64-bit node
// id to the number given to it when it was added. Numbers index the caller's
// own flat per-node arrays, so a search keeps no per-node allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CRouteNodeIndex
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The number of the node; kNone when it was never added.
    uint32_t Find(int64_t node) const;
    // The number of the node, giving it the next number (the count before
    // the call) when it is new; added tells which.
    uint32_t FindOrAdd(int64_t node, bool& added);
    // Asks the processor for the node's first slot ahead of a Find or
    // FindOrAdd (lookups of several nodes then overlap their cache misses).
    void Prefetch(int64_t node) const
    {
        if (!mSlots.empty())
            __builtin_prefetch(&mSlots[Home(node)]);
    }
    // Room for this many nodes without growing.
    void Reserve(size_t count);
    void Clear();
    size_t size() const { return mCount; }

private:
    size_t Home(int64_t node) const;
    void Grow(size_t capacity);

    // Key and number side by side: one cache line per probe.
    struct Slot
    {
        int64_t key = 0;
        // kNone marks an empty slot.
        uint32_t value = kNone;
    };

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};
