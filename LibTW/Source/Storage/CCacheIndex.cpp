#include "CCacheIndex.h"

#include "CCache.h"

#include <algorithm>

// Nodes are not aligned to cache lines: an aligned allocation costs far more
// on every insert than the second line a look-up may fetch.
struct CCacheIndex::Node
{
    NCacheKey key;
    CacheEntry entry;
};

namespace
{
constexpr size_t kNotFound = size_t(-1);
constexpr size_t kFirstSize = 64;
} // namespace

CCacheIndex::~CCacheIndex() { Clear(); }

uint64_t CCacheIndex::HashOf(const NCacheKey& key) { return uint64_t(CCacheKeyHash()(key)); }

size_t CCacheIndex::FindSlot(const NCacheKey& key, uint64_t hash) const
{
    if (mSlots.empty())
        return kNotFound;
    const size_t mask = mSlots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = mSlots[i];
        if (slot.node == nullptr)
            return kNotFound;
        if (slot.hash == hash && slot.node->key == key)
            return i;
    }
}

CacheEntry* CCacheIndex::Find(const NCacheKey& key) const
{
    const size_t i = FindSlot(key, HashOf(key));
    return i == kNotFound ? nullptr : &mSlots[i].node->entry;
}

void CCacheIndex::FindMany(const NCacheKey* keys, size_t count, CacheEntry** entries) const
{
    if (mSlots.empty())
    {
        std::fill(entries, entries + count, nullptr);
        return;
    }
    // Three stages kAhead keys apart: hash a key and fetch its home slot;
    // kAhead keys later read that slot and fetch its node; kAhead keys later
    // still compare, when both have likely arrived. The hashes wait in a
    // ring between the stages.
    constexpr size_t kAhead = 16;
    constexpr size_t kRing = 64; // a power of two above 2 * kAhead
    static_assert(kRing > 2 * kAhead && (kRing & (kRing - 1)) == 0);
    uint64_t hashes[kRing];
    const size_t mask = mSlots.size() - 1;
    const Slot* slots = mSlots.data();
    const auto fetchSlot = [&](size_t k)
    {
        const uint64_t hash = HashOf(keys[k]);
        hashes[k % kRing] = hash;
        __builtin_prefetch(&slots[size_t(hash) & mask]);
    };
    const auto fetchNode = [&](size_t k)
    {
        if (const Node* node = slots[size_t(hashes[k % kRing]) & mask].node)
        {
            // A node may straddle two cache lines.
            __builtin_prefetch(node);
            __builtin_prefetch(reinterpret_cast<const char*>(node) + sizeof(Node) - 1);
        }
    };
    for (size_t k = 0; k < std::min(count, 2 * kAhead); k++)
        fetchSlot(k);
    for (size_t k = 0; k < std::min(count, kAhead); k++)
        fetchNode(k);
    for (size_t k = 0; k < count; k++)
    {
        if (k + 2 * kAhead < count)
            fetchSlot(k + 2 * kAhead);
        if (k + kAhead < count)
            fetchNode(k + kAhead);
        const size_t i = FindSlot(keys[k], hashes[k % kRing]);
        entries[k] = i == kNotFound ? nullptr : &slots[i].node->entry;
    }
}

std::pair<CacheEntry*, bool> CCacheIndex::TryEmplace(const NCacheKey& key)
{
    const uint64_t hash = HashOf(key);
    const size_t found = FindSlot(key, hash);
    if (found != kNotFound)
        return {&mSlots[found].node->entry, false};
    // At most half full, so the runs stay short.
    if ((mCount + 1) * 2 > mSlots.size())
        Grow();
    const size_t mask = mSlots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (mSlots[i].node != nullptr)
        i = (i + 1) & mask;
    Node* node = new Node;
    node->key = key;
    mSlots[i] = Slot{hash, node};
    mCount++;
    return {&node->entry, true};
}

bool CCacheIndex::Erase(const NCacheKey& key)
{
    size_t i = FindSlot(key, HashOf(key));
    if (i == kNotFound)
        return false;
    delete mSlots[i].node;
    mCount--;
    // Backward shift: the slots after the hole that may live in it move up,
    // so no run is broken and no tombstone is left.
    const size_t mask = mSlots.size() - 1;
    for (size_t j = (i + 1) & mask; mSlots[j].node != nullptr; j = (j + 1) & mask)
    {
        const size_t home = size_t(mSlots[j].hash) & mask;
        // The hole lies cyclically between the slot's home and the slot.
        const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (movable)
        {
            mSlots[i] = mSlots[j];
            i = j;
        }
    }
    mSlots[i] = Slot();
    return true;
}

void CCacheIndex::ForEach(const std::function<void(const NCacheKey&, CacheEntry&)>& visit) const
{
    for (const Slot& slot : mSlots)
        if (slot.node != nullptr)
            visit(slot.node->key, slot.node->entry);
}

void CCacheIndex::Clear()
{
    for (Slot& slot : mSlots)
        delete slot.node;
    mSlots.clear();
    mCount = 0;
}

void CCacheIndex::Grow()
{
    std::vector<Slot> old;
    old.swap(mSlots);
    mSlots.assign(old.empty() ? kFirstSize : old.size() * 2, Slot());
    const size_t mask = mSlots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.node == nullptr)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (mSlots[i].node != nullptr)
            i = (i + 1) & mask;
        mSlots[i] = slot;
    }
}
