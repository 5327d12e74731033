// A stretch of a track: owned samples with cached length, time and bounds.
// Samples without a recorded velocity get one from their predecessor. A
// sample tells its segment of changes through DoMessage.
#pragma once

#include "CAbstractSegment.h"
#include "CCoordinateRect.h"
#include "NDate.h"

#include <vector>

class CTrackSample;

class CTrackSegment : public CAbstractSegment
{
public:
    CTrackSegment() = default;
    ~CTrackSegment() override;

    const std::vector<CTrackSample*>& GetSamples() const { return mSamples; }
    // Destroys the old samples and takes the list.
    void SetSamples(const std::vector<CTrackSample*>& samples);
    void AddSample(CTrackSample* sample);

    // Times of the first and last sample; invalid without samples.
    NDate GetStartTime() const;
    NDate GetEndTime() const;

    double GetDistance();
    double GetDuration();
    CCoordinateRect GetBounds();
    // The samples' coordinates, then the next segment's first sample.
    std::vector<CCoordinate> GetPath() const;

    CTrackSegment* Clone() const;

    void Invalidate() override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    // The velocity from the previous sample, when the one at index has none.
    void FillVelocity(size_t index);
    // In one pass: the distance along the samples and their bounds (without
    // the link to the next segment); taking a new list, also the missing
    // velocities, and each sample is adopted.
    void MeasureSamples(bool taking);
    // Makes this segment the owner its samples tell of their changes.
    void AdoptSamples();
    void DestroySamples();

    std::vector<CTrackSample*> mSamples;
    double mDistance = 0.0;
    double mDuration = 0.0;
    CCoordinateRect mBounds;
    // The samples' own share of the distance and bounds, kept until a sample
    // moves or the list changes.
    double mSampleDistance = 0.0;
    CCoordinateRect mSampleBounds;
    bool mSamplesMeasured = false;
};
