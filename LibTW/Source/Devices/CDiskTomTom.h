// A TomTom unit mounted as a volume, known by "ttgo.bif": its unique id and
// hardware version name it. Routes go to and come from ".itn" files in its
// "itn" folder, one file per route.
#pragma once

#include "CDeviceDisk.h"

extern const NString kDeviceTomTomIDKey;         // "TomTomDeviceID" (int32)
extern const NString kDeviceTomTomModelKey;      // "TomTomDeviceModel" (string)
extern const NString kDeviceTomTomPathInputKey;  // "TomTomPathInput" (relative path)
extern const NString kDeviceTomTomPathOutputKey; // "TomTomPathOutput" (relative path)

class CDiskTomTom : public CDeviceDisk
{
public:
    // A device for a volume that carries a sound "ttgo.bif", else null.
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);

    // Reads the unit's values from the bytes of "ttgo.bif" into the
    // dictionary; true when the id, model and paths are all there. Lines
    // lose trailing "\r" and spaces; lines holding control bytes are
    // skipped with a log line.
    static bool ReadTomTomDevice(const NData& contents, NDictionary& properties);

    // True for a name that ends in ".itn", without regard to case.
    static bool IsRouteFileName(const NString& name);

    // The dictionary must have been filled by ReadTomTomDevice.
    CDiskTomTom(CLocationService* service, const NDictionary& properties);
    ~CDiskTomTom() override;

    // The raw "ttgo.bif".
    NData GetReport() override;
    // To the host every ".itn" file of the output folder; to the device one
    // ".itn" file per item in the input folder, named after the item.
    NThreadTask* Transfer(CDeviceTransfer* transfer) override;

    static constexpr const char* kMarkerPath = "ttgo.bif";
    static constexpr const char* kRouteFolder = "itn";
};
