#include "CTrackSegment.h"

#include "CTrackSample.h"
#include "Geodesy.h"

#include <cmath>

namespace
{
constexpr float kMaximumFilledSpeed = 500.0f; // metres per second

// GetVelocityBetween for the common case of samples less than a kilometre
// apart each way: the same local flat approximation at the later sample, but
// its two distances share one sine, cosine and square root, and w^1.5 is
// w * sqrt(w) rather than pow. Other cases go to GetVelocityBetween.
CVelocity GetFilledVelocity(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2)
{
    const double dt = t2 - t1;
    if (!(dt > 0.0))
        return CVelocity();
    const double lat1 = c1.GetLatitude(), lon1 = c1.GetLongitude();
    const double lat2 = c2.GetLatitude(), lon2 = c2.GetLongitude();
    if (!(std::fabs(lon1) < 180.0 && std::fabs(lon2) < 180.0))
        return GetVelocityBetween(c1, t1, c2, t2);

    constexpr double kDegreesToRadians = 0.017453292519943295;
    double north = 0.0, east = 0.0;
    const bool movedNorth = !(std::fabs(lat1 - lat2) < 1.0e-9);
    const bool movedEast = !(std::fabs(lon1 - lon2) < 1.0e-9);
    if (movedNorth || movedEast)
    {
        const double phi = lat2 * kDegreesToRadians;
        const double sinPhi = std::sin(phi);
        const double w = 1.0 - 0.006694380060409966 * sinPhi * sinPhi;
        const double rootW = std::sqrt(w);
        if (movedNorth)
        {
            const double d = (0.99330561993959 / (w * rootW)) * 6378137.0 * (lat1 * kDegreesToRadians - phi);
            north = std::sqrt(d * d);
        }
        if (movedEast)
        {
            const double d = std::cos(phi) * (6378137.0 / rootW) * ((lon1 - lon2) * kDegreesToRadians);
            east = std::sqrt(d * d);
        }
        if (!(north < 1000.0 && east < 1000.0))
            return GetVelocityBetween(c1, t1, c2, t2);
    }
    north /= dt;
    east /= dt;
    if (lat2 < lat1)
        north = -north;
    if (lon2 < lon1)
        east = -east;
    const double up = (c2.GetAltitude() - c1.GetAltitude()) / dt;
    return CVelocity(float(north), float(east), float(up));
}
} // namespace

CTrackSegment::~CTrackSegment() { DestroySamples(); }

void CTrackSegment::SetSamples(const std::vector<CTrackSample*>& samples)
{
    DestroySamples();
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    mSamples = samples;
    for (size_t i = 1; i < mSamples.size(); ++i)
        FillVelocity(i);
    AdoptSamples();
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CTrackSegment::AddSample(CTrackSample* sample)
{
    mSamples.push_back(sample);
    if (mSamples.size() > 1)
        FillVelocity(mSamples.size() - 1);
    sample->mOwner = this;
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

NDate CTrackSegment::GetStartTime() const
{
    return mSamples.empty() ? NDate(0.0) : mSamples.front()->GetTime();
}

NDate CTrackSegment::GetEndTime() const { return mSamples.empty() ? NDate(0.0) : mSamples.back()->GetTime(); }

double CTrackSegment::GetDistance()
{
    // Measured over the samples in place, as GetPathDistance over GetPath
    // would, without a copy of the whole path.
    if (mDistance == 0.0)
    {
        const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
        const CTrackSample* last =
            next != nullptr && !next->mSamples.empty() ? next->mSamples.front() : nullptr;
        double total = 0.0;
        for (size_t i = 1; i < mSamples.size(); i++)
            total += GetCoordinateDistance(mSamples[i - 1]->GetCoordinate(), mSamples[i]->GetCoordinate());
        if (last != nullptr && !mSamples.empty())
            total += GetCoordinateDistance(mSamples.back()->GetCoordinate(), last->GetCoordinate());
        mDistance = total;
    }
    return mDistance;
}

double CTrackSegment::GetDuration()
{
    if (mDuration == 0.0 && mSamples.size() >= 2)
    {
        const NDate first = mSamples.front()->GetTime();
        const NDate last = mSamples.back()->GetTime();
        if (first.IsValid() && last.IsValid())
            mDuration = last.GetTimeIntervalSince(first);
    }
    return mDuration;
}

CCoordinateRect CTrackSegment::GetBounds()
{
    if (mBounds.IsEmpty())
    {
        CCoordinateRect bounds;
        for (const CTrackSample* sample : mSamples)
            bounds.Include(sample->GetCoordinate());
        const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
        if (next != nullptr && !next->mSamples.empty())
            bounds.Include(next->mSamples.front()->GetCoordinate());
        mBounds = bounds;
    }
    return mBounds;
}

std::vector<CCoordinate> CTrackSegment::GetPath() const
{
    std::vector<CCoordinate> path;
    path.reserve(mSamples.size() + 1);
    for (const CTrackSample* sample : mSamples)
        path.push_back(sample->GetCoordinate());
    const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
    if (next != nullptr && !next->mSamples.empty())
        path.push_back(next->mSamples.front()->GetCoordinate());
    return path;
}

CTrackSegment* CTrackSegment::Clone() const
{
    CTrackSegment* copy = new CTrackSegment();
    for (const CTrackSample* sample : mSamples)
        copy->mSamples.push_back(new CTrackSample(*sample));
    copy->AdoptSamples();
    copy->mDistance = mDistance;
    copy->mDuration = mDuration;
    copy->mBounds = mBounds;
    return copy;
}

void CTrackSegment::Invalidate()
{
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CTrackSegment::DoMessage(NBroadcastMsg message, void* param)
{
    (void)param;
    if (message == kMsgTrackSampleModified)
        BroadcastMessage(kMsgSegmentModified, static_cast<CAbstractSegment*>(this));
    else if (message == kMsgTrackSampleMoved)
        Invalidate();
}

void CTrackSegment::FillVelocity(size_t index)
{
    CTrackSample* sample = mSamples[index];
    if (!sample->GetVelocity().IsZero())
        return;
    const CTrackSample* previous = mSamples[index - 1];
    const CVelocity velocity =
        GetFilledVelocity(previous->GetCoordinate(), previous->GetTime().GetTimeInterval(),
                          sample->GetCoordinate(), sample->GetTime().GetTimeInterval());
    if (velocity.GetSpeed() < kMaximumFilledSpeed)
        sample->SetVelocity(velocity);
}

void CTrackSegment::AdoptSamples()
{
    for (CTrackSample* sample : mSamples)
        sample->mOwner = this;
}

void CTrackSegment::DestroySamples()
{
    std::vector<CTrackSample*> doomed;
    doomed.swap(mSamples);
    for (CTrackSample* sample : doomed)
    {
        sample->mOwner = nullptr;
        delete sample;
    }
}
