/*
 * Numbers nodes 0, 1, 2 and so on in the order they are first added. FindOrAdd and Reserve enlarge
 * the table through Grow, and every lookup starts at the slot Home picks and walks on, wrapping at
 * the end. Because at least half the slots stay empty, each walk ends.
 */
#include "CRouteNodeIndex.h"

namespace
{
// Smallest table made on first use.
constexpr size_t kFirstCapacity = 1024;
} // namespace

size_t CRouteNodeIndex::Home(int64_t node) const
{
    // A 64-bit finaliser: node ids of a layer are often numbered in runs,
    // which a plain mask would pile into long probe chains.
    uint64_t x = uint64_t(node);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    // The mask works as a remainder only because capacities are powers of two: 1024, doubled as
    // needed.
    return size_t(x) & (mSlots.size() - 1);
}

uint32_t CRouteNodeIndex::Find(int64_t node) const
{
    // Also covers a table without slots, where the mask would wrap to all ones.
    if (mCount == 0)
        return kNone;
    const size_t mask = mSlots.size() - 1;
    for (size_t at = Home(node);; at = (at + 1) & mask)
    {
        const Slot& slot = mSlots[at];
        if (slot.value == kNone || slot.key == node)
            return slot.value;
    }
}

uint32_t CRouteNodeIndex::FindOrAdd(int64_t node, bool& added)
{
    // The 513th node would need 1026 of 1024 slots, so the table grows to 2048 first.
    if (2 * (mCount + 1) > mSlots.size())
        Grow(mSlots.empty() ? kFirstCapacity : 2 * mSlots.size());
    const size_t mask = mSlots.size() - 1;
    size_t at = Home(node);
    for (; mSlots[at].value != kNone; at = (at + 1) & mask)
    {
        if (mSlots[at].key == node)
        {
            added = false;
            return mSlots[at].value;
        }
    }
    added = true;
    mSlots[at].key = node;
    mSlots[at].value = uint32_t(mCount);
    return uint32_t(mCount++);
}

void CRouteNodeIndex::Reserve(size_t count)
{
    size_t capacity = mSlots.empty() ? kFirstCapacity : mSlots.size();
    while (capacity < 2 * count)
        capacity *= 2;
    if (capacity > mSlots.size())
        Grow(capacity);
}

void CRouteNodeIndex::Grow(size_t capacity)
{
    std::vector<Slot> slots(capacity);
    // Swapped first because Home masks with the size of mSlots. Slots move whole, so numbers
    // already handed out stay valid.
    slots.swap(mSlots);
    const size_t mask = capacity - 1;
    for (const Slot& slot : slots)
    {
        if (slot.value == kNone)
            continue;
        size_t at = Home(slot.key);
        while (mSlots[at].value != kNone)
            at = (at + 1) & mask;
        mSlots[at] = slot;
    }
}

void CRouteNodeIndex::Clear()
{
    mSlots.clear();
    mCount = 0;
}
