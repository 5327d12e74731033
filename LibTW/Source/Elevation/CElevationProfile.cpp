/*
 * Builds the profile in one pass: both setters clear the old state and feed AddSample, which
 * appends a sample and updates the totals at once. Each distance builds on the last stored sample,
 * so positions must arrive in travel order.
 */
#include "CElevationProfile.h"

#include "CTrackSample.h"
#include "Geodesy.h"

#include <algorithm>

void CElevationProfile::Reset() { *this = CElevationProfile(); }

void CElevationProfile::SetCoordinates(const std::vector<CCoordinate>& coordinates)
{
    Reset();
    CCoordinate previous;
    for (const CCoordinate& current : coordinates)
    {
        // The first call passes a default coordinate as the previous one; AddSample ignores it
        // while the list is empty.
        AddSample(previous, current, 0.0f);
        previous = current;
    }
}

void CElevationProfile::SetTrackSamples(const std::vector<CTrackSample*>& samples)
{
    Reset();
    CCoordinate previous;
    for (const CTrackSample* sample : samples)
    {
        const CCoordinate current = sample->GetCoordinate();
        AddSample(previous, current, sample->GetVelocity().GetSpeed());
        previous = current;
    }
}

void CElevationProfile::AddSample(const CCoordinate& previous, const CCoordinate& current, float speed)
{
    ElevationSample sample;
    sample.altitude = current.GetAltitude();
    double step = 0.0;
    if (!mSamples.empty())
    {
        step = GetCoordinateDistance(previous, current);
        sample.distance = mSamples.back().distance + step;
        // A repeated position has no run to divide by; its grade and change stay 0, so an altitude
        // jump there adds no ascent or descent.
        if (step > 0.0)
        {
            sample.change = sample.altitude - previous.GetAltitude();
            sample.grade = sample.change / step;
        }
    }
    const bool first = mSamples.empty();
    mSamples.push_back(sample);

    if (!mHasAltitudeRange)
    {
        mMinAltitude = mMaxAltitude = sample.altitude;
        mHasAltitudeRange = true;
    }
    else
    {
        mMinAltitude = std::min(mMinAltitude, sample.altitude);
        mMaxAltitude = std::max(mMaxAltitude, sample.altitude);
    }
    // Both speeds start from the first sample, so the lowest is one a sample
    // really had.
    mMinSpeed = first ? speed : std::min(mMinSpeed, speed);
    mMaxSpeed = first ? speed : std::max(mMaxSpeed, speed);

    // A rise of 3 m over 100 m has grade 0.03 and adds 3 m of ascent; 1 m over 100 m counts as
    // flat and adds none.
    if (sample.grade > kElevationGradeThreshold)
    {
        mAscent += sample.change;
        mClimbDistance += step;
    }
    else if (sample.grade < -kElevationGradeThreshold)
    {
        // The change is negative here, so subtracting it makes the descent grow.
        mDescent -= sample.change;
        mDropDistance += step;
    }
    else
        mFlatDistance += step;
}

double CElevationProfile::GetDistanceAt(int32_t index) const
{
    return index >= 0 && size_t(index) < mSamples.size() ? mSamples[size_t(index)].distance : 0.0;
}
