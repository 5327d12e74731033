// The loaded objects of a store by id, in id order. Library ids are row ids,
// given out in rising order from 1, so most ids index a table of pointers
// directly: finding, adding and removing cost no search and no allocation per
// object. An id the table would have to grow too far for (negative, or far
// past the ids held) goes to an ordered map instead and moves into the table
// once the table reaches it, so scattered ids cost no more than a map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

template <class T> class CLibraryObjectIndex
{
public:
    using Entry = std::pair<int64_t, T*>;

    bool IsEmpty() const { return mCount == 0; }
    size_t GetSize() const { return mCount; }

    // The object under the id, or none.
    T* Find(int64_t id) const
    {
        if (id >= 0 && uint64_t(id) < mTable.size())
            return mTable[size_t(id)];
        if (mOthers.empty())
            return nullptr;
        auto found = mOthers.find(id);
        return found != mOthers.end() ? found->second : nullptr;
    }

    // Puts the object under the id, in place of any object held there.
    void Insert(int64_t id, T* object)
    {
        if (object == nullptr)
            return;
        if (id >= 0 && uint64_t(id) >= mTable.size() && uint64_t(id) < GetTableLimit())
            GrowTable(size_t(id) + 1);
        if (id >= 0 && uint64_t(id) < mTable.size())
        {
            T*& slot = mTable[size_t(id)];
            if (slot == nullptr)
            {
                mCount++;
                mFirst = std::min(mFirst, size_t(id));
            }
            slot = object;
            return;
        }
        auto [entry, added] = mOthers.try_emplace(id, object);
        if (added)
            mCount++;
        else
            entry->second = object;
    }

    // Removes the entry of the id when it holds this object.
    bool Erase(int64_t id, const T* object)
    {
        if (id >= 0 && uint64_t(id) < mTable.size())
        {
            T*& slot = mTable[size_t(id)];
            if (slot == nullptr || slot != object)
                return false;
            slot = nullptr;
        }
        else
        {
            auto found = mOthers.find(id);
            if (found == mOthers.end() || found->second != object)
                return false;
            mOthers.erase(found);
        }
        if (--mCount == 0)
            Clear();
        return true;
    }

    // The entry of the lowest id; {0, nullptr} when empty.
    Entry GetFirst()
    {
        if (!mOthers.empty() && mOthers.begin()->first < 0)
            return *mOthers.begin();
        while (mFirst < mTable.size() && mTable[mFirst] == nullptr)
            mFirst++;
        if (mFirst < mTable.size())
            return Entry(int64_t(mFirst), mTable[mFirst]);
        if (!mOthers.empty())
            return *mOthers.begin();
        return Entry(0, nullptr);
    }

    // Every entry in id order.
    std::vector<Entry> GetEntries() const
    {
        std::vector<Entry> entries;
        entries.reserve(mCount);
        auto other = mOthers.begin();
        for (; other != mOthers.end() && other->first < 0; ++other)
            entries.push_back(*other);
        for (size_t id = std::min(mFirst, mTable.size()); id < mTable.size(); id++)
            if (mTable[id] != nullptr)
                entries.emplace_back(int64_t(id), mTable[id]);
        entries.insert(entries.end(), other, mOthers.end());
        return entries;
    }

    void Clear()
    {
        mTable = std::vector<T*>();
        mOthers.clear();
        mCount = 0;
        mFirst = 0;
    }

private:
    // The table grows to an id while at most about three slots in four
    // would stand empty.
    uint64_t GetTableLimit() const { return 4 * uint64_t(mCount) + 4096; }

    void GrowTable(size_t size)
    {
        mTable.resize(std::max(size, mTable.size() + mTable.size() / 2), nullptr);
        // Entries the table now covers move into it.
        auto other = mOthers.lower_bound(0);
        while (other != mOthers.end() && uint64_t(other->first) < mTable.size())
        {
            mTable[size_t(other->first)] = other->second;
            mFirst = std::min(mFirst, size_t(other->first));
            other = mOthers.erase(other);
        }
    }

    std::vector<T*> mTable; // indexed by id, none where no object
    std::map<int64_t, T*> mOthers;
    size_t mCount = 0;
    size_t mFirst = 0; // no entry of the table lies below
};
