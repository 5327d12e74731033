// A route (class 2): route segments, each starting at its route point and
// reaching the next one in a straight line ('dirt') or along roads ('vehi').
#pragma once

#include "CSegmentedFeature.h"

#include <map>
#include <vector>

class CFeatureWaypoint;
class CRoutePoint;
class CRouteSegment;

inline constexpr uint32_t kRouteTypeDirect = 'dirt';
inline constexpr uint32_t kRouteTypeVehicle = 'vehi';

class CFeatureRoute : public CSegmentedFeature
{
public:
    CFeatureRoute() : CSegmentedFeature(kLibraryClassRoute) {}
    ~CFeatureRoute() override;

    CLibraryObject* Clone() const override;
    void CopyFrom(const CLibraryObject* other) override;
    bool HasReferences() const override { return true; }
    // Points whose waypoint id the map holds come to refer to that waypoint.
    void ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects) override;

    std::vector<CRouteSegment*> GetSegments() const;
    CRouteSegment* GetSegment(NIndex index) const;
    CRoutePoint* GetRoutePoint(NIndex index) const;
    std::vector<CRoutePoint*> GetRoutePoints() const;
    // The waypoints the points refer to, in order; points without one skipped.
    std::vector<CFeatureWaypoint*> GetWaypoints() const;

    void InsertSegments(const std::vector<CRouteSegment*>& segments, NIndex index);
    void SetSegments(const std::vector<CRouteSegment*>& segments);

    uint32_t GetType() const;
    // A real change of type (not while loading or recomputing) invalidates
    // every segment so that they are routed again.
    void SetType(uint32_t type);
    double GetDistance() const;
    void SetDistance(double distance);
    double GetDuration() const;
    void SetDuration(double duration);

    void RecomputeTotals() override;

private:
    uint32_t mType = kRouteTypeDirect;
    double mDistance = 0.0;
    double mDuration = 0.0;
};

// Gives an imported route's points the conventional types (first 102, inner
// 45, last 104) when they share one type or already have that shape, and
// clears device-made names (Start, RP 1, ..., End). Points that refer to a
// waypoint object are left alone.
void NormaliseImportedRoute(CFeatureRoute* route);

// The three tests of NormaliseImportedRoute over the points it considers.
// All points share one type.
bool HasUniformRoutePointTypes(const std::vector<CRoutePoint*>& points);
// First 102, last 104 (two or more points), inner points one type, 45 or 0.
bool HasStartEndMarkers(const std::vector<CRoutePoint*>& points);
// Numbered display names are wholly "Start", "End", "Middle" or "RP", each
// optionally followed by digits and blanks, by position.
bool HasGenericRoutePointNames(const std::vector<CRoutePoint*>& points);
