/*
 * Runs on a pool worker and turns requests into links, either straight lines or road searches.
 * Results leave through PostUpdate, which blocks until the main thread has applied them.
 * Cancellation is polled between search steps; a cancelled search sends no final report, which
 * leaves its segment waiting for the server's next pass.
 */
#include "CTaskRoute.h"

#include "CRouteFinder.h"
#include "CRouteNetwork.h"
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
    // The only report, so it is both final and last.
    PostUpdate(std::move(segments), true, true);
}

void CTaskRoute::RunNetwork()
{
    // Declared before the finder, which holds a plain pointer to it, so the network is destroyed
    // after the finder.
    std::unique_ptr<CRouteNetwork> network = mServer->CreateNetwork();
    CRouteFinder finder;
    finder.SetNetwork(network.get());
    for (size_t i = 0; i < mRequests.size(); ++i)
    {
        if (IsCancelled())
            return;
        // Lets each request report after its first successful step, whenever the previous request
        // last reported.
        mNextUpdateTime = 0.0;
        finder.Start(mRequests[i].from, mRequests[i].to);
        while (!IsCancelled() && finder.Step())
            ReportProgress(i, finder, false);
        // Checked again because the loop also ends on cancellation, when the path may be
        // unfinished.
        if (!IsCancelled())
            ReportProgress(i, finder, true);
        finder.LogStatistics();
    }
}

void CTaskRoute::ReportProgress(size_t request, CRouteFinder& finder, bool final)
{
    if (!final && NTimeUtilities::GetUpTime() < mNextUpdateTime)
        return;
    RouteSegmentUpdate segment;
    segment.index = mRequests[request].index;
    segment.links = finder.GetPath(final ? kRoutePathFinal : kRoutePathPartial);
    segment.state = final ? kRouteSegmentRouted : kRouteSegmentWaiting;
    std::vector<RouteSegmentUpdate> segments;
    segments.push_back(std::move(segment));
    // With three requests, only the final report of the third is the last one.
    PostUpdate(std::move(segments), final, final && request + 1 == mRequests.size());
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
    // Measured after the hand-over, so time spent waiting for the main thread does not shorten the
    // pause between reports.
    mNextUpdateTime = NTimeUtilities::GetUpTime() + kRouteTaskReportInterval;
}
