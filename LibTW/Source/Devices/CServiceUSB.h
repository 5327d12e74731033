// The location service of Garmin USB units: arrivals of
// "DeviceClass" 5 are offered to its device creators in turn. A unit's scan
// still under way when it is removed, or when the service stops, registers
// nothing.
#pragma once

#include "CLocationService.h"

class CServiceUSB : public CLocationService
{
public:
    // The creators of the device table for class 5.
    explicit CServiceUSB(CLocationServer* server = nullptr);
    CServiceUSB(CLocationServer* server, std::vector<LocationDeviceCreator> creators);
    ~CServiceUSB() override;

    // 'dvrm' also forgets a scan under way for the path.
    void DoMessage(NBroadcastMsg message, void* param) override;
    void Stop() override;

    // When "DeviceClass" is 5: the first device a creator makes.
    CLocationDevice* CreateDevice(const NDictionary& properties) override;
};
