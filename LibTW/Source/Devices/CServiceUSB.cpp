/*
 * Offers USB arrivals to the class's creators and cancels Garmin probes that could otherwise
 * finish after their unit or service has gone. Probes are cancelled by service, or by service and
 * device path when one unit leaves.
 */
#include "CServiceUSB.h"

#include "CDeviceMonitor.h"
#include "CLocationDevice.h"
#include "CUSBGarmin.h"
#include "LocationDeviceCreators.h"

CServiceUSB::CServiceUSB(CLocationServer* server)
    : CServiceUSB(server, GetLocationDeviceCreators(kDeviceClassUSB))
{
}

CServiceUSB::CServiceUSB(CLocationServer* server, std::vector<LocationDeviceCreator> creators)
    : CLocationService(server, std::move(creators))
{
}

CLocationDevice* CServiceUSB::CreateDevice(const NDictionary& properties)
{
    return CreateFromCreators(properties, kDeviceClassUSB);
}

// Covers a service destroyed without a Stop, as probes refer to it by pointer.
CServiceUSB::~CServiceUSB() { CUSBGarmin::CancelProbes(this); }

void CServiceUSB::DoMessage(NBroadcastMsg message, void* param)
{
    // For this message param is the dictionary of the removed device.
    if (message == kMsgDeviceRemoved && param != nullptr)
        CUSBGarmin::CancelProbes(this, static_cast<const NDictionary*>(param)->GetString(kDevicePathKey));
    CLocationService::DoMessage(message, param);
}

void CServiceUSB::Stop()
{
    CUSBGarmin::CancelProbes(this);
    CLocationService::Stop();
}
