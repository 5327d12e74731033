/*
 * Keeps a recorded track as an ordered list of segments that hold the samples, with distance and
 * duration stored beside them. Segments go to the base class as abstract pointers and are cast
 * back in GetSegments, on which the sample and time queries build. RecomputeTotals replaces
 * distance, duration and bounds with sums over the segments, while CopyFrom carries over the
 * stored totals.
 */
#include "CFeatureTrack.h"

#include "CTrackSample.h"
#include "CTrackSegment.h"

namespace
{
std::vector<CAbstractSegment*> ToAbstract(const std::vector<CTrackSegment*>& segments)
{
    return std::vector<CAbstractSegment*>(segments.begin(), segments.end());
}
} // namespace

// Called here, while the object is still a complete CFeatureTrack; in a base destructor its own
// members would already be gone.
CFeatureTrack::~CFeatureTrack() { MarkDeleted(); }

CLibraryObject* CFeatureTrack::Clone() const
{
    CFeatureTrack* copy = new CFeatureTrack();
    copy->CopyFrom(this);
    return copy;
}

void CFeatureTrack::CopyFrom(const CLibraryObject* other)
{
    const CFeatureTrack* track = static_cast<const CFeatureTrack*>(other);
    std::vector<CTrackSegment*> clones;
    // Each segment is cloned, so that changing the copy's segments does not touch the source's.
    for (CTrackSegment* segment : track->GetSegments())
        clones.push_back(segment->Clone());

    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(track);
    SetSegments(clones);
    // The totals follow the segments, so the source's stored values are the last ones written.
    SetDistance(track->GetDistance());
    SetDuration(track->GetDuration());
}

std::vector<CTrackSegment*> CFeatureTrack::GetSegments() const
{
    EnsureLoaded(kLibraryPartGeometry);
    std::vector<CTrackSegment*> segments;
    // Valid only while the list holds nothing but CTrackSegment objects, as the typed insert and
    // set methods pass in.
    for (CAbstractSegment* segment : GetSegmentList())
        segments.push_back(static_cast<CTrackSegment*>(segment));
    return segments;
}

std::vector<CTrackSample*> CFeatureTrack::GetSamples() const
{
    std::vector<CTrackSample*> samples;
    for (CTrackSegment* segment : GetSegments())
    {
        const std::vector<CTrackSample*>& own = segment->GetSamples();
        // Collects pointers, not copies: the caller sees the segments' own samples.
        samples.insert(samples.end(), own.begin(), own.end());
    }
    return samples;
}

void CFeatureTrack::AddSample(CTrackSample* sample)
{
    // Guarantees a segment for back() below, which is undefined on an empty vector.
    if (IsEmpty())
        InsertSegment(new CTrackSegment(), kSegmentIndexEnd);
    // GetSegments returns a new vector, but its pointers lead to the real segments, so the sample
    // lands in the track.
    GetSegments().back()->AddSample(sample);
}

void CFeatureTrack::InsertSegments(const std::vector<CTrackSegment*>& segments, NIndex index)
{
    CSegmentedFeature::InsertSegments(ToAbstract(segments), index);
}

void CFeatureTrack::SetSegments(const std::vector<CTrackSegment*>& segments)
{
    CSegmentedFeature::SetSegments(ToAbstract(segments));
}

NDate CFeatureTrack::GetStartTime() const
{
    const std::vector<CTrackSegment*> segments = GetSegments();
    return segments.empty() ? NDate(0.0) : segments.front()->GetStartTime();
}

NDate CFeatureTrack::GetEndTime() const
{
    const std::vector<CTrackSegment*> segments = GetSegments();
    return segments.empty() ? NDate(0.0) : segments.back()->GetEndTime();
}

double CFeatureTrack::GetDistance() const
{
    EnsureLoaded(kLibraryPartDistance);
    return mDistance;
}

void CFeatureTrack::SetDistance(double distance)
{
    mDistance = distance;
    MarkPartModified(kLibraryPartDistance);
}

double CFeatureTrack::GetDuration() const
{
    EnsureLoaded(kLibraryPartDuration);
    return mDuration;
}

void CFeatureTrack::SetDuration(double duration)
{
    mDuration = duration;
    MarkPartModified(kLibraryPartDuration);
}

void CFeatureTrack::RecomputeTotals()
{
    const SegmentTotals totals = SumSegments<CTrackSegment>();
    SetDistance(totals.distance);
    SetDuration(totals.duration);
    SetBounds(totals.bounds);
}
