// The location service of the computer's own location device: while the
// device catalogue is not empty it holds one system device, made at Start
// from { "DeviceClass": 2 } by the creators of class 2, outside the path map.
#pragma once

#include "CLocationService.h"

class CServiceSystem : public CLocationService
{
public:
    // The creators of the device table for class 2.
    explicit CServiceSystem(CLocationServer* server = nullptr);
    CServiceSystem(CLocationServer* server, std::vector<LocationDeviceCreator> creators);

    // Base Start; then, with a non-empty catalogue, the system device.
    void Start() override;
    // Removes the system device, then base Stop.
    void Stop() override;
    // Always none: arrivals make no system device.
    CLocationDevice* CreateDevice(const NDictionary& properties) override;

    CLocationDevice* GetSystemDevice() const { return mSystemDevice; }

private:
    CLocationDevice* mSystemDevice = nullptr;
};
