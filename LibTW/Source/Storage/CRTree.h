// An R-tree over 2-D rectangles with signed 64-bit coordinates and a 32-bit
// identifier per entry (at most 8 branches a node, at least 4 after a split).
#pragma once

#include "RTree.h"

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

    const CRTreeBase& GetTree() const { return mTree; }

private:
    CRTreeBase mTree;
    bool mEmpty = true;
};
