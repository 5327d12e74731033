/*
 * Maps a fixed set of type numbers to a serial Garmin device and gives GPSBabel the format and
 * port for it. Create filters by type before constructing, and Transfer leaves the work to the
 * task made by CreateTransferTask.
 */
#include "CSerialGarmin.h"

#include "CTaskTransferFile.h"

#include <algorithm>
#include <utility>

bool CSerialGarmin::IsGarminSerialType(int32_t type)
{
    static const std::pair<int32_t, int32_t> kRanges[] = {
        {20004, 20007}, {20012, 20012}, {20014, 20014}, {20017, 20017}, {20022, 20022},
        {20026, 20027}, {20029, 20036}, {20038, 20043}, {20054, 20054}, {20056, 20056},
        {20066, 20068}, {20088, 20088}, {20090, 20090},
    };
    // Both ends of a range count: 20005 matches {20004, 20007}, while 20008 falls between two
    // ranges and gives false.
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [type](const std::pair<int32_t, int32_t>& range)
                       { return type >= range.first && type <= range.second; });
}

CLocationDevice* CSerialGarmin::Create(CLocationService* service, const NDictionary& properties)
{
    if (!IsGarminSerialType(int32_t(properties.GetInt64(kDeviceTypeKey))))
        return nullptr;
    return new CSerialGarmin(service, properties);
}

CSerialGarmin::CSerialGarmin(CLocationService* service, const NDictionary& properties)
    : CDeviceSerial(service, properties)
{
    ApplyProperties();
    UpdateStatus();
}

// Called here because the object is still a CSerialGarmin; from a base destructor, virtual calls
// would no longer reach the overrides of this class.
CSerialGarmin::~CSerialGarmin() { StopDevice(); }

NThreadTask* CSerialGarmin::Transfer(CDeviceTransfer* transfer) { return CreateTransferTask(transfer); }

NString CSerialGarmin::GetBabelFormat() const { return "garmin"; }

NString CSerialGarmin::GetBabelPort() const { return GetDevicePath(); }

bool CSerialGarmin::IsBabelPortAllowed() const { return IsPortPresent(); }
