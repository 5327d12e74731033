/*
 * Keeps an ordered list of device pointers and tells listeners of each change. It never deletes a
 * device, so one must be removed here before it is destroyed.
 */
#include "CDeviceManager.h"

#include "CLocationServer.h"

#include <algorithm>

CDeviceManager* CDeviceManager::Instance()
{
    static CDeviceManager manager;
    return &manager;
}

void CDeviceManager::AddDevice(CLocationDevice* device)
{
    // Null and repeated devices are ignored without a broadcast.
    if (device == nullptr || std::find(mDevices.begin(), mDevices.end(), device) != mDevices.end())
        return;
    mDevices.push_back(device);
    BroadcastMessage(kMsgLocationDeviceAdded, device);
}

void CDeviceManager::RemoveDevice(CLocationDevice* device)
{
    auto found = std::find(mDevices.begin(), mDevices.end(), device);
    if (found == mDevices.end())
        return;
    // Erased before the broadcast, so a listener that calls GetDevices() already sees the shorter
    // list.
    mDevices.erase(found);
    BroadcastMessage(kMsgLocationDeviceRemoved, device);
}

void CDeviceManager::EjectDevice(CLocationDevice* device)
{
    if (mEject && device != nullptr)
        mEject(device);
}
