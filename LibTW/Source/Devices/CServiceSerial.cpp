/*
 * Ties the common location service to the serial device class, with the creators taken from the
 * device table or supplied by the caller.
 */
#include "CServiceSerial.h"

#include "CLocationDevice.h"
#include "LocationDeviceCreators.h"

CServiceSerial::CServiceSerial(CLocationServer* server)
    : CServiceSerial(server, GetLocationDeviceCreators(kDeviceClassSerial))
{
}

CServiceSerial::CServiceSerial(CLocationServer* server, std::vector<LocationDeviceCreator> creators)
    : CLocationService(server, std::move(creators))
{
}

CLocationDevice* CServiceSerial::CreateDevice(const NDictionary& properties)
{
    // The type numbers of the three serial device classes do not overlap.
    return CreateFromCreators(properties, kDeviceClassSerial);
}
