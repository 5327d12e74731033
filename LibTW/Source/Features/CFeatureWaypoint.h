// A waypoint feature (class 4): one coordinate, the number of its symbol in
// the symbol catalogue and how its label shows (0 name, 1 symbol, 2 both).
#pragma once

#include "CFeature.h"
#include "WaypointTypes.h"

inline constexpr int32_t kWaypointLabelName = 0;
inline constexpr int32_t kWaypointLabelSymbol = 1;
inline constexpr int32_t kWaypointLabelSymbolName = 2;

class CFeatureWaypoint : public CFeature
{
public:
    CFeatureWaypoint() : CFeature(kLibraryClassWaypoint) {}
    ~CFeatureWaypoint() override;

    CLibraryObject* Clone() const override;
    void CopyFrom(const CLibraryObject* other) override;

    // Any text holding the word "waypoint" (any case) matches.
    bool MatchesText(const NString& text) const override;

    int32_t GetType() const;
    void SetType(int32_t type);
    int32_t GetStyle() const;
    void SetStyle(int32_t style);
    double GetDistance() const;
    void SetDistance(double distance);
    CCoordinate GetCoordinate() const;
    // The bounds become the point; a real move also reports the geometry change.
    void SetCoordinate(const CCoordinate& coordinate);

private:
    int32_t mType = 0;
    int32_t mStyle = kWaypointLabelSymbolName;
    double mDistance = 0.0;
    CCoordinate mCoordinate;
};
