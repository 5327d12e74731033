#include "NVariant.h"

#include "NNumber.h"

#include <cstdint>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TW_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TW_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TW_POISON(block, size) ((void)(block), (void)(size))
#define TW_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace
{
// Blocks are cached by size in steps of 16 bytes up to 128; larger bodies
// use the general allocator.
constexpr size_t kBlockStep = 16;
constexpr size_t kBlockClasses = 8;
constexpr uint32_t kMaxCachedBlocks = 1024;

struct FreeBlock
{
    FreeBlock* next;
};

struct FreeList
{
    FreeBlock* head;
    uint32_t count;
};

// Plain data, so they stay readable while the thread's objects are being
// destroyed at its exit.
thread_local FreeList tFreeLists[kBlockClasses];
thread_local bool tCacheClosed;

// Hands the cached blocks back when the thread ends; bodies freed after
// that go straight to the general allocator.
struct CacheCloser
{
    bool armed = false;

    ~CacheCloser()
    {
        tCacheClosed = true;
        for (size_t sizeClass = 0; sizeClass < kBlockClasses; sizeClass++)
        {
            FreeList& list = tFreeLists[sizeClass];
            while (list.head != nullptr)
            {
                FreeBlock* block = list.head;
                TW_UNPOISON(block, (sizeClass + 1) * kBlockStep);
                list.head = block->next;
                ::operator delete(block);
            }
            list.count = 0;
        }
    }
};
thread_local CacheCloser tCacheCloser;

inline size_t GetBlockClass(size_t size) { return (size + kBlockStep - 1) / kBlockStep - 1; }
} // namespace

void* NVariantData::operator new(size_t size)
{
    size_t sizeClass = GetBlockClass(size);
    if (sizeClass < kBlockClasses)
    {
        FreeList& list = tFreeLists[sizeClass];
        if (list.head != nullptr)
        {
            FreeBlock* block = list.head;
            TW_UNPOISON(block, (sizeClass + 1) * kBlockStep);
            list.head = block->next;
            list.count--;
            return block;
        }
        // Registers the closer when the thread first makes a body, so that it
        // runs before the program's static objects are destroyed: a body
        // first freed during that destruction then still reaches a closer.
        tCacheCloser.armed = true;
        return ::operator new((sizeClass + 1) * kBlockStep);
    }
    return ::operator new(size);
}

void NVariantData::operator delete(void* block, size_t size) noexcept
{
    size_t sizeClass = GetBlockClass(size);
    if (sizeClass >= kBlockClasses)
    {
        ::operator delete(block);
        return;
    }
    FreeList& list = tFreeLists[sizeClass];
    if (tCacheClosed || list.count >= kMaxCachedBlocks)
    {
        ::operator delete(block);
        return;
    }
    if (list.count == 0)
        tCacheCloser.armed = true; // a thread that only frees bodies needs it too
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = list.head;
    list.head = freed;
    list.count++;
    TW_POISON(block, (sizeClass + 1) * kBlockStep);
}

NComparison NVariant::Compare(const NVariant& other) const
{
    // The identity order: body addresses as unsigned numbers, the empty
    // variant first.
    NComparison order = kNCompareEqualTo;
    if (std::less<const NVariantData*>()(mData, other.mData))
        order = kNCompareLessThan;
    else if (std::less<const NVariantData*>()(other.mData, mData))
        order = kNCompareGreaterThan;

    if (order == kNCompareEqualTo || mData == nullptr || other.mData == nullptr)
        return order;

    if (mData->IsNumber() && other.mData->IsNumber())
        return NNumber(*this).Compare(NNumber(other));

    if (typeid(*mData) != typeid(*other.mData))
        return order;

    NComparison result;
    if (mData->CompareValue(*other.mData, result))
        return result;
    return order;
}
