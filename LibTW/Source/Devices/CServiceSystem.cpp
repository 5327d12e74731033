/*
 * Holds a single system device that is made when the service starts and not by an arrival. Start
 * registers it with the server and Stop takes it out again, with mSystemDevice recording whether
 * one is held.
 */
#include "CServiceSystem.h"

#include "CDeviceCatalog.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "LocationDeviceCreators.h"

CServiceSystem::CServiceSystem(CLocationServer* server)
    : CServiceSystem(server, GetLocationDeviceCreators(kDeviceClassSystem))
{
}

CServiceSystem::CServiceSystem(CLocationServer* server, std::vector<LocationDeviceCreator> creators)
    : CLocationService(server, std::move(creators))
{
}

void CServiceSystem::Start()
{
    CLocationService::Start();
    // A repeated Start keeps the device already held.
    if (mSystemDevice != nullptr || GetDeviceCatalog()->IsEmpty())
        return;
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassSystem);
    mSystemDevice = CreateFromCreators(properties, kDeviceClassSystem);
    if (mSystemDevice != nullptr)
        GetServer()->AddDevice(mSystemDevice);
}

void CServiceSystem::Stop()
{
    if (mSystemDevice != nullptr)
    {
        // The member is cleared first, so GetSystemDevice gives null while the server removes the
        // device.
        CLocationDevice* device = mSystemDevice;
        mSystemDevice = nullptr;
        GetServer()->RemoveDevice(device);
    }
    CLocationService::Stop();
}

CLocationDevice* CServiceSystem::CreateDevice(const NDictionary&) { return nullptr; }
