// One cell of the track table: a segment's title row, or one sample of a
// segment by column kind (2 time, 3 position, 4 altitude, 5 speed).
#pragma once

#include "CItemFeature.h"

#include <QString>

#include <cstdint>

class CTrackSample;

inline constexpr int32_t kTrackSampleColumnTitle = 1;
inline constexpr int32_t kTrackSampleColumnTime = 2;
inline constexpr int32_t kTrackSampleColumnPosition = 3;
inline constexpr int32_t kTrackSampleColumnAltitude = 4;
inline constexpr int32_t kTrackSampleColumnSpeed = 5;

class CItemTrackSample : public CItemFeature
{
public:
    CItemTrackSample(const QString& title, CTrackSample* sample, int32_t kind, Qt::ItemFlags flags);

    CTrackSample* GetSample() const { return mSample; }
    int32_t GetKind() const { return mKind; }

protected:
    void UpdateIcon() override;

private:
    QString mTitle;
    CTrackSample* mSample;
    int32_t mKind;
};
