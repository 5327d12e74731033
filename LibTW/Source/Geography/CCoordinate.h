// A position on the Earth: latitude and longitude in degrees, altitude in
// metres. The all-zero coordinate doubles as "unset": a coordinate whose three
// components all lie within 1e-9 of zero is not set, so a real point at 0°, 0°
// and 0 m cannot be told apart from an unset one. Every caller relies on that.
#pragma once

#include "NComparable.h"
#include "NPoint.h"

#include <cmath>

class NDictionary;

class CCoordinate : public NComparable<CCoordinate>
{
public:
    CCoordinate() = default;
    CCoordinate(double latitude, double longitude, double altitude = 0.0)
        : mLatitude(latitude), mLongitude(longitude), mAltitude(altitude)
    {
    }
    // x is the longitude, y the latitude; the altitude is 0.
    explicit CCoordinate(const NPoint64& point) : mLatitude(point.y), mLongitude(point.x), mAltitude(0.0) {}
    CCoordinate(const CCoordinate& other) = default;
    CCoordinate& operator=(const CCoordinate& other) = default;
    ~CCoordinate() override = default;

    double GetLatitude() const { return mLatitude; }
    double GetLongitude() const { return mLongitude; }
    double GetAltitude() const { return mAltitude; }
    void SetLatitude(double latitude) { mLatitude = latitude; }
    void SetLongitude(double longitude) { mLongitude = longitude; }
    void SetAltitude(double altitude) { mAltitude = altitude; }

    void Clear() { mLatitude = mLongitude = mAltitude = 0.0; }

    bool IsSet() const
    {
        return !(std::fabs(mLatitude) < 1.0e-9 && std::fabs(mLongitude) < 1.0e-9 &&
                 std::fabs(mAltitude) < 1.0e-9);
    }

    NPoint64 GetPoint() const { return NPoint64(mLongitude, mLatitude); }

    // The three values as numbers under "Latitude", "Longitude", "Altitude".
    NDictionary ToDictionary() const;
    void FromDictionary(const NDictionary& dictionary);

    // Latitude, then longitude, then altitude, each equal within 1e-9.
    NComparison Compare(const CCoordinate& other) const override
    {
        NComparison result = CompareComponent(mLatitude, other.mLatitude);
        if (result == kNCompareEqualTo)
            result = CompareComponent(mLongitude, other.mLongitude);
        if (result == kNCompareEqualTo)
            result = CompareComponent(mAltitude, other.mAltitude);
        return result;
    }

    // Equal within 1e-9, else the smaller orders first.
    static NComparison CompareComponent(double value, double other)
    {
        if (std::fabs(value - other) < 1.0e-9)
            return kNCompareEqualTo;
        return value < other ? kNCompareLessThan : kNCompareGreaterThan;
    }

private:
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    double mAltitude = 0.0;
};
