/*
 * Ties the common location service to the disk device class: the same class constant selects the
 * default creators and is passed along when an arrival's properties are offered.
 */
#include "CServiceDisk.h"

#include "CLocationDevice.h"
#include "LocationDeviceCreators.h"

CServiceDisk::CServiceDisk(CLocationServer* server)
    : CServiceDisk(server, GetLocationDeviceCreators(kDeviceClassDisk))
{
}

CServiceDisk::CServiceDisk(CLocationServer* server, std::vector<LocationDeviceCreator> creators)
    : CLocationService(server, std::move(creators))
{
}

CLocationDevice* CServiceDisk::CreateDevice(const NDictionary& properties)
{
    return CreateFromCreators(properties, kDeviceClassDisk);
}
