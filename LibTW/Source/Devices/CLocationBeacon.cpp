/*
 * Turns position reports into the beacon's current fix and tells listeners about each one. Live
 * reports enter through UpdateLocation, which drops them during a replay, while SimulationStep
 * sends replayed samples straight to SetLocation. There a missing velocity or heading is derived,
 * and the fix is stored, recorded and broadcast. A non-empty mSimulationSamples marks a running
 * replay; its pointers come from the copy held in mSimulationTrack, so both are set and cleared
 * together.
 */
#include "CLocationBeacon.h"

#include "CFeatureEncoder.h"
#include "CFeatureTrack.h"
#include "CTrackSample.h"
#include "Geodesy.h"
#include "NPreferences.h"
#include "NTimeUtilities.h"
#include "RendererGeometry.h"

#include <cmath>
#include <cstdint>

namespace
{
// The simulation timer fires once and is re-armed by each step.
constexpr double kSimulationRepeat = 6622560000.0;
// The accuracy of a simulated report.
constexpr float kSimulationAccuracy = 42.0f;

// Cache keys are built from 32-bit parts, so a pointer goes in as two halves: 0x123456789 gives
// 0x23456789 here and 1 from High.
int32_t Low(const void* pointer) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(pointer))); }
int32_t High(const void* pointer)
{
    // Widening to 64 bits first keeps the shift by 32 defined where pointers have only 32 bits.
    return int32_t(uint32_t(uint64_t(reinterpret_cast<uintptr_t>(pointer)) >> 32));
}

// Degrees clockwise from north, 0 to below 360, of a motion north and east.
double GetCompassHeading(double north, double east)
{
    // With east as the first argument the angle runs from north towards east: pure east gives 90,
    // pure west gives -90, which becomes 270.
    double heading = std::atan2(east, north) * 180.0 / M_PI;
    if (heading < 0.0)
        heading += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360, which has to read as 0.
    return heading >= 360.0 ? 0.0 : heading;
}
} // namespace

CLocationBeacon::CLocationBeacon(CLocationDevice* device) : mDevice(device), mImage(GetDefaultImage()) {}

CLocationBeacon::~CLocationBeacon()
{
    BroadcastMessage(kMsgLocationBeaconRemoved, this);
    // The timer callback captures this, so no step may run once the members start to go.
    mTimer.RemoveTimer();
    SetRecordingTrack(nullptr);
}

double CLocationBeacon::Now() const { return mClock ? mClock() : NTimeUtilities::GetTime(); }

void CLocationBeacon::SetClock(const Clock& clock) { mClock = clock; }

void CLocationBeacon::SetLocation(const LocationFix& fix)
{
    const double now = Now();
    LocationFix derived = fix;
    // IsValid still refers to the previous report here, as mFix is replaced further down. The
    // first position, or one that follows a report without a position, therefore derives nothing.
    const bool bothPositions = (fix.flags & kLocationFixPosition) != 0 && IsValid();
    if (bothPositions && (derived.flags & kLocationFixVelocity) == 0)
    {
        derived.velocity = GetVelocityBetween(mFix.position, mFixTime, fix.position, now);
        derived.flags |= kLocationFixVelocity;
    }
    // The direction of motion is that of the velocity (north and east are
    // ground components; the map's projection is conformal, so the heading
    // on the map is the same). Computed in doubles, not on float pixels of
    // the world at zoom 18, whose steps are metres wide.
    if (bothPositions && (derived.flags & kLocationFixHeading) == 0 &&
        derived.velocity.GetSpeed() >= kLocationBeaconMinHeadingSpeed &&
        (derived.velocity.GetNorth() != 0.0f || derived.velocity.GetEast() != 0.0f))
    {
        derived.heading = GetCompassHeading(derived.velocity.GetNorth(), derived.velocity.GetEast());
        derived.flags |= kLocationFixHeading;
    }

    mFix = derived;
    mFixTime = now;

    // IsValid now refers to the new report, so one without a position, such as the empty one from
    // StopSimulation, is not recorded.
    if (mRecordingTrack != nullptr && IsValid())
    {
        CTrackSample* sample = new CTrackSample;
        sample->SetCoordinate(mFix.position);
        sample->SetTime(NDate(now));
        if ((mFix.flags & kLocationFixVelocity) != 0)
            sample->SetVelocity(mFix.velocity);
        if ((mFix.flags & kLocationFixAccuracy) != 0)
            sample->SetAccuracy(mFix.accuracy[0], mFix.accuracy[1]);
        mRecordingTrack->AddSample(sample);
    }
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

void CLocationBeacon::UpdateLocation(const LocationFix& fix)
{
    if (!IsSimulating())
        SetLocation(fix);
}

void CLocationBeacon::SetName(const NString& name)
{
    mName = name;
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

void CLocationBeacon::SetImage(const CImage& image)
{
    mImage = image;
    BroadcastMessage(kMsgLocationBeaconModified, this);
}

NCacheKey CLocationBeacon::GetImageCacheKey() const
{
    const void* pixels = mImage.GetData().GetBytes();
    return NCacheKey(Low(this), High(this), Low(pixels), High(pixels), 'lbcn', 'imag', -1, -1);
}

CImage CLocationBeacon::GetDefaultImage()
{
    static const CImage image(GetResourceFile("ABeacon.png", NString(), "GeoServer"));
    return image;
}

void CLocationBeacon::SetRecordingTrack(CFeatureTrack* track)
{
    if (mRecordingTrack != nullptr)
        mRecordingTrack->RemoveListener(this);
    mRecordingTrack = track;
    if (mRecordingTrack != nullptr)
        mRecordingTrack->AddListener(this);
}

void CLocationBeacon::DoMessage(NBroadcastMsg message, void* param)
{
    // The pointer is cleared directly because SetRecordingTrack would call RemoveListener on a
    // track that is already being destroyed.
    if (message == kNMsgBroadcasterDestroyed && param != nullptr && param == mRecordingTrack)
        mRecordingTrack = nullptr;
}

NStatus CLocationBeacon::StartSimulation(const CFeatureTrack* track, float speedFactor)
{
    // The old replay ends before the arguments are checked, so a call that fails also leaves no
    // simulation running.
    StopSimulation();
    // The negated test also catches NaN. An infinite factor passes here and becomes 1.0 at the
    // next check.
    if (!(speedFactor > 0.0f))
        speedFactor = NPreferences::Get()->GetValueFloat32(kLocationServerBeaconSpeedKey);
    if (!(speedFactor > 0.0f) || !std::isfinite(speedFactor))
        speedFactor = 1.0f;

    if (track == nullptr)
        return kNErrExhaustedSrc;
    // Replaying a copy makes the caller's track free to change or go; StartSimulationFromFile
    // deletes its decoded features right after this call.
    std::unique_ptr<CFeatureTrack> copy(new CFeatureTrack);
    copy->CopyFrom(track);
    std::vector<CTrackSample*> samples = copy->GetSamples();
    if (samples.size() < 2)
        return kNErrExhaustedSrc;

    mSimulationTrack = std::move(copy);
    mSimulationSamples = std::move(samples);
    mSpeedFactor = speedFactor;
    mSimulationStart = NTimeUtilities::GetUpTime();
    // Starting past the end sends the first step through the branch that clears the recording
    // track before sample 0 plays.
    mSimulationIndex = int32_t(mSimulationSamples.size());
    mSimulationTimer = mTimer.AddTimer([this](NTimerState) { SimulationStep(); }, 0.0, kSimulationRepeat);
    return kNoErr;
}

NStatus CLocationBeacon::StartSimulationFromFile(const NFile& file, float speedFactor)
{
    NStatus status = kNoErr;
    std::vector<CFeature*> features = DecodeFeaturesFromFile(file, &status);
    const CFeatureTrack* track = nullptr;
    for (const CFeature* feature : features)
        if (feature->GetClass() == kLibraryClassTrack)
        {
            track = static_cast<const CFeatureTrack*>(feature);
            break;
        }
    status = track == nullptr ? kNErrNotFound : StartSimulation(track, speedFactor);
    DeleteObjects(features);
    return status;
}

void CLocationBeacon::StopSimulation()
{
    // Read before the samples are cleared, since IsSimulating tests them. A stop without a replay
    // leaves a live position alone.
    const bool wasSimulating = IsSimulating();
    mTimer.RemoveTimer();
    mSimulationTimer = 0;
    mSimulationSamples.clear();
    mSimulationTrack.reset();
    mSpeedFactor = 1.0f;
    mSimulationStart = 0.0;
    mSimulationIndex = 0;
    if (wasSimulating)
        UpdateLocation(LocationFix());
}

void CLocationBeacon::SimulationStep()
{
    const int32_t count = int32_t(mSimulationSamples.size());
    if (count < 2)
        return;
    // True only for the first step after a start, because next wraps to 0 by itself. Later loops
    // keep appending to the recording track.
    if (mSimulationIndex >= count)
    {
        if (mRecordingTrack != nullptr)
            mRecordingTrack->RemoveAllSegments();
        mSimulationIndex = 0;
    }
    // Every loop is scheduled from the moment its first sample plays, so
    // each loop keeps the pace of the first.
    if (mSimulationIndex == 0)
        mSimulationStart = NTimeUtilities::GetUpTime();

    const int32_t next = mSimulationIndex + 1 < count ? mSimulationIndex + 1 : 0;
    const CTrackSample* sample = mSimulationSamples[size_t(mSimulationIndex)];
    // The index moves on before SetLocation, whose listeners may stop the simulation and reset it.
    mSimulationIndex = next;

    LocationFix fix;
    fix.flags = kLocationFixPosition | kLocationFixAccuracy;
    fix.position = sample->GetCoordinate();
    fix.accuracy[0] = kSimulationAccuracy;
    fix.accuracy[1] = kSimulationAccuracy;
    // Without a valid time the velocity flag stays off, and SetLocation derives a velocity from
    // the positions if it can.
    if (sample->GetTime().IsValid())
    {
        fix.velocity = sample->GetVelocity();
        fix.flags |= kLocationFixVelocity;
    }
    if (sample->GetHorizontalAccuracy() != 0.0f || sample->GetVerticalAccuracy() != 0.0f)
    {
        fix.accuracy[0] = sample->GetHorizontalAccuracy();
        fix.accuracy[1] = sample->GetVerticalAccuracy();
    }
    SetLocation(fix);
    // A listener may have ended the simulation.
    if (int32_t(mSimulationSamples.size()) != count)
        return;

    // Due at the start plus the sample's offset from the first, shortened by
    // the speed factor.
    double delay = 0.0;
    // After the last sample the delay stays 0, so the next loop begins without a pause.
    if (next != 0)
    {
        const double offset = mSimulationSamples[size_t(next)]->GetTime().GetTimeIntervalSince(
            mSimulationSamples.front()->GetTime());
        // Counting from the loop's start keeps late steps from adding up. An offset of 60 s at
        // factor 4 is due 15 s after the start; if 16 s have passed, the delay is 0.
        const double due = mSimulationStart + offset / double(mSpeedFactor);
        delay = std::max(0.0, due - NTimeUtilities::GetUpTime());
    }
    if (mSimulationTimer != 0)
        mTimer.ResetTimer(delay, mSimulationTimer);
}
