// An R-tree over 2-D rectangles with signed 64-bit coordinates and a 32-bit
// identifier per entry (at most 8 branches a node, at least 4 after a split).
#pragma once

#include "NData.h"
#include "NTypes.h"
#include "RTree.h"

class CIntegerStream;

#include <cstdint>
#include <vector>

using CRTreeBase = RTree<uint32_t, int64_t, 2, double, 8, 4>;

class CRTree
{
public:
    using Rect = CRTreeBase::Rect;

    CRTree() = default;
    CRTree(const CRTree&) = delete;
    CRTree& operator=(const CRTree&) = delete;
    virtual ~CRTree() = default;

    void Insert(uint32_t identifier, const Rect& rect);
    // Every identifier whose rectangle overlaps (touching counts), in tree order.
    std::vector<uint32_t> Search(const Rect& rect) const;
    void RemoveAll();
    bool IsEmpty() const { return mEmpty; }

    // The serialised tree: its integer stream followed by the number of
    // values as 4 bytes, little-endian.
    NData Save() const;
    // Replaces the tree by a serialised one. Data that does not describe a
    // valid tree of this kind is refused with kNErrMalformed and leaves the tree empty.
    NStatus Load(NIndex length, const void* bytes);

    const CRTreeBase& GetTree() const { return mTree; }

private:
    static void SaveNode(const CRTreeBase::Node* node, CIntegerStream& stream);
    static CRTreeBase::Node* LoadNode(const std::vector<int64_t>& values, size_t& at, int32_t expectedLevel);

    CRTreeBase mTree;
    bool mEmpty = true;
};
