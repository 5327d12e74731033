// The live-tracking thread of a serial NMEA receiver: reads the receiver's
// port, feeds the text to a CNMEAParser and hands each fix to the device's
// beacon on the main thread. Every 5.0 s the parser starts afresh (so values
// of a receiver that stopped sending them go), and while no position comes a
// report with an empty kind word goes out every 10.0 s to announce the loss
// of the fix. A port that cannot be opened, or that goes away, is retried
// every second.
//
// Start and stop on the main thread. The thread's calls to the main thread
// (through the main-thread invoker) check that their beacon is still alive: StopTracking, the
// destructor and the beacon's own end ('lbrm') each cut them off, so no call
// reaches a beacon or device that has gone.
#pragma once

#include "CNMEAParser.h"
#include "LocationFix.h"
#include "NString.h"
#include "NThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CLocationBeacon;
class CLocationDevice;

// The tracking state and the device status that it gives.
inline constexpr int32_t kBeaconThreadNotStarted = 0;
inline constexpr int32_t kBeaconThreadRunning = 1;
inline constexpr int32_t kBeaconThreadFailed = 2;
inline constexpr int32_t kBeaconThreadReceiving = 3;

class CThreadBeaconBabel : public NThread
{
public:
    // Called on the main thread with the new state.
    using StateCallback = std::function<void(int32_t state)>;

    static constexpr double kResetInterval = 5.0;
    static constexpr double kLossInterval = 10.0;
    static constexpr double kRetryInterval = 1.0;

    // Tracks the port at the serial speed into the device's beacon; the
    // thread's calls to the main thread first test the device's life token.
    CThreadBeaconBabel(CLocationDevice* device, const NString& portPath, int32_t serialSpeed);
    // Tracks into a beacon (not owned) of no device.
    CThreadBeaconBabel(CLocationBeacon* beacon, const NString& portPath, int32_t serialSpeed);
    // Stops the thread and waits for it.
    ~CThreadBeaconBabel() override;

    // Starts reading (once; a stopped thread is not restarted: make a new
    // one). Main thread.
    void StartTracking();
    // Stops reading, waits until the thread has ended and drops the calls
    // it queued for the main thread. Main thread.
    void StopTracking();
    bool IsTracking() const { return IsRunning(); }

    // The state: kBeaconThreadNotStarted, ...Running (port open),
    // ...Failed (the port cannot be opened or went away), ...Receiving.
    int32_t GetState() const { return mState.load(); }
    // The device status while tracking in a state: 0 gives 2 (opening), 1
    // gives 3 (waiting for data), 2 gives 1 (cannot open), 3 gives 4 (open).
    static int32_t GetDeviceStatus(int32_t state);
    // Reports handed to the main thread so far (fixes and losses), counted
    // once the main thread has taken them.
    uint64_t GetReportCount() const { return mReportCount.load(); }
    // Set before StartTracking.
    void SetStateCallback(const StateCallback& callback);

    NString GetPortPath() const { return mPortPath; }
    int32_t GetSerialSpeed() const { return mSerialSpeed; }

    // Reads the receiver through GPSBabel's real-time mode instead of the
    // port itself: the program (a path, or a name on PATH) runs with
    // BuildArguments of the input format and the port, is restarted a
    // second after it ends, and is killed when tracking stops. The state is
    // ...Running while it runs and ...Failed when it cannot start. Set
    // before StartTracking; the port must be one of the listed ports.
    void SetBabelInput(const NString& program, const NString& format);

    // The command line of GPSBabel's real-time mode reading the receiver
    // (format such as "nmea,baud=4800", port path) and writing NMEA to its
    // standard output.
    static std::vector<NString> BuildArguments(const NString& format, const NString& port);

protected:
    void Run() override;

private:
    struct Target;

    // Feeds the bytes and reports as due (the thread's side).
    void ProcessBytes(const void* bytes, size_t size);
    void SetState(int32_t state);
    void Post(const std::function<void(Target&)>& call);
    void RunPort();
    void RunBabel();

    const NString mPortPath;
    const int32_t mSerialSpeed;
    NString mBabelProgram;
    NString mBabelFormat;
    CNMEAParser mParser;
    LocationFix mRecord;
    std::atomic<int32_t> mState{kBeaconThreadNotStarted};
    std::atomic<uint64_t> mReportCount{0};
    double mLastReset;
    double mLastReport;
    std::shared_ptr<Target> mTarget;
};
