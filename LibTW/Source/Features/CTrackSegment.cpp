#include "CTrackSegment.h"

#include "CTrackSample.h"
#include "Geodesy.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr float kMaximumFilledSpeed = 500.0f; // metres per second
}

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
    ListenInAddressOrder();
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CTrackSegment::AddSample(CTrackSample* sample)
{
    mSamples.push_back(sample);
    if (mSamples.size() > 1)
        FillVelocity(mSamples.size() - 1);
    sample->AddListener(this);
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
    if (mDistance == 0.0)
        mDistance = GetPathDistance(GetPath());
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
        mBounds = GetPathBounds(GetPath());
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
    copy->ListenInAddressOrder();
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
        GetVelocityBetween(previous->GetCoordinate(), previous->GetTime().GetTimeInterval(),
                           sample->GetCoordinate(), sample->GetTime().GetTimeInterval());
    if (velocity.GetSpeed() < kMaximumFilledSpeed)
        sample->SetVelocity(velocity);
}

void CTrackSegment::ListenInAddressOrder()
{
    // This listener keeps its broadcasters sorted by address: registering
    // them in that order appends each one instead of shifting the list.
    std::vector<CTrackSample*> sorted(mSamples);
    std::sort(sorted.begin(), sorted.end(), std::less<CTrackSample*>());
    for (CTrackSample* sample : sorted)
        sample->AddListener(this);
}

void CTrackSegment::DestroySamples()
{
    std::vector<CTrackSample*> doomed;
    doomed.swap(mSamples);
    // Highest address first: each sample then leaves the end of this
    // listener's address-sorted list, so freeing n samples stays near O(n).
    std::sort(doomed.begin(), doomed.end(), std::greater<CTrackSample*>());
    for (CTrackSample* sample : doomed)
        delete sample;
}
