#include "CServiceUSB.h"

#include "CLocationDevice.h"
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
