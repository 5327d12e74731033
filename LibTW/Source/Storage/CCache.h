// A keyed object cache that counts what its objects cost and drops the ones
// nobody used for a while once the cost grows. Changes are made under the
// writer lock (Lock/Unlock), look-ups under the reader lock
// (LockRead/UnlockRead); a main-thread timer purges in the background.
#pragma once

#include "CCacheIndex.h"
#include "NCacheKey.h"
#include "NMutexLock.h"
#include "NSpinLock.h"
#include "NString.h"
#include "NTimer.h"

#include <atomic>
#include <pthread.h>
#include <cstddef>
#include <functional>
#include <vector>

// The count and the cost share one word, so an entry and its key fill one
// cache line of the entry index.
struct CacheEntry
{
    std::atomic<int32_t> useCount{0};
    int32_t cost = 0;
    std::atomic<double> lastAccess{0.0};
    void* object = nullptr;
};

// A hash of all eight words of a key, for the hashed entry index: the words
// in pairs, each pair multiplied apart from the others (so the products do
// not wait on each other), folded together and mixed.
struct CCacheKeyHash
{
    size_t operator()(const NCacheKey& key) const
    {
        const auto pair = [&key](int i)
        { return uint64_t(uint32_t(key.GetWord(i))) << 32 | uint32_t(key.GetWord(i + 1)); };
        uint64_t hash = ((pair(0) ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull) ^
                        ((pair(2) ^ 0x94D049BB133111EBull) * 0xFF51AFD7ED558CCDull) ^
                        ((pair(4) ^ 0xC4CEB9FE1A85EC53ull) * 0x9E3779B97F4A7C15ull) ^
                        ((pair(6) ^ 0xD6E8FEB86659FD93ull) * 0x94D049BB133111EBull);
        hash ^= hash >> 32;
        hash *= 0xBF58476D1CE4E5B9ull;
        return size_t(hash ^ (hash >> 29));
    }
};

// Eviction callback operations.
inline constexpr int32_t kCCacheCanEvict = 0; // answer true to allow the eviction
inline constexpr int32_t kCCacheEvicted = 1;  // the entry leaves the cache

using CCacheEvictCallback = bool (*)(int32_t op, void* context, CacheEntry* entry);

inline constexpr int32_t kCCacheDefaultMaxCost = 0x3200000;
inline constexpr double kCCacheDefaultPurgeInterval = 60.0;
inline constexpr double kCCachePurgeBudget = 0.075;

class CCache
{
public:
    using ClockFunction = double (*)();

    CCache();
    CCache(const CCache&) = delete;
    CCache& operator=(const CCache&) = delete;
    virtual ~CCache();

    void Lock();
    void Unlock();
    void LockRead();
    void UnlockRead();

    // Writer lock held.
    void Insert(const NCacheKey& key, void* object, int32_t cost);
    void Remove(const NCacheKey& key);
    // Removes every entry whose key passes the test, without the evict
    // callback, and hands back their objects for the caller to free.
    std::vector<void*> RemoveMatching(const std::function<bool(const NCacheKey&)>& matches);
    void Purge();

    // Reader lock held. Every Acquire that found an object is paired with
    // one Release of the same key.
    void* Acquire(const NCacheKey& key);
    void Release(const NCacheKey& key);
    // As Acquire (reader lock held), handing out the entry itself; null when
    // the key is not held. It leaves the look-up memo of Acquire and Release
    // alone: entries handed out come back by ReleaseEntry.
    CacheEntry* AcquireEntry(const NCacheKey& key);
    // Gives back an entry of AcquireEntry without a look-up or a lock: the
    // entry is stamped, then let go, so a purge that sees it unused never
    // races the stamp.
    void ReleaseEntry(CacheEntry* entry);
    // AcquireEntry of many keys at once (reader lock held): entries[i] for
    // keys[i], null where the key is not held; a key listed twice is
    // acquired twice. Gives the number found.
    size_t AcquireEntries(const NCacheKey* keys, size_t count, CacheEntry** entries);
    // ReleaseEntry of each entry, all stamped with one reading of the clock.
    void ReleaseEntries(CacheEntry* const* entries, size_t count);

    // Takes the writer lock itself.
    void RemoveAll();
    void PurgeTimerTick();

    int32_t GetTotalCost() const { return mTotalCost; }
    int32_t GetMaxCost() const { return mMaxCost; }
    void SetMaxCost(int32_t maxCost) { mMaxCost = maxCost; }
    double GetPurgeInterval() const { return mPurgeInterval; }
    void SetPurgeInterval(double interval) { mPurgeInterval = interval; }
    CCacheEvictCallback GetEvictCallback() const { return mEvictCallback; }
    void* GetEvictContext() const { return mEvictContext; }
    void SetEvictCallback(CCacheEvictCallback callback, void* context);
    NString GetName() const { return mName; }
    void SetName(const NString& name) { mName = name; }
    NIndex GetSize() const { return NIndex(mEntries.Size()); }
    bool IsPurgeTimerActive() const { return mPurgeTimer.IsActive(); }
    NTimerID GetPurgeTimerID() const { return mPurgeTimerID; }

    // The clock of access stamps and purges: seconds since 2001 by default.
    // By default ReleaseEntry stamps from the coarse system clock (a few
    // milliseconds behind at most, far finer than any purge interval), which
    // reads no clock hardware; a clock set here serves the stamps too.
    void SetClock(ClockFunction clock)
    {
        mClock = clock;
        mStampClock = clock;
    }

private:
    struct SortItem
    {
        NCacheKey key;
        CacheEntry* entry;
        double lastAccess;
    };

    CacheEntry* FindEntry(const NCacheKey& key);
    void ClearLookupCache();
    static bool CompareByLastAccess(const SortItem& a, const SortItem& b);
    double Now() const { return mClock(); }
    void UpdateTimer();

    // A reader costs one atomic step each way; a waiting writer holds back
    // new readers, so inserts are not starved by a stream of look-ups.
    pthread_rwlock_t mLock;
    NTimer mPurgeTimer;
    NTimerID mPurgeTimerID = 0;
    NMutexLock mTimerLock;
    std::atomic<bool> mWantTimer{false};
    std::atomic<bool> mRearm{false};
    NString mName;
    // The entries, hashed: a look-up costs no key comparisons down a tree of
    // a million entries. Where the order shows (purge ties, the report of
    // RemoveAll) it is the key order.
    CCacheIndex mEntries;
    int32_t mTotalCost = 0;
    int32_t mMaxCost = kCCacheDefaultMaxCost;
    double mPurgeInterval = kCCacheDefaultPurgeInterval;
    CCacheEvictCallback mEvictCallback = nullptr;
    void* mEvictContext = nullptr;
    double mLastPurge = 0.0;
    ClockFunction mClock;
    ClockFunction mStampClock;

    NSpinLock mMemoLock;
    NCacheKey mMemoKeys[3];
    CacheEntry* mMemoEntries[3] = {nullptr, nullptr, nullptr};
};
