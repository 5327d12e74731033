// Maps NCacheKey values to reference-counted NCacheValue objects under a
// count limit and a cost limit; when over a limit it drops the least recently
// accessed values that nobody else holds. No lock of its own: an owner that
// shares a cache between threads serialises the calls.
#pragma once

#include "NCacheKey.h"
#include "NCacheValue.h"
#include "NContainer.h"
#include "NString.h"

#include <map>
#include <utility>
#include <vector>

inline constexpr int32_t kNCacheDefaultMaxCount = 100;
inline constexpr int32_t kNCacheDefaultMaxCost = 31457280;

// Key-ordered pairs; the pairs hold no references.
using NCacheEntries = std::vector<std::pair<NCacheKey, NCacheValue*>>;

class NCache : public NContainer
{
public:
    NCache();
    ~NCache() override;

    NCache(const NCache&) = delete;
    NCache& operator=(const NCache&) = delete;

    NString GetName() const { return mName; }
    void SetName(const NString& name) { mName = name; }

    // 0 means no limit. Changing a limit purges nothing by itself.
    int32_t GetMaxCount() const { return mMaxCount; }
    void SetMaxCount(int32_t maxCount) { mMaxCount = maxCount; }
    int32_t GetMaxCost() const { return mMaxCost; }
    void SetMaxCost(int32_t maxCost) { mMaxCost = maxCost; }

    // The sum of the costs of the values held.
    int32_t GetCost() const { return mCost; }

    // The number of entries.
    NIndex GetSize() const override { return NIndex(mEntries.size()); }

    bool IsOverLimit() const;

    bool HasValue(const NCacheKey& key) const;

    // The value under the key, touched, with a reference of the caller's own
    // (so a later purge cannot delete it under the caller); null when absent.
    NCacheValueRef GetValue(const NCacheKey& key);

    // Stores the value, replacing any under the key; purges first when
    // already over a limit. The cache takes a reference of its own.
    void SetValue(const NCacheKey& key, NCacheValue* value);

    // Removes the entry and drops the cache's reference; nothing for a key
    // that is absent.
    void RemoveValue(const NCacheKey& key);
    void RemoveAll();

    // When over a limit, removes purgeable values, least recently accessed
    // first, until within the limits or out of candidates.
    void Purge();

    NCacheEntries GetEntries() const;

private:
    NString mName;
    int32_t mMaxCount = kNCacheDefaultMaxCount;
    int32_t mMaxCost = kNCacheDefaultMaxCost;
    std::map<NCacheKey, NCacheValue*> mEntries;
    int32_t mCost = 0;
};
