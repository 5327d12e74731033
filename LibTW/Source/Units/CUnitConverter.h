// Turns the model's SI values into the texts the user sees (distances,
// altitudes, speeds, durations, dates and coordinates) in the user's
// measurement system and coordinate format, and parses typed coordinates.
// One shared instance follows the two unit preferences and broadcasts 'ucvm'
// when either changes.
#pragma once

#include "CCoordinate.h"
#include "NBroadcaster.h"
#include "NDate.h"
#include "NListener.h"
#include "NString.h"

inline constexpr NOSType kUnitsMetric = 'metu';
inline constexpr NOSType kUnitsImperial = 'impu';
inline constexpr NOSType kCoordinateDegrees = 'cdeg';
inline constexpr NOSType kCoordinateMinutes = 'cmin';
inline constexpr NOSType kCoordinateSeconds = 'csec';
inline constexpr NOSType kCoordinateGrid = 'osgb';
inline constexpr NBroadcastMsg kMsgUnitConverterChanged = 'ucvm';

extern const NString kUnitConverterCoordinateFormatKey; // "UnitConverterCoordinateFormat"
extern const NString kUnitConverterMeasurementUnitsKey; // "UnitConverterMeasurementUnits"

// The eight fields of the position editor. For 'osgb' the first three hold
// the grid letters, easting and northing.
struct CoordinateTextParts
{
    NString latitudeDegrees;
    NString latitudeMinutes;
    NString latitudeSeconds;
    NString latitudeHemisphere;
    NString longitudeDegrees;
    NString longitudeMinutes;
    NString longitudeSeconds;
    NString longitudeHemisphere;
};

class CUnitConverter : public NBroadcaster, public NListener
{
public:
    static CUnitConverter* GetShared();

    CUnitConverter();
    ~CUnitConverter() override;

    NOSType GetCoordinateFormat() const;
    static NOSType GetDefaultCoordinateFormat() { return kCoordinateDegrees; }
    NOSType GetMeasurementUnits() const;
    bool IsMetric() const { return GetMeasurementUnits() == kUnitsMetric; }

    // system 0 means the current system; an unknown system gives "".
    NString FormatDistance(double metres, NOSType system = 0) const;
    NString FormatAltitude(double metres, NOSType system = 0) const;
    NString FormatCoordinateAltitude(const CCoordinate& c, NOSType system = 0) const;
    NString FormatSpeed(float metresPerSecond, NOSType system = 0) const;
    // The date's seconds value is the interval.
    NString FormatDuration(const NDate& interval) const;
    NString FormatDateTime(const NDate& date) const;
    static NString FormatNumber(bool withSign, int32_t digits, double value);

    // format null: the current format. On return *format holds the format
    // used ('cdeg' when the asked one could not format the coordinate).
    NString FormatCoordinate(const CCoordinate& c, NOSType* format = nullptr) const;
    CoordinateTextParts GetCoordinateParts(const CCoordinate& c, NOSType format) const;
    bool CanFormatCoordinate(const CCoordinate& c, NOSType format) const;
    bool HasGridReference(const CCoordinate& c) const;

    bool ParseCoordinate(const CoordinateTextParts& parts, CCoordinate& c) const;
    // Degrees from "51 30 15 N", "W 0:15", "-51.5", ...; false when no number
    // can be read.
    static bool ParseAngle(const NString& text, double& degrees);

    void DoMessage(NBroadcastMsg message, void* param) override;
};
