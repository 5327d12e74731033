// The set of pointers a broadcaster keeps of its listeners and a listener of
// its broadcasters. It takes one word: empty, the one member itself, or (from
// two members on) a hash table with open addressing and linear probing.
// Insert, erase and lookup take constant expected time, so an object that
// listens to a million others joins and leaves each in constant time. The
// members in address order are kept once asked for, until the set changes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

template <typename T> class NBroadcasterPointerSet
{
public:
    NBroadcasterPointerSet() = default;
    NBroadcasterPointerSet(const NBroadcasterPointerSet&) = delete;
    NBroadcasterPointerSet& operator=(const NBroadcasterPointerSet&) = delete;
    ~NBroadcasterPointerSet() { Clear(); }

    bool IsEmpty() const { return mWord == 0; }
    size_t GetSize() const { return IsTable() ? GetTable()->size : (mWord != 0 ? 1 : 0); }

    // The only member, or null when there are none or several.
    T* GetSingle() const { return IsTable() ? nullptr : reinterpret_cast<T*>(mWord); }

    bool Contains(const T* item) const
    {
        if (!IsTable())
            return item != nullptr && reinterpret_cast<T*>(mWord) == item;
        const Table* table = GetTable();
        T* const* cells = Cells(table);
        for (size_t i = Home(table, item);; i = (i + 1) & (table->capacity - 1))
        {
            if (cells[i] == item)
                return true;
            if (cells[i] == nullptr)
                return false;
        }
    }

    // False when the item was a member already.
    bool Insert(T* item)
    {
        if (mWord == 0)
        {
            mWord = reinterpret_cast<uintptr_t>(item);
            return true;
        }
        if (!IsTable())
        {
            T* single = reinterpret_cast<T*>(mWord);
            if (single == item)
                return false;
            Table* table = NewTable(kMinimumCapacity);
            Place(table, single);
            Place(table, item);
            mWord = reinterpret_cast<uintptr_t>(table) | kTableBit;
            return true;
        }
        if (Contains(item))
            return false;
        Table* table = GetTable();
        if ((table->size + 1) * 4 > table->capacity * 3)
            table = Rehash(table->capacity * 2);
        Place(table, item);
        return true;
    }

    // False when the item was not a member.
    bool Erase(const T* item)
    {
        if (!IsTable())
        {
            if (mWord == 0 || reinterpret_cast<T*>(mWord) != item)
                return false;
            mWord = 0;
            return true;
        }
        Table* table = GetTable();
        T** cells = Cells(table);
        const size_t mask = table->capacity - 1;
        size_t hole = Home(table, item);
        while (cells[hole] != item)
        {
            if (cells[hole] == nullptr)
                return false;
            hole = (hole + 1) & mask;
        }
        // Backward-shift deletion: pull later members of the probe run into
        // the hole when their home lies at or before it.
        for (size_t next = (hole + 1) & mask; cells[next] != nullptr; next = (next + 1) & mask)
        {
            const size_t home = Home(table, cells[next]);
            if (((next - home) & mask) >= ((next - hole) & mask))
            {
                cells[hole] = cells[next];
                hole = next;
            }
        }
        cells[hole] = nullptr;
        table->size--;
        delete[] table->ordered;
        table->ordered = nullptr;

        if (table->size == 1)
        {
            T* last = nullptr;
            for (size_t i = 0; last == nullptr; i++)
                last = cells[i];
            DeleteTable(table);
            mWord = reinterpret_cast<uintptr_t>(last);
        }
        else if (table->capacity > kMinimumCapacity && table->size * 8 < table->capacity)
        {
            Rehash(table->capacity / 2);
        }
        return true;
    }

    void Clear()
    {
        if (IsTable())
            DeleteTable(GetTable());
        mWord = 0;
    }

    // Calls visit with every member, in no particular order; visit must not
    // change the set.
    template <typename Visit> void ForEach(Visit visit) const
    {
        if (!IsTable())
        {
            if (mWord != 0)
                visit(reinterpret_cast<T*>(mWord));
            return;
        }
        const Table* table = GetTable();
        T* const* cells = Cells(table);
        for (size_t i = 0; i < table->capacity; i++)
            if (cells[i] != nullptr)
                visit(cells[i]);
    }

    // The members in ascending address order and their count; valid until
    // the set changes.
    T* const* GetOrdered(size_t& count) const
    {
        if (!IsTable())
        {
            count = mWord != 0 ? 1 : 0;
            return reinterpret_cast<T* const*>(&mWord);
        }
        Table* table = GetTable();
        if (table->ordered == nullptr)
        {
            T** ordered = new T*[table->size];
            size_t n = 0;
            ForEach([&](T* item) { ordered[n++] = item; });
            std::sort(ordered, ordered + n, std::less<T*>());
            table->ordered = ordered;
        }
        count = table->size;
        return table->ordered;
    }

    std::vector<T*> GetMembers() const
    {
        std::vector<T*> members;
        members.reserve(GetSize());
        ForEach([&members](T* item) { members.push_back(item); });
        return members;
    }

private:
    struct Table
    {
        size_t size;
        size_t capacity; // a power of two
        T** ordered;     // the members sorted by address, or null
    };

    static constexpr uintptr_t kTableBit = 1; // members are at least 2-aligned
    static constexpr size_t kMinimumCapacity = 8;

    bool IsTable() const { return (mWord & kTableBit) != 0; }
    Table* GetTable() const { return reinterpret_cast<Table*>(mWord & ~kTableBit); }

    static T** Cells(Table* table) { return reinterpret_cast<T**>(table + 1); }
    static T* const* Cells(const Table* table) { return reinterpret_cast<T* const*>(table + 1); }

    static size_t Home(const Table* table, const T* item)
    {
        const uint64_t hash = uint64_t(reinterpret_cast<uintptr_t>(item)) * 0x9E3779B97F4A7C15ull;
        return size_t(hash >> (64 - std::countr_zero(table->capacity)));
    }

    static Table* NewTable(size_t capacity)
    {
        void* memory = ::operator new(sizeof(Table) + capacity * sizeof(T*));
        Table* table = new (memory) Table{0, capacity, nullptr};
        T** cells = Cells(table);
        for (size_t i = 0; i < capacity; i++)
            cells[i] = nullptr;
        return table;
    }

    static void DeleteTable(Table* table)
    {
        delete[] table->ordered;
        ::operator delete(table);
    }

    static void Place(Table* table, T* item)
    {
        delete[] table->ordered;
        table->ordered = nullptr;
        T** cells = Cells(table);
        size_t i = Home(table, item);
        while (cells[i] != nullptr)
            i = (i + 1) & (table->capacity - 1);
        cells[i] = item;
        table->size++;
    }

    Table* Rehash(size_t capacity)
    {
        Table* old = GetTable();
        Table* table = NewTable(capacity);
        T** cells = Cells(old);
        for (size_t i = 0; i < old->capacity; i++)
            if (cells[i] != nullptr)
                Place(table, cells[i]);
        DeleteTable(old);
        mWord = reinterpret_cast<uintptr_t>(table) | kTableBit;
        return table;
    }

    uintptr_t mWord = 0;
};
