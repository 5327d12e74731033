// The location service of serial-port units (NMEA, Garmin serial, GlobalSat, tried in that order): arrivals
// of "DeviceClass" 3 are offered to its device creators in turn.
#pragma once

#include "CLocationService.h"

class CServiceSerial : public CLocationService
{
public:
    // The creators of the device table for class 3.
    explicit CServiceSerial(CLocationServer* server = nullptr);
    CServiceSerial(CLocationServer* server, std::vector<LocationDeviceCreator> creators);

    // When "DeviceClass" is 3: the first device a creator makes.
    CLocationDevice* CreateDevice(const NDictionary& properties) override;
};
