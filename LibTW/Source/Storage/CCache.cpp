#include "CCache.h"

#include "NTimeUtilities.h"
#include "StLock.h"

#include <algorithm>
#include <ctime>

namespace
{
// Seconds since 2001 from the clock the kernel updates each tick.
double CoarseTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - kNTimeUnixOffset;
}
} // namespace

CCache::CCache() : mClock(NTimeUtilities::GetTime), mStampClock(CoarseTime)
{
    pthread_rwlockattr_t attributes;
    pthread_rwlockattr_init(&attributes);
    pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&mLock, &attributes);
    pthread_rwlockattr_destroy(&attributes);
    mName.Format("CCache_%p", static_cast<const void*>(this));
}

CCache::~CCache()
{
    RemoveAll();
    pthread_rwlock_destroy(&mLock);
}

void CCache::Lock() { pthread_rwlock_wrlock(&mLock); }

void CCache::Unlock()
{
    pthread_rwlock_unlock(&mLock);
    UpdateTimer();
}

// Timers are made and removed on the main thread, which may itself be waiting
// for this cache's lock; so changes made under the writer lock only record
// what the timer should do, and it is done here, after the lock is released.
void CCache::UpdateTimer()
{
    StLock guard(mTimerLock);
    bool active = mPurgeTimer.IsActive();
    if (mWantTimer.load() && !active)
        mPurgeTimerID =
            mPurgeTimer.AddTimer([this](NTimerState) { PurgeTimerTick(); }, mPurgeInterval, mPurgeInterval);
    else if (!mWantTimer.load() && active)
    {
        mPurgeTimer.RemoveTimer();
        mPurgeTimerID = 0;
    }
    if (mRearm.exchange(false) && mPurgeTimer.IsActive())
        mPurgeTimer.ResetTimer(kCCachePurgeBudget, mPurgeTimerID);
}

void CCache::LockRead() { pthread_rwlock_rdlock(&mLock); }

void CCache::UnlockRead() { pthread_rwlock_unlock(&mLock); }

void CCache::SetEvictCallback(CCacheEvictCallback callback, void* context)
{
    mEvictCallback = callback;
    mEvictContext = context;
}

CacheEntry* CCache::FindEntry(const NCacheKey& key)
{
    StLock guard(mMemoLock);
    for (int i = 0; i < 3; i++)
    {
        if (mMemoEntries[i] != nullptr && mMemoKeys[i] == key)
        {
            if (i > 0)
            {
                std::swap(mMemoKeys[i], mMemoKeys[0]);
                std::swap(mMemoEntries[i], mMemoEntries[0]);
            }
            return mMemoEntries[0];
        }
    }
    CacheEntry* found = mEntries.Find(key);
    if (found == nullptr)
        return nullptr;
    mMemoKeys[2] = mMemoKeys[1];
    mMemoEntries[2] = mMemoEntries[1];
    mMemoKeys[1] = mMemoKeys[0];
    mMemoEntries[1] = mMemoEntries[0];
    mMemoKeys[0] = key;
    mMemoEntries[0] = found;
    return mMemoEntries[0];
}

void CCache::ClearLookupCache()
{
    StLock guard(mMemoLock);
    for (int i = 0; i < 3; i++)
    {
        mMemoKeys[i].Clear();
        mMemoEntries[i] = nullptr;
    }
}

void CCache::Insert(const NCacheKey& key, void* object, int32_t cost)
{
    if (mTotalCost >= mMaxCost)
        Purge();

    auto [position, added] = mEntries.TryEmplace(key);
    CacheEntry& entry = *position;
    if (!added)
    {
        // A replaced object leaves the cache: its cost goes and its owner is told.
        mTotalCost -= entry.cost;
        if (mEvictCallback != nullptr && entry.object != object)
            mEvictCallback(kCCacheEvicted, mEvictContext, &entry);
    }
    entry.lastAccess.store(Now());
    entry.object = object;
    entry.cost = cost;
    mTotalCost += cost;

    mWantTimer = true;
}

void* CCache::Acquire(const NCacheKey& key)
{
    CacheEntry* entry = FindEntry(key);
    if (entry == nullptr)
        return nullptr;
    entry->useCount.fetch_add(1);
    return entry->object;
}

void CCache::Release(const NCacheKey& key)
{
    CacheEntry* entry = FindEntry(key);
    if (entry == nullptr)
        return;
    entry->useCount.fetch_sub(1);
    entry->lastAccess.store(Now());
}

CacheEntry* CCache::AcquireEntry(const NCacheKey& key)
{
    // The entry comes back by ReleaseEntry, with no second look-up, so the
    // look-up memo would only cost its lock and its updates here.
    CacheEntry* entry = mEntries.Find(key);
    if (entry != nullptr)
        entry->useCount.fetch_add(1, std::memory_order_relaxed);
    return entry;
}

// Entries are taken under the reader lock and purged under the writer lock,
// which orders a use before a purge: a use is counted with no fence of its
// own. A release publishes the stamp and the holder's reads of the object
// with the count, and fences nothing else.
void CCache::ReleaseEntry(CacheEntry* entry)
{
    entry->lastAccess.store(mStampClock(), std::memory_order_relaxed);
    entry->useCount.fetch_sub(1, std::memory_order_release);
}

size_t CCache::AcquireEntries(const NCacheKey* keys, size_t count, CacheEntry** entries)
{
    mEntries.FindMany(keys, count, entries);
    size_t found = 0;
    for (size_t i = 0; i < count; i++)
    {
        if (entries[i] != nullptr)
        {
            entries[i]->useCount.fetch_add(1, std::memory_order_relaxed);
            found++;
        }
    }
    return found;
}

void CCache::ReleaseEntries(CacheEntry* const* entries, size_t count)
{
    const double now = mStampClock();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; i++)
    {
        if (i + kAhead < count)
            __builtin_prefetch(entries[i + kAhead], 1);
        entries[i]->lastAccess.store(now, std::memory_order_relaxed);
        entries[i]->useCount.fetch_sub(1, std::memory_order_release);
    }
}

void CCache::Remove(const NCacheKey& key)
{
    CacheEntry* found = mEntries.Find(key);
    if (found == nullptr)
        return;
    mTotalCost -= found->cost;
    mEntries.Erase(key);
    ClearLookupCache();
    if (mEntries.Empty())
        mWantTimer = false;
}

std::vector<void*> CCache::RemoveMatching(const std::function<bool(const NCacheKey&)>& matches)
{
    std::vector<NCacheKey> keys;
    mEntries.ForEach(
        [&](const NCacheKey& key, CacheEntry&)
        {
            if (matches(key))
                keys.push_back(key);
        });
    std::vector<void*> objects;
    objects.reserve(keys.size());
    for (const NCacheKey& key : keys)
    {
        if (CacheEntry* entry = mEntries.Find(key); entry != nullptr && entry->object != nullptr)
            objects.push_back(entry->object);
        Remove(key);
    }
    return objects;
}

// Oldest first; equal times in key order.
bool CCache::CompareByLastAccess(const SortItem& a, const SortItem& b)
{
    if (a.lastAccess != b.lastAccess)
        return a.lastAccess < b.lastAccess;
    return a.key < b.key;
}

void CCache::Purge()
{
    double now = Now();
    if (now < mLastPurge + mPurgeInterval * 0.5)
        return;
    double cutoff = now - mPurgeInterval;
    double deadline = now + kCCachePurgeBudget;
    int32_t target = int32_t(mMaxCost * 0.5);

    std::vector<SortItem> items;
    items.reserve(mEntries.Size());
    mEntries.ForEach(
        [&](const NCacheKey& key, CacheEntry& entry) {
            items.push_back({key, &entry, entry.lastAccess.load()});
        });
    std::sort(items.begin(), items.end(), CompareByLastAccess);

    for (const SortItem& item : items)
    {
        CacheEntry* entry = item.entry;
        if (entry->useCount.load() == 0 && item.lastAccess <= cutoff)
        {
            if (mEvictCallback == nullptr || mEvictCallback(kCCacheCanEvict, mEvictContext, entry))
            {
                if (mEvictCallback != nullptr)
                    mEvictCallback(kCCacheEvicted, mEvictContext, entry);
                Remove(item.key);
            }
        }
        if (Now() >= deadline)
        {
            // Out of time: carry on shortly.
            mRearm = true;
            break;
        }
        if (mTotalCost <= target)
            break;
    }
    mLastPurge = Now();
}

void CCache::PurgeTimerTick()
{
    Lock();
    Purge();
    Unlock();
}

// Empties the cache, reporting every entry; the cost starts again at 0.
void CCache::RemoveAll()
{
    Lock();
    if (mEvictCallback != nullptr)
    {
        std::vector<std::pair<NCacheKey, CacheEntry*>> entries;
        entries.reserve(mEntries.Size());
        mEntries.ForEach([&](const NCacheKey& key, CacheEntry& entry) { entries.emplace_back(key, &entry); });
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, entry] : entries)
            mEvictCallback(kCCacheEvicted, mEvictContext, entry);
    }
    mEntries.Clear();
    mTotalCost = 0;
    ClearLookupCache();
    mWantTimer = false;
    Unlock();
}
