#include "CTaskRoute.h"

#include "CRouteSegment.h"
#include "CRouteServer.h"
#include "Geodesy.h"
#include "NThread.h"
#include "NTimeUtilities.h"

CTaskRoute::CTaskRoute(CRouteServer* server, RouteType type, CFeatureRoute* route,
                       std::vector<RouteRequest> requests)
    : mServer(server), mType(type), mRoute(route), mRequests(std::move(requests))
{
}

CTaskRoute::~CTaskRoute() = default;

void CTaskRoute::Run()
{
    if (mType == kRouteTypeDirect)
        RunDirect();
    else if (mType == kRouteTypeVehicle)
        RunNetwork();
}

bool CTaskRoute::HasRequest(int32_t index) const
{
    for (const RouteRequest& request : mRequests)
        if (request.index == index)
            return true;
    return false;
}

void CTaskRoute::RunDirect()
{
    std::vector<RouteSegmentUpdate> segments;
    for (const RouteRequest& request : mRequests)
    {
        auto link = std::make_unique<CRouteLink>();
        const std::vector<CCoordinate> points = {request.from, request.to};
        link->SetPoints(points);
        link->SetDistance(GetPathDistance(points));
        RouteSegmentUpdate segment;
        segment.index = request.index;
        segment.links.push_back(std::move(link));
        segment.state = kRouteSegmentRouted;
        segments.push_back(std::move(segment));
    }
    PostUpdate(std::move(segments), true, true);
}

void CTaskRoute::RunNetwork()
{
    // Until the road network is in place every segment stays straight.
    std::vector<RouteSegmentUpdate> segments;
    for (const RouteRequest& request : mRequests)
    {
        RouteSegmentUpdate segment;
        segment.index = request.index;
        segment.state = kRouteSegmentStraight;
        segments.push_back(std::move(segment));
    }
    PostUpdate(std::move(segments), true, true);
}

void CTaskRoute::PostUpdate(std::vector<RouteSegmentUpdate> segments, bool final, bool last)
{
    RouteUpdate update;
    update.final = final;
    update.last = last;
    update.segments = std::move(segments);
    // Once the main loop has shut down nothing runs; the links go with the
    // update.
    NThread::InvokeMain([this, &update] { mServer->ApplyRouteUpdate(this, update); });
    mNextUpdateTime = NTimeUtilities::GetUpTime() + kRouteTaskReportInterval;
}
