// A growing array of plain records for the per-node lists of a route search.
// It grows with realloc, which moves a large block by remapping its pages:
// growth neither copies the records nor touches fresh pages twice, so a
// search over hundreds of thousands of nodes pays no page faults for the
// copies a std::vector would make.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T> class CRoutePodArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    CRoutePodArray() = default;
    CRoutePodArray(const CRoutePodArray&) = delete;
    CRoutePodArray& operator=(const CRoutePodArray&) = delete;
    ~CRoutePodArray() { std::free(mItems); }

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    T& operator[](size_t index) { return mItems[index]; }
    const T& operator[](size_t index) const { return mItems[index]; }
    T* begin() { return mItems; }
    T* end() { return mItems + mSize; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mSize; }

    void push_back(const T& item)
    {
        if (mSize == mCapacity)
            Grow();
        mItems[mSize++] = item;
    }
    // Inserts before the item at the position (at most size()).
    void insert(T* at, const T& item)
    {
        const size_t index = size_t(at - mItems);
        if (mSize == mCapacity)
            Grow();
        std::memmove(static_cast<void*>(mItems + index + 1), static_cast<const void*>(mItems + index),
                     (mSize - index) * sizeof(T));
        mItems[index] = item;
        mSize++;
    }
    // Empties the array and gives its memory back.
    void Release()
    {
        std::free(mItems);
        mItems = nullptr;
        mSize = mCapacity = 0;
    }
    // Empties the array and keeps its memory.
    void clear() { mSize = 0; }

private:
    void Grow()
    {
        const size_t capacity = mCapacity == 0 ? 64 : 2 * mCapacity;
        void* grown = std::realloc(static_cast<void*>(mItems), capacity * sizeof(T));
        if (grown == nullptr)
            throw std::bad_alloc();
        mItems = static_cast<T*>(grown);
        mCapacity = capacity;
    }

    T* mItems = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};
