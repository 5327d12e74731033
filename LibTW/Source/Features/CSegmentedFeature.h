// A feature made of an ordered list of owned segments (routes, tracks). It
// keeps them numbered and linked, listens to them and recomputes its totals
// when their geometry changes. Batches (BeginUpdate/EndUpdate) hold back the
// broadcasts until the outermost end.
//
// A segment may ask to be removed while it is itself inside a broadcast (a
// waypoint's deletion reaches its route point, then the segment): such a
// segment leaves the list at once but is destroyed only later, when the
// feature is next changed or destroyed, so no frame below still uses it.
#pragma once

#include "CAbstractSegment.h"
#include "CCoordinateRect.h"
#include "CFeature.h"
#include "NListener.h"
#include "NRange.h"

#include <vector>

inline constexpr NIndex kSegmentIndexFront = -1;
inline constexpr NIndex kSegmentIndexEnd = 0x7FFFFFFF;

class CSegmentedFeature : public CFeature, public NListener
{
public:
    explicit CSegmentedFeature(int32_t classCode) : CFeature(classCode) {}
    ~CSegmentedFeature() override;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return mUpdateDepth > 0; }

    bool IsEmpty() const;
    NIndex GetCount() const;
    CAbstractSegment* GetSegmentAt(NIndex index) const;

    // -1 inserts at the front, 0x7FFFFFFF (or any index past the end) at the
    // end, any other index after the segment at that index. The feature
    // takes the segments.
    void InsertSegments(const std::vector<CAbstractSegment*>& segments, NIndex index);
    void InsertSegment(CAbstractSegment* segment, NIndex index);
    // Destroys the old segments and takes the list.
    void SetSegments(const std::vector<CAbstractSegment*>& segments);
    void RemoveSegment(CAbstractSegment* segment);
    void RemoveSegmentsInRange(const NRange& range);
    void RemoveAllSegments();
    // Puts the segment at index behind the one now at position after (-1:
    // at the front).
    void MoveSegment(NIndex index, NIndex after);
    void ReverseSegments();
    void InvalidateSegments();

    // Recomputes the totals, marks the geometry modified, then the base.
    void GeometryChanged() override;
    virtual void RecomputeTotals() {}

    void DoMessage(NBroadcastMsg message, void* param) override;

protected:
    // The segments as they stand in memory, without loading.
    const std::vector<CAbstractSegment*>& GetSegmentList() const { return mSegments; }

    struct SegmentTotals
    {
        double distance = 0.0;
        double duration = 0.0;
        CCoordinateRect bounds;
    };

    // The summed distance and duration of the segments (all of the one
    // class Segment) and the rectangle around them, joined corner by corner
    // so that a segment of one point still counts.
    template <typename Segment> SegmentTotals SumSegments() const
    {
        SegmentTotals totals;
        for (CAbstractSegment* abstract : mSegments)
        {
            Segment* segment = static_cast<Segment*>(abstract);
            totals.distance += segment->GetDistance();
            totals.duration += segment->GetDuration();
            const CCoordinateRect own = segment->GetBounds();
            if (own.IsSet())
            {
                totals.bounds.Include(own.GetTopLeft());
                totals.bounds.Include(own.GetBottomRight());
            }
        }
        return totals;
    }

private:
    void Renumber();
    void ListenInAddressOrder(const std::vector<CAbstractSegment*>& segments);
    void DestroySegments(std::vector<CAbstractSegment*>& segments);
    void DestroyRemoved();

    std::vector<CAbstractSegment*> mSegments;
    std::vector<CAbstractSegment*> mRemoved; // out of the list, not yet destroyed
    int32_t mUpdateDepth = 0;
    uint32_t mPending = 0;
    int32_t mMessageDepth = 0;
};
