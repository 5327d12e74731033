// Calculates the routed segments of one route on a worker of the route
// server's pool and hands the results to the server on the main thread:
// partial routes while a long search runs (at most one a second for each
// request), then each request's final route at once.
#pragma once

#include "CRouteProfile.h"
#include "NThreadTask.h"
#include "RouteUpdate.h"

#include <cstddef>
#include <vector>

class CFeatureRoute;
class CRouteFinder;
class CRouteServer;

// The shortest time between two partial reports of one request, seconds.
inline constexpr double kRouteTaskReportInterval = 1.0;

class CTaskRoute : public NThreadTask
{
public:
    // The route is not owned; the server keeps it alive while the task is
    // listed and drops the updates of a cancelled task.
    CTaskRoute(CRouteServer* server, RouteType type, CFeatureRoute* route,
               std::vector<RouteRequest> requests);
    ~CTaskRoute() override;

    // 'dirt': RunDirect; 'vehi': RunNetwork; any other type posts nothing.
    void Run() override;

    RouteType GetType() const { return mType; }
    CFeatureRoute* GetRoute() const { return mRoute; }
    const std::vector<RouteRequest>& GetRequests() const { return mRequests; }

    // True when one of the requests is for the segment at the index.
    bool HasRequest(int32_t index) const;

protected:
    // One straight link for every request, all in one final update.
    void RunDirect();
    // Every request in turn through the server's road network and one route
    // finder.
    void RunNetwork();
    // A partial report is skipped until the report interval has passed; a
    // final one is always made.
    void ReportProgress(size_t request, CRouteFinder& finder, bool final);
    // Hands the update to the server on the main thread and waits for it.
    void PostUpdate(std::vector<RouteSegmentUpdate> segments, bool final, bool last);

private:
    CRouteServer* mServer;
    RouteType mType;
    CFeatureRoute* mRoute;
    std::vector<RouteRequest> mRequests;
    double mNextUpdateTime = 0.0;
};
