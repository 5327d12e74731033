/*
 * Keeps a route as an ordered list of segments, each owning up to one route point in the lists
 * built here, with type, distance and duration beside them. The typed segment methods convert to
 * and from the abstract list of the base class, which does the storing. RecomputeTotals sums the
 * segments back into distance, duration and bounds. Points may refer to waypoints by id until
 * ResolveReferences binds them to objects. The free functions at the end tidy the point types and
 * names of an imported route.
 */
#include "CFeatureRoute.h"

#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "WaypointTypes.h"

namespace
{
std::vector<CAbstractSegment*> ToAbstract(const std::vector<CRouteSegment*>& segments)
{
    // A vector of derived pointers does not convert to a vector of base pointers, so the pointers
    // are copied one by one. The segments themselves are not cloned.
    return std::vector<CAbstractSegment*>(segments.begin(), segments.end());
}
} // namespace

CFeatureRoute::~CFeatureRoute() { MarkDeleted(); }

CLibraryObject* CFeatureRoute::Clone() const
{
    CFeatureRoute* copy = new CFeatureRoute();
    copy->CopyFrom(this);
    return copy;
}

void CFeatureRoute::CopyFrom(const CLibraryObject* other)
{
    const CFeatureRoute* route = static_cast<const CFeatureRoute*>(other);
    std::vector<CRouteSegment*> clones;
    // Copies the segments deeply, so that the two routes do not share segment objects.
    for (CRouteSegment* segment : route->GetSegments())
        clones.push_back(segment->Clone());

    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(route);
    // The loading attribute set above keeps a differing type from invalidating segments here.
    SetType(route->GetType());
    SetSegments(clones);
    // Set after the segments, so the final totals are the source's own values.
    SetDistance(route->GetDistance());
    SetDuration(route->GetDuration());
}

void CFeatureRoute::ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects)
{
    for (CRoutePoint* point : GetRoutePoints())
    {
        // Skips points that are already bound and points with id 0, which stands for no reference.
        if (point->GetWaypoint() != nullptr || point->GetWaypointId() == 0)
            continue;
        auto found = objects.find(point->GetWaypointId());
        // The class check makes the downcast below valid. A point whose id is absent or belongs to
        // another class is left unchanged, so a later call with a fuller map can still bind it.
        if (found != objects.end() && found->second != nullptr &&
            found->second->IsClass(kLibraryClassWaypoint))
            point->SetWaypoint(static_cast<CFeatureWaypoint*>(found->second));
    }
}

std::vector<CRouteSegment*> CFeatureRoute::GetSegments() const
{
    EnsureLoaded(kLibraryPartGeometry);
    std::vector<CRouteSegment*> segments;
    // The downcast relies on the list holding nothing but CRouteSegment objects, which is what the
    // typed InsertSegments and SetSegments pass in.
    for (CAbstractSegment* segment : GetSegmentList())
        segments.push_back(static_cast<CRouteSegment*>(segment));
    return segments;
}

CRouteSegment* CFeatureRoute::GetSegment(NIndex index) const
{
    return static_cast<CRouteSegment*>(GetSegmentAt(index));
}

CRoutePoint* CFeatureRoute::GetRoutePoint(NIndex index) const
{
    CRouteSegment* segment = GetSegment(index);
    return segment != nullptr ? segment->GetRoutePoint() : nullptr;
}

std::vector<CRoutePoint*> CFeatureRoute::GetRoutePoints() const
{
    std::vector<CRoutePoint*> points;
    for (CRouteSegment* segment : GetSegments())
        points.push_back(segment->GetRoutePoint());
    return points;
}

std::vector<CFeatureWaypoint*> CFeatureRoute::GetWaypoints() const
{
    std::vector<CFeatureWaypoint*> waypoints;
    for (CRoutePoint* point : GetRoutePoints())
        if (point->GetWaypoint() != nullptr)
            waypoints.push_back(point->GetWaypoint());
    return waypoints;
}

void CFeatureRoute::InsertSegments(const std::vector<CRouteSegment*>& segments, NIndex index)
{
    CSegmentedFeature::InsertSegments(ToAbstract(segments), index);
}

void CFeatureRoute::SetSegments(const std::vector<CRouteSegment*>& segments)
{
    CSegmentedFeature::SetSegments(ToAbstract(segments));
}

uint32_t CFeatureRoute::GetType() const
{
    EnsureLoaded(kLibraryPartType);
    return mType;
}

void CFeatureRoute::SetType(uint32_t type)
{
    // Must be compared before the assignment. The new type is already stored when the segments are
    // invalidated below.
    const bool changed = type != mType;
    mType = type;
    MarkPartModified(kLibraryPartType);
    if (changed && !IsSet(kLibraryObjectLoading | kLibraryObjectRecomputing))
        InvalidateSegments();
}

double CFeatureRoute::GetDistance() const
{
    EnsureLoaded(kLibraryPartDistance);
    return mDistance;
}

void CFeatureRoute::SetDistance(double distance)
{
    mDistance = distance;
    MarkPartModified(kLibraryPartDistance);
}

double CFeatureRoute::GetDuration() const
{
    EnsureLoaded(kLibraryPartDuration);
    return mDuration;
}

void CFeatureRoute::SetDuration(double duration)
{
    mDuration = duration;
    MarkPartModified(kLibraryPartDuration);
}

void CFeatureRoute::RecomputeTotals()
{
    const SegmentTotals totals = SumSegments<CRouteSegment>();
    SetDistance(totals.distance);
    SetDuration(totals.duration);
    SetBounds(totals.bounds);
}

// Imported routes -------------------------------------------------------------

namespace
{

// The whole name must be the generic word, optionally numbered: a prefix
// match would also wipe real names such as "Starting point".
bool IsGenericName(const NString& name, const char* pattern)
{
    // An empty result means no match. The ^ and $ in the callers' patterns are what stretch the
    // match over the whole name.
    return !name.Find(pattern, kNStringPattern).IsEmpty();
}
} // namespace

bool HasUniformRoutePointTypes(const std::vector<CRoutePoint*>& points)
{
    // An empty list counts as uniform, and front() is then not reached.
    for (const CRoutePoint* point : points)
        if (point->GetType() != points.front()->GetType())
            return false;
    return true;
}

bool HasStartEndMarkers(const std::vector<CRoutePoint*>& points)
{
    if (points.empty() || points.front()->GetType() != kWaypointTypePinGreen)
        return false;
    if (points.size() >= 2 && points.back()->GetType() != kWaypointTypePinRed)
        return false;
    // Inner points must agree with each other as well: 102, 45, 45, 104 and 102, 0, 0, 104 pass,
    // but 102, 45, 0, 104 does not. With one or two points there is nothing inside to test.
    if (points.size() >= 3)
    {
        const int32_t inner = points[1]->GetType();
        if (inner != kWaypointTypeDotWhite && inner != 0)
            return false;
        for (size_t i = 1; i + 1 < points.size(); ++i)
            if (points[i]->GetType() != inner)
                return false;
    }
    return true;
}

bool HasGenericRoutePointNames(const std::vector<CRoutePoint*>& points)
{
    if (points.empty())
        return false;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const NString name = points[i]->GetDisplayName(true);
        // The accepted word depends on the position: "RP 12" passes between the ends but not as
        // first or last point, and "RP 12a" fails everywhere. A single point is tested as the
        // first, so it must be "Start".
        bool generic;
        if (i == 0)
            generic = IsGenericName(name, "^Start\\s*[\\d\\s]*$");
        else if (i + 1 == points.size())
            generic = IsGenericName(name, "^End\\s*[\\d\\s]*$");
        else
            generic = IsGenericName(name, "^(Middle|RP)\\s*[\\d\\s]*$");
        if (!generic)
            return false;
    }
    return true;
}

void NormaliseImportedRoute(CFeatureRoute* route)
{
    // First, inner and last below refer to places in this filtered list, not in the whole route.
    std::vector<CRoutePoint*> points;
    for (CRoutePoint* point : route->GetRoutePoints())
        if (point->GetWaypoint() == nullptr)
            points.push_back(point);
    if (points.empty())
        return;

    // Both decisions are made before any point changes, because the loop below overwrites the very
    // types and names they test.
    const bool retype = HasUniformRoutePointTypes(points) || HasStartEndMarkers(points);
    const bool rename = HasGenericRoutePointNames(points);
    if (!retype && !rename)
        return;

    // The early returns lie above this line, so each BeginUpdate reaches its EndUpdate.
    route->BeginUpdate();
    for (CRoutePoint* point : points)
    {
        if (retype)
            point->SetType(kWaypointTypeDotWhite);
        if (rename)
            point->SetName(NString());
    }
    // Runs after the loop to replace the inner type at both ends: four points of one type end as
    // 102, 45, 45, 104. A second run finds that shape and leaves the same types.
    if (retype)
    {
        points.front()->SetType(kWaypointTypePinGreen);
        points.back()->SetType(kWaypointTypePinRed);
    }
    route->EndUpdate();
}
