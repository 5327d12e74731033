// An in-memory Guttman R-tree with quadratic split.
#pragma once

#include "NMathUtilities.h"

#include <cassert>
#include <cmath>
#include <cstdint>

// Entries live in leaves at level 0, and each inner branch holds a rectangle covering its child.
// Insert descends to a leaf, and a full node splits in two, which can carry on up to the root, so
// all leaves stay at the same depth. A split shares out MAXNODES + 1 branches, so two groups of
// MINNODES must fit in that number: with 8 and 4, 2 * 4 <= 9.
template <typename DATATYPE, typename ELEMTYPE, int NUMDIMS, typename REALTYPE, int TMAXNODES, int TMINNODES>
class RTree
{
public:
    static constexpr int MAXNODES = TMAXNODES;
    static constexpr int MINNODES = TMINNODES;
    using Callback = bool (*)(DATATYPE id, void* context);

    // Both bounds are inclusive. The cover and overlap tests presume m_min <= m_max in each
    // dimension.
    struct Rect
    {
        ELEMTYPE m_min[NUMDIMS];
        ELEMTYPE m_max[NUMDIMS];
    };
    struct Node;
    struct Branch
    {
        Rect m_rect;
        // Owned by the node that holds the branch; null in the leaf entries that Insert makes.
        Node* m_child;
        // Carries the identifier in a leaf; inner branches made here get DATATYPE().
        DATATYPE m_data;
    };
    struct Node
    {
        int32_t m_count;
        // 0 for a leaf, one more than its children for an inner node, and -1 while a node is not
        // yet set up.
        int32_t m_level;
        Branch m_branch[MAXNODES];
        bool IsLeaf() const { return m_level == 0; }
    };

    RTree() : m_root(AllocNode()) { m_root->m_level = 0; }
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;
    virtual ~RTree() { FreeTree(m_root); }

    void Insert(const ELEMTYPE a_min[NUMDIMS], const ELEMTYPE a_max[NUMDIMS], const DATATYPE& a_dataId)
    {
        Branch branch;
        for (int i = 0; i < NUMDIMS; i++)
        {
            branch.m_rect.m_min[i] = a_min[i];
            branch.m_rect.m_max[i] = a_max[i];
        }
        branch.m_child = nullptr;
        branch.m_data = a_dataId;
        InsertRect(branch, &m_root, 0);
    }

    // Answers the number of hits reported; stops when the callback answers false.
    int Search(const ELEMTYPE a_min[NUMDIMS], const ELEMTYPE a_max[NUMDIMS], Callback a_callback,
               void* a_context) const
    {
        Rect rect;
        for (int i = 0; i < NUMDIMS; i++)
        {
            rect.m_min[i] = a_min[i];
            rect.m_max[i] = a_max[i];
        }
        // A hit is counted before the callback runs, so the one that stops the search is included.
        // With a null callback nothing is counted and the answer is 0.
        int found = 0;
        Search(m_root, &rect, found, a_callback, a_context);
        return found;
    }

    void RemoveAll()
    {
        FreeTree(m_root);
        // A fresh empty leaf takes the old root's place, because the other methods use m_root
        // without a null test.
        m_root = AllocNode();
        m_root->m_level = 0;
    }

    // Takes a root built elsewhere (by a loader), freeing the old tree.
    void ReplaceRoot(Node* a_root)
    {
        FreeTree(m_root);
        m_root = a_root;
    }

    const Node* GetRoot() const { return m_root; }
    Node* GetRoot() { return m_root; }

    // The caller must set m_level before using the node in a tree; the branches are left
    // uninitialised beyond m_count.
    static Node* AllocNode()
    {
        Node* node = new Node;
        node->m_count = 0;
        node->m_level = -1;
        return node;
    }

    // Frees children before their parent. A node still at level -1 does not count as a leaf, but
    // with a count of 0 it has no children to visit.
    static void FreeTree(Node* a_node)
    {
        if (!a_node->IsLeaf())
            for (int i = 0; i < a_node->m_count; i++)
                FreeTree(a_node->m_branch[i].m_child);
        delete a_node;
    }

    // Rectangles are apart as soon as one dimension separates them. The comparisons are strict, so
    // 0..5 and 5..9 overlap.
    static bool Overlap(const Rect* a, const Rect* b)
    {
        for (int i = 0; i < NUMDIMS; i++)
            if (a->m_min[i] > b->m_max[i] || b->m_min[i] > a->m_max[i])
                return false;
        return true;
    }

    static Rect CombineRect(const Rect* a, const Rect* b)
    {
        Rect r;
        for (int i = 0; i < NUMDIMS; i++)
        {
            r.m_min[i] = a->m_min[i] < b->m_min[i] ? a->m_min[i] : b->m_min[i];
            r.m_max[i] = a->m_max[i] > b->m_max[i] ? a->m_max[i] : b->m_max[i];
        }
        return r;
    }

    static Rect NodeCover(const Node* a_node)
    {
        // Starts from the first branch, since starting from a zero rectangle would stretch the
        // cover to the origin. An empty node gets the zero rectangle.
        Rect r = a_node->m_count > 0 ? a_node->m_branch[0].m_rect : Rect{};
        for (int i = 1; i < a_node->m_count; i++)
            r = CombineRect(&r, &a_node->m_branch[i].m_rect);
        return r;
    }

    // Measures a rectangle by the circle around it: 6 by 8 has halves 3 and 4, a radius of 5 and a
    // value of about 78.54. Unlike a plain area, this is not zero for a rectangle that is flat in
    // one dimension only.
    REALTYPE SphericalVolume(const Rect* a_rect) const
    {
        REALTYPE sum = 0;
        for (int i = 0; i < NUMDIMS; i++)
        {
            // Each bound is converted before subtracting, because the difference of two far-apart
            // 64-bit coordinates could overflow the integer type.
            REALTYPE half = (REALTYPE(a_rect->m_max[i]) - REALTYPE(a_rect->m_min[i])) * REALTYPE(0.5);
            sum += half * half;
        }
        REALTYPE radius = std::sqrt(sum);
        return m_unitSphereVolume * radius * radius;
    }

private:
    // Working space for one split: the MAXNODES branches of the full node plus the one that did
    // not fit. Group numbers are 0 and 1, and m_partition is -1 until a branch has been assigned.
    struct PartitionVars
    {
        int m_partition[MAXNODES + 1];
        int m_total;
        int m_minFill;
        bool m_taken[MAXNODES + 1];
        int m_count[2];
        Rect m_cover[2];
        REALTYPE m_area[2];
        Branch m_branchBuf[MAXNODES + 1];
        int m_branchCount;
        Rect m_coverSplit;
        REALTYPE m_coverSplitArea;
    };

    // An absolute tolerance, used only to recognise ties.
    static bool Equal(REALTYPE a, REALTYPE b) { return std::fabs(a - b) < REALTYPE(1e-9); }

    bool Search(const Node* a_node, const Rect* a_rect, int& a_found, Callback a_callback,
                void* a_context) const
    {
        assert(a_node && a_node->m_level >= 0 && "a_node");
        for (int i = 0; i < a_node->m_count; i++)
        {
            const Branch& branch = a_node->m_branch[i];
            if (!Overlap(a_rect, &branch.m_rect))
                continue;
            if (!a_node->IsLeaf())
            {
                // False from a child means the callback asked to stop, so it is passed up through
                // every level.
                if (!Search(branch.m_child, a_rect, a_found, a_callback, a_context))
                    return false;
            }
            else if (a_callback != nullptr)
            {
                a_found++;
                if (!a_callback(branch.m_data, a_context))
                    return false;
            }
        }
        return true;
    }

    void InsertRect(const Branch& a_branch, Node** a_root, int a_level)
    {
        assert(a_level >= 0 && a_level <= (*a_root)->m_level);
        Node* newNode = nullptr;
        if (InsertRectRec(a_branch, *a_root, &newNode, a_level))
        {
            // The root itself split, so a new root one level higher takes both halves. This is the
            // only place where an insertion makes the tree taller.
            Node* newRoot = AllocNode();
            newRoot->m_level = (*a_root)->m_level + 1;
            Branch branch;
            // Computed after the split, when the old root holds only its share of the branches.
            branch.m_rect = NodeCover(*a_root);
            branch.m_child = *a_root;
            branch.m_data = DATATYPE();
            // The new root starts empty, so adding two branches cannot split it and no node
            // pointer is needed.
            AddBranch(&branch, newRoot, nullptr);
            branch.m_rect = NodeCover(newNode);
            branch.m_child = newNode;
            AddBranch(&branch, newRoot, nullptr);
            *a_root = newRoot;
        }
    }

    // True when the node split (the new half is in *a_newNode).
    bool InsertRectRec(const Branch& a_branch, Node* a_node, Node** a_newNode, int a_level)
    {
        assert(a_node && a_newNode && a_level >= 0 && a_level <= a_node->m_level);
        if (a_node->m_level > a_level)
        {
            Node* otherNode = nullptr;
            int index = PickBranch(&a_branch.m_rect, a_node);
            bool childSplit = InsertRectRec(a_branch, a_node->m_branch[index].m_child, &otherNode, a_level);
            if (!childSplit)
            {
                // Without a split the child only gained an entry, so widening its rectangle is
                // enough.
                a_node->m_branch[index].m_rect =
                    CombineRect(&a_branch.m_rect, &a_node->m_branch[index].m_rect);
                return false;
            }
            // The split moved entries out of the child, so its rectangle is rebuilt and may
            // shrink. The new sibling then needs a branch here, which can split this node in turn.
            a_node->m_branch[index].m_rect = NodeCover(a_node->m_branch[index].m_child);
            Branch branch;
            branch.m_child = otherNode;
            branch.m_rect = NodeCover(otherNode);
            branch.m_data = DATATYPE();
            return AddBranch(&branch, a_node, a_newNode);
        }
        return AddBranch(&a_branch, a_node, a_newNode);
    }

    // Answers true when the node was full and had to split. a_newNode may be null only where the
    // caller knows there is room.
    bool AddBranch(const Branch* a_branch, Node* a_node, Node** a_newNode)
    {
        assert(a_branch && a_node);
        if (a_node->m_count < MAXNODES)
        {
            a_node->m_branch[a_node->m_count++] = *a_branch;
            return false;
        }
        assert(a_newNode);
        SplitNode(a_node, a_branch, a_newNode);
        return true;
    }

    // Chooses the child whose rectangle grows least to take in the new one. Growths of 0 and 12
    // pick the first; if they are equal within the tolerance, the smaller child wins.
    int PickBranch(const Rect* a_rect, const Node* a_node) const
    {
        bool firstTime = true;
        REALTYPE bestIncr = 0, bestArea = 0;
        int best = 0;
        for (int i = 0; i < a_node->m_count; i++)
        {
            const Rect* current = &a_node->m_branch[i].m_rect;
            REALTYPE area = SphericalVolume(current);
            Rect combined = CombineRect(a_rect, current);
            REALTYPE increase = SphericalVolume(&combined) - area;
            if (firstTime || increase < bestIncr)
            {
                best = i;
                bestArea = area;
                bestIncr = increase;
                firstTime = false;
            }
            else if (Equal(increase, bestIncr) && area < bestArea)
            {
                best = i;
                bestArea = area;
                bestIncr = increase;
            }
        }
        return best;
    }

    void SplitNode(Node* a_node, const Branch* a_branch, Node** a_newNode)
    {
        assert(a_node && a_branch && a_node->m_count == MAXNODES);
        // Kept now because GetBranches resets the node's level to -1.
        int level = a_node->m_level;
        PartitionVars parVars;
        GetBranches(a_node, a_branch, &parVars);
        ChoosePartition(&parVars, MINNODES);
        *a_newNode = AllocNode();
        (*a_newNode)->m_level = level;
        LoadNodes(a_node, *a_newNode, &parVars);
        assert((a_node->m_count + (*a_newNode)->m_count) == parVars.m_total);
    }

    void GetBranches(Node* a_node, const Branch* a_branch, PartitionVars* a_parVars) const
    {
        for (int i = 0; i < MAXNODES; i++)
            a_parVars->m_branchBuf[i] = a_node->m_branch[i];
        a_parVars->m_branchBuf[MAXNODES] = *a_branch;
        a_parVars->m_branchCount = MAXNODES + 1;
        a_parVars->m_coverSplit = a_parVars->m_branchBuf[0].m_rect;
        for (int i = 1; i < MAXNODES + 1; i++)
            a_parVars->m_coverSplit =
                CombineRect(&a_parVars->m_coverSplit, &a_parVars->m_branchBuf[i].m_rect);
        a_parVars->m_coverSplitArea = SphericalVolume(&a_parVars->m_coverSplit);
        // The node is emptied only after its branches were copied, so that LoadNodes can refill it
        // as one of the two halves.
        a_node->m_count = 0;
        a_node->m_level = -1;
    }

    // Seeds both groups with one branch each, then places the branch with the strongest preference
    // until all are placed or one group reaches its limit. With 9 branches and a minimum of 4 the
    // limit is 5, which leaves 4 for the other group.
    void ChoosePartition(PartitionVars* a_parVars, int a_minFill) const
    {
        a_parVars->m_count[0] = a_parVars->m_count[1] = 0;
        a_parVars->m_area[0] = a_parVars->m_area[1] = 0;
        a_parVars->m_total = a_parVars->m_branchCount;
        a_parVars->m_minFill = a_minFill;
        for (int i = 0; i < a_parVars->m_total; i++)
        {
            a_parVars->m_taken[i] = false;
            a_parVars->m_partition[i] = -1;
        }
        PickSeeds(a_parVars);

        while (a_parVars->m_count[0] + a_parVars->m_count[1] < a_parVars->m_total &&
               a_parVars->m_count[0] < a_parVars->m_total - a_parVars->m_minFill &&
               a_parVars->m_count[1] < a_parVars->m_total - a_parVars->m_minFill)
        {
            // Below any possible difference, so the first free branch is always accepted as a
            // candidate.
            REALTYPE biggestDiff = REALTYPE(-1);
            int chosen = 0, betterGroup = 0;
            for (int index = 0; index < a_parVars->m_total; index++)
            {
                if (a_parVars->m_taken[index])
                    continue;
                const Rect* cur = &a_parVars->m_branchBuf[index].m_rect;
                Rect rect0 = CombineRect(cur, &a_parVars->m_cover[0]);
                Rect rect1 = CombineRect(cur, &a_parVars->m_cover[1]);
                REALTYPE growth0 = SphericalVolume(&rect0) - a_parVars->m_area[0];
                REALTYPE growth1 = SphericalVolume(&rect1) - a_parVars->m_area[1];
                // The group that grows less is preferred: growths of 10 and 4 give -6, which
                // becomes a difference of 6 in favour of group 1. Covers change with each
                // placement, so all free branches are measured again every round.
                REALTYPE diff = growth1 - growth0;
                int group = 0;
                if (diff < 0)
                {
                    diff = -diff;
                    group = 1;
                }
                if (diff > biggestDiff)
                {
                    biggestDiff = diff;
                    chosen = index;
                    betterGroup = group;
                }
                else if (Equal(diff, biggestDiff) &&
                         a_parVars->m_count[group] < a_parVars->m_count[betterGroup])
                {
                    // On a tie the candidate whose preferred group holds fewer branches wins,
                    // which helps balance the halves.
                    chosen = index;
                    betterGroup = group;
                }
            }
            Classify(chosen, betterGroup, a_parVars);
        }

        if (a_parVars->m_count[0] + a_parVars->m_count[1] < a_parVars->m_total)
        {
            // One group is at its limit, so the remaining branches go to the other whatever their
            // growth, to bring it up to the minimum.
            int group = a_parVars->m_count[0] >= a_parVars->m_total - a_parVars->m_minFill ? 1 : 0;
            for (int index = 0; index < a_parVars->m_total; index++)
                if (!a_parVars->m_taken[index])
                    Classify(index, group, a_parVars);
        }
        assert((a_parVars->m_count[0] + a_parVars->m_count[1]) == a_parVars->m_total);
        assert((a_parVars->m_count[0] >= a_parVars->m_minFill) &&
               (a_parVars->m_count[1] >= a_parVars->m_minFill));
    }

    void PickSeeds(PartitionVars* a_parVars) const
    {
        REALTYPE area[MAXNODES + 1];
        for (int index = 0; index < a_parVars->m_total; index++)
            area[index] = SphericalVolume(&a_parVars->m_branchBuf[index].m_rect);
        // Waste cannot fall below minus the cover's value, so this start lets ordinary pairs win;
        // seeds 0 and 1 stand if none does.
        REALTYPE worst = -a_parVars->m_coverSplitArea - 1;
        int seed0 = 0, seed1 = 1;
        for (int indexA = 0; indexA < a_parVars->m_total - 1; indexA++)
            for (int indexB = indexA + 1; indexB < a_parVars->m_total; indexB++)
            {
                Rect oneRect = CombineRect(&a_parVars->m_branchBuf[indexA].m_rect,
                                           &a_parVars->m_branchBuf[indexB].m_rect);
                // The waste is what the joint circle covers beyond the two separate ones. Points
                // at (0,0) and (10,0) have no size of their own and waste about 78.54. The most
                // wasteful pair should not share a node, so it starts the two groups.
                REALTYPE waste = SphericalVolume(&oneRect) - area[indexA] - area[indexB];
                if (waste > worst)
                {
                    worst = waste;
                    seed0 = indexA;
                    seed1 = indexB;
                }
            }
        Classify(seed0, 0, a_parVars);
        Classify(seed1, 1, a_parVars);
    }

    void Classify(int a_index, int a_group, PartitionVars* a_parVars) const
    {
        assert(!a_parVars->m_taken[a_index]);
        a_parVars->m_partition[a_index] = a_group;
        a_parVars->m_taken[a_index] = true;
        // The cover has no value before the first member, so that member's rectangle is taken as
        // it is.
        if (a_parVars->m_count[a_group] == 0)
            a_parVars->m_cover[a_group] = a_parVars->m_branchBuf[a_index].m_rect;
        else
            a_parVars->m_cover[a_group] =
                CombineRect(&a_parVars->m_branchBuf[a_index].m_rect, &a_parVars->m_cover[a_group]);
        // Refreshed with the cover, because ChoosePartition subtracts it to get the next growths.
        a_parVars->m_area[a_group] = SphericalVolume(&a_parVars->m_cover[a_group]);
        a_parVars->m_count[a_group]++;
    }

    void LoadNodes(Node* a_nodeA, Node* a_nodeB, PartitionVars* a_parVars)
    {
        // Restores the level that GetBranches cleared; a_nodeB already has it from SplitNode.
        a_nodeA->m_level = a_nodeB->m_level;
        for (int index = 0; index < a_parVars->m_total; index++)
        {
            int group = a_parVars->m_partition[index];
            assert(group == 0 || group == 1);
            // Null is enough for the new node, as neither group can exceed the total less the
            // minimum fill, 5 of 8 places in the example above.
            AddBranch(&a_parVars->m_branchBuf[index], group == 0 ? a_nodeA : a_nodeB, nullptr);
        }
    }

    // Never null: the constructor and RemoveAll allocate an empty leaf.
    Node* m_root;
    // The single-precision value of pi that the tree's volumes are built on.
    REALTYPE m_unitSphereVolume = REALTYPE(3.1415929794311523);
};
