/*
 * Carries out the editing commands of a map view on waypoints, routes and tracks, and answers
 * whether they can be used now. A command takes its target from the selection of the view's
 * feature group, builds or changes objects in memory, and then stores new ones through
 * AddCreatedFeatures or drops old ones through RemoveFeatures. Those two decide between the
 * library and the query on show, and react to the Alt key. The Can tests read the same selection,
 * mostly with stricter conditions than the commands, which return quietly when they find nothing
 * to work on.
 */
#include "CFeatureCommands.h"

#include "CAppShell.h"
#include "CApplication.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CMapView.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CRoutePoint.h"
#include "CRouteProfile.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "Geodesy.h"
#include "NUndoSource.h"
#include "RemoveDuplicateIDs.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// The largest difference, per axis or in seconds, at which two values still count as the same;
// both tests use a strict less-than.
constexpr double kSameCoordinate = 1e-9;
constexpr double kSameTime = 1e-9;

// Altitude counts too, so two points at one place but at different heights are different, and
// CreateTrackRoute keeps both.
bool SameCoordinate(const CCoordinate& a, const CCoordinate& b)
{
    return std::fabs(a.GetLatitude() - b.GetLatitude()) < kSameCoordinate &&
           std::fabs(a.GetLongitude() - b.GetLongitude()) < kSameCoordinate &&
           std::fabs(a.GetAltitude() - b.GetAltitude()) < kSameCoordinate;
}

// The calendar date of a time in UTC, as a comparable value.
std::tuple<int32_t, int32_t, int32_t> UtcDate(const NDate& time)
{
    // The date is fixed to UTC, not the user's zone, so that SplitTrackDays and CanSplitTrackDays
    // agree on where a day ends. The tuple compares year, month and day together.
    const NGregorianDate date = time.GetGregorianDate("UTC");
    return {date.year, date.month, date.day};
}

// Negative, zero or positive as a is earlier than, within a nanosecond of,
// or later than b.
int CompareTrackTimes(const NDate& a, const NDate& b)
{
    const double difference = a.GetTimeIntervalSince(b);
    if (std::fabs(difference) < kSameTime)
        return 0;
    return difference < 0.0 ? -1 : 1;
}

// A segment of new copies of the samples; none for no samples.
CTrackSegment* MakeTrackSegment(const std::vector<CTrackSample*>& samples)
{
    // Null for an empty list lets CreateTrackRoute leave out empty segments. The samples passed in
    // stay the caller's, since the segment is given copies; CreateTrackRoute deletes its own
    // afterwards, while SplitTrack passes samples that still belong to the track.
    if (samples.empty())
        return nullptr;
    auto* segment = new CTrackSegment();
    std::vector<CTrackSample*> copies;
    copies.reserve(samples.size());
    for (const CTrackSample* sample : samples)
        copies.push_back(new CTrackSample(*sample));
    segment->SetSamples(copies);
    return segment;
}

// The copies belong to the caller until they are inserted in a route. JoinRoutes needs copies
// because the source route may live on in the library with its own segments.
std::vector<CRouteSegment*> CloneRouteSegments(const CFeatureRoute* route)
{
    std::vector<CRouteSegment*> copies;
    for (CRouteSegment* segment : route->GetSegments())
        copies.push_back(segment->Clone());
    return copies;
}

std::vector<CTrackSegment*> CloneTrackSegments(const CFeatureTrack* track)
{
    std::vector<CTrackSegment*> copies;
    for (CTrackSegment* segment : track->GetSegments())
        copies.push_back(segment->Clone());
    return copies;
}

// Compares ids instead of waypoint pointers, so a route counts even if its points have no waypoint
// object attached.
bool RouteRefersTo(const CFeatureRoute* route, int64_t waypointId)
{
    for (CRoutePoint* point : route->GetRoutePoints())
        if (point->GetWaypointId() == waypointId)
            return true;
    return false;
}

template <class T> std::vector<CFeature*> AsFeatures(const std::vector<T*>& list)
{
    return std::vector<CFeature*>(list.begin(), list.end());
}
} // namespace

// The simple query stays null when there is no query or one of another class; AddCreatedFeatures
// and RemoveFeatures choose their path by that. The map view is used without a null test
// throughout, so it must be a valid one.
CFeatureCommands::CFeatureCommands(CMapView* mapView, CQuery* query, CFeatureLibrary* library)
    : mMapView(mapView), mQuery(query),
      mSimpleQuery(query != nullptr && query->IsClass(kLibraryClassSimple) ? static_cast<CQuerySimple*>(query)
                                                                           : nullptr),
      mLibrary(library)
{
}

CFeatureCommands::~CFeatureCommands() = default;

CFeatureLibrary* CFeatureCommands::GetLibrary() const
{
    // Looked up at each call, so a command without a library of its own follows whatever
    // CLibrary::Instance returns at that moment.
    return mLibrary != nullptr ? mLibrary : CLibrary::Instance();
}

bool CFeatureCommands::HasAttribute(uint32_t bit) const { return mMapView->IsSet(bit); }

bool CFeatureCommands::IsAltHeld() const
{
    // A function set in mAlt takes the place of the keyboard. Without an application object the
    // key counts as not held.
    if (mAlt)
        return mAlt();
    CApplication* application = CApplication::Get();
    return application != nullptr && (application->GetKeyboardModifiers() & Qt::AltModifier) != 0;
}

void CFeatureCommands::Beep() const
{
    if (mBeep)
        mBeep();
    else
        QApplication::beep();
}

bool CFeatureCommands::CanCreateFeatures() const { return HasAttribute(kMapViewCanRoute); }

std::vector<CFeature*> CFeatureCommands::GetSelectedFeatures() const
{
    // A view without a feature group gives an empty selection, which makes the commands return and
    // the tests answer false.
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    return group != nullptr ? group->GetSelection() : std::vector<CFeature*>();
}

void CFeatureCommands::SelectFeatures(const std::vector<CFeature*>& features)
{
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (group == nullptr)
        return;
    group->SetSelection(features);
    group->NotifyChanged();
}

bool CFeatureCommands::AddCreatedFeatures(const std::vector<CFeature*>& features)
{
    std::vector<CFeature*> stored;
    return AddCreatedFeatures(features, stored);
}

// Stores new features and reports which were taken. Ownership passes to this method: whatever the
// library refuses is deleted here, so after a false result the caller may touch nothing but the
// features in the stored list.
bool CFeatureCommands::AddCreatedFeatures(const std::vector<CFeature*>& features,
                                          std::vector<CFeature*>& stored)
{
    std::vector<CFeature*> fresh;
    // An id of 0 marks a feature as not yet stored. Null entries and features that already have an
    // id are passed over, and do not make the result false.
    for (CFeature* feature : features)
        if (feature != nullptr && feature->GetId() == 0)
            fresh.push_back(feature);
    GetLibrary()->AddFeatures(fresh);
    // What the store refused stays with us: it is not kept half-made.
    std::vector<CFeature*> refused;
    stored.clear();
    // The library gives a feature its id when it takes it, so an id that is still 0 after the add
    // means it was refused. With three features of which the second is refused, stored holds the
    // first and third and the result is false.
    for (CFeature* feature : fresh)
        (feature->GetId() != 0 ? stored : refused).push_back(feature);
    const bool allStored = refused.empty();
    DeleteObjects(refused);

    // A simple query lists its objects one by one, so the new features must be added to it.
    // Another kind of query cannot take them; they are in the library all the same, and the beep
    // tells the user.
    if (mSimpleQuery != nullptr)
        mSimpleQuery->AddObjects(stored);
    else if (mQuery != nullptr)
        Beep();
    // Holding Alt keeps the current tool, so that several features can be made in a row.
    if (!IsAltHeld())
        mMapView->SetTool(kMapToolMove);
    if (!allStored)
        Beep();
    return allStored;
}

// Removes features from the simple query on show, or from the library if fromLibrary is set.
// Transient features and nulls are skipped, and when nothing else is left it beeps and the undo
// history stays.
void CFeatureCommands::RemoveFeatures(const std::vector<CFeature*>& features, bool fromLibrary)
{
    std::vector<CFeature*> removable;
    for (CFeature* feature : features)
        if (feature != nullptr && !feature->IsSet(kLibraryObjectTransient))
            removable.push_back(feature);
    if (removable.empty())
    {
        Beep();
        return;
    }
    // Without a simple query there is no list to take the features from, so the library is the
    // only choice. Alt turns a removal from the list into one from the library.
    if (mSimpleQuery == nullptr || IsAltHeld())
        fromLibrary = true;
    if (fromLibrary)
        GetLibrary()->RemoveFeatures(removable);
    else
        mSimpleQuery->RemoveObjects(removable);
    // The map view records into its window's undo history.
    NUndoSource* undo = mUndo != nullptr ? mUndo : mMapView;
    // Runs after both kinds of removal, so no step recorded before the removal can be undone after
    // it.
    undo->ClearUndo();
}

std::vector<CFeatureRoute*> CFeatureCommands::GetRoutesThroughWaypoint(const CFeatureWaypoint* waypoint) const
{
    std::vector<CFeatureRoute*> routes;
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (group == nullptr || waypoint == nullptr)
        return routes;
    for (CFeature* feature : FilterObjectsByClass(group->GetFeatures(true), kLibraryClassRoute))
    {
        auto* route = static_cast<CFeatureRoute*>(feature);
        if (FindWaypointSegment(route, waypoint) >= 0)
            routes.push_back(route);
    }
    return routes;
}

// Returns the position of the first point that uses the waypoint, or -1. A waypoint visited twice,
// at 1 and 4, gives 1. SplitRoute uses the result as a segment index too, as a route has one point
// per segment.
NIndex CFeatureCommands::FindWaypointSegment(const CFeatureRoute* route, const CFeatureWaypoint* waypoint)
{
    const std::vector<CRoutePoint*> points = route->GetRoutePoints();
    // Ids are compared as well as pointers, to match a point that knows its waypoint by id alone.
    // An id of 0 must not be compared: plain points have it too, and an unstored waypoint would
    // match them.
    for (size_t index = 0; index < points.size(); ++index)
        if (points[index]->GetWaypoint() == waypoint ||
            (waypoint->GetId() != 0 && points[index]->GetWaypointId() == waypoint->GetId()))
            return NIndex(index);
    return -1;
}

// The point is inserted in the route whether or not its waypoint could be stored; on a refusal it
// stays a plain point. The result belongs to the segment, and so to the route after the insertion.
CRoutePoint* CFeatureCommands::InsertRoutePointInRoute(CFeatureRoute* route, NIndex index,
                                                       const CCoordinate& coordinate, bool makeWaypoint)
{
    auto* segment = new CRouteSegment(coordinate);
    CRoutePoint* point = segment->GetRoutePoint();
    if (makeWaypoint)
    {
        auto* waypoint = new CFeatureWaypoint();
        waypoint->SetCoordinate(point->GetCoordinate());
        waypoint->SetType(point->GetType());
        // The waypoint is looked at after the add: a refused one is gone.
        if (AddCreatedFeatures({waypoint}))
            point->SetWaypoint(waypoint);
    }
    route->InsertSegment(segment, index);
    return point;
}

// Copies just the first feature of the class. AddCreatedFeatures skips anything that has an id, so
// this relies on Clone returning a copy whose id is 0.
void CFeatureCommands::DuplicateFeature(const std::vector<CFeature*>& features, int32_t classCode)
{
    const std::vector<CFeature*> matching = FilterObjectsByClass(features, classCode);
    if (matching.empty())
        return;
    auto* clone = static_cast<CFeature*>(matching.front()->Clone());
    AddCreatedFeatures({clone});
}

// Accepts a mixed selection, for instance a route with the waypoints that AddToRoute appends to
// it. GetOnlyRoute is the strict form, for the enabling tests.
CFeatureRoute* CFeatureCommands::GetFirstRoute() const
{
    const std::vector<CFeature*> routes = FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassRoute);
    return routes.empty() ? nullptr : static_cast<CFeatureRoute*>(routes.front());
}

CFeatureTrack* CFeatureCommands::GetFirstTrack() const
{
    const std::vector<CFeature*> tracks = FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassTrack);
    return tracks.empty() ? nullptr : static_cast<CFeatureTrack*>(tracks.front());
}

CFeatureRoute* CFeatureCommands::GetOnlyRoute() const
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    if (selection.size() != 1 || !selection.front()->IsClass(kLibraryClassRoute))
        return nullptr;
    return static_cast<CFeatureRoute*>(selection.front());
}

CFeatureTrack* CFeatureCommands::GetOnlyTrack() const
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    if (selection.size() != 1 || !selection.front()->IsClass(kLibraryClassTrack))
        return nullptr;
    return static_cast<CFeatureTrack*>(selection.front());
}

// Finds the simple queries, at any depth of folders, that list the object id. A closed library
// gives an empty list.
std::vector<CQuerySimple*> CFeatureCommands::GetPlacesHolding(int64_t id) const
{
    std::vector<CQuerySimple*> places;
    CFeatureLibrary* library = GetLibrary();
    if (!library->IsOpen())
        return places;
    // The stack of folders still to be read starts with null, which asks for the queries outside
    // any folder. Containers met on the way are pushed, so nesting needs no recursion.
    std::vector<CQueryContainer*> folders{nullptr};
    while (!folders.empty())
    {
        CQueryContainer* folder = folders.back();
        folders.pop_back();
        for (CQuery* query : library->GetQueries(folder))
        {
            if (query->IsClass(kLibraryClassContainer))
                folders.push_back(static_cast<CQueryContainer*>(query));
            else if (query->IsClass(kLibraryClassSimple))
            {
                auto* place = static_cast<CQuerySimple*>(query);
                const std::vector<int64_t> ids = place->GetObjectIds();
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    places.push_back(place);
            }
        }
    }
    return places;
}

// Tells ConsolidateRoute whether a waypoint must be kept once the route lets go of it. It counts
// as used when a simple query lists it, or another route, stored or on show, passes through it.
bool CFeatureCommands::IsWaypointUsedElsewhere(const CFeatureWaypoint* waypoint,
                                               const CFeatureRoute* route) const
{
    // Waypoints not in the library are used by this route alone.
    if (waypoint->GetId() == 0)
        return false;
    // With the library closed other uses cannot be looked up, so the answer is true and the
    // waypoint is kept.
    CFeatureLibrary* library = GetLibrary();
    if (!library->IsOpen())
        return true;
    if (!GetPlacesHolding(waypoint->GetId()).empty())
        return true;
    const std::vector<int64_t> ids = library->GetQueryObjectIds(nullptr);
    if (ids.empty())
        return false;
    for (CFeature* feature : FilterObjectsByClass(library->GetFeatures(ids), kLibraryClassRoute))
        if (feature != route && RouteRefersTo(static_cast<CFeatureRoute*>(feature), waypoint->GetId()))
            return true;
    // Routes shown here but not (yet) stored count as well.
    for (CFeatureRoute* other : GetRoutesThroughWaypoint(waypoint))
        if (other != route)
            return true;
    return false;
}

// Commands ---------------------------------------------------------------------

CFeatureWaypoint* CFeatureCommands::CreateWaypoint(const CCoordinate& coordinate)
{
    // A given coordinate first becomes the map's centre, and the waypoint then takes the centre.
    // Without one, the waypoint lands in the middle of what is on show.
    if (coordinate.IsSet())
        mMapView->SetCentre(coordinate);
    auto* waypoint = new CFeatureWaypoint();
    waypoint->SetCoordinate(mMapView->GetCentre());
    if (!AddCreatedFeatures({waypoint}))
        return nullptr;
    return waypoint;
}

void CFeatureCommands::CreateRouteWaypoints()
{
    const std::vector<CFeature*> waypoints =
        FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassWaypoint);
    if (waypoints.empty())
        return;
    // The route visits the waypoints in selection order, and its segments refer to the selected
    // waypoints themselves, not to copies.
    std::vector<CRouteSegment*> segments;
    for (CFeature* waypoint : waypoints)
        segments.push_back(new CRouteSegment(static_cast<CFeatureWaypoint*>(waypoint)));
    const CCoordinate first = static_cast<CFeatureWaypoint*>(waypoints.front())->GetCoordinate();
    // The first waypoint's position and the zoom decide the route type. A function set in
    // mResolveType takes the place of the route profile's choice.
    const uint32_t type = mResolveType ? mResolveType(first, mMapView->GetZoom())
                                       : CRouteProfile::ResolveType(first, mMapView->GetZoom());
    auto* route = new CFeatureRoute();
    route->SetType(type);
    route->InsertSegments(segments, kSegmentIndexEnd);
    if (AddCreatedFeatures({route}))
        SelectFeatures({route});
}

void CFeatureCommands::DuplicateRoute() { DuplicateFeature(GetSelectedFeatures(), kLibraryClassRoute); }

void CFeatureCommands::DuplicateTrack() { DuplicateFeature(GetSelectedFeatures(), kLibraryClassTrack); }

// Turns the route's waypoints into plain points of the route and removes from the library those
// that nothing else uses.
void CFeatureCommands::ConsolidateRoute()
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr)
        return;
    std::vector<CFeature*> candidates;
    route->BeginUpdate();
    for (CRoutePoint* point : route->GetRoutePoints())
    {
        CFeatureWaypoint* waypoint = point->GetWaypoint();
        if (waypoint == nullptr)
            continue;
        if (!IsWaypointUsedElsewhere(waypoint, route))
            candidates.push_back(waypoint);
        // The waypoint must be fetched and noted before this, as the point gives it up here.
        // Detaching comes before the removal below so that the route no longer refers to a
        // waypoint that is taken away.
        point->DetachFromWaypoint();
        point->SetStyle(1);
    }
    NormaliseImportedRoute(route);
    route->EndUpdate();
    // A route that passes a waypoint twice has noted it twice, and it must be removed once only.
    // The test for an empty list then avoids the beep RemoveFeatures gives when it has nothing to
    // remove.
    RemoveDuplicateIDs(candidates, true);
    if (!candidates.empty())
        RemoveFeatures(candidates, true);
    SelectFeatures({route});
}

void CFeatureCommands::ContinueRoute(const CCoordinate& coordinate)
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr || route->GetCount() == 0)
        return;
    bool atEnd = true;
    if (coordinate.IsSet())
    {
        const double toFirst = GetCoordinateDistance(coordinate, route->GetRoutePoint(0)->GetCoordinate());
        const double toLast =
            GetCoordinateDistance(coordinate, route->GetRoutePoint(route->GetCount() - 1)->GetCoordinate());
        // The nearer end is continued. At 200 from the first point and 50 from the last it is the
        // end; at equal distances, or without a coordinate, it is the end as well.
        atEnd = !(toFirst < toLast);
    }
    // The continuation lives on this function's stack, so the tool has to take what it needs from
    // it during the SetTool call.
    RouteToolContinuation continuation{route, atEnd};
    mMapView->SetTool(kMapToolRoute, &continuation);
}

void CFeatureCommands::AddToRoute()
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr)
        return;
    // The list starts with the waypoints already in the route and grows with those added, so none
    // is appended a second time. CanAddToRoute makes the same test against the route.
    std::vector<CFeatureWaypoint*> present = route->GetWaypoints();
    std::vector<CRouteSegment*> segments;
    for (CFeature* feature : FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassWaypoint))
    {
        auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
        if (std::find(present.begin(), present.end(), waypoint) != present.end())
            continue;
        present.push_back(waypoint);
        segments.push_back(new CRouteSegment(waypoint));
    }
    if (!segments.empty())
        route->InsertSegments(segments, kSegmentIndexEnd);
    SelectFeatures({route});
}

void CFeatureCommands::JoinRoutes()
{
    const std::vector<CFeature*> routes = FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassRoute);
    if (routes.size() < 2)
        return;
    // The first selected route survives and keeps its identity. Copies of the others' segments are
    // appended in selection order, and only then are the others removed, from the query or the
    // library as RemoveFeatures decides.
    auto* first = static_cast<CFeatureRoute*>(routes.front());
    const std::vector<CFeature*> others(routes.begin() + 1, routes.end());
    std::vector<CRouteSegment*> copies;
    for (CFeature* other : others)
        for (CRouteSegment* copy : CloneRouteSegments(static_cast<CFeatureRoute*>(other)))
            copies.push_back(copy);
    first->InsertSegments(copies, kSegmentIndexEnd);
    RemoveFeatures(others, false);
    SelectFeatures({first});
}

void CFeatureCommands::CreateTrackRoute()
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr)
        return;
    // A vehicle route gives one track segment per route segment; other types collect their samples
    // into a single one.
    const bool perSegment = route->GetType() == kRouteTypeVehicle;
    std::vector<CTrackSample*> samples;
    std::vector<CTrackSegment*> trackSegments;
    // Kept across route segments, so a point shared by two neighbours is sampled once. Paths A, B,
    // C and C, D give the samples A, B, C, D; for a vehicle route the second track segment then
    // holds D alone.
    CCoordinate previous;
    auto flush = [&]
    {
        if (CTrackSegment* segment = MakeTrackSegment(samples))
            trackSegments.push_back(segment);
        // MakeTrackSegment has copied the samples, so the originals are deleted here, also when no
        // segment came of them.
        DeleteObjects(samples);
    };
    for (CRouteSegment* segment : route->GetSegments())
    {
        if (perSegment)
            DeleteObjects(samples);
        for (const CCoordinate& coordinate : segment->GetPath())
        {
            if (previous.IsSet() && SameCoordinate(coordinate, previous))
                continue;
            auto* sample = new CTrackSample();
            sample->SetCoordinate(coordinate);
            samples.push_back(sample);
            previous = coordinate;
        }
        if (perSegment)
            flush();
    }
    if (!perSegment)
        flush();
    auto* track = new CFeatureTrack();
    track->SetName(route->GetName());
    track->SetDescription(route->GetDescription());
    track->SetUrl(route->GetUrl());
    track->InsertSegments(trackSegments, kSegmentIndexEnd);
    if (AddCreatedFeatures({track}))
        SelectFeatures({track});
}

void CFeatureCommands::SplitTrackDays()
{
    CFeatureTrack* track = GetFirstTrack();
    if (track == nullptr)
        return;
    const NString format = CAppShell::GetString("TrackSplitDayN");
    std::vector<CFeature*> parts;
    CFeatureTrack* part = nullptr;
    std::tuple<int32_t, int32_t, int32_t> previousDay{0, 0, 0};
    // A part starts whenever the UTC day differs from that of the sample before it. Samples at
    // 23:50, 23:58 and 00:06 give a part of two samples, numbered 1, and a part of one, numbered
    // 2. The samples are copied and the track itself stays.
    for (CTrackSample* sample : track->GetSamples())
    {
        const auto day = UtcDate(sample->GetTime());
        if (part == nullptr || day != previousDay)
        {
            part = new CFeatureTrack();
            part->SetName(NString().Format(format, track->GetName(), int32_t(parts.size() + 1)));
            parts.push_back(part);
        }
        part->AddSample(new CTrackSample(*sample));
        previousDay = day;
    }
    // The parts may be selected only if all were stored, since AddCreatedFeatures has deleted the
    // refused ones and their pointers are dead.
    if (!parts.empty() && AddCreatedFeatures(parts))
        SelectFeatures(parts);
}

void CFeatureCommands::SplitTrackSegments()
{
    CFeatureTrack* track = GetFirstTrack();
    if (track == nullptr)
        return;
    const NString format = CAppShell::GetString("TrackSplitSegmentN");
    std::vector<CFeature*> parts;
    int32_t number = 1;
    for (CTrackSegment* segment : track->GetSegments())
    {
        auto* part = new CFeatureTrack();
        part->SetName(NString().Format(format, track->GetName(), number++));
        // Each part receives a clone of its segment, as the original track is kept with its own
        // segments.
        part->InsertSegments(std::vector<CTrackSegment*>{segment->Clone()}, kSegmentIndexEnd);
        parts.push_back(part);
    }
    if (!parts.empty() && AddCreatedFeatures(parts))
        SelectFeatures(parts);
}

void CFeatureCommands::SplitTrack(NIndex sampleIndex)
{
    CFeatureTrack* track = GetFirstTrack();
    // CanSplitTrack also demands that the track is the whole selection and that samples lie on
    // both sides of the index.
    if (track == nullptr || !CanSplitTrack(sampleIndex))
        return;
    std::vector<CTrackSegment*> firstList, secondList;
    // The sample index runs on through the segments: start and end are the numbers of the first
    // and last sample of this one. With two segments of three samples, the second covers 3 to 5.
    NIndex start = 0;
    for (CTrackSegment* segment : track->GetSegments())
    {
        const std::vector<CTrackSample*>& samples = segment->GetSamples();
        if (samples.empty())
            continue;
        const NIndex end = start + NIndex(samples.size()) - 1;
        // An index strictly inside cuts the segment, and the cut sample goes to both halves so
        // that they meet. For samples 3 to 5 and index 4, the first half gets 3 and 4, the second
        // 4 and 5. An index on the last sample sends the segment whole to the first part; one on
        // the first of several sends it to the second.
        if (sampleIndex < end && start < sampleIndex)
        {
            const auto cut = samples.begin() + (sampleIndex - start);
            firstList.push_back(MakeTrackSegment(std::vector<CTrackSample*>(samples.begin(), cut + 1)));
            secondList.push_back(MakeTrackSegment(std::vector<CTrackSample*>(cut, samples.end())));
        }
        else if (sampleIndex < end)
            secondList.push_back(segment->Clone());
        else
            firstList.push_back(segment->Clone());
        start = end + 1;
    }
    // Cloning the track carries its other properties over to both parts; the cloned segments are
    // then replaced by the divided ones.
    auto* first = static_cast<CFeatureTrack*>(track->Clone());
    auto* second = static_cast<CFeatureTrack*>(track->Clone());
    first->RemoveAllSegments();
    second->RemoveAllSegments();
    first->InsertSegments(firstList, kSegmentIndexEnd);
    second->InsertSegments(secondList, kSegmentIndexEnd);

    // The parts are stored before the track goes, and join every place that
    // held it, so a failed add loses nothing.
    const std::vector<CQuerySimple*> places = GetPlacesHolding(track->GetId());
    std::vector<CFeature*> stored;
    if (!AddCreatedFeatures({first, second}, stored))
    {
        // A part that was stored goes again; the track stays as it was.
        if (!stored.empty())
            GetLibrary()->RemoveFeatures(stored);
        return;
    }
    for (CQuerySimple* place : places)
        if (place != mSimpleQuery)
            place->AddObjects(std::vector<CFeature*>{first, second});
    RemoveFeatures({track}, true);
    SelectFeatures({first});
}

void CFeatureCommands::JoinTracks()
{
    std::vector<CFeature*> tracks = FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassTrack);
    if (tracks.size() < 2)
        return;
    // Orders the tracks by start time, then by end time; ties keep their selection order. The
    // first one after sorting survives, whichever was selected first, and receives copies of the
    // others' segments in time order.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const CFeature* a, const CFeature* b)
                     {
                         const auto* trackA = static_cast<const CFeatureTrack*>(a);
                         const auto* trackB = static_cast<const CFeatureTrack*>(b);
                         const int byStart =
                             CompareTrackTimes(trackA->GetStartTime(), trackB->GetStartTime());
                         if (byStart != 0)
                             return byStart < 0;
                         return CompareTrackTimes(trackA->GetEndTime(), trackB->GetEndTime()) < 0;
                     });
    auto* earliest = static_cast<CFeatureTrack*>(tracks.front());
    const std::vector<CFeature*> others(tracks.begin() + 1, tracks.end());
    std::vector<CTrackSegment*> copies;
    for (CFeature* other : others)
        for (CTrackSegment* copy : CloneTrackSegments(static_cast<CFeatureTrack*>(other)))
            copies.push_back(copy);
    if (!copies.empty())
        earliest->InsertSegments(copies, kSegmentIndexEnd);
    RemoveFeatures(others, false);
    SelectFeatures({earliest});
}

// Cuts a route in two at a point that both halves keep. For a selected waypoint the cut is at its
// place in the first route through it; for a selected route a new plain point is inserted at the
// coordinate and the cut is made there.
void CFeatureCommands::SplitRoute(NIndex itemIndex, const CCoordinate& coordinate)
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    if (selection.empty())
        return;
    CFeature* feature = selection.front();
    CFeatureRoute* route = nullptr;
    NIndex split = -1;
    if (feature->IsClass(kLibraryClassWaypoint))
    {
        const std::vector<CFeatureRoute*> routes =
            GetRoutesThroughWaypoint(static_cast<CFeatureWaypoint*>(feature));
        if (routes.empty())
            return;
        route = routes.front();
        split = FindWaypointSegment(route, static_cast<CFeatureWaypoint*>(feature));
    }
    else if (feature->IsClass(kLibraryClassRoute) && itemIndex >= 0)
    {
        route = static_cast<CFeatureRoute*>(feature);
        if (itemIndex >= route->GetCount())
            return;
        split = InsertRoutePointInRoute(route, itemIndex, coordinate, false)->GetIndex();
    }
    // Counted after the insertion above, so that a newly inserted point is included.
    const NIndex count = route != nullptr ? route->GetCount() : 0;
    if (split < 0 || split >= count)
        return;
    // The clone must be made before the route is shortened. With 5 points and a cut at 2, the
    // route loses 3 and 4 and keeps 0 to 2, while the clone loses 0 and 1 and keeps 2 to 4.
    auto* clone = static_cast<CFeatureRoute*>(route->Clone());
    if (split + 1 < count)
        route->RemoveSegmentsInRange(NRange(split + 1, count - split - 1));
    if (split > 0)
        clone->RemoveSegmentsInRange(NRange(0, split));
    AddCreatedFeatures({clone});
}

CRoutePoint* CFeatureCommands::InsertRoutePoint(NIndex itemIndex, const CCoordinate& coordinate,
                                                bool makeWaypoint)
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr)
        return nullptr;
    return InsertRoutePointInRoute(route, itemIndex, coordinate, makeWaypoint);
}

void CFeatureCommands::RemoveRoutePoint(NIndex routePointIndex)
{
    CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr || routePointIndex < 0 || routePointIndex >= route->GetCount())
        return;
    route->RemoveSegment(route->GetSegmentAt(routePointIndex));
}

// Enabling tests -----------------------------------------------------------------

bool CFeatureCommands::CanCreateRouteWaypoints() const
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    // Equal sizes mean that the selection holds nothing but waypoints. Two are required here,
    // although the command itself would make a route of one.
    return CanCreateFeatures() && selection.size() >= 2 &&
           FilterObjectsByClass(selection, kLibraryClassWaypoint).size() == selection.size();
}

bool CFeatureCommands::CanDuplicateRoute() const
{
    const CFeatureRoute* route = GetOnlyRoute();
    return HasAttribute(kMapViewCanEdit) && route != nullptr && route->GetCount() > 0;
}

bool CFeatureCommands::CanConsolidateRoute() const
{
    const CFeatureRoute* route = GetOnlyRoute();
    // A route of plain points has no waypoints to let go of.
    return HasAttribute(kMapViewCanEdit) && route != nullptr && !route->GetWaypoints().empty();
}

bool CFeatureCommands::CanContinueRoute() const
{
    return HasAttribute(kMapViewCanEdit) && GetOnlyRoute() != nullptr;
}

bool CFeatureCommands::CanAddToRoute() const
{
    if (!HasAttribute(kMapViewCanEdit))
        return false;
    const CFeatureRoute* route = GetFirstRoute();
    if (route == nullptr)
        return false;
    const std::vector<CFeatureWaypoint*> present = route->GetWaypoints();
    for (CFeature* waypoint : FilterObjectsByClass(GetSelectedFeatures(), kLibraryClassWaypoint))
        if (std::find(present.begin(), present.end(), waypoint) == present.end())
            return true;
    return false;
}

bool CFeatureCommands::CanJoinRoutes() const
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    return HasAttribute(kMapViewCanEdit) && selection.size() >= 2 &&
           FilterObjectsByClass(selection, kLibraryClassRoute).size() == selection.size();
}

bool CFeatureCommands::CanCreateTrackRoute() const { return CanContinueRoute(); }

bool CFeatureCommands::CanDuplicateTrack() const
{
    const CFeatureTrack* track = GetOnlyTrack();
    return HasAttribute(kMapViewCanEdit) && track != nullptr && !track->GetSamples().empty();
}

bool CFeatureCommands::CanSplitTrackDays() const
{
    if (!CanDuplicateTrack())
        return false;
    // Not null here, because CanDuplicateTrack has already required a single selected track with
    // samples. Only the days of its start and end are compared.
    const CFeatureTrack* track = GetOnlyTrack();
    return UtcDate(track->GetStartTime()) != UtcDate(track->GetEndTime());
}

bool CFeatureCommands::CanSplitTrackSegments() const
{
    // The order matters: the first test ensures there is a track before its segments are counted.
    return CanDuplicateTrack() && GetOnlyTrack()->GetCount() >= 2;
}

bool CFeatureCommands::CanJoinTracks() const
{
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    return HasAttribute(kMapViewCanEdit) && selection.size() >= 2 &&
           FilterObjectsByClass(selection, kLibraryClassTrack).size() == selection.size();
}

bool CFeatureCommands::CanInsertRoutePoint(NIndex itemIndex) const
{
    return CanCreateFeatures() && itemIndex >= 0 && GetOnlyRoute() != nullptr;
}

bool CFeatureCommands::CanSplitRoute(NIndex itemIndex) const
{
    if (!HasAttribute(kMapViewCanEdit))
        return false;
    // A position on a lone selected route is enough, since SplitRoute inserts its own point there;
    // a waypoint needs the search below.
    if (itemIndex >= 0 && GetOnlyRoute() != nullptr)
        return true;
    const std::vector<CFeature*> selection = GetSelectedFeatures();
    if (selection.size() != 1 || !selection.front()->IsClass(kLibraryClassWaypoint))
        return false;
    const auto* waypoint = static_cast<const CFeatureWaypoint*>(selection.front());
    for (const CFeatureRoute* route : GetRoutesThroughWaypoint(waypoint))
    {
        const NIndex index = FindWaypointSegment(route, waypoint);
        // A waypoint at either end leaves nothing to divide: in a route of 5 points the positions
        // 1 to 3 qualify, 0 and 4 do not.
        if (index > 0 && index < route->GetCount() - 1)
            return true;
    }
    return false;
}

bool CFeatureCommands::CanRemoveRoutePoint(NIndex routePointIndex) const
{
    const CFeatureRoute* route = GetOnlyRoute();
    return CanCreateFeatures() && routePointIndex >= 0 && route != nullptr &&
           routePointIndex < route->GetCount();
}

bool CFeatureCommands::CanEditRoutePoint(NIndex routePointIndex) const
{
    if (!CanRemoveRoutePoint(routePointIndex))
        return false;
    const CRoutePoint* point = GetOnlyRoute()->GetRoutePoint(routePointIndex);
    // A point tied to a waypoint takes its place from there and is not edited by itself. The id is
    // tested too, for a point whose waypoint object is not attached.
    return point->GetWaypoint() == nullptr && point->GetWaypointId() == 0;
}

bool CFeatureCommands::CanSplitTrack(NIndex sampleIndex) const
{
    const CFeatureTrack* track = GetOnlyTrack();
    if (!HasAttribute(kMapViewCanEdit) || sampleIndex < 0 || track == nullptr)
        return false;
    const NIndex count = NIndex(track->GetSamples().size());
    // The first and last samples are excluded, as one side would have no track left. Five samples
    // allow the indexes 1 to 3, and three samples are the fewest that can be split.
    return count >= 2 && sampleIndex > 0 && sampleIndex < count - 1;
}
