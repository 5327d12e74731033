/*
 * Keeps the ordered list of segments that a feature owns and turns changes to it into new totals
 * and broadcasts. Insertions, removals and reorderings go through Renumber, which gives the
 * segments their index and neighbours and then calls GeometryChanged; messages from the segments
 * reach that method through DoMessage. One counter holds broadcasts back until the outermost
 * EndUpdate. Another marks that a message is being handled, and while it is above zero removed
 * segments are parked in mRemoved instead of being deleted.
 */
#include "CSegmentedFeature.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr uint32_t kPendingModified = 1;
constexpr uint32_t kPendingMoved = 2;

// Counts the feature's own message handling, during which removed segments
// may still be running their broadcasts.
class StMessageDepth
{
public:
    // A count rather than a flag, because handling nests: removing a segment invalidates the one
    // before it, whose broadcast enters DoMessage again at depth 2.
    explicit StMessageDepth(int32_t& depth) : mDepth(depth) { ++mDepth; }
    ~StMessageDepth() { --mDepth; }
    StMessageDepth(const StMessageDepth&) = delete;
    StMessageDepth& operator=(const StMessageDepth&) = delete;

private:
    int32_t& mDepth;
};
} // namespace

CSegmentedFeature::~CSegmentedFeature()
{
    MarkDeleted();
    DestroySegments(mSegments);
    // Parked segments still belong to the feature, so they are destroyed here too.
    DestroySegments(mRemoved);
}

void CSegmentedFeature::BeginUpdate()
{
    // Only the outermost call clears the pending bits; an inner one must not lose what the batch
    // has gathered.
    if (mUpdateDepth == 0)
    {
        SetBroadcasting(false);
        mPending = 0;
    }
    ++mUpdateDepth;
}

void CSegmentedFeature::EndUpdate()
{
    if (mUpdateDepth <= 0)
        return;
    if (--mUpdateDepth > 0)
        return;
    // Broadcasting is back on and the depth is zero before the held changes are replayed, so these
    // calls do reach listeners.
    SetBroadcasting(true);
    const uint32_t pending = mPending;
    mPending = 0;
    if (pending & kPendingMoved)
        GeometryChanged();
    if (pending & kPendingModified)
        MarkModified();
}

bool CSegmentedFeature::IsEmpty() const
{
    EnsureLoaded(kLibraryPartGeometry);
    return mSegments.empty();
}

NIndex CSegmentedFeature::GetCount() const
{
    EnsureLoaded(kLibraryPartGeometry);
    return NIndex(mSegments.size());
}

CAbstractSegment* CSegmentedFeature::GetSegmentAt(NIndex index) const
{
    EnsureLoaded(kLibraryPartGeometry);
    if (index < 0 || size_t(index) >= mSegments.size())
        return nullptr;
    return mSegments[size_t(index)];
}

void CSegmentedFeature::InsertSegments(const std::vector<CAbstractSegment*>& segments, NIndex index)
{
    DestroyRemoved();
    EnsureLoaded(kLibraryPartGeometry);
    ListenInAddressOrder(segments);

    size_t at;
    CAbstractSegment* before = nullptr;
    // With A, B, C in the list, index 0 inserts behind A, -1 ahead of A, and 5 behind C. A
    // negative index other than -1 also means the end.
    if (index == kSegmentIndexFront)
        at = 0;
    else if (index >= 0 && size_t(index) < mSegments.size())
        at = size_t(index) + 1;
    else
        at = mSegments.size();
    if (at > 0)
        before = mSegments[at - 1];

    mSegments.insert(mSegments.begin() + std::ptrdiff_t(at), segments.begin(), segments.end());
    // Positions come first: the segment before the insertion now leads to a new neighbour, and it
    // must see that one when its old path is dropped.
    Renumber();
    if (before != nullptr)
        before->Invalidate();
}

void CSegmentedFeature::InsertSegment(CAbstractSegment* segment, NIndex index)
{
    InsertSegments({segment}, index);
}

void CSegmentedFeature::SetSegments(const std::vector<CAbstractSegment*>& segments)
{
    DestroyRemoved();
    DestroySegments(mSegments);
    mSegments = segments;
    ListenInAddressOrder(mSegments);
    Renumber();
    MarkPartModified(kLibraryPartGeometry);
}

void CSegmentedFeature::RemoveSegment(CAbstractSegment* segment)
{
    // A segment that is not in the list, such as one already removed, is ignored.
    auto found = std::find(mSegments.begin(), mSegments.end(), segment);
    if (found == mSegments.end())
        return;
    CAbstractSegment* previous = found == mSegments.begin() ? nullptr : *(found - 1);
    mSegments.erase(found);
    // From here on the segment is cut off: its messages no longer reach this feature, and the
    // blank position keeps it from reaching its former neighbours.
    segment->RemoveListener(this);
    segment->SetPosition(SegmentPosition());
    if (mMessageDepth > 0)
        mRemoved.push_back(segment); // still inside its own broadcast
    else
    {
        DestroyRemoved();
        delete segment;
    }
    Renumber();
    BroadcastMessage(kMsgFeatureUndoInvalid, static_cast<CLibraryObject*>(this));
    if (previous != nullptr)
        previous->Invalidate();
}

void CSegmentedFeature::RemoveSegmentsInRange(const NRange& range)
{
    const int64_t count = GetCount();
    const int64_t first = std::clamp<int64_t>(range.GetLocation(), 0, count);
    // With 5 segments, location 3 and size 10 give first 3 and last 5, so two segments go.
    const int64_t last = std::clamp<int64_t>(first + range.GetSize(), first, count);
    if (first >= last)
        return;
    BeginUpdate();
    // Runs backwards so that a removal does not shift the indexes still to come. The size check
    // covers a list that has shrunk meanwhile.
    for (int64_t i = last - 1; i >= first; --i)
        if (size_t(i) < mSegments.size())
            RemoveSegment(mSegments[size_t(i)]);
    EndUpdate();
}

void CSegmentedFeature::RemoveAllSegments()
{
    // Load first: a later load would bring the segments back.
    const bool deleted = IsSet(kLibraryObjectDeleted);
    if (!deleted)
        EnsureLoaded(kLibraryPartGeometry);
    DestroyRemoved();
    DestroySegments(mSegments);
    if (!deleted)
        Renumber();
}

void CSegmentedFeature::MoveSegment(NIndex index, NIndex after)
{
    DestroyRemoved();
    EnsureLoaded(kLibraryPartGeometry);
    const NIndex count = NIndex(mSegments.size());
    if (index < 0 || index >= count || index == after)
        return;
    CAbstractSegment* moving = mSegments[size_t(index)];
    // The target is remembered by pointer because taking the moving segment out shifts the
    // indexes. In A, B, C, D, moving index 0 after 2 gives B, C, A, D.
    CAbstractSegment* target = (after >= 0 && after < count) ? mSegments[size_t(after)] : nullptr;
    const bool toEnd = after >= count;

    std::vector<CAbstractSegment*> order(mSegments);
    order.erase(order.begin() + index);
    if (toEnd)
        order.push_back(moving);
    else if (target == nullptr)
        order.insert(order.begin(), moving);
    else
        order.insert(std::find(order.begin(), order.end(), target) + 1, moving);

    BeginUpdate();
    mSegments = order;
    Renumber();
    // Loops over a copy, since Invalidate broadcasts and a handler may change mSegments. The batch
    // gathers the messages into one GeometryChanged at the end.
    for (CAbstractSegment* segment : std::vector<CAbstractSegment*>(mSegments))
        segment->Invalidate();
    EndUpdate();
}

void CSegmentedFeature::ReverseSegments()
{
    DestroyRemoved();
    EnsureLoaded(kLibraryPartGeometry);
    BeginUpdate();
    std::reverse(mSegments.begin(), mSegments.end());
    Renumber();
    for (CAbstractSegment* segment : std::vector<CAbstractSegment*>(mSegments))
        segment->Invalidate();
    EndUpdate();
}

void CSegmentedFeature::InvalidateSegments()
{
    EnsureLoaded(kLibraryPartGeometry);
    BeginUpdate();
    for (CAbstractSegment* segment : std::vector<CAbstractSegment*>(mSegments))
        segment->Invalidate();
    EndUpdate();
}

void CSegmentedFeature::GeometryChanged()
{
    if (IsUpdating())
        mPending |= kPendingMoved;
    {
        // Messages that segments send while the totals are computed meet this attribute in
        // DoMessage and are dropped, which prevents a recursion. The braces end it before the part
        // is marked.
        StLibraryObjectAttribute recomputing(this, kLibraryObjectRecomputing);
        RecomputeTotals();
    }
    MarkPartModified(kLibraryPartGeometry);
    CFeature::GeometryChanged();
}

void CSegmentedFeature::DoMessage(NBroadcastMsg message, void* param)
{
    StMessageDepth depth(mMessageDepth);
    // The argument must have been converted to void* from a CAbstractSegment pointer, which is why
    // the segments cast before they broadcast.
    CAbstractSegment* segment = static_cast<CAbstractSegment*>(param);
    switch (message)
    {
    case kMsgSegmentRemove:
        RemoveSegment(segment);
        break;
    case kMsgSegmentModified:
        mPending |= kPendingModified;
        MarkModified();
        break;
    case kMsgSegmentMoved:
        // Changes made while loading, copying or recomputing are not edits.
        if (IsSet(kLibraryObjectLoading | kLibraryObjectRecomputing))
            break;
        mPending |= kPendingMoved;
        GeometryChanged();
        break;
    default:
        break;
    }
}

void CSegmentedFeature::Renumber()
{
    const size_t count = mSegments.size();
    for (size_t i = 0; i < count; ++i)
    {
        SegmentPosition position;
        position.index = NIndex(i);
        position.previous = i > 0 ? mSegments[i - 1] : nullptr;
        position.next = i + 1 < count ? mSegments[i + 1] : nullptr;
        mSegments[i]->SetPosition(position);
    }
    // Runs after the whole loop because a segment's length can depend on its next neighbour.
    if (!IsSet(kLibraryObjectLoading | kLibraryObjectRecomputing))
        GeometryChanged();
}

void CSegmentedFeature::DestroySegments(std::vector<CAbstractSegment*>& segments)
{
    std::vector<CAbstractSegment*> doomed;
    doomed.swap(segments);
    // Highest address first: each segment leaves the end of this listener's
    // address-sorted list of broadcasters.
    std::sort(doomed.begin(), doomed.end(), std::greater<CAbstractSegment*>());
    for (CAbstractSegment* segment : doomed)
    {
        segment->RemoveListener(this);
        delete segment;
    }
}

void CSegmentedFeature::ListenInAddressOrder(const std::vector<CAbstractSegment*>& segments)
{
    std::vector<CAbstractSegment*> sorted(segments);
    // Sorts a copy, so the segments' own order is untouched. Ascending order lets new entries join
    // near the end of the address-sorted list. std::less orders unrelated pointers consistently,
    // which a plain < does not promise.
    std::sort(sorted.begin(), sorted.end(), std::less<CAbstractSegment*>());
    for (CAbstractSegment* segment : sorted)
        segment->AddListener(this);
}

void CSegmentedFeature::DestroyRemoved()
{
    // At a greater depth a parked segment may still have a frame on the stack.
    if (mMessageDepth == 0 && !mRemoved.empty())
        DestroySegments(mRemoved);
}
