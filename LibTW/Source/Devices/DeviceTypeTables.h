// The catalogue type numbers of Garmin and TomTom mass-storage units and of
// Garmin USB units, from what each unit says about itself.
#pragma once

#include "NString.h"

#include <cstdint>

// Types used when a unit is not in a table.
inline constexpr int32_t kDeviceTypeGarminDisk = 20089;
inline constexpr int32_t kDeviceTypeTomTomDisk = 30005;
inline constexpr int32_t kDeviceTypeGarminUSB = 20091;

// A Garmin part number text ("006-B0404-00": three hexadecimal fields of up
// to eight digits, read like "%8lx-%8lx-%8lx") as
// (first << 28) | (second << 8) | third; 0 unless all three fields read.
int64_t ParseGarminPartNumber(const NString& text);

// The type of a mass-storage Garmin unit by part number and, for some part
// numbers, its exact description.
int32_t GetGarminDiskType(int64_t partNumber, const NString& description);

// The type of a TomTom unit by its exact "DeviceVersionHW" model text.
int32_t GetTomTomDiskType(const NString& model);

// The type of a Garmin USB unit by product number and, for some products, a
// text its description contains.
int32_t GetGarminUSBType(int32_t model, const NString& description);
