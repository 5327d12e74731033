// The editing commands a places panel applies to the features selected in
// its map: create a waypoint, make, duplicate, consolidate, continue, extend,
// split and join routes, turn a route into a track, duplicate, split and join
// tracks, insert and remove route points, and remove features from the place
// or from the library. Every operation reads the map's selection when it
// runs; the object keeps only its references.
#pragma once

#include "CCoordinate.h"
#include "NTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class CFeature;
class CFeatureLibrary;
class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;
class CMapView;
class CQuery;
class CQuerySimple;
class CRoutePoint;
class NUndoSource;

// The argument the route tool gets from ContinueRoute: the route to go on
// drawing and whether it grows at its last point (else at its first).
struct RouteToolContinuation
{
    CFeatureRoute* route = nullptr;
    bool atEnd = true;
};

class CFeatureCommands
{
public:
    using BeepFunction = std::function<void()>;
    using AltFunction = std::function<bool()>;
    using TypeResolver = std::function<uint32_t(const CCoordinate&, int32_t)>;

    // The map view and the query are the panel's (not owned); the library is
    // the application's when none is given.
    CFeatureCommands(CMapView* mapView, CQuery* query, CFeatureLibrary* library = nullptr);
    virtual ~CFeatureCommands();

    CFeatureCommands(const CFeatureCommands&) = delete;
    CFeatureCommands& operator=(const CFeatureCommands&) = delete;

    // Seams: the beep (the system's), the Alt key (the application's key
    // state), the route type of a new route (the route profile's), and the
    // undo history cleared by removals (the map view's, its window's).
    void SetBeep(const BeepFunction& beep) { mBeep = beep; }
    void SetAltFunction(const AltFunction& alt) { mAlt = alt; }
    void SetTypeResolver(const TypeResolver& resolver) { mResolveType = resolver; }
    void SetUndoSource(NUndoSource* undo) { mUndo = undo; }

    bool HasSimpleQuery() const { return mSimpleQuery != nullptr; }
    bool CanCreateFeatures() const;
    std::vector<CFeature*> GetSelectedFeatures() const;
    // Selects the features in the map's group and reveals them ('grev').
    void SelectFeatures(const std::vector<CFeature*>& features);

    // Stores new features in the library (unique names, one transaction),
    // adds them to a place, beeps for any other query, and returns the map
    // to the move tool unless Alt is held. Features the library could not
    // store are deleted; false then.
    bool AddCreatedFeatures(const std::vector<CFeature*>& features);
    // Removes the listed features that are not transient from the place, or
    // from the library when asked, with Alt, or without a place; beeps when
    // none may go. Clears the undo history.
    void RemoveFeatures(const std::vector<CFeature*>& features, bool fromLibrary);

    // The visible routes of the map's group that pass through the waypoint.
    std::vector<CFeatureRoute*> GetRoutesThroughWaypoint(const CFeatureWaypoint* waypoint) const;
    // The first segment whose point refers to the waypoint, -1 when none.
    static NIndex FindWaypointSegment(const CFeatureRoute* route, const CFeatureWaypoint* waypoint);
    // A new point at the coordinate after the segment at the index (with a
    // new waypoint of its own when asked).
    CRoutePoint* InsertRoutePointInRoute(CFeatureRoute* route, NIndex index, const CCoordinate& coordinate,
                                         bool makeWaypoint);
    // A clone of the first feature of the class in the list, added.
    void DuplicateFeature(const std::vector<CFeature*>& features, int32_t classCode);

    // Commands; an unset coordinate means none.
    CFeatureWaypoint* CreateWaypoint(const CCoordinate& coordinate = CCoordinate());
    void CreateRouteWaypoints();
    void DuplicateRoute();
    void ConsolidateRoute();
    void ContinueRoute(const CCoordinate& coordinate = CCoordinate());
    void AddToRoute();
    void JoinRoutes();
    void CreateTrackRoute();
    void DuplicateTrack();
    void SplitTrackDays();
    void SplitTrackSegments();
    void SplitTrack(NIndex sampleIndex);
    void JoinTracks();
    void SplitRoute(NIndex itemIndex, const CCoordinate& coordinate);
    CRoutePoint* InsertRoutePoint(NIndex itemIndex, const CCoordinate& coordinate, bool makeWaypoint);
    void RemoveRoutePoint(NIndex routePointIndex);

    // Enabling tests.
    bool CanCreateRouteWaypoints() const;
    bool CanDuplicateRoute() const;
    bool CanConsolidateRoute() const;
    bool CanContinueRoute() const;
    bool CanAddToRoute() const;
    bool CanJoinRoutes() const;
    bool CanCreateTrackRoute() const;
    bool CanDuplicateTrack() const;
    bool CanSplitTrackDays() const;
    bool CanSplitTrackSegments() const;
    bool CanJoinTracks() const;
    bool CanInsertRoutePoint(NIndex itemIndex) const;
    bool CanSplitRoute(NIndex itemIndex) const;
    bool CanRemoveRoutePoint(NIndex routePointIndex) const;
    bool CanEditRoutePoint(NIndex routePointIndex) const;
    bool CanSplitTrack(NIndex sampleIndex) const;

    // Tool-menu command ids.
    static constexpr int32_t kCreateWaypoint = 1406;
    static constexpr int32_t kCreateRouteWaypoints = 1407;
    static constexpr int32_t kDuplicateRoute = 1409;
    static constexpr int32_t kConsolidateRoute = 1410;
    static constexpr int32_t kContinueRoute = 1411;
    static constexpr int32_t kAddToRoute = 1412;
    static constexpr int32_t kJoinRoutes = 1413;
    static constexpr int32_t kCreateTrackRoute = 1414;
    static constexpr int32_t kDuplicateTrack = 1415;
    static constexpr int32_t kSplitTrackDays = 1416;
    static constexpr int32_t kSplitTrackSegments = 1417;
    static constexpr int32_t kJoinTracks = 1418;

private:
    // The same, handing back the features that were stored.
    bool AddCreatedFeatures(const std::vector<CFeature*>& features, std::vector<CFeature*>& stored);
    CFeatureLibrary* GetLibrary() const;
    bool HasAttribute(uint32_t bit) const;
    bool IsAltHeld() const;
    void Beep() const;
    CFeatureRoute* GetOnlyRoute() const;
    CFeatureTrack* GetOnlyTrack() const;
    CFeatureRoute* GetFirstRoute() const;
    CFeatureTrack* GetFirstTrack() const;
    // Whether a route other than the one given, anywhere in the library,
    // refers to the waypoint, or a place holds it.
    bool IsWaypointUsedElsewhere(const CFeatureWaypoint* waypoint, const CFeatureRoute* route) const;
    // The simple places of the library that hold the id.
    std::vector<CQuerySimple*> GetPlacesHolding(int64_t id) const;

    CMapView* mMapView;
    CQuery* mQuery;
    CQuerySimple* mSimpleQuery;
    CFeatureLibrary* mLibrary;
    NUndoSource* mUndo = nullptr;
    BeepFunction mBeep;
    AltFunction mAlt;
    TypeResolver mResolveType;
};
