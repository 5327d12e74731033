// A recorded track (class 3): track segments of timed samples.
#pragma once

#include "CSegmentedFeature.h"

#include <vector>

class CTrackSample;
class CTrackSegment;

class CFeatureTrack : public CSegmentedFeature
{
public:
    CFeatureTrack() : CSegmentedFeature(kLibraryClassTrack) {}
    ~CFeatureTrack() override;

    CLibraryObject* Clone() const override;
    void CopyFrom(const CLibraryObject* other) override;

    std::vector<CTrackSegment*> GetSegments() const;
    // All samples of all segments, in order.
    std::vector<CTrackSample*> GetSamples() const;
    // Appends to the last segment, first adding one when there is none.
    void AddSample(CTrackSample* sample);

    void InsertSegments(const std::vector<CTrackSegment*>& segments, NIndex index);
    void SetSegments(const std::vector<CTrackSegment*>& segments);

    // The first segment's start and the last segment's end; invalid dates
    // without segments.
    NDate GetStartTime() const;
    NDate GetEndTime() const;

    double GetDistance() const;
    void SetDistance(double distance);
    double GetDuration() const;
    void SetDuration(double duration);

    void RecomputeTotals() override;

private:
    double mDistance = 0.0;
    double mDuration = 0.0;
};
