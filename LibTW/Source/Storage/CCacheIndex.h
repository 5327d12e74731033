// The entry index of a cache: keys to entries in an open-addressed table of
// (hash, node) slots. A look-up reads one slot run and the node it finds,
// where a chained hash map first reads a bucket, then the node before the
// chain and then the chain. Entries live in nodes of their own, so their
// addresses hold until they are erased, whatever the table does.
#pragma once

#include "NCacheKey.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct CacheEntry;

class CCacheIndex
{
public:
    CCacheIndex() = default;
    CCacheIndex(const CCacheIndex&) = delete;
    CCacheIndex& operator=(const CCacheIndex&) = delete;
    ~CCacheIndex();

    // The entry of the key; null when there is none.
    CacheEntry* Find(const NCacheKey& key) const;
    // The entries of many keys at once (null for a key that has none), as
    // Find of each: the slots and nodes of keys further on are fetched from
    // memory while the ones before them are compared, so the misses of a
    // long list overlap instead of coming one after another.
    void FindMany(const NCacheKey* keys, size_t count, CacheEntry** entries) const;

    // The entry of the key, made empty when there was none (second: true).
    std::pair<CacheEntry*, bool> TryEmplace(const NCacheKey& key);

    // Removes the key's entry; false when there was none.
    bool Erase(const NCacheKey& key);

    void Clear();
    size_t Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }

    // Calls visit(key, entry) for every entry, in no particular order; the
    // visitor changes no entry's presence.
    void ForEach(const std::function<void(const NCacheKey&, CacheEntry&)>& visit) const;

private:
    struct Node;
    struct Slot
    {
        uint64_t hash = 0;
        Node* node = nullptr;
    };

    static uint64_t HashOf(const NCacheKey& key);
    size_t FindSlot(const NCacheKey& key, uint64_t hash) const;
    void Grow();

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};
