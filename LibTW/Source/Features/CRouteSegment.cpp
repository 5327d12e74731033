/*
 * Keeps one leg of a route: a route point it owns, the links towards the next leg's point, and
 * figures worked out on demand. Zero distance or duration, an empty rectangle and a cleared
 * directions flag stand for "not computed yet", and SetLinks and Invalidate reset them together
 * before they broadcast. Because a leg ends at the next segment's point, a moved point makes the
 * leg before it stale as well. Messages from the point and the links arrive in DoMessage and go on
 * to the segment's own listeners as segment messages.
 */
#include "CRouteSegment.h"

#include "CFeatureWaypoint.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "Geodesy.h"

CRouteSegment::CRouteSegment() { TakePoint(new CRoutePoint()); }

CRouteSegment::CRouteSegment(const CCoordinate& coordinate) { TakePoint(new CRoutePoint(coordinate)); }

CRouteSegment::CRouteSegment(int64_t waypointId)
{
    CRoutePoint* point = new CRoutePoint();
    point->SetWaypointId(waypointId);
    TakePoint(point);
}

CRouteSegment::CRouteSegment(CFeatureWaypoint* waypoint)
{
    CRoutePoint* point = new CRoutePoint();
    point->SetWaypoint(waypoint);
    TakePoint(point);
}

CRouteSegment::~CRouteSegment()
{
    DestroyLinks();
    delete mRoutePoint;
}

// The point must be non-null and not the one already held, since the old point is deleted before
// the argument is used.
void CRouteSegment::SetRoutePoint(CRoutePoint* point)
{
    delete mRoutePoint;
    mRoutePoint = nullptr;
    TakePoint(point);
    point->SetIndex(GetIndex());
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CRouteSegment::SetState(int32_t state)
{
    if (state == mState)
        return;
    mState = state;
    BroadcastMessage(kMsgSegmentModified, static_cast<CAbstractSegment*>(this));
}

CRouteSegment* CRouteSegment::GetNextSegment() const
{
    // The cast relies on the neighbours in one feature being route segments too. The last segment
    // has a null next.
    return static_cast<CRouteSegment*>(GetPosition().next);
}

CRouteSegment* CRouteSegment::GetPreviousSegment() const
{
    return static_cast<CRouteSegment*>(GetPosition().previous);
}

const std::vector<CRouteLink*>& CRouteSegment::GetLinks()
{
    CRouteSegment* next = GetNextSegment();
    if (mLinks.empty() && next != nullptr)
    {
        CRouteLink* link = new CRouteLink();
        link->SetPoints({mRoutePoint->GetCoordinate(), next->GetRoutePoint()->GetCoordinate()});
        link->SetAttributes(kRouteLinkStraight);
        // Listening starts once the link is filled, so its own setup does not come back through
        // DoMessage.
        link->AddListener(this);
        mLinks.push_back(link);
    }
    return mLinks;
}

void CRouteSegment::SetLinks(const std::vector<CRouteLink*>& links)
{
    DestroyLinks();
    mDistance = 0.0;
    mDuration = 0.0;
    mDirections.clear();
    mHasDirections = false;
    mBounds = CCoordinateRect();
    mLinks = links;
    for (CRouteLink* link : mLinks)
        link->AddListener(this);
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

std::vector<CCoordinate> CRouteSegment::GetPath() const
{
    std::vector<CCoordinate> path;
    path.push_back(mRoutePoint->GetCoordinate());
    // Reads mLinks rather than GetLinks, so asking for the path creates no link. From A to B, a
    // routed link with points P and Q gives A, P, Q, B; a straight link gives A, B.
    for (const CRouteLink* link : mLinks)
    {
        // A made-up straight link only repeats the two ends.
        if (link->IsSet(kRouteLinkStraight))
            continue;
        const std::vector<CCoordinate>& points = link->GetPoints();
        path.insert(path.end(), points.begin(), points.end());
    }
    const CRouteSegment* next = GetNextSegment();
    if (next != nullptr)
    {
        const CCoordinate end = next->GetRoutePoint()->GetCoordinate();
        if (end.IsSet())
            path.push_back(end);
    }
    return path;
}

double CRouteSegment::GetDistance()
{
    // A leg whose length really is zero is measured again on each call, with the same result.
    if (mDistance == 0.0)
        mDistance = GetPathDistance(GetPath());
    return mDistance;
}

double CRouteSegment::GetDuration()
{
    if (mDuration == 0.0)
    {
        double duration = 0.0;
        for (const CRouteLink* link : mLinks)
            duration += link->GetDuration();
        mDuration = duration;
    }
    return mDuration;
}

CCoordinateRect CRouteSegment::GetBounds()
{
    if (mBounds.IsEmpty())
        mBounds = GetPathBounds(GetPath());
    return mBounds;
}

std::vector<RouteDirection> CRouteSegment::GetDirections()
{
    // A flag is needed because an empty list can be a valid answer: the last segment may have no
    // links and so no steps.
    if (!mHasDirections)
    {
        mHasDirections = true;
        mDirections.clear();
        const CRouteLink* previous = nullptr;
        for (const CRouteLink* link : GetLinks())
        {
            // Neighbouring links with the same road name share one step. Links on X, X and Y with
            // distances 100, 200 and 50 give two steps, 300 and 50. The first link has no previous
            // one, so a step exists before back() is used below.
            if (previous == nullptr || link->GetRoadName() != previous->GetRoadName())
            {
                RouteDirection step;
                step.text = link->GetInstructionAfter(previous);
                if (!link->GetPoints().empty())
                    step.coordinate = link->GetPoints().front();
                mDirections.push_back(step);
            }
            mDirections.back().distance += link->GetDistance();
            mDirections.back().duration += link->GetDuration();
            previous = link;
        }
    }
    return mDirections;
}

CRouteSegment* CRouteSegment::Clone() const
{
    CRouteSegment* copy = new CRouteSegment();
    // The default constructor made a point of its own, which has to go before the cloned one is
    // taken.
    delete copy->mRoutePoint;
    copy->mRoutePoint = nullptr;
    copy->TakePoint(mRoutePoint->Clone());
    for (const CRouteLink* link : mLinks)
    {
        CRouteLink* linkCopy = new CRouteLink(*link);
        linkCopy->AddListener(copy);
        copy->mLinks.push_back(linkCopy);
    }
    copy->mState = mState;
    copy->mDistance = mDistance;
    copy->mDuration = mDuration;
    copy->mDirections = mDirections;
    copy->mHasDirections = mHasDirections;
    copy->mBounds = mBounds;
    return copy;
}

void CRouteSegment::Invalidate()
{
    // The stored links led from or to a place that no longer holds, so the leg falls back to a
    // straight one. The caches are cleared ahead of both broadcasts because a listener may ask for
    // the figures at once.
    DestroyLinks();
    mDistance = 0.0;
    mDuration = 0.0;
    mDirections.clear();
    mHasDirections = false;
    mBounds = CCoordinateRect();
    SetState(kRouteSegmentStraight);
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CRouteSegment::SetPosition(const SegmentPosition& position)
{
    CAbstractSegment::SetPosition(position);
    mRoutePoint->SetIndex(position.index);
}

void CRouteSegment::DoMessage(NBroadcastMsg message, void* param)
{
    (void)param;
    switch (message)
    {
    case kMsgRoutePointDetached:
        // The route removes this segment; nothing of it may run after.
        BroadcastMessage(kMsgSegmentRemove, static_cast<CAbstractSegment*>(this));
        return;
    case kMsgRoutePointModified:
    case kMsgRouteLinkModified:
        BroadcastMessage(kMsgSegmentModified, static_cast<CAbstractSegment*>(this));
        break;
    case kMsgRoutePointMoved:
    {
        // The leg before ends at this point, so its links and figures go too. It is looked up
        // before Invalidate broadcasts.
        CRouteSegment* previous = GetPreviousSegment();
        Invalidate();
        if (previous != nullptr)
            previous->Invalidate();
        break;
    }
    default:
        break;
    }
}

void CRouteSegment::TakePoint(CRoutePoint* point)
{
    // Does not delete a point already held; callers do that first.
    mRoutePoint = point;
    point->AddListener(this);
}

void CRouteSegment::DestroyLinks()
{
    std::vector<CRouteLink*> doomed;
    // The member is emptied first, so nothing that runs during the deletions finds a dead link in
    // it.
    doomed.swap(mLinks);
    for (CRouteLink* link : doomed)
        delete link;
}
