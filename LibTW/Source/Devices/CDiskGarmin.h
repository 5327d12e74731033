// A Garmin unit mounted as a volume, known by "Garmin/GarminDevice.xml":
// its id, part number and description name it; the file names the folder
// where files for the unit go and the file where the unit keeps its data.
// Transfers copy "Tarnwick.gpx" into that folder or read that file.
#pragma once

#include "CDeviceDisk.h"

extern const NString kDeviceGarminIDKey;          // "GarminDeviceID" (uint32)
extern const NString kDeviceGarminPartNumberKey;  // "GarminPartNumber" (int64)
extern const NString kDeviceGarminDescriptionKey; // "GarminDescription" (string)
extern const NString kDeviceGarminPathInputKey;   // "GarminPathInput" (relative path)
extern const NString kDeviceGarminPathOutputKey;  // "GarminPathOutput" (relative path)

class CDiskGarmin : public CDeviceDisk
{
public:
    // A device for a volume that carries a sound "Garmin/GarminDevice.xml",
    // else null.
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);

    // Reads the unit's values from the document into the dictionary; true
    // when the id, part number, description and both paths are all there.
    static bool ReadGarminDevice(const NXMLNode* document, NDictionary& properties);

    // The dictionary must have been filled by ReadGarminDevice.
    CDiskGarmin(CLocationService* service, const NDictionary& properties);
    ~CDiskGarmin() override;

    // The raw "Garmin/GarminDevice.xml".
    NData GetReport() override;
    // To the host the unit's data file, to the device "Tarnwick.gpx" in its
    // input folder.
    NThreadTask* Transfer(CDeviceTransfer* transfer) override;

    static constexpr const char* kMarkerPath = "Garmin/GarminDevice.xml";
    static constexpr const char* kSendFileName = "Tarnwick.gpx";
};
