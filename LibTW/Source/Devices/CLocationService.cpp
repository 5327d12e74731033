/*
 * Turns the monitor's arrival and removal messages into device objects, one per path. The map here
 * only remembers which devices this service made; the server deletes them, so each removal drops
 * the map entry first and then calls the server. Start must come before messages can arrive, and
 * Stop detaches from the monitor before it empties the map.
 */
#include "CLocationService.h"

#include "CDeviceMonitor.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"

CLocationService::CLocationService(CLocationServer* server, std::vector<LocationDeviceCreator> creators)
    : mServer(server), mCreators(std::move(creators))
{
}

CLocationService::~CLocationService() = default;

CLocationServer* CLocationService::GetServer() const
{
    // Looked up at each call rather than in the constructor, so a service built without a server
    // does not create the process's one until it needs it.
    return mServer != nullptr ? mServer : GetLocationServer();
}

void CLocationService::DoMessage(NBroadcastMsg message, void* param)
{
    if (param == nullptr)
        return;
    const NDictionary& properties = *static_cast<const NDictionary*>(param);
    if (message == kMsgDeviceArrived)
        AddDevice(properties);
    else if (message == kMsgDeviceRemoved)
        RemoveDeviceForDictionary(properties);
}

void CLocationService::Start()
{
    // Remembered so that Stop detaches from the same monitor that Start attached to.
    mMonitor = GetServer()->GetMonitor();
    if (mMonitor != nullptr)
        mMonitor->AddListener(this);
}

void CLocationService::Stop()
{
    if (mMonitor != nullptr)
        mMonitor->RemoveListener(this);
    mMonitor = nullptr;
    while (!mDevices.empty())
    {
        // Starts again from the first entry each time, because RemoveDevice broadcasts and a
        // listener may change the map meanwhile; a kept iterator could be invalid by then.
        auto first = mDevices.begin();
        CLocationDevice* device = first->second;
        mDevices.erase(first);
        GetServer()->RemoveDevice(device);
    }
}

void CLocationService::AddDevice(const NDictionary& properties)
{
    NString path = properties.GetString(kDevicePathKey);
    // A repeated path replaces the earlier device, so that no device stays
    // registered without a service that can remove it.
    RemoveDeviceForDictionary(properties);
    CLocationDevice* device = CreateDevice(properties);
    // When no device is made, an earlier one at this path is already gone and the path stays
    // without an entry.
    if (device == nullptr)
        return;
    mDevices[path] = device;
    GetServer()->AddDevice(device);
}

void CLocationService::RemoveDeviceForDictionary(const NDictionary& properties)
{
    auto found = mDevices.find(properties.GetString(kDevicePathKey));
    if (found == mDevices.end())
        return;
    CLocationDevice* device = found->second;
    mDevices.erase(found);
    GetServer()->RemoveDevice(device);
}

void CLocationService::RemoveDevice(CLocationDevice* device)
{
    // By the device itself: its "DevicePath" may have changed since.
    for (auto entry = mDevices.begin(); entry != mDevices.end(); ++entry)
    {
        if (entry->second == device)
        {
            mDevices.erase(entry);
            GetServer()->RemoveDevice(device);
            // The erased entry's iterator is invalid, so the loop must not advance it.
            return;
        }
    }
}

std::vector<CLocationDevice*> CLocationService::GetServiceDevices() const
{
    std::vector<CLocationDevice*> devices;
    for (const auto& [path, device] : mDevices)
        devices.push_back(device);
    return devices;
}

CLocationDevice* CLocationService::CreateFromCreators(const NDictionary& properties, int32_t deviceClass)
{
    if (properties.GetInt32(kDeviceClassKey) != deviceClass)
        return nullptr;
    // Order matters: the first creator to return a device wins and later ones are not asked.
    for (const LocationDeviceCreator& creator : mCreators)
        if (CLocationDevice* device = creator(this, properties))
            return device;
    return nullptr;
}
