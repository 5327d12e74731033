// The location service of mass-storage units (Garmin, then TomTom): arrivals of
// "DeviceClass" 4 are offered to its device creators in turn.
#pragma once

#include "CLocationService.h"

class CServiceDisk : public CLocationService
{
public:
    // The creators of the device table for class 4.
    explicit CServiceDisk(CLocationServer* server = nullptr);
    CServiceDisk(CLocationServer* server, std::vector<LocationDeviceCreator> creators);

    // When "DeviceClass" is 4: the first device a creator makes.
    CLocationDevice* CreateDevice(const NDictionary& properties) override;
};
