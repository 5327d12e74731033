// One cell of the route-point table: a point of the route (location,
// distance of its leg, time of its leg, editor column), or one step of the
// directions of the leg that leaves a point.
#pragma once

#include "CItemFeature.h"
#include "RouteDirection.h"

#include <cstdint>

class CFeatureRoute;
class CRoutePoint;

inline constexpr int32_t kRoutePointColumnLocation = 1;
inline constexpr int32_t kRoutePointColumnDistance = 2;
inline constexpr int32_t kRoutePointColumnDuration = 3;
inline constexpr int32_t kRoutePointColumnEditor = 4;

class CItemRoutePoint : public CItemFeature
{
public:
    // A point row.
    CItemRoutePoint(CFeatureRoute* route, int32_t pointIndex, int32_t kind, Qt::ItemFlags flags);
    // A step row.
    CItemRoutePoint(CFeatureRoute* route, const RouteDirection& step, int32_t kind, Qt::ItemFlags flags);

    int32_t GetPointIndex() const { return mPointIndex; }
    bool IsStep() const { return mPointIndex < 0; }
    int32_t GetKind() const { return mKind; }

    // The point the row showed when it was made (for identity only: the
    // point may be gone since).
    const CRoutePoint* GetPointIdentity() const { return mPoint; }
    void SetPointIdentity(const CRoutePoint* point) { mPoint = point; }

protected:
    void UpdateIcon() override;
    void UpdateText() override;

private:
    CFeatureRoute* mRoute;
    int32_t mPointIndex;
    RouteDirection mStep;
    int32_t mKind;
    const CRoutePoint* mPoint = nullptr;
};
