/*
 * Keeps rectangles with 32-bit identifiers in an R-tree and turns the whole tree into bytes and
 * back. Save walks the nodes depth first into one list of integers, which CIntegerStream packs;
 * Load unpacks the list and rebuilds the nodes in the same order. SaveNode and LoadNode must
 * therefore agree value for value.
 */
#include "CRTree.h"

#include "CIntegerStream.h"

namespace
{
// Save writes these ahead of the tree, and Load refuses data that begins with other values.
constexpr int64_t kHeader[6] = {4, 2, 8, 8, 8, 4};
// Deeper trees than this cannot come from any number of 32-bit entries.
constexpr int32_t kMaxLevel = 40;

// Coordinates are stored as differences; wrapping arithmetic keeps any
// stored value defined.
int64_t Sub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
// Undoes Sub even after a wrap: Sub(INT64_MIN, 1) gives INT64_MAX, and adding 1 to that gives
// INT64_MIN again.
int64_t Add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
} // namespace

void CRTree::Insert(uint32_t identifier, const Rect& rect)
{
    mTree.Insert(rect.m_min, rect.m_max, identifier);
    mEmpty = false;
}

std::vector<uint32_t> CRTree::Search(const Rect& rect) const
{
    std::vector<uint32_t> found;
    mTree.Search(
        rect.m_min, rect.m_max,
        [](uint32_t id, void* context)
        {
            // Returning true keeps the search going, so all matches are collected.
            static_cast<std::vector<uint32_t>*>(context)->push_back(id);
            return true;
        },
        &found);
    return found;
}

void CRTree::RemoveAll()
{
    mTree.RemoveAll();
    mEmpty = true;
}

void CRTree::SaveNode(const CRTreeBase::Node* node, CIntegerStream& stream)
{
    stream.Append(node->m_level);
    stream.Append(node->m_count);
    for (int i = 0; i < node->m_count; i++)
    {
        const CRTreeBase::Branch& branch = node->m_branch[i];
        for (int d = 0; d < 2; d++)
        {
            // The first branch stores its minimum in full and the others store theirs relative to
            // it, which keeps the numbers small. Minimum and maximum 100, 110 and then 105, 120
            // are written as 100, 10 and 5, 15.
            int64_t reference = i == 0 ? 0 : node->m_branch[0].m_rect.m_min[d];
            stream.Append(Sub(branch.m_rect.m_min[d], reference));
            stream.Append(Sub(branch.m_rect.m_max[d], branch.m_rect.m_min[d]));
        }
        if (node->m_level == 0)
            stream.Append(int64_t(branch.m_data));
        else
            SaveNode(branch.m_child, stream);
    }
}

NData CRTree::Save() const
{
    CIntegerStream stream;
    for (int64_t value : kHeader)
        stream.Append(value);
    SaveNode(mTree.GetRoot(), stream);
    NData data = stream.Write();
    // The count covers the header values too; Load needs it to know how many integers to unpack.
    uint32_t count = uint32_t(stream.GetCount());
    uint8_t tail[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    data.AppendBytes(4, tail);
    return data;
}

// Levels must fall by one from parent to child and no node may hold more
// than 8 branches; a shortfall of values fails the load.
CRTreeBase::Node* CRTree::LoadNode(const std::vector<int64_t>& values, size_t& at, int32_t expectedLevel)
{
    if (at + 2 > values.size())
        return nullptr;
    int64_t level = values[at++];
    int64_t count = values[at++];
    if (level < 0 || level > kMaxLevel || (expectedLevel >= 0 && level != expectedLevel) || count < 0 ||
        count > CRTreeBase::MAXNODES)
        return nullptr;
    CRTreeBase::Node* node = CRTreeBase::AllocNode();
    node->m_level = int32_t(level);
    for (int i = 0; i < int(count); i++)
    {
        CRTreeBase::Branch& branch = node->m_branch[i];
        // Four coordinates and at least one more value must follow: the identifier in a leaf, or
        // the start of a child, which checks the rest itself.
        if (at + 5 > values.size())
        {
            CRTreeBase::FreeTree(node);
            return nullptr;
        }
        for (int d = 0; d < 2; d++)
        {
            int64_t reference = i == 0 ? 0 : node->m_branch[0].m_rect.m_min[d];
            branch.m_rect.m_min[d] = Add(values[at++], reference);
            branch.m_rect.m_max[d] = Add(values[at++], branch.m_rect.m_min[d]);
        }
        branch.m_child = nullptr;
        branch.m_data = 0;
        if (level == 0)
        {
            int64_t id = values[at++];
            if (id < 0 || id > int64_t(UINT32_MAX))
            {
                CRTreeBase::FreeTree(node);
                return nullptr;
            }
            branch.m_data = uint32_t(id);
        }
        else
        {
            // The level falls with each call, so the depth of recursion is bounded by kMaxLevel
            // whatever the data holds.
            branch.m_child = LoadNode(values, at, int32_t(level - 1));
            if (branch.m_child == nullptr)
            {
                CRTreeBase::FreeTree(node);
                return nullptr;
            }
        }
        // Raised only once the branch is complete, so a node given to FreeTree after a failure
        // counts finished branches only.
        node->m_count = i + 1;
    }
    return node;
}

NStatus CRTree::Load(NIndex length, const void* bytes)
{
    // Emptying first means that a failed load leaves an empty tree, not the former one.
    RemoveAll();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (length < 4 || p == nullptr)
        return kNErrMalformed;
    const uint8_t* tail = p + length - 4;
    // The least possible count is 8: the six header values, then the level and branch count of an
    // empty root.
    uint32_t count =
        uint32_t(tail[0]) | (uint32_t(tail[1]) << 8) | (uint32_t(tail[2]) << 16) | (uint32_t(tail[3]) << 24);
    // Every value takes at least one byte.
    if (count < 8 || count > uint32_t(length - 4))
        return kNErrMalformed;
    CIntegerStream stream;
    if (stream.Read(NIndex(count), p, length - 4) != kNoErr)
        return kNErrMalformed;
    const std::vector<int64_t>& values = stream.GetValues();
    for (int i = 0; i < 6; i++)
        if (values[size_t(i)] != kHeader[i])
            return kNErrMalformed;
    size_t at = 6;
    CRTreeBase::Node* root = LoadNode(values, at, -1);
    if (root == nullptr)
        return kNErrMalformed;
    mTree.ReplaceRoot(root);
    mEmpty = false;
    return kNoErr;
}
