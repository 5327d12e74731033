#include "LocationDeviceCreators.h"

#include "CDeviceSystem.h"
#include "CDiskGarmin.h"
#include "CDiskTomTom.h"
#include "CLocationDevice.h"
#include "CSerialGarmin.h"
#include "CSerialGlobalSat.h"
#include "CSerialNMEA.h"
#include "CUSBGarmin.h"

namespace
{
struct CreatorEntry
{
    int32_t deviceClass;
    LocationDeviceCreator creator;
};

// Each class's creators in the order they are tried: serial units NMEA,
// Garmin serial, GlobalSat; disks Garmin, then TomTom; Garmin USB units.
const std::vector<CreatorEntry>& GetTable()
{
    static const std::vector<CreatorEntry> table = {
        {kDeviceClassSystem, CDeviceSystem::Create}, {kDeviceClassSerial, CSerialNMEA::Create},
        {kDeviceClassSerial, CSerialGarmin::Create}, {kDeviceClassSerial, CSerialGlobalSat::Create},
        {kDeviceClassDisk, CDiskGarmin::Create},     {kDeviceClassDisk, CDiskTomTom::Create},
        {kDeviceClassUSB, CUSBGarmin::Create},
    };
    return table;
}
} // namespace

std::vector<LocationDeviceCreator> GetLocationDeviceCreators(int32_t deviceClass)
{
    std::vector<LocationDeviceCreator> creators;
    for (const CreatorEntry& entry : GetTable())
        if (entry.deviceClass == deviceClass)
            creators.push_back(entry.creator);
    return creators;
}
