// The application's list of connected location devices, in display order,
// and the way to eject one. Broadcasts 'ldad' and 'ldrm' (argument the
// device) when its list changes.
#pragma once

#include "NBroadcaster.h"

#include <functional>
#include <vector>

class CLocationDevice;

class CDeviceManager : public NBroadcaster
{
public:
    using EjectHandler = std::function<void(CLocationDevice*)>;

    CDeviceManager() = default;
    ~CDeviceManager() override = default;

    static CDeviceManager* Instance();

    std::vector<CLocationDevice*> GetDevices() const { return mDevices; }
    void AddDevice(CLocationDevice* device);
    void RemoveDevice(CLocationDevice* device);

    // The handler runs the ejection of a device; without one nothing is done.
    void SetEjectHandler(const EjectHandler& handler) { mEject = handler; }
    void EjectDevice(CLocationDevice* device);

private:
    std::vector<CLocationDevice*> mDevices;
    EjectHandler mEject;
};
