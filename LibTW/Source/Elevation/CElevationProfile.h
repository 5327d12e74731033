// The profile of a sequence of positions (a route's path or a track's
// samples): per position the distance from the first, the grade and altitude
// change from the one before, and the altitude; in total the flat, climbing
// and descending distance, the lowest and highest altitude, the ascent and
// descent, and for tracks the lowest and highest speed.
//
// A step whose grade is above 0.02 climbs (its distance and altitude gain
// count), one below -0.02 descends, any other is flat.
#pragma once

#include "CCoordinate.h"

#include <cstdint>
#include <vector>

class CTrackSample;

// Steps steeper than this climb or descend.
inline constexpr double kElevationGradeThreshold = 0.02;

struct ElevationSample
{
    double distance = 0.0; // metres from the first position
    double grade = 0.0;    // rise over run of the step to here
    double change = 0.0;   // altitude change of the step, metres
    double altitude = 0.0; // metres
};

class CElevationProfile
{
public:
    // Clears the samples and every total.
    void Reset();
    // Reset, then one sample per coordinate in order (speed 0).
    void SetCoordinates(const std::vector<CCoordinate>& coordinates);
    // Reset, then one sample per track sample with the speed of its velocity.
    void SetTrackSamples(const std::vector<CTrackSample*>& samples);
    // Appends the sample of `current`, reached from `previous`, at the speed
    // (metres per second).
    void AddSample(const CCoordinate& previous, const CCoordinate& current, float speed);

    const std::vector<ElevationSample>& GetSamples() const { return mSamples; }
    int32_t GetSampleCount() const { return int32_t(mSamples.size()); }
    // The distance from the first position at a sample; 0 outside the list.
    double GetDistanceAt(int32_t index) const;

    double GetFlatDistance() const { return mFlatDistance; }
    double GetClimbDistance() const { return mClimbDistance; }
    double GetDropDistance() const { return mDropDistance; }
    // 0 until a sample is added.
    double GetMinAltitude() const { return mMinAltitude; }
    double GetMaxAltitude() const { return mMaxAltitude; }
    bool HasAltitudeRange() const { return mHasAltitudeRange; }
    // Both positive.
    double GetAscent() const { return mAscent; }
    double GetDescent() const { return mDescent; }
    // From the first sample on (0 before any); metres per second.
    float GetMinSpeed() const { return mMinSpeed; }
    float GetMaxSpeed() const { return mMaxSpeed; }

private:
    std::vector<ElevationSample> mSamples;
    double mFlatDistance = 0.0;
    double mClimbDistance = 0.0;
    double mDropDistance = 0.0;
    double mMinAltitude = 0.0;
    double mMaxAltitude = 0.0;
    bool mHasAltitudeRange = false;
    double mAscent = 0.0;
    double mDescent = 0.0;
    float mMinSpeed = 0.0f;
    float mMaxSpeed = 0.0f;
};
