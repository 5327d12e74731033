#include "CFeatureRoute.h"

#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"

namespace
{
std::vector<CAbstractSegment*> ToAbstract(const std::vector<CRouteSegment*>& segments)
{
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
    for (CRouteSegment* segment : route->GetSegments())
        clones.push_back(segment->Clone());

    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(route);
    SetType(route->GetType());
    SetSegments(clones);
    SetDistance(route->GetDistance());
    SetDuration(route->GetDuration());
}

void CFeatureRoute::ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects)
{
    for (CRoutePoint* point : GetRoutePoints())
    {
        if (point->GetWaypoint() != nullptr || point->GetWaypointId() == 0)
            continue;
        auto found = objects.find(point->GetWaypointId());
        if (found != objects.end() && found->second != nullptr &&
            found->second->IsClass(kLibraryClassWaypoint))
            point->SetWaypoint(static_cast<CFeatureWaypoint*>(found->second));
    }
}

std::vector<CRouteSegment*> CFeatureRoute::GetSegments() const
{
    EnsureLoaded(kLibraryPartGeometry);
    std::vector<CRouteSegment*> segments;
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
