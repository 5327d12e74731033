/*
 * Keeps a single coordinate with symbol type, label style and distance, each loaded on demand and
 * marked modified when set. SetCoordinate also derives the bounds and reports real moves, except
 * while the object is loading or recomputing.
 */
#include "CFeatureWaypoint.h"

CFeatureWaypoint::~CFeatureWaypoint() { MarkDeleted(); }

CLibraryObject* CFeatureWaypoint::Clone() const
{
    CFeatureWaypoint* copy = new CFeatureWaypoint();
    copy->CopyFrom(this);
    return copy;
}

void CFeatureWaypoint::CopyFrom(const CLibraryObject* other)
{
    const CFeatureWaypoint* waypoint = static_cast<const CFeatureWaypoint*>(other);
    // Also keeps SetCoordinate below from reporting the copied position as a move.
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(waypoint);
    SetType(waypoint->GetType());
    SetStyle(waypoint->GetStyle());
    SetDistance(waypoint->GetDistance());
    SetCoordinate(waypoint->GetCoordinate());
}

bool CFeatureWaypoint::MatchesText(const NString& text) const
{
    // Looks for the word in the search text, not in the feature: "my waypoints" matches every
    // waypoint whatever its name. Other texts go to the general match.
    return text.Contains("waypoint", kNStringNoCase) || CFeature::MatchesText(text);
}

int32_t CFeatureWaypoint::GetType() const
{
    EnsureLoaded(kLibraryPartType);
    return mType;
}

void CFeatureWaypoint::SetType(int32_t type)
{
    mType = type;
    MarkPartModified(kLibraryPartType);
}

int32_t CFeatureWaypoint::GetStyle() const
{
    EnsureLoaded(kLibraryPartStyle);
    return mStyle;
}

void CFeatureWaypoint::SetStyle(int32_t style)
{
    mStyle = style;
    MarkPartModified(kLibraryPartStyle);
}

double CFeatureWaypoint::GetDistance() const
{
    EnsureLoaded(kLibraryPartDistance);
    return mDistance;
}

void CFeatureWaypoint::SetDistance(double distance)
{
    mDistance = distance;
    MarkPartModified(kLibraryPartDistance);
}

CCoordinate CFeatureWaypoint::GetCoordinate() const
{
    EnsureLoaded(kLibraryPartGeometry);
    return mCoordinate;
}

void CFeatureWaypoint::SetCoordinate(const CCoordinate& coordinate)
{
    // Compared before the old coordinate is overwritten, so setting the same position again
    // reports nothing.
    const bool changed = mCoordinate.Compare(coordinate) != kNCompareEqualTo;
    mCoordinate = coordinate;
    {
        // The block must close before the IsSet test below; with the recomputing attribute still
        // set, no move would be reported.
        StLibraryObjectAttribute recomputing(this, kLibraryObjectRecomputing);
        CCoordinateRect bounds;
        bounds.SetCoordinate(coordinate);
        SetBounds(bounds);
    }
    MarkPartModified(kLibraryPartGeometry);
    if (changed && !IsSet(kLibraryObjectLoading | kLibraryObjectRecomputing))
        GeometryChanged();
}
