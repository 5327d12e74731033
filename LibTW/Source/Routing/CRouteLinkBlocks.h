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
#pragma once

#include "CMapLayer.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// Side of a block in degrees.
inline constexpr double kRouteLinkBlockSize = 0.05;
// Links kept in all blocks together before the least recently used block is
// dropped.
inline constexpr size_t kRouteLinkBlockLinkLimit = 250000;

class CRouteLinkBlocks
{
public:
    // A block size of 0 answers nothing.
    explicit CRouteLinkBlocks(double blockSize = kRouteLinkBlockSize,
                              size_t linkLimit = kRouteLinkBlockLinkLimit);

    // The links of the layer that start or end at the node, by ascending link
    // id, from the block around the node's position; false when the layer has
    // no area query or the block holds no link of the node. The records live
    // until the next call.
    bool FindLinksAtNode(CMapLayer* layer, int64_t node, const CCoordinate& position,
                         std::vector<const TransportLinkRecord*>& links);
    void Clear();

    size_t GetBlockCount() const { return mBlocks.size(); }
    size_t GetLinkCount() const { return mLinkCount; }
    // Area queries run since the cache was made.
    int64_t GetLoadCount() const { return mLoadCount; }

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
        std::vector<TransportLinkRecord> records;
        // (node, record index) by node, then link id.
        std::vector<std::pair<int64_t, uint32_t>> nodes;
        // The block's place in the use order.
        std::list<Key>::iterator use;
        bool supported = true;
    };

    Block& Load(const Key& key);
    void Evict();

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
};
