// The links of a road network by square blocks of the map, read from a layer
// in one area query when a search first needs a node of the block, and
// answered from memory for the block's other nodes. The blocks held are
// bounded by the number of links they keep; the least recently used block
// goes first. One cache serves one route on one thread.
//
// A node's links are the block's links that start or end at it, so the
// answer is the layer's own when every link's geometry reaches both of its
// nodes (the geometry is what the area query finds). A node without links in
// its block is not answered: the caller asks the layer itself.
//
// A layer whose area queries may run on several threads also has the
// blocks around each block the search reached read ahead on background
// threads, into the layer's own link cache and indexed, so the search takes
// them ready (the same records as its own query would read). The threads
// end with Clear and with the cache.
#pragma once

#include "CMapLayer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Side of a block in degrees.
inline constexpr double kRouteLinkBlockSize = 0.05;
// Links kept in all blocks together before the least recently used block is
// dropped.
inline constexpr size_t kRouteLinkBlockLinkLimit = 250000;
// Threads reading blocks ahead of the search, and the most blocks waiting
// for them (the blocks queued last are read first; the oldest are dropped).
inline constexpr int32_t kRouteLinkBlockReadAheadThreads = 2;
inline constexpr size_t kRouteLinkBlockReadAheadQueue = 32;
// Blocks read ahead lie within this many blocks of a block the search
// reached.
inline constexpr int64_t kRouteLinkBlockReadAheadRing = 1;

class CRouteLinkBlocks
{
public:
    // A block size of 0 answers nothing.
    explicit CRouteLinkBlocks(double blockSize = kRouteLinkBlockSize,
                              size_t linkLimit = kRouteLinkBlockLinkLimit,
                              int32_t readAheadThreads = kRouteLinkBlockReadAheadThreads);
    ~CRouteLinkBlocks();
    CRouteLinkBlocks(const CRouteLinkBlocks&) = delete;
    CRouteLinkBlocks& operator=(const CRouteLinkBlocks&) = delete;
    CRouteLinkBlocks(CRouteLinkBlocks&& other) noexcept;
    CRouteLinkBlocks& operator=(CRouteLinkBlocks&& other) noexcept;

    // The links of the layer that start or end at the node, by ascending link
    // id, from the block around the node's position; false when the layer has
    // no area query or the block holds no link of the node. The records live
    // until Clear, also when their block is dropped (they are shared with
    // the layer, so holding them costs little).
    bool FindLinksAtNode(CMapLayer* layer, int64_t node, const CCoordinate& position,
                         std::vector<const TransportLinkRecord*>& links);
    void Clear();

    size_t GetBlockCount() const { return mBlocks.size(); }
    size_t GetLinkCount() const { return mLinkCount; }
    // Area queries run since the cache was made (by the search, not ahead).
    int64_t GetLoadCount() const { return mLoadCount; }
    // Blocks read ahead since the cache was made (Clear keeps the count).
    int64_t GetReadAheadCount() const;

private:
    struct Key
    {
        CMapLayer* layer = nullptr;
        int64_t row = 0;
        int64_t column = 0;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    struct Block
    {
        // Shared with the layer's link cache.
        std::shared_ptr<const std::vector<TransportLinkRecord>> records;
        // (node, record index) by node, then link id.
        std::vector<std::pair<int64_t, uint32_t>> nodes;
        // The block's place in the use order.
        std::list<Key>::iterator use;
        bool supported = true;
    };

    // The blocks read ahead: a queue for the threads and the blocks being
    // read, guarded by lock.
    struct ReadAhead
    {
        std::mutex lock;
        std::condition_variable changed;
        std::deque<Key> queue;
        std::vector<Key> reading;
        // Every block ever queued: each is read ahead at most once.
        std::unordered_set<Key, KeyHash> queued;
        // Blocks read and indexed, not yet taken by the search (at most
        // kRouteLinkBlockReadAheadQueue; beyond, the layer's cache keeps
        // the records).
        std::unordered_map<Key, Block, KeyHash> ready;
        std::vector<std::thread> threads;
        bool stopping = false;
        int64_t count = 0;
    };

    Block& Load(const Key& key);
    void Evict();
    CCoordinateRect GetArea(const Key& key) const;
    // Queues the blocks around the key that are not held yet.
    void QueueAround(const Key& key);
    // Sorts the records of a block and indexes its nodes.
    static void Index(Block& block);
    // Waits until no thread reads the key, and takes it from the queue;
    // true, with the block, when a thread has read it.
    bool Claim(const Key& key, Block& block);
    void RunReadAhead();
    void StopReadAhead();

    double mBlockSize;
    size_t mLinkLimit;
    std::unordered_map<Key, Block, KeyHash> mBlocks;
    // Keys from the most to the least recently used.
    std::list<Key> mUses;
    // The block of the last call.
    Block* mLast = nullptr;
    Key mLastKey;
    size_t mLinkCount = 0;
    int64_t mLoadCount = 0;
    // The records of every block loaded since Clear.
    std::vector<std::shared_ptr<const std::vector<TransportLinkRecord>>> mKept;
    int32_t mReadAheadThreads = 0;
    // Blocks read ahead by threads that have ended.
    int64_t mReadAheadCount = 0;
    std::unique_ptr<ReadAhead> mReadAhead;
};
