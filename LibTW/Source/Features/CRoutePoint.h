// The point where a route segment starts. It either holds its own data or
// refers to a waypoint, whose name, texts, type, style and coordinate it then
// reads and writes. Messages, argument the point: 'rmod' (data), 'rmov'
// (position, or a waypoint attached), 'rdel' (it no longer refers to its
// waypoint: detached with SetWaypoint (null) or the waypoint was deleted).
#pragma once

#include "CCoordinate.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"
#include "NTypes.h"
#include "NUncopyable.h"
#include "WaypointTypes.h"

class CFeatureWaypoint;

inline constexpr NBroadcastMsg kMsgRoutePointModified = 'rmod';
inline constexpr NBroadcastMsg kMsgRoutePointMoved = 'rmov';
inline constexpr NBroadcastMsg kMsgRoutePointDetached = 'rdel';

inline constexpr int32_t kRoutePointDefaultType = kWaypointTypeDotWhite;
inline constexpr int32_t kRoutePointDefaultStyle = 1;

class CRoutePoint : public NUncopyable, public NBroadcaster, public NListener
{
public:
    CRoutePoint() = default;
    explicit CRoutePoint(const CCoordinate& coordinate) : mCoordinate(coordinate) {}
    ~CRoutePoint() override = default;

    NIndex GetIndex() const { return mIndex; }
    void SetIndex(NIndex index) { mIndex = index; }

    NString GetName() const;
    NString GetDescription() const;
    NString GetUrl() const;
    int32_t GetType() const;
    int32_t GetStyle() const;
    CCoordinate GetCoordinate() const;
    int64_t GetWaypointId() const;
    CFeatureWaypoint* GetWaypoint() const { return mWaypoint; }

    void SetName(const NString& name);
    void SetDescription(const NString& description);
    void SetUrl(const NString& url);
    void SetType(int32_t type);
    void SetStyle(int32_t style);
    void SetCoordinate(const CCoordinate& coordinate);

    // A waypoint to resolve later; sends 'rmod'.
    void SetWaypointId(int64_t id);
    // Refers to the waypoint (or to none, which sends 'rdel'); the own data
    // goes back to its defaults, the index stays.
    void SetWaypoint(CFeatureWaypoint* waypoint);
    // Takes over the waypoint's data and stops referring to it.
    void DetachFromWaypoint();

    // The name; with numbering, an empty name of a numbered point becomes
    // its index + 1 as "%03d".
    NString GetDisplayName(bool numbered) const;

    // The same data and the same waypoint reference.
    CRoutePoint* Clone() const;

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void ResetFields();

    NIndex mIndex = -1;
    NString mName;
    NString mDescription;
    NString mUrl;
    int32_t mType = kRoutePointDefaultType;
    int32_t mStyle = kRoutePointDefaultStyle;
    CCoordinate mCoordinate;
    CFeatureWaypoint* mWaypoint = nullptr;
    int64_t mWaypointId = 0;
};
