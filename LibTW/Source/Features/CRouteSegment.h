// One leg of a route: it starts at its own route point and reaches the next
// segment's point in a straight line or along the links the route finder
// stored. It caches its length, time, bounds and directions.
#pragma once

#include "CAbstractSegment.h"
#include "CCoordinateRect.h"
#include "RouteDirection.h"

#include <vector>

class CFeatureWaypoint;
class CRouteLink;
class CRoutePoint;

inline constexpr int32_t kRouteSegmentStraight = 0;
inline constexpr int32_t kRouteSegmentRouted = 1;
inline constexpr int32_t kRouteSegmentWaiting = 2;

class CRouteSegment : public CAbstractSegment
{
public:
    CRouteSegment();
    explicit CRouteSegment(const CCoordinate& coordinate);
    explicit CRouteSegment(int64_t waypointId);
    explicit CRouteSegment(CFeatureWaypoint* waypoint);
    ~CRouteSegment() override;

    CRoutePoint* GetRoutePoint() const { return mRoutePoint; }
    // Destroys the old point and takes the new one.
    void SetRoutePoint(CRoutePoint* point);

    int32_t GetState() const { return mState; }
    void SetState(int32_t state);

    CRouteSegment* GetNextSegment() const;
    CRouteSegment* GetPreviousSegment() const;

    // The links; without any and with a next segment, a straight link to the
    // next point is made and kept.
    const std::vector<CRouteLink*>& GetLinks();
    // Takes the links, dropping the old ones and the caches.
    void SetLinks(const std::vector<CRouteLink*>& links);

    // This point, the points of the routed links, the next point when set.
    std::vector<CCoordinate> GetPath() const;
    double GetDistance();
    double GetDuration();
    CCoordinateRect GetBounds();
    std::vector<RouteDirection> GetDirections();

    // Copies of the point and the links, with state and caches.
    CRouteSegment* Clone() const;

    void Invalidate() override;
    void SetPosition(const SegmentPosition& position) override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void TakePoint(CRoutePoint* point);
    void DestroyLinks();

    CRoutePoint* mRoutePoint = nullptr;
    std::vector<CRouteLink*> mLinks;
    int32_t mState = kRouteSegmentStraight;
    double mDistance = 0.0;
    double mDuration = 0.0;
    std::vector<RouteDirection> mDirections;
    bool mHasDirections = false;
    CCoordinateRect mBounds;
};
