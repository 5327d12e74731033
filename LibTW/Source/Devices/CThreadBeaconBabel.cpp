#include "CThreadBeaconBabel.h"

#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CSerialPort.h"
#include "NListener.h"
#include "NTask.h"
#include "NTimeUtilities.h"

namespace
{
// How long one read waits for bytes: the longest a stop waits for the loop.
constexpr double kReadTimeout = 0.1;
constexpr size_t kReadSize = 4096;
} // namespace

// What the thread's main-thread calls reach: the beacon and the state
// callback, both cut off (on the main thread) when tracking stops or the
// beacon goes. Shared by the thread and its queued calls.
struct CThreadBeaconBabel::Target : public NListener
{
    explicit Target(CLocationBeacon* target) : beacon(target)
    {
        if (beacon != nullptr)
            beacon->AddListener(this);
    }

    // True while the beacon, and the device when there is one, live.
    bool IsAlive() const { return beacon != nullptr && (!hasDevice || !life.expired()); }

    void Detach()
    {
        RemoveAllBroadcasters();
        beacon = nullptr;
        callback = nullptr;
    }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (param == beacon && (message == kMsgLocationBeaconRemoved || message == kNMsgBroadcasterDestroyed))
            Detach();
    }

    CLocationBeacon* beacon;
    StateCallback callback;
    bool hasDevice = false;
    std::weak_ptr<void> life;
};

CThreadBeaconBabel::CThreadBeaconBabel(CLocationBeacon* beacon, const NString& portPath, int32_t serialSpeed)
    : mPortPath(portPath), mSerialSpeed(serialSpeed), mLastReset(NTimeUtilities::GetUpTime()),
      mLastReport(mLastReset), mTarget(std::make_shared<Target>(beacon))
{
}

CThreadBeaconBabel::CThreadBeaconBabel(CLocationDevice* device, const NString& portPath, int32_t serialSpeed)
    : CThreadBeaconBabel(device != nullptr ? device->GetBeacon() : nullptr, portPath, serialSpeed)
{
    if (device != nullptr)
    {
        mTarget->hasDevice = true;
        mTarget->life = device->GetLifeToken();
    }
}

CThreadBeaconBabel::~CThreadBeaconBabel() { StopTracking(); }

std::vector<NString> CThreadBeaconBabel::BuildArguments(const NString& format, const NString& port)
{
    return {"-T", "-i", format, "-f", port, "-o", "nmea", "-F", "-"};
}

int32_t CThreadBeaconBabel::GetDeviceStatus(int32_t state)
{
    switch (state)
    {
    case kBeaconThreadNotStarted:
        return 2;
    case kBeaconThreadRunning:
        return 3;
    case kBeaconThreadFailed:
        return 1;
    case kBeaconThreadReceiving:
        return 4;
    default:
        return 1;
    }
}

void CThreadBeaconBabel::SetStateCallback(const StateCallback& callback) { mTarget->callback = callback; }

void CThreadBeaconBabel::StartTracking()
{
    if (!IsRunning() && !IsCancelled())
        Start();
}

void CThreadBeaconBabel::StopTracking()
{
    // Cut the queued calls off first: the wait below runs the main-thread
    // queue, and nothing of it may reach the beacon any more.
    mTarget->Detach();
    Cancel(true);
}

void CThreadBeaconBabel::Post(const std::function<void(Target&)>& call)
{
    // Waits for the main thread, which runs its queue also while it waits
    // for this thread to stop. After the main loop has shut down the call
    // is dropped.
    std::shared_ptr<Target> target = mTarget;
    InvokeMain([target, call] { call(*target); });
}

void CThreadBeaconBabel::SetState(int32_t state)
{
    if (mState.exchange(state) == state)
        return;
    Post(
        [state](Target& target)
        {
            if (target.IsAlive() && target.callback)
                target.callback(state);
        });
}

void CThreadBeaconBabel::ProcessBytes(const void* bytes, size_t size)
{
    const double now = NTimeUtilities::GetUpTime();
    if (now - mLastReset >= kResetInterval)
    {
        mParser.ResetValues();
        mLastReset = now;
    }
    const uint64_t parsed = mParser.GetParsedCount();
    mParser.Feed(bytes, size);
    int32_t flags = mParser.GetFlags();
    // A report for every read that brought sentences and a position; the
    // same values are not sent (and recorded) again while nothing new came.
    bool report = (flags & kNMEAFlagPosition) != 0 && mParser.GetParsedCount() != parsed;
    if ((flags & kNMEAFlagPosition) == 0 && now - mLastReport >= kLossInterval)
    {
        mRecord.flags = 0;
        flags = 0;
        report = true;
    }
    if (size > 0)
        SetState(kBeaconThreadReceiving);
    if (!report)
        return;

    if ((flags & kNMEAFlagPosition) != 0)
    {
        mRecord.flags |= kLocationFixPosition;
        mRecord.position = mParser.GetPosition();
    }
    if ((flags & kNMEAFlagVelocity) != 0)
    {
        mRecord.flags |= kLocationFixVelocity;
        mRecord.velocity = mParser.GetVelocity();
    }
    if ((flags & kNMEAFlagAccuracy) != 0)
    {
        mRecord.flags |= kLocationFixAccuracy;
        mRecord.accuracy[0] = mParser.GetHorizontalAccuracy();
        mRecord.accuracy[1] = mParser.GetVerticalAccuracy();
    }
    if ((flags & kNMEAFlagCourse) != 0)
    {
        mRecord.flags |= kLocationFixHeading;
        mRecord.heading = mParser.GetCourse();
    }
    const LocationFix fix = mRecord;
    Post(
        [fix](Target& target)
        {
            if (target.IsAlive())
                target.beacon->UpdateLocation(fix);
        });
    mLastReport = now;
    mReportCount++;
}

void CThreadBeaconBabel::SetBabelInput(const NString& program, const NString& format)
{
    mBabelProgram = program;
    mBabelFormat = format;
}

void CThreadBeaconBabel::Run()
{
    if (mBabelProgram.IsEmpty())
        RunPort();
    else
        RunBabel();
}

void CThreadBeaconBabel::RunBabel()
{
    NTask task;
    task.SetCommand(mBabelProgram);
    task.SetArguments(BuildArguments(mBabelFormat, mPortPath));
    bool started = false;
    while (!IsCancelled())
    {
        if (!started || !task.IsRunning())
        {
            if (started)
            {
                // Ended: its last output first, then a new start a second on.
                const NString rest = task.ReadOutput();
                size_t size = 0;
                const char* bytes = rest.GetUTF8(&size);
                ProcessBytes(bytes, size);
                WaitFor([this] { return IsCancelled(); }, kRetryInterval);
                if (IsCancelled())
                    break;
            }
            started = true;
            if (task.Launch() != kNoErr)
            {
                SetState(kBeaconThreadFailed);
                ProcessBytes(nullptr, 0);
                WaitFor([this] { return IsCancelled(); }, kRetryInterval);
                started = false;
                continue;
            }
            SetState(kBeaconThreadRunning);
        }
        task.Update(kReadTimeout);
        const NString output = task.ReadOutput();
        size_t size = 0;
        const char* bytes = output.GetUTF8(&size);
        ProcessBytes(bytes, size);
    }
    if (started && task.IsRunning())
        task.Terminate();
}

void CThreadBeaconBabel::RunPort()
{
    CSerialPort port;
    std::vector<char> buffer(kReadSize);
    while (!IsCancelled())
    {
        if (!port.IsOpen())
        {
            if (port.Open(mPortPath, mSerialSpeed) != kNoErr)
            {
                SetState(kBeaconThreadFailed);
                ProcessBytes(nullptr, 0);
                WaitFor([this] { return IsCancelled(); }, kRetryInterval);
                continue;
            }
            SetState(kBeaconThreadRunning);
        }
        const NIndex count = port.Read(buffer.data(), buffer.size(), kReadTimeout);
        if (count < 0)
        {
            // The port went away: retried at once, then every second.
            SetState(kBeaconThreadFailed);
            continue;
        }
        ProcessBytes(buffer.data(), size_t(count));
    }
}
