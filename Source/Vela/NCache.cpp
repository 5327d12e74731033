/*
 * Keeps the map, the running cost and the values' reference counts in step: SetValue adds to all
 * three, and RemoveValue, which RemoveAll and Purge also go through, takes from them.
 */
#include "NCache.h"

#include <algorithm>

NCache::NCache() = default;

NCache::~NCache() { RemoveAll(); }

bool NCache::IsOverLimit() const
{
    return (mMaxCount != 0 && GetSize() > mMaxCount) || (mMaxCost != 0 && mCost > mMaxCost);
}

bool NCache::HasValue(const NCacheKey& key) const { return mEntries.find(key) != mEntries.end(); }

NCacheValueRef NCache::GetValue(const NCacheKey& key)
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return NCacheValueRef(nullptr, NCacheValue::ReleaseValue);

    NCacheValue* value = it->second;
    value->Touch();
    value->Retain();
    return NCacheValueRef(value, NCacheValue::ReleaseValue);
}

void NCache::SetValue(const NCacheKey& key, NCacheValue* value)
{
    if (value == nullptr)
        return;

    // Hold the value while an old entry under the key goes, in case it is
    // the same object.
    value->Retain();
    RemoveValue(key);
    // The limits are tested before the new value goes in, so with a maximum of 100 the 101st entry
    // is stored and the next SetValue purges.
    if (IsOverLimit())
        Purge();

    mEntries[key] = value;
    mCost += value->GetCost();
    value->Touch();
}

void NCache::RemoveValue(const NCacheKey& key)
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return;

    NCacheValue* value = it->second;
    // The cost is read before Release, which may delete the value. The key may lie inside the
    // erased entry, as it does when RemoveAll calls, so it must not be used after the erase.
    mCost -= value->GetCost();
    mEntries.erase(it);
    value->Release();
}

void NCache::RemoveAll()
{
    while (!mEntries.empty())
        RemoveValue(mEntries.begin()->first);
}

void NCache::Purge()
{
    if (!IsOverLimit())
        return;

    // A copy is sorted and walked because RemoveValue changes the map.
    NCacheEntries entries = GetEntries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b)
                     { return a.second->GetLastAccess() < b.second->GetLastAccess(); });

    for (const auto& [key, value] : entries)
    {
        if (value->IsPurgeable())
            RemoveValue(key);
        if (!IsOverLimit())
            break;
    }
}

NCacheEntries NCache::GetEntries() const
{
    NCacheEntries entries;
    entries.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        entries.emplace_back(entry.first, entry.second);
    return entries;
}
