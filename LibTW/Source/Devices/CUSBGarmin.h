// A Garmin receiver on USB, reached through GPSBabel's "garmin" format. A
// new unit is identified through GPSBabel's listing of the attached units;
// that scan runs on a worker of the location server (at most kScanLimit)
// and the device is registered once its unit answers, so the main thread
// never waits for it. A scan that times out is announced as 'lstm'.
//
// Listing lines are read in two forms: "key number serial product text..."
// and, as Debian's gpsbabel 1.8 prints them, "index serial product text..."
// (an all-digit index, then two numbers and a description that does not
// start with a number).
#pragma once

#include "CDeviceBabel.h"
#include "CLocationDevice.h"

#include <cstdint>
#include <map>

extern const NString kDeviceGarminSerialKey; // "GarminSerial" (uint32)
extern const NString kDeviceGarminPortKey;   // "GarminUSBPort": "usb:" and the listed index
extern const NString kDeviceGarminModelKey;  // "GarminModel" (int32, product number)
// "GarminDescription" (the unit's whole listing line) is kDeviceGarminDescriptionKey.

// One listed unit.
struct GarminUSBUnit
{
    uint32_t serial = 0;
    int32_t model = 0;
    NString line;
};
using GarminUSBUnits = std::map<NString, GarminUSBUnit>;

class CUSBGarmin : public CLocationDevice, public CDeviceBabel
{
public:
    // For a Garmin USB arrival (vendor 2334, product 3) a scan is started and
    // null returned: the service's AddDevice gets the dictionary again, with
    // the unit's values, when the unit answers; for that dictionary the
    // device. Anything else: null.
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);

    static bool IsGarminUSB(const NDictionary& properties);

    // Scans and stores the listed values of the dictionary's "DevicePath":
    // 0; -13 when it is not listed; -17 when the scan timed out. Worker
    // thread.
    static NStatus ProbeUnit(NDictionary& properties);

    // Runs the scan (at most kScanLimit) and fills the map by unit key: 0, or
    // -17 when it did not end in time. Worker thread.
    static NStatus GetGarminUSB(GarminUSBUnits& units);

    // The units of a listing; malformed and overlong lines are logged and
    // skipped.
    static void ParseListing(const NString& text, GarminUSBUnits& units);

    // Forgets the scans started for the service (for one path, or all for
    // an empty path): their answers then register nothing. Main thread.
    static void CancelProbes(CLocationService* service, const NString& path = NString());
    static bool IsProbing(CLocationService* service, const NString& path);

    // The dictionary must hold the unit's values (see Create).
    CUSBGarmin(CLocationService* service, const NDictionary& properties);
    ~CUSBGarmin() override;

    // The listing with full debugging output, as UTF-8; the run is limited
    // to kReportLimit.
    NData GetReport() override;
    NThreadTask* Transfer(CDeviceTransfer* transfer) override;

    NString GetBabelFormat() const override;
    NString GetBabelPort() const override;
    // "usb:" and the listed index where the listing gave one, else "usb:os:"
    // and the "DevicePath".
    NString GetPort() const;

    static constexpr int32_t kVendorGarmin = 2334;
    static constexpr int32_t kProductGarminUSB = 3;
    static constexpr double kScanLimit = 5.0;
    static constexpr double kReportLimit = 30.0;
    static constexpr size_t kMaxListingLine = 1024;
};
