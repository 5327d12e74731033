/*
 * Puts a route point in front of an optional waypoint: while one is attached, texts, type, style
 * and coordinate are read from and written to it, otherwise the point's own fields serve. The
 * point listens to its waypoint and passes the messages on as its own, so its listeners need not
 * follow the waypoint. Methods that change mWaypoint must add or remove the point as listener in
 * the same step. Fields are updated before a broadcast because a listener may read the point at
 * once.
 */
#include "CRoutePoint.h"

#include "CFeatureWaypoint.h"

namespace
{
// Writes through to the waypoint without relaying its answering messages
// (a coordinate would bring 'lomd' twice and 'fmov'); the point then
// announces the change once itself, as it does for its own data, so that
// its segment and route follow.
template <class Write>
void WriteQuietly(CRoutePoint* point, CFeatureWaypoint* waypoint, NBroadcastMsg message, Write write)
{
    // The earlier state is put back instead of simply switching listening on, so a point silenced
    // by its caller stays silenced.
    const bool listening = point->IsListening();
    point->SetListening(false);
    write(waypoint);
    point->SetListening(listening);
    point->BroadcastMessage(message, point);
}
} // namespace

NString CRoutePoint::GetName() const { return mWaypoint != nullptr ? mWaypoint->GetName() : mName; }

NString CRoutePoint::GetDescription() const
{
    return mWaypoint != nullptr ? mWaypoint->GetDescription() : mDescription;
}

NString CRoutePoint::GetUrl() const { return mWaypoint != nullptr ? mWaypoint->GetUrl() : mUrl; }

int32_t CRoutePoint::GetType() const { return mWaypoint != nullptr ? mWaypoint->GetType() : mType; }

int32_t CRoutePoint::GetStyle() const { return mWaypoint != nullptr ? mWaypoint->GetStyle() : mStyle; }

CCoordinate CRoutePoint::GetCoordinate() const
{
    return mWaypoint != nullptr ? mWaypoint->GetCoordinate() : mCoordinate;
}

// Attached, the waypoint's own id counts; otherwise the stored one, which may name a waypoint
// still to be resolved or one that was deleted.
int64_t CRoutePoint::GetWaypointId() const { return mWaypoint != nullptr ? mWaypoint->GetId() : mWaypointId; }

void CRoutePoint::SetName(const NString& name)
{
    // Returns before the own field is touched: mName is not read while a waypoint is attached. The
    // other setters follow the same pattern.
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointModified,
                            [&](CFeatureWaypoint* w) { w->SetName(name); });
    mName = name;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetDescription(const NString& description)
{
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointModified,
                            [&](CFeatureWaypoint* w) { w->SetDescription(description); });
    mDescription = description;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetUrl(const NString& url)
{
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointModified,
                            [&](CFeatureWaypoint* w) { w->SetUrl(url); });
    mUrl = url;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetType(int32_t type)
{
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointModified,
                            [&](CFeatureWaypoint* w) { w->SetType(type); });
    mType = type;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetStyle(int32_t style)
{
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointModified,
                            [&](CFeatureWaypoint* w) { w->SetStyle(style); });
    mStyle = style;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetCoordinate(const CCoordinate& coordinate)
{
    // Announces 'rmov' where the other setters send 'rmod', so that listeners can tell a new
    // position from new data.
    if (mWaypoint != nullptr)
        return WriteQuietly(this, mWaypoint, kMsgRoutePointMoved,
                            [&](CFeatureWaypoint* w) { w->SetCoordinate(coordinate); });
    mCoordinate = coordinate;
    BroadcastMessage(kMsgRoutePointMoved, this);
}

void CRoutePoint::SetWaypointId(int64_t id)
{
    // Changes only the stored id and attaches nothing; while a waypoint is attached, GetWaypointId
    // goes on returning that waypoint's id.
    mWaypointId = id;
    BroadcastMessage(kMsgRoutePointModified, this);
}

void CRoutePoint::SetWaypoint(CFeatureWaypoint* waypoint)
{
    // Leaves the old waypoint while the pointer to it is still held. Attaching the same waypoint
    // again is fine: the point is removed and then added once more.
    if (mWaypoint != nullptr)
        mWaypoint->RemoveListener(this);
    // This clears the stored id as well, so after SetWaypoint (null) GetWaypointId returns 0,
    // whereas after a deletion of the waypoint it still returns the old id.
    ResetFields();
    mWaypoint = waypoint;
    if (waypoint != nullptr)
    {
        waypoint->AddListener(this);
        BroadcastMessage(kMsgRoutePointMoved, this);
    }
    else
        BroadcastMessage(kMsgRoutePointDetached, this);
}

void CRoutePoint::DetachFromWaypoint()
{
    CFeatureWaypoint* waypoint = mWaypoint;
    if (waypoint == nullptr)
        return;
    // The fields hold only defaults while attached, so everything must be copied before the
    // pointer is dropped.
    mName = waypoint->GetName();
    mDescription = waypoint->GetDescription();
    mUrl = waypoint->GetUrl();
    mType = waypoint->GetType();
    mStyle = waypoint->GetStyle();
    mCoordinate = waypoint->GetCoordinate();
    // Independent from now on: the waypoint's later deletion must not
    // reach this point.
    waypoint->RemoveListener(this);
    mWaypoint = nullptr;
    mWaypointId = 0;
    // Sent as 'rmov' and not 'rdel': the point keeps the data it showed, while after 'rdel' it is
    // back at its defaults.
    BroadcastMessage(kMsgRoutePointMoved, this);
}

NString CRoutePoint::GetDisplayName(bool numbered) const
{
    NString name = GetName();
    // Index 0 gives "001" and index 11 gives "012"; -1 means the point has no number and the name
    // stays empty.
    if (numbered && mIndex != -1 && name.IsEmpty())
        name.Format("%03d", mIndex + 1);
    return name;
}

CRoutePoint* CRoutePoint::Clone() const
{
    // The fields are written directly, so nothing is broadcast, and the copy starts without the
    // original's listeners. The caller owns it.
    CRoutePoint* copy = new CRoutePoint();
    copy->mIndex = mIndex;
    copy->mName = mName;
    copy->mDescription = mDescription;
    copy->mUrl = mUrl;
    copy->mType = mType;
    copy->mStyle = mStyle;
    copy->mCoordinate = mCoordinate;
    copy->mWaypointId = mWaypointId;
    copy->mWaypoint = mWaypoint;
    // The copy follows the waypoint as the original does.
    if (mWaypoint != nullptr)
        mWaypoint->AddListener(copy);
    return copy;
}

void CRoutePoint::DoMessage(NBroadcastMsg message, void* param)
{
    (void)param;
    // A message that arrives with no waypoint attached has nothing to relay.
    if (mWaypoint == nullptr)
        return;
    switch (message)
    {
    case kMsgLibraryObjectModified:
        BroadcastMessage(kMsgRoutePointModified, this);
        break;
    case kMsgFeatureMoved:
        BroadcastMessage(kMsgRoutePointMoved, this);
        break;
    // 'lorm' can come from the CLibraryObject destructor, when the waypoint's own members are
    // gone, so nothing but the id is taken over here.
    case kMsgLibraryObjectRemoved:
        // The waypoint goes away: keep its id, drop the pointer, and do
        // nothing after the broadcast (the segment may be removed by it).
        mWaypointId = mWaypoint->GetId();
        mWaypoint->RemoveListener(this);
        mWaypoint = nullptr;
        BroadcastMessage(kMsgRoutePointDetached, this);
        return;
    default:
        break;
    }
}

// Sends nothing itself; SetWaypoint broadcasts once the new pointer is in place, so no listener
// sees the half-changed point.
void CRoutePoint::ResetFields()
{
    // The index belongs to the segment's place in its route and stays.
    mName = NString();
    mDescription = NString();
    mUrl = NString();
    mType = kRoutePointDefaultType;
    mStyle = kRoutePointDefaultStyle;
    mCoordinate = CCoordinate();
    mWaypointId = 0;
}
