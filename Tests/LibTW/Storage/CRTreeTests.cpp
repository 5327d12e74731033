/*
 * Tests the rectangle tree CRTree and CFootprintArea, which hands out areas that do not overlap.
 * Searches are compared with a plain scan over the same entries, and CheckNode walks the nodes
 * below to confirm the structure that the searches depend on. The random data comes from fixed
 * seeds, so a failure can be repeated. Saving is checked byte for byte, and loading is also given
 * malformed input, which must leave an empty tree that can still be searched.
 */
#include "CFootprintArea.h"
#include "CRTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
CRTree::Rect MakeRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { return {{x0, y0}, {x1, y1}}; }

bool Overlaps(const CRTree::Rect& a, const CRTree::Rect& b)
{
    // Two rectangles miss each other when one ends before the other begins in x or in y. The
    // strict comparison makes touching edges count as overlap, as in the tree's own search.
    return !(a.m_min[0] > b.m_max[0] || b.m_min[0] > a.m_max[0] || a.m_min[1] > b.m_max[1] ||
             b.m_min[1] > a.m_max[1]);
}

// Levels, counts and fill of every node, and that each branch covers its child.
void CheckNode(const CRTreeBase::Node* node, bool root, int& entries)
{
    ASSERT_GE(node->m_level, 0);
    ASSERT_LE(node->m_count, 8);
    if (!root)
    {
        ASSERT_GE(node->m_count, 4);
    }
    for (int i = 0; i < node->m_count; i++)
    {
        if (node->m_level == 0)
        {
            entries++;
            continue;
        }
        const CRTreeBase::Node* child = node->m_branch[i].m_child;
        ASSERT_EQ(child->m_level, node->m_level - 1);
        CRTreeBase::Rect cover = CRTreeBase::NodeCover(child);
        for (int d = 0; d < 2; d++)
        {
            // A branch rectangle may be larger than its child's cover but never smaller, or a
            // search would skip entries below it.
            ASSERT_LE(node->m_branch[i].m_rect.m_min[d], cover.m_min[d]);
            ASSERT_GE(node->m_branch[i].m_rect.m_max[d], cover.m_max[d]);
        }
        CheckNode(child, false, entries);
    }
}
} // namespace

TEST(CRTree, EmptyTouchAndFirstSplit)
{
    CRTree tree;
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_TRUE(tree.Search(MakeRect(-100, -100, 100, 100)).empty());
    tree.Insert(7, MakeRect(0, 0, 10, 10));
    EXPECT_FALSE(tree.IsEmpty());
    EXPECT_EQ(tree.Search(MakeRect(10, 10, 20, 20)), std::vector<uint32_t>{7});
    EXPECT_TRUE(tree.Search(MakeRect(11, 0, 20, 20)).empty());

    // Eight more entries after the first make nine, one more than a node holds. The root splits
    // into two leaves with at least 4 each, so 4 and 5. Identifier 7 is now in the tree twice,
    // which is allowed.
    for (uint32_t i = 1; i < 9; i++)
        tree.Insert(i, MakeRect(i * 100, 0, i * 100 + 5, 5));
    const CRTreeBase::Node* root = tree.GetTree().GetRoot();
    ASSERT_EQ(root->m_level, 1);
    ASSERT_EQ(root->m_count, 2);
    EXPECT_GE(root->m_branch[0].m_child->m_count, 4);
    EXPECT_GE(root->m_branch[1].m_child->m_count, 4);
    EXPECT_EQ(root->m_branch[0].m_child->m_count + root->m_branch[1].m_child->m_count, 9);

    tree.RemoveAll();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.GetTree().GetRoot()->m_level, 0);
    EXPECT_TRUE(tree.Search(MakeRect(0, 0, 1000, 1000)).empty());
}

TEST(CRTree, SearchMatchesBruteForce)
{
    std::mt19937_64 rng(42);
    std::vector<std::pair<uint32_t, CRTree::Rect>> entries;
    CRTree tree;
    for (uint32_t i = 0; i < 100000; i++)
    {
        int64_t x = int64_t(rng() % 2000000) - 1000000;
        int64_t y = int64_t(rng() % 2000000) - 1000000;
        CRTree::Rect r = MakeRect(x, y, x + int64_t(rng() % 5000), y + int64_t(rng() % 5000));
        // Identifier 5 is given to the 1031 multiples of 97 below 100000 and to entry 5 itself. A
        // search must report it once for each matching entry, so duplicates stay in both lists.
        uint32_t id = i % 97 == 0 ? 5 : i; // some identifiers repeat
        entries.emplace_back(id, r);
        tree.Insert(id, r);
    }
    int counted = 0;
    CheckNode(tree.GetTree().GetRoot(), true, counted);
    EXPECT_EQ(counted, 100000);

    for (int q = 0; q < 200; q++)
    {
        int64_t x = int64_t(rng() % 2000000) - 1000000;
        int64_t y = int64_t(rng() % 2000000) - 1000000;
        CRTree::Rect query = MakeRect(x, y, x + int64_t(rng() % 60000), y + int64_t(rng() % 60000));
        std::vector<uint32_t> expected;
        for (const auto& [id, r] : entries)
            if (Overlaps(r, query))
                expected.push_back(id);
        std::vector<uint32_t> found = tree.Search(query);
        // The tree returns hits in the order of its nodes and the scan in that of insertion, so
        // both are sorted first.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << q;
    }
}

TEST(CFootprintArea, Claims)
{
    CFootprintArea area;
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_TRUE(area.Claim(NRectangle(0, 0, 10, 10)));
    EXPECT_FALSE(area.IsEmpty());
    EXPECT_FALSE(area.Claim(NRectangle(0, 0, 10, 10)));
    EXPECT_FALSE(area.Claim(NRectangle(5, 5, 10, 10)));
    // This one spans x 11 to 21 and would meet the rectangle refused just before, which reaches to
    // 15. Its success shows that a refused claim is not recorded.
    EXPECT_TRUE(area.Claim(NRectangle(11, 0, 10, 10)));
    area.Clear();
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_TRUE(area.Claim(NRectangle(5, 5, 10, 10)));
}

TEST(CRTree, SaveAndLoad)
{
    CRTree empty;
    NData saved = empty.Save();
    // Six header values, level 0 and count 0 (one byte each), then the count 8.
    const uint8_t expected[] = {4, 2, 8, 8, 8, 4, 0, 0, 8, 0, 0, 0};
    // The size must match first, since memcmp reads the full expected length from the saved bytes.
    ASSERT_EQ(saved.GetSize(), NIndex(sizeof(expected)));
    EXPECT_EQ(memcmp(saved.GetBytes(), expected, sizeof(expected)), 0);

    std::mt19937_64 rng(3);
    CRTree tree;
    for (uint32_t i = 0; i < 5000; i++)
    {
        int64_t x = int64_t(rng() % 100000) - 50000, y = int64_t(rng() % 100000);
        tree.Insert(i, MakeRect(x, y, x + int64_t(rng() % 300), y + int64_t(rng() % 300)));
    }
    NData data = tree.Save();
    CRTree loaded;
    ASSERT_EQ(loaded.Load(data.GetSize(), data.GetBytes()), kNoErr);
    EXPECT_FALSE(loaded.IsEmpty());
    EXPECT_TRUE(loaded.Save() == data);
    CRTree::Rect query = MakeRect(-10000, 20000, 5000, 60000);
    // Compared without sorting: the loaded tree has the same nodes in the same order, so the hits
    // must come in the same order too.
    EXPECT_EQ(loaded.Search(query), tree.Search(query));

    // Refused: a header of 16 branches, a count beyond the data, a branch
    // count over 8, a level that does not fall. The tree stays empty.
    std::vector<std::vector<uint8_t>> bad = {
        {4, 2, 8, 8, 16, 4, 0, 0, 8, 0, 0, 0},
        {4, 2, 8, 8, 8, 4, 0, 0, 200, 0, 0, 0},
        {4, 2, 8, 8, 8, 4, 0, 9, 8, 0, 0, 0},
        {4, 2, 8, 8, 8, 4, 1, 1, 0, 0, 0, 0, 1, 0, 11, 0, 0, 0},
        {1, 2, 3},
    };
    // The fourth row has a root of level 1 whose child also claims level 1 where 0 is due. The
    // last row ends before the header is complete.
    for (const auto& bytes : bad)
    {
        CRTree refused;
        EXPECT_EQ(refused.Load(NIndex(bytes.size()), bytes.data()), kNErrMalformed);
        EXPECT_TRUE(refused.IsEmpty());
        EXPECT_TRUE(refused.Search(MakeRect(INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX)).empty());
    }
}
