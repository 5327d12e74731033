// The read-only table of the device types the program knows: for each type
// number its device class, icon, capability bits and description, read once
// from "GeoServer/Devices/Catalog.plist" of the resources.
#pragma once

#include "CImageSet.h"
#include "NFile.h"
#include "NString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SystemIdentity;

// Capability words of the catalogue's "Attributes" and their bits.
inline constexpr uint32_t kDeviceAttributeBeacon = 0x01;            // "beacon": live position
inline constexpr uint32_t kDeviceAttributeErase = 0x02;             // "erase"
inline constexpr uint32_t kDeviceAttributeRoutesToDevice = 0x04;    // "rt2d"
inline constexpr uint32_t kDeviceAttributeTracksToDevice = 0x08;    // "tr2d"
inline constexpr uint32_t kDeviceAttributeWaypointsToDevice = 0x10; // "wp2d"
inline constexpr uint32_t kDeviceAttributeRoutesToHost = 0x20;      // "rt2h"
inline constexpr uint32_t kDeviceAttributeTracksToHost = 0x40;      // "tr2h"
inline constexpr uint32_t kDeviceAttributeWaypointsToHost = 0x80;   // "wp2h"

// The computer's own location device.
inline constexpr int32_t kDeviceTypeSystem = 1;

struct DeviceCatalogEntry
{
    int32_t type = 0;
    int32_t deviceClass = 0;
    CImageSet icon;
    uint32_t attributes = 0;
    NString description;
};

class CDeviceCatalog
{
public:
    // The shipped catalogue, with the system identity of the process.
    CDeviceCatalog();
    // The catalogue of "Catalog.plist" in the folder (a folder that is not
    // one gives an empty catalogue); the identity adjusts type 1 (null: none).
    CDeviceCatalog(const NFile& folder, const SystemIdentity* identity);
    CDeviceCatalog(const CDeviceCatalog&) = delete;
    CDeviceCatalog& operator=(const CDeviceCatalog&) = delete;
    virtual ~CDeviceCatalog();

    // A copy of the entry for the type, or the empty entry.
    DeviceCatalogEntry GetEntry(int32_t type) const;
    // Copies of all entries in ascending type order.
    std::vector<DeviceCatalogEntry> GetEntries() const;
    bool IsEmpty() const { return mEntries.empty(); }

    // Stores an entry (replacing one of its type); for stub catalogues.
    void SetEntry(const DeviceCatalogEntry& entry);

    // The class number of a class word, matched without regard to case.
    int32_t ParseDeviceClass(const NString& text);
    // The bits of a comma-separated list of capability words (lower-cased;
    // each piece must equal a word exactly).
    uint32_t ParseDeviceAttributes(const NString& text);

    // The "Devices" folder of the "GeoServer" resources.
    static NFile GetCatalogFolder();

private:
    void LoadDeviceCatalog(const NFile& folder, const SystemIdentity* identity);

    std::map<int32_t, DeviceCatalogEntry> mEntries;
    std::map<std::string, int32_t> mClassCache;
    std::map<std::string, uint32_t> mAttributeCache;
};

// The catalogue in use: the shipped one, built on first use.
CDeviceCatalog* GetDeviceCatalog();
// Replaces the catalogue GetDeviceCatalog returns (not owned); null goes back
// to the shipped one. For tests.
void SetDeviceCatalog(CDeviceCatalog* catalog);
