// The common base of the items that show features and their parts: the texts
// of distances, altitudes, speeds, durations, dates and positions in the
// units of the application's unit converter.
#pragma once

#include "CDataBrowserItem.h"
#include "NString.h"

class CCoordinate;
class CUnitConverter;
class NDate;

class CItemFeature : public CDataBrowserItem
{
public:
    CItemFeature();

    NString FormatDistance(double metres) const;
    NString FormatAltitude(const CCoordinate& coordinate) const;
    NString FormatSpeed(int32_t metresPerSecond) const;
    NString FormatDuration(const NDate& interval) const;
    // "HH:mm yy/MM/dd" in the system's zone; the invalid text for an
    // invalid date.
    NString FormatDate(const NDate& date) const;
    // The coordinate in the converter's current coordinate format.
    NString FormatPosition(const CCoordinate& coordinate) const;

    // The localised "BrowserInvalid", made once.
    static const NString& GetInvalidText();

protected:
    CUnitConverter* GetUnitConverter() const { return mConverter; }

private:
    CUnitConverter* mConverter;
};
