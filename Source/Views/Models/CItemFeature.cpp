/*
 * Gives feature items their texts by handing values to the shared unit converter, whose pointer is
 * fetched once at construction. The texts are returned and not kept here, so an item that stores
 * one must format it again when the units change.
 */
#include "CItemFeature.h"

#include "CCoordinate.h"
#include "CUnitConverter.h"
#include "NBundle.h"
#include "NDate.h"

CItemFeature::CItemFeature() : mConverter(CUnitConverter::GetShared()) {}

NString CItemFeature::FormatDistance(double metres) const { return mConverter->FormatDistance(metres); }

NString CItemFeature::FormatAltitude(const CCoordinate& coordinate) const
{
    return mConverter->FormatAltitude(coordinate.GetAltitude());
}

NString CItemFeature::FormatSpeed(int32_t metresPerSecond) const
{
    return mConverter->FormatSpeed(float(metresPerSecond));
}

NString CItemFeature::FormatDuration(const NDate& interval) const
{
    return mConverter->FormatDuration(interval);
}

NString CItemFeature::FormatDate(const NDate& date) const
{
    // Dates bypass the converter. 14:05 on 3 July 2009 reads "14:05 09/07/03".
    if (!date.IsValid())
        return GetInvalidText();
    return date.GetString("HH:mm yy/MM/dd", "*default*");
}

NString CItemFeature::FormatPosition(const CCoordinate& coordinate) const
{
    return mConverter->FormatCoordinate(coordinate);
}

const NString& CItemFeature::GetInvalidText()
{
    // Looked up at the first call and kept for the life of the process, which makes it safe to
    // return by reference.
    static const NString text = GetMainBundleString("BrowserInvalid", "--", "Browsers");
    return text;
}
