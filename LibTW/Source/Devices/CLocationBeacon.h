// The current position of one location source: the latest position report
// with the speed and heading derived from the reports before it, a name and a
// marker image for the map, optionally a track into which every report is
// recorded, and a replay of a track as a simulation that takes precedence
// over live reports. Listeners hear 'lbmo' when the report, the name or the
// image changed and 'lbrm' when the beacon goes (argument: the beacon).
// Lives on the main thread: live sources on other threads hand their reports
// over through main-thread calls.
#pragma once

#include "CImage.h"
#include "LocationFix.h"
#include "NBroadcaster.h"
#include "NCacheKey.h"
#include "NFile.h"
#include "NListener.h"
#include "NString.h"
#include "NTimer.h"

#include <functional>
#include <memory>
#include <vector>

class CFeatureTrack;
class CLocationDevice;
class CTrackSample;

inline constexpr NBroadcastMsg kMsgLocationBeaconModified = 'lbmo';
inline constexpr NBroadcastMsg kMsgLocationBeaconRemoved = 'lbrm';

// The preference that gives the replay speed when a simulation is started
// without one.
inline constexpr const char* kLocationServerBeaconSpeedKey = "LocationServerBeaconSpeed";

// A derived heading needs at least this speed (metres per second).
inline constexpr float kLocationBeaconMinHeadingSpeed = 0.2f;

class CLocationBeacon : public NBroadcaster, public NListener
{
public:
    // The time source of reports: seconds since 2001-01-01 UTC.
    using Clock = std::function<double()>;

    // No valid position, the default image; the device (not owned) may be null.
    explicit CLocationBeacon(CLocationDevice* device = nullptr);
    CLocationBeacon(const CLocationBeacon&) = delete;
    CLocationBeacon& operator=(const CLocationBeacon&) = delete;

    // Sends 'lbrm' before anything of the beacon goes.
    ~CLocationBeacon() override;

    CLocationDevice* GetDevice() const { return mDevice; }

    // A copy of the current report.
    LocationFix GetLocation() const { return mFix; }
    bool IsValid() const { return (mFix.flags & kLocationFixPosition) != 0; }
    // The time of the last stored report (seconds since 2001), 0 before one.
    double GetFixTime() const { return mFixTime; }

    // Stores the report, deriving what it lacks from the report before it:
    // a velocity from the two positions and their times, and a heading
    // (degrees clockwise from north) from the direction of motion once the
    // speed reaches kLocationBeaconMinHeadingSpeed. Records it into the
    // recording track, takes the time, sends 'lbmo'.
    void SetLocation(const LocationFix& fix);
    // The entry point of live reports: ignored while a simulation runs.
    void UpdateLocation(const LocationFix& fix);

    NString GetName() const { return mName; }
    void SetName(const NString& name);

    // "ABeacon.png" of the "GeoServer" resources, read once for the process,
    // unless another image was set.
    CImage GetImage() const { return mImage; }
    void SetImage(const CImage& image);
    // Shares one scene image per beacon and image.
    NCacheKey GetImageCacheKey() const;

    static CImage GetDefaultImage();

    // The track (not owned) into which every report with a position is
    // appended as a sample; cleared when the track is destroyed.
    CFeatureTrack* GetRecordingTrack() const { return mRecordingTrack; }
    void SetRecordingTrack(CFeatureTrack* track);

    // Replay of a copy of the track's samples at speedFactor times their
    // pace (a factor not above 0 reads "LocationServerBeaconSpeed", then
    // 1.0), looping for ever with the same pace on every loop; the first
    // step clears the recording track's segments. kNErrExhaustedSrc (-7) for fewer than two
    // samples. The schedule runs on the framework's timer clock.
    bool IsSimulating() const { return !mSimulationSamples.empty(); }
    NStatus StartSimulation(const CFeatureTrack* track, float speedFactor);
    // The first track of the file decoded by the library's encoders;
    // kNErrNotFound (-13) when it holds none.
    NStatus StartSimulationFromFile(const NFile& file, float speedFactor);
    // Ends a simulation and leaves the beacon without a valid position.
    void StopSimulation();
    float GetSpeedFactor() const { return mSpeedFactor; }

    // Tests inject the clock of report times (null restores the system's).
    void SetClock(const Clock& clock);

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void SimulationStep();
    double Now() const;

    NTimer mTimer;
    CLocationDevice* mDevice;
    NString mName;
    CImage mImage;
    CFeatureTrack* mRecordingTrack = nullptr;
    LocationFix mFix;
    double mFixTime = 0.0;
    std::unique_ptr<CFeatureTrack> mSimulationTrack;
    std::vector<CTrackSample*> mSimulationSamples;
    float mSpeedFactor = 1.0f;
    double mSimulationStart = 0.0;
    int32_t mSimulationIndex = 0;
    NTimerID mSimulationTimer = 0;
    Clock mClock;
};
