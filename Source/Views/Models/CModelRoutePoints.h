// The points of one route, four columns (location, distance, duration and
// an editor column), each point with the steps of its leg as child rows.
#pragma once

#include "CStandardItemModel.h"

class CFeatureRoute;

inline constexpr int kRoutePointColumnCount = 4;

class CModelRoutePoints : public CStandardItemModel
{
    Q_OBJECT

public:
    CModelRoutePoints();
    ~CModelRoutePoints() override;

    // Rebuilds for the route (or none).
    void SetRoute(CFeatureRoute* route);
    CFeatureRoute* GetRoute() const { return mRoute; }

    void Rebuild() override;
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CFeatureRoute* mRoute = nullptr;
};
