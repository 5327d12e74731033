#include "CTrackSample.h"

#include "CTrackSegment.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free slots are poisoned, so a sample used after it is deleted is caught as
// with the system's allocator.
#define TW_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TW_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define TW_POISON(address, size) ((void)(address), (void)(size))
#define TW_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace
{
// Samples live in blocks of 64 KiB aligned on their size, so a sample's block
// is found from its address. A block goes back to the system when its last
// sample is freed, unless it is the only block with room (kept to spare a
// round trip when a track is made and dropped in a loop).
constexpr size_t kBlockSize = 65536;

struct FreeSlot
{
    FreeSlot* next;
};

struct Block
{
    Block* previous = nullptr; // in the list of blocks with room
    Block* next = nullptr;
    FreeSlot* freeSlots = nullptr;
    size_t used = 0;   // samples allocated from this block
    size_t bumped = 0; // slots handed out at least once
    bool hasRoom = true;
};

constexpr size_t kSlotSize =
    (sizeof(CTrackSample) + alignof(CTrackSample) - 1) / alignof(CTrackSample) * alignof(CTrackSample);
constexpr size_t kFirstSlot =
    (sizeof(Block) + alignof(CTrackSample) - 1) / alignof(CTrackSample) * alignof(CTrackSample);
constexpr size_t kSlotsPerBlock = (kBlockSize - kFirstSlot) / kSlotSize;
static_assert(kSlotsPerBlock >= 64);

// The pool is shared by all threads; one atomic flag guards it (the work
// under it is a few pointer moves).
class SamplePool
{
public:
    void* Allocate()
    {
        Guard guard(mLock);
        Block* block = mWithRoom;
        if (block == nullptr)
        {
            void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
            if (memory == nullptr)
                throw std::bad_alloc();
            block = new (memory) Block();
            TW_POISON(reinterpret_cast<char*>(block) + kFirstSlot, kSlotsPerBlock * kSlotSize);
            Link(block);
        }
        void* slot;
        if (block->freeSlots != nullptr)
        {
            slot = block->freeSlots;
            TW_UNPOISON(slot, kSlotSize);
            block->freeSlots = block->freeSlots->next;
        }
        else
        {
            slot = reinterpret_cast<char*>(block) + kFirstSlot + block->bumped * kSlotSize;
            block->bumped++;
            TW_UNPOISON(slot, kSlotSize);
        }
        block->used++;
        if (block->freeSlots == nullptr && block->bumped == kSlotsPerBlock)
            Unlink(block);
        return slot;
    }

    void Free(void* memory)
    {
        Block* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(memory) & ~(kBlockSize - 1));
        Guard guard(mLock);
        FreeSlot* slot = static_cast<FreeSlot*>(memory);
        slot->next = block->freeSlots;
        block->freeSlots = slot;
        TW_POISON(slot, kSlotSize);
        block->used--;
        if (!block->hasRoom)
            Link(block);
        if (block->used == 0 && !(mWithRoom == block && block->next == nullptr))
        {
            Unlink(block);
            block->~Block();
            TW_UNPOISON(block, kBlockSize);
            std::free(block);
        }
    }

private:
    struct Guard
    {
        explicit Guard(std::atomic_flag& flag) : lock(flag)
        {
            while (lock.test_and_set(std::memory_order_acquire))
                while (lock.test(std::memory_order_relaxed))
                    std::this_thread::yield();
        }
        ~Guard() { lock.clear(std::memory_order_release); }
        std::atomic_flag& lock;
    };

    void Link(Block* block)
    {
        block->hasRoom = true;
        block->previous = nullptr;
        block->next = mWithRoom;
        if (mWithRoom != nullptr)
            mWithRoom->previous = block;
        mWithRoom = block;
    }

    void Unlink(Block* block)
    {
        block->hasRoom = false;
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            mWithRoom = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        block->previous = block->next = nullptr;
    }

    std::atomic_flag mLock;
    Block* mWithRoom = nullptr;
};

SamplePool& GetPool()
{
    // Never destroyed: samples of static tracks may be freed at exit.
    static SamplePool* sPool = new SamplePool();
    return *sPool;
}
} // namespace

void* CTrackSample::operator new(size_t size)
{
    // A class derived from the sample (none today) is larger than a slot.
    if (size != sizeof(CTrackSample))
        return ::operator new(size);
    return GetPool().Allocate();
}

void CTrackSample::operator delete(void* memory, size_t size) noexcept
{
    if (memory == nullptr)
        return;
    if (size != sizeof(CTrackSample))
    {
        ::operator delete(memory);
        return;
    }
    GetPool().Free(memory);
}

void CTrackSample::Changed(NBroadcastMsg message)
{
    if (mOwner != nullptr)
        mOwner->DoMessage(message, this);
    BroadcastMessage(message, this);
}
