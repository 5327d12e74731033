/*
 * Keeps the list of current devices and tells listeners of each change to it. Services hand
 * devices over through AddDevice and give them up through RemoveDevice, which also deletes them.
 * Start brings the services up before the monitor; Stop drains the transfer pool first, then stops
 * the monitor, and stops the services last.
 */
#include "CLocationServer.h"

#include "CDeviceCatalog.h"
#include "CDeviceMonitor.h"
#include "CLocationDevice.h"
#include "CLocationService.h"
#include "CServiceDisk.h"
#include "CServiceSerial.h"
#include "CServiceSystem.h"
#include "CServiceUSB.h"
#include "NThreadTask.h"

#include <algorithm>

CLocationServer::CLocationServer() : CLocationServer(nullptr, true)
{
    // Built before the server is complete, so that the catalogue outlives it.
    (void)GetDeviceCatalog();
}

CLocationServer::CLocationServer(CDeviceMonitor* monitor, bool createServices)
    : mMonitor(monitor != nullptr ? monitor : GetDeviceMonitor())
{
    if (createServices)
        CreateServices();
}

CLocationServer::~CLocationServer()
{
    if (mStarted)
        Stop();
    // Cleared here rather than by member destruction, so the services go while the rest of the
    // server still exists.
    mServices.clear();
}

void CLocationServer::CreateServices()
{
    // The server passes itself because GetLocationServer() may still be constructing its static at
    // this point, and entering that initialisation again is undefined.
    AddService(std::make_unique<CServiceSystem>(this));
    AddService(std::make_unique<CServiceSerial>(this));
    AddService(std::make_unique<CServiceDisk>(this));
    AddService(std::make_unique<CServiceUSB>(this));
}

void CLocationServer::AddService(std::unique_ptr<CLocationService> service)
{
    mServices.push_back(std::move(service));
}

std::vector<CLocationService*> CLocationServer::GetServices() const
{
    std::vector<CLocationService*> services;
    for (const auto& service : mServices)
        services.push_back(service.get());
    return services;
}

void CLocationServer::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    // The services listen before the monitor's start-up scan announces the
    // devices already present.
    for (const auto& service : mServices)
        service->Start();
    mMonitor->Start();
}

void CLocationServer::Stop()
{
    if (!mStarted)
        return;
    mStarted = false;
    // Each discarded task tells its transfer (-2); running tasks may call the
    // main thread, which this wait keeps serving.
    mPool.RemoveTasks();
    // Transfers must have ended before the services stop below, since that is when the devices are
    // deleted.
    mPool.WaitForTasks(-1.0);
    mMonitor->Stop();
    for (const auto& service : mServices)
        service->Stop();
}

void CLocationServer::AddDevice(CLocationDevice* device)
{
    if (device == nullptr)
        return;
    mDevices.push_back(device);
    BroadcastMessage(kMsgLocationDeviceAdded, device);
}

void CLocationServer::RemoveDevice(CLocationDevice* device)
{
    auto found = std::find(mDevices.begin(), mDevices.end(), device);
    // A pointer that is not listed is ignored, so a repeated removal cannot delete twice.
    if (found == mDevices.end())
        return;
    // Off the list before the broadcast, deleted after it: a listener calling GetDevices no longer
    // finds the device but can still read the one it is handed.
    mDevices.erase(found);
    BroadcastMessage(kMsgLocationDeviceRemoved, device);
    delete device;
}

void CLocationServer::QueueTask(NThreadTask* task)
{
    if (task != nullptr)
        mPool.PushTask(task);
}

void CLocationServer::PostScanTimedOut() { BroadcastMessage(kMsgLocationScanTimedOut, this); }

CLocationServer* GetLocationServer()
{
    static CLocationServer server;
    return &server;
}
