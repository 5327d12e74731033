// The samples of one track: a title row per segment ("TrackSegmentN") with
// the segment's samples as child rows in four columns (time, position,
// altitude, speed).
#pragma once

#include "CStandardItemModel.h"

class CFeatureTrack;

inline constexpr int kTrackSampleColumnCount = 4;

class CModelTrackSamples : public CStandardItemModel
{
    Q_OBJECT

public:
    CModelTrackSamples();
    ~CModelTrackSamples() override;

    void SetTrack(CFeatureTrack* track);
    CFeatureTrack* GetTrack() const { return mTrack; }

    void Rebuild() override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CFeatureTrack* mTrack = nullptr;
};
