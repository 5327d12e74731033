// One recorded position of a track: coordinate, velocity, accuracy and time.
// 'tmov' follows a coordinate change, 'tmod' any other change (argument the
// sample). Tracks hold millions of samples, so samples come from blocks of
// many (operator new and delete of the class) rather than one heap
// allocation each, and a sample's broadcaster holds no heap memory until a
// second listener joins. The segment that owns a sample is told of its
// changes through a link of its own rather than as a listener, so a segment
// of a million samples keeps no table of them.
#pragma once

#include <cstddef>

#include "CCoordinate.h"
#include "CVelocity.h"
#include "NBroadcaster.h"
#include "NDate.h"

inline constexpr NBroadcastMsg kMsgTrackSampleModified = 'tmod';
inline constexpr NBroadcastMsg kMsgTrackSampleMoved = 'tmov';

class CTrackSegment;

class CTrackSample : public NBroadcaster
{
public:
    CTrackSample() : mTime(0.0) {}
    // The values, not the listeners.
    CTrackSample(const CTrackSample& other)
        : NBroadcaster(), mCoordinate(other.mCoordinate), mVelocity(other.mVelocity),
          mHorizontalAccuracy(other.mHorizontalAccuracy), mVerticalAccuracy(other.mVerticalAccuracy),
          mTime(other.mTime)
    {
    }
    CTrackSample& operator=(const CTrackSample&) = delete;
    ~CTrackSample() override = default;

    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size) noexcept;

    CCoordinate GetCoordinate() const { return mCoordinate; }
    CVelocity GetVelocity() const { return mVelocity; }
    float GetHorizontalAccuracy() const { return mHorizontalAccuracy; }
    float GetVerticalAccuracy() const { return mVerticalAccuracy; }
    NDate GetTime() const { return mTime; }

    void SetCoordinate(const CCoordinate& coordinate)
    {
        mCoordinate = coordinate;
        Changed(kMsgTrackSampleMoved);
    }
    void SetVelocity(const CVelocity& velocity)
    {
        mVelocity = velocity;
        Changed(kMsgTrackSampleModified);
    }
    void SetAccuracy(float horizontal, float vertical)
    {
        mHorizontalAccuracy = horizontal;
        mVerticalAccuracy = vertical;
        Changed(kMsgTrackSampleModified);
    }
    void SetTime(const NDate& time)
    {
        mTime = time;
        Changed(kMsgTrackSampleModified);
    }

private:
    friend class CTrackSegment;

    // The owning segment hears first, so listeners told next find its
    // length and bounds invalidated.
    void Changed(NBroadcastMsg message);

    CTrackSegment* mOwner = nullptr;
    CCoordinate mCoordinate;
    CVelocity mVelocity;
    float mHorizontalAccuracy = 0.0f;
    float mVerticalAccuracy = 0.0f;
    NDate mTime;
};
