/*
 * Runs a best-first search (A*) over the nodes a network hands out, ordering them by cost so far
 * plus estimated remaining cost. Start resets the state and seeds the heap, each Step expands one
 * node, and GetNodePath or GetPath then reads the result back through the parent ids. Records live
 * in mEntries, while mHeap holds only indices into it, and each entry stores its own heap position
 * so that a cheaper cost can move it in place. LogStatistics closes the network and drops the
 * search, so the path must be fetched before it.
 */
#include "CRouteFinder.h"

#include "CRouteLink.h"
#include "NDebug.h"
#include "NStringFormatter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The framework's tolerance for equal doubles.
constexpr double kEqualTolerance = 1.0e-9;
// Bytes per node record reported by the statistics line.
constexpr int32_t kRecordBytes = 32;
} // namespace

void CRouteFinder::Start(const CCoordinate& from, const CCoordinate& to)
{
    Clear();
    // Altitude is dropped, so the network sees both ends at height 0.
    mStart = CCoordinate(from.GetLatitude(), from.GetLongitude(), 0.0);
    mEnd = CCoordinate(to.GetLatitude(), to.GetLongitude(), 0.0);
    mStartNode = kRouteNodeNone;
    mEndNode = kRouteNodeNone;
    if (mNetwork == nullptr)
        return;
    mNetwork->Begin(mStart, mEnd, mStartNode, mEndNode);
    // The network's numbers serve when both ends have one.
    mNetworkIndex = mNetwork->GetNodeIndex();
    // The choice of index holds for the whole search, because entry numbers from the network and
    // from mRecords are not interchangeable. It must be made before the first FindOrAdd.
    if (mNetworkIndex != nullptr && (mNetworkIndex->Find(mStartNode) == CRouteNodeIndex::kNone ||
                                     mNetworkIndex->Find(mEndNode) == CRouteNodeIndex::kNone))
        mNetworkIndex = nullptr;
    if (mStartNode != kRouteNodeNone)
        FindOrAdd(mStartNode);
    if (mEndNode != kRouteNodeNone)
        FindOrAdd(mEndNode);
    if (mStartNode == kRouteNodeNone || mEndNode == kRouteNodeNone)
    {
        NDebug::Get().Log(
            __FILE__, __LINE__,
            NStringFormatter::Format("Unable to find a start/end node for (%g, %g) and (%g, %g)!",
                                     mStart.GetLatitude(), mStart.GetLongitude(), mEnd.GetLatitude(),
                                     mEnd.GetLongitude()));
        return;
    }
    const int32_t start = FindOrAdd(mStartNode);
    // The start's h is not estimated here: as the only heap entry it is popped first whatever its
    // value.
    mEntries[size_t(start)].record.state = kRouteNodeOpen;
    Push(start);
}

// Expands the best open node and returns true while the search should go on. False means either
// that the end was reached, with mFound set, or that there is nothing left to search.
bool CRouteFinder::Step()
{
    if (mStartNode == kRouteNodeNone || mEndNode == kRouteNodeNone || mNetwork == nullptr)
        return false;
    if (mHeap.empty())
    {
        NDebug::Get().Log(
            __FILE__, __LINE__,
            NStringFormatter::Format("Unable to calculate a route between (%g, %g) and (%g, %g)!",
                                     mStart.GetLatitude(), mStart.GetLongitude(), mEnd.GetLatitude(),
                                     mEnd.GetLongitude()));
        return false;
    }
    const int32_t n = Pop();
    mExpansions++;
    mEntries[size_t(n)].record.state = kRouteNodeUnvisited;
    const int64_t node = mEntries[size_t(n)].id;
    if (node == mEndNode)
    {
        // GetNodePath walks back from the front of the heap, so the end node is put back instead
        // of being left popped.
        mEntries[size_t(n)].record.state = kRouteNodeOpen;
        Push(n);
        mFound = true;
        return false;
    }
    // Copied by value, since FindOrAdd below can grow mEntries and move the records.
    const double g = mEntries[size_t(n)].record.g;
    const std::vector<int64_t> neighbours = mNetwork->GetNeighbours(node);
    if (mNetworkIndex == nullptr)
    {
        for (int64_t neighbour : neighbours)
            mRecords.Prefetch(neighbour);
    }
    for (int64_t neighbour : neighbours)
    {
        const int32_t m = FindOrAdd(neighbour);
        if (m < 0)
            continue;
        const double cost = g + mNetwork->GetLinkCost(node, neighbour);
        // Taken only after FindOrAdd; nothing later in this pass adds entries, so the reference
        // stays valid.
        RouteNodeRecord& record = mEntries[size_t(m)].record;
        if (record.state == kRouteNodeOpen && record.g > cost)
        {
            record.g = cost;
            record.parent = node;
            // Only g fell and h is unchanged, so the entry can only move towards the front. With h
            // 4, a g going from 10 to 7 lowers the sum from 14 to 11.
            SiftUp(mEntries[size_t(m)].heapIndex);
        }
        else if (record.state == kRouteNodeClosed && record.g > cost)
            record.state = kRouteNodeUnvisited;
        // Takes new nodes as well as closed ones that the branch above has just reset because a
        // cheaper way to them turned up. Such a node is queued again and its neighbours are priced
        // anew.
        if (record.state == kRouteNodeUnvisited)
        {
            record.g = cost;
            record.h = mNetwork->EstimateCost(neighbour);
            record.parent = node;
            record.state = kRouteNodeOpen;
            Push(m);
        }
    }
    mEntries[size_t(n)].record.state = kRouteNodeClosed;
    return true;
}

// Follows the parents from the front of the heap. Before the end is reached this gives the path to
// the currently best open node, and an exhausted heap gives an empty path.
std::vector<int64_t> CRouteFinder::GetNodePath() const
{
    std::vector<int64_t> path;
    if (mStartNode == kRouteNodeNone || mEndNode == kRouteNodeNone || mHeap.empty())
        return path;
    int64_t node = mEntries[size_t(mHeap.front())].id;
    // Parents form a tree; the bound only guards against a corrupt network.
    for (size_t guard = 0; node != kRouteNodeNone && guard <= mEntries.size(); guard++)
    {
        path.push_back(node);
        const int32_t found = Lookup(node);
        if (found < 0)
            break;
        node = mEntries[size_t(found)].record.parent;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

RouteLinkList CRouteFinder::GetPath(int32_t kind)
{
    std::vector<int64_t> path = GetNodePath();
    if (path.empty() || mNetwork == nullptr)
        return {};
    return mNetwork->MakeRoute(path, kind);
}

void CRouteFinder::LogStatistics()
{
    if (mNetwork != nullptr)
        mNetwork->End();
    // Must come before Clear, which empties the heap and the counts reported here.
    NDebug::Get().Log(__FILE__, __LINE__,
                      NStringFormatter::Format("   visited %d nodes, %d open (%d bytes)",
                                               int32_t(GetNodeCount()), int32_t(mHeap.size()),
                                               kRecordBytes * int32_t(GetNodeCount())));
    Clear();
    mStartNode = kRouteNodeNone;
    mEndNode = kRouteNodeNone;
}

// The pointer leads into mEntries, so it should not be kept across Start, Step or LogStatistics.
const RouteNodeRecord* CRouteFinder::GetRecord(int64_t node) const
{
    const int32_t found = Lookup(node);
    return found < 0 ? nullptr : &mEntries[size_t(found)].record;
}

int32_t CRouteFinder::Lookup(int64_t node) const
{
    const uint32_t found = mNetworkIndex != nullptr ? mNetworkIndex->Find(node) : mRecords.Find(node);
    // The network may have numbered nodes the search has not reached. Their number can lie past
    // the end of mEntries or fall on a filler entry whose met flag is unset.
    if (found == CRouteNodeIndex::kNone || found >= mEntries.size() || !mEntries[found].met)
        return -1;
    return int32_t(found);
}

int32_t CRouteFinder::FindOrAdd(int64_t node)
{
    if (mNetworkIndex != nullptr)
    {
        // The network numbers every node it hands out; a node without a
        // number (a faulty network) is left out of the search.
        const uint32_t number = mNetworkIndex->Find(node);
        if (number == CRouteNodeIndex::kNone)
            return -1;
        // Numbers need not arrive in order: meeting number 5 with two entries present adds entries
        // 2 to 5, of which only 5 is marked as met.
        while (mEntries.size() <= number)
            mEntries.push_back(Entry());
        Entry& entry = mEntries[number];
        if (!entry.met)
        {
            entry.id = node;
            entry.met = true;
            mMetCount++;
        }
        return int32_t(number);
    }
    bool added = false;
    // A new number matches the next index of mEntries because both lists grow together and are
    // cleared together.
    const uint32_t found = mRecords.FindOrAdd(node, added);
    if (added)
    {
        Entry entry;
        entry.id = node;
        entry.met = true;
        mEntries.push_back(entry);
        mMetCount++;
    }
    return int32_t(found);
}

bool CRouteFinder::Before(int32_t a, int32_t b) const
{
    const RouteNodeRecord& ra = mEntries[size_t(a)].record;
    const RouteNodeRecord& rb = mEntries[size_t(b)].record;
    const double fa = ra.g + ra.h, fb = rb.g + rb.h;
    // Among equal sums the node with the smaller estimate goes first: g 3, h 2 is taken before g
    // 1, h 4, though both sum to 5.
    if (std::fabs(fa - fb) <= kEqualTolerance)
        return ra.h < rb.h;
    return fa < fb;
}

void CRouteFinder::Push(int32_t entry)
{
    mEntries[size_t(entry)].heapIndex = int32_t(mHeap.size());
    mHeap.push_back(entry);
    SiftUp(int32_t(mHeap.size()) - 1);
}

// Needs a non-empty heap. The last entry fills the gap at the front and sinks to its place; if the
// popped entry was the only one, there is nothing to move.
int32_t CRouteFinder::Pop()
{
    const int32_t top = mHeap.front();
    mEntries[size_t(top)].heapIndex = -1;
    const int32_t last = mHeap.back();
    mHeap.pop_back();
    if (!mHeap.empty())
    {
        mHeap.front() = last;
        mEntries[size_t(last)].heapIndex = 0;
        SiftDown(0);
    }
    return top;
}

// Parents slide down into the gap and the entry is written once at the end, with heapIndex updated
// at every move. From position 4 the parents checked are 1 and then 0.
void CRouteFinder::SiftUp(int32_t position)
{
    const int32_t entry = mHeap[size_t(position)];
    while (position > 0)
    {
        const int32_t parent = (position - 1) / 2;
        if (!Before(entry, mHeap[size_t(parent)]))
            break;
        mHeap[size_t(position)] = mHeap[size_t(parent)];
        mEntries[size_t(mHeap[size_t(position)])].heapIndex = position;
        position = parent;
    }
    mHeap[size_t(position)] = entry;
    mEntries[size_t(entry)].heapIndex = position;
}

void CRouteFinder::SiftDown(int32_t position)
{
    const int32_t count = int32_t(mHeap.size());
    const int32_t entry = mHeap[size_t(position)];
    for (;;)
    {
        int32_t child = 2 * position + 1;
        if (child >= count)
            break;
        // The better of the two children moves up, otherwise it would end up below its worse
        // sibling.
        if (child + 1 < count && Before(mHeap[size_t(child + 1)], mHeap[size_t(child)]))
            child++;
        if (!Before(mHeap[size_t(child)], entry))
            break;
        mHeap[size_t(position)] = mHeap[size_t(child)];
        mEntries[size_t(mHeap[size_t(position)])].heapIndex = position;
        position = child;
    }
    mHeap[size_t(position)] = entry;
    mEntries[size_t(entry)].heapIndex = position;
}

// Leaves mStartNode and mEndNode alone; Start and LogStatistics reset them on their own.
void CRouteFinder::Clear()
{
    mEntries.clear();
    mRecords.Clear();
    mNetworkIndex = nullptr;
    mMetCount = 0;
    mHeap.clear();
    mExpansions = 0;
    mFound = false;
}
