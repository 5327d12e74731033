/*
 * Converts a coordinate to and from a dictionary of three numbers; both directions share the key
 * constants, so each value is read back under the key it was written with.
 */
#include "CCoordinate.h"

#include "NDictionary.h"
#include "NNumber.h"

namespace
{
const NString kKeyLatitude = "Latitude";
const NString kKeyLongitude = "Longitude";
const NString kKeyAltitude = "Altitude";
} // namespace

NDictionary CCoordinate::ToDictionary() const
{
    NDictionary dictionary;
    dictionary.SetValue(kKeyLatitude, NNumber(mLatitude));
    dictionary.SetValue(kKeyLongitude, NNumber(mLongitude));
    dictionary.SetValue(kKeyAltitude, NNumber(mAltitude));
    return dictionary;
}

void CCoordinate::FromDictionary(const NDictionary& dictionary)
{
    // All three components are overwritten, altitude included.
    mLatitude = dictionary.GetFloat64(kKeyLatitude);
    mLongitude = dictionary.GetFloat64(kKeyLongitude);
    mAltitude = dictionary.GetFloat64(kKeyAltitude);
}
