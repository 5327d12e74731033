// The main-thread controller of one data exchange with a device: what to
// transfer, start, progress, cancel and the end. The device supplies the
// task; it runs on the location server's pool and reports back through
// OnTaskProgress and OnTaskFinished, called on the main thread.
#pragma once

#include "CDataLog.h"
#include "NBroadcaster.h"
#include "NMutexLock.h"
#include "NTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CLibraryObject;
class CLocationServer;
class NThreadTask;

// Sent by a transfer (value: the transfer).
inline constexpr NBroadcastMsg kMsgDeviceTransferStarted = 'dart';
inline constexpr NBroadcastMsg kMsgDeviceTransferStopped = 'dtop';

// Directions.
inline constexpr int32_t kDeviceTransferToHost = 0;
inline constexpr int32_t kDeviceTransferToDevice = 1;

// Content bits.
inline constexpr int32_t kDeviceContentRoutes = 1;
inline constexpr int32_t kDeviceContentTracks = 2;
inline constexpr int32_t kDeviceContentWaypoints = 4;

// Progress phases: 0 start (value -1.0), 1 the task's fraction, 2 the task
// finished while running (value 1.0).
inline constexpr int32_t kDeviceTransferBegin = 0;
inline constexpr int32_t kDeviceTransferProgress = 1;
inline constexpr int32_t kDeviceTransferEnd = 2;

using DeviceTransferProgress = std::function<NStatus(int32_t phase, float value)>;

class CDeviceTransfer : public NBroadcaster, public CDataLogger
{
public:
    // Tasks go to the server's pool (null: the process's location server).
    explicit CDeviceTransfer(CLocationServer* server = nullptr);
    CDeviceTransfer(const CDeviceTransfer&) = delete;
    CDeviceTransfer& operator=(const CDeviceTransfer&) = delete;
    // A running transfer is cancelled first (-2); owned items are deleted.
    ~CDeviceTransfer() override;

    bool IsRunning() const { return mRunning; }
    NStatus GetResult() const { return mResult; }

    // The task doing the work. The transfer keeps a task that was never
    // started (and deletes it); once started the pool owns it. Null when
    // none, or once the task finished.
    NThreadTask* GetTask() const { return mTask; }
    void SetTask(NThreadTask* task);

    // Content bits (routes 1, tracks 2, waypoints 4); 0 at construction.
    int32_t GetContent() const { return mContent; }
    void SetContent(int32_t content) { mContent = content; }
    // All bits set at construction; the bits under the mask take the value.
    int32_t GetOptions() const { return mOptions; }
    void SetOptions(int32_t value, int32_t mask) { mOptions = value | (mOptions & ~mask); }
    // 0 to the host (the default), 1 to the device.
    int32_t GetDirection() const { return mDirection; }
    void SetDirection(int32_t direction) { mDirection = direction; }

    DeviceTransferProgress GetProgressCallback() const { return mProgress; }
    void SetProgressCallback(const DeviceTransferProgress& callback) { mProgress = callback; }

    // Replaces the items (owned ones that are not in the new list are
    // deleted); with owns, the transfer deletes them when it goes. Any thread.
    void SetItems(const std::vector<CLibraryObject*>& items, bool owns);
    // Appends items; with owns, these are deleted with the transfer.
    void AddItems(const std::vector<CLibraryObject*>& items, bool owns);
    // A copy of the items, taken under the lock (the task calls it from its
    // thread); after a receive, the received objects.
    std::vector<CLibraryObject*> GetItems() const;

    // Running; phase 0; the task to the pool; 'dart'.
    void Start();
    // Not running; a task that runs is cancelled and waited for (serving
    // main-thread calls); a queued one never runs. Then 'dtop' with result.
    void Cancel(NStatus result);

    // Called by the task on the main thread: the callback's answer for
    // phase 1 while running, else -2 (stop).
    NStatus OnTaskProgress(float fraction);
    // Called by the task on the main thread when it ended.
    void OnTaskFinished(NStatus result);

private:
    class Runner;
    struct RunState;

    void Finish(NStatus result);
    void Report(int32_t phase, float value);
    // From the runner on the main thread: the task ended without telling
    // the transfer, or was deleted without running.
    void OnRunEnded(const RunState* run);
    void OnRunDiscarded(const RunState* run);

    CLocationServer* mServer;
    bool mRunning = false;
    mutable NMutexLock mLock;
    NThreadTask* mTask = nullptr;
    // The task until the pool takes it.
    bool mTaskOwned = false;
    // The queued or running task's state, shared with its runner.
    std::shared_ptr<RunState> mRun;
    NStatus mResult = 0;
    int32_t mContent = 0;
    int32_t mOptions = -1;
    int32_t mDirection = kDeviceTransferToHost;
    DeviceTransferProgress mProgress;
    std::vector<CLibraryObject*> mItems;
    // The items the transfer deletes.
    std::vector<CLibraryObject*> mOwnedItems;
    std::shared_ptr<CDeviceTransfer*> mLifeToken;
};
