// The process-wide owner of all location devices: one location service per
// device class, the list of current devices, and the thread pool on which
// device transfers run. Listeners hear 'ldad' when a device was added,
// 'ldrm' before one is deleted and 'lstm' when the Garmin USB scan timed
// out. Main thread only (but QueueTask).
#pragma once

#include "NBroadcaster.h"
#include "NThreadPool.h"

#include <memory>
#include <vector>

class CDeviceMonitor;
class CLocationDevice;
class CLocationService;
class NThreadTask;

inline constexpr NBroadcastMsg kMsgLocationDeviceAdded = 'ldad';
inline constexpr NBroadcastMsg kMsgLocationDeviceRemoved = 'ldrm';
inline constexpr NBroadcastMsg kMsgLocationScanTimedOut = 'lstm';

class CLocationServer : public NBroadcaster
{
public:
    // Listens to the process's device monitor; the four services.
    CLocationServer();
    // Listens to the monitor (null: the process's); with createServices the
    // four services, else none until AddService (tests).
    CLocationServer(CDeviceMonitor* monitor, bool createServices);
    CLocationServer(const CLocationServer&) = delete;
    CLocationServer& operator=(const CLocationServer&) = delete;
    // Stops when started, then deletes the services.
    ~CLocationServer() override;

    // CServiceSystem, CServiceSerial, CServiceDisk, CServiceUSB, in order.
    void CreateServices();
    // Appends a service (owned).
    void AddService(std::unique_ptr<CLocationService> service);
    std::vector<CLocationService*> GetServices() const;

    // Starts every service, then the device monitor (whose start announces
    // the devices already present).
    void Start();
    // Deletes the queued transfer tasks (each reports -2 to its transfer),
    // waits for the running ones while serving main-thread calls, stops the
    // device monitor, then every service.
    void Stop();
    bool IsStarted() const { return mStarted; }

    // Appends the device and sends 'ldad'.
    void AddDevice(CLocationDevice* device);
    // Removes the device from the list, sends 'ldrm', deletes it.
    void RemoveDevice(CLocationDevice* device);
    // A copy of the device list, in registration order.
    std::vector<CLocationDevice*> GetDevices() const { return mDevices; }

    // Pushes a transfer task onto the pool (which owns it from then on).
    void QueueTask(NThreadTask* task);
    // Sends 'lstm'.
    void PostScanTimedOut();

    CDeviceMonitor* GetMonitor() const { return mMonitor; }
    NThreadPool& GetPool() { return mPool; }

private:
    NThreadPool mPool;
    std::vector<CLocationDevice*> mDevices;
    std::vector<std::unique_ptr<CLocationService>> mServices;
    CDeviceMonitor* mMonitor;
    bool mStarted = false;
};

// The process's location server, built on first use.
CLocationServer* GetLocationServer();
