/*
 * Turns route changes into background calculations and writes the results back. A change queues
 * the route and restarts one shared timer; when it fires, OnTimer marks the unrouted segments
 * waiting and pushes one task per route. The task's updates come back through ApplyRouteUpdate,
 * which ignores cancelled tasks. The segment state carries the work between passes, so a cancelled
 * calculation is found again by its waiting segments.
 */
#include "CRouteServer.h"

#include "CFeatureRoute.h"
#include "CNetworkNW.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTaskRoute.h"
#include "NDebug.h"
#include "NPreferences.h"
#include "RemoveDuplicateIDs.h"

#include <algorithm>

namespace
{
uint32_t GetStoredCode(const char* key, uint32_t fallback)
{
    NPreferences* preferences = NPreferences::Get();
    // Asked separately so that a stored 0 is not taken for a missing value.
    if (!preferences->HasValue(key))
        return fallback;
    return uint32_t(preferences->GetValueInt32(key));
}
} // namespace

CRouteServer* GetRouteServer()
{
    static CRouteServer server;
    return &server;
}

CRouteServer::CRouteServer() = default;

CRouteServer::~CRouteServer() { Stop(); }

void CRouteServer::Stop()
{
    mTimer.RemoveTimer(0);
    mTimerID = 0;
    mQueue.clear();
    // Cancelling before the wait lets a network search end at its next step instead of running to
    // its end.
    CancelTasks(nullptr);
    // On the main thread the wait keeps running the tasks' hand-overs, which
    // drop the updates of the cancelled tasks.
    mPool.WaitForTasks(-1.0);
}

RouteType CRouteServer::GetDefaultType()
{
    const RouteType type = GetStoredCode(kPrefRouteServerDefaultType, kRouteTypeAuto);
    if (type == kRouteTypeAuto || type == kRouteTypeVehicle || type == kRouteTypeDirect)
        return type;
    NDebug::Get().LogFormat(__FILE__, __LINE__, "Unknown route type 0x%08X, using 'auto'", unsigned(type));
    return kRouteTypeAuto;
}

RouteTarget CRouteServer::GetDefaultTarget() { return CRouteNetwork::ReadPreferredTarget(); }

RouteHazards CRouteServer::GetDefaultHazards() { return CRouteNetwork::ReadPreferredHazards(); }

void CRouteServer::SetNetworkFactory(const RouteNetworkFactory& factory) { mNetworkFactory = factory; }

std::unique_ptr<CRouteNetwork> CRouteServer::CreateNetwork() const
{
    // Called by a network task on its worker, once per task, so each task has a network of its
    // own.
    if (mNetworkFactory)
        return mNetworkFactory();
    return std::make_unique<CNetworkNW>();
}

void CRouteServer::AddRoute(CFeatureRoute* route)
{
    if (route == nullptr)
        return;
    // The cast matters: FindRoute compares untyped addresses with the stored library object, whose
    // address may differ from that of the route. A route handed over again keeps its single entry.
    if (FindRoute(static_cast<CLibraryObject*>(route)) == nullptr)
        mRoutes.push_back({route, route});
    route->AddListener(this);
    ScheduleRoute(route);
}

void CRouteServer::ScheduleRoute(CFeatureRoute* route)
{
    CancelTasks(route);
    // The same route may be queued several times; OnTimer removes the repeats.
    mQueue.push_back(route);
    // One timer serves all routes, so a change of any route delays the whole queue. With route A
    // changed at 0.0 s and B at 0.6 s, both are calculated at about 1.6 s.
    mTimer.RemoveTimer(mTimerID);
    mTimerID = mTimer.AddTimer(
        [this](NTimerState)
        {
            // A one-shot timer stays registered until it is removed.
            mTimer.RemoveTimer(mTimerID);
            // Cleared before OnTimer, so that a timer started during the pass keeps its id.
            mTimerID = 0;
            OnTimer();
        },
        kRouteServerDelay, 0.0);
}

void CRouteServer::RemoveRoute(CFeatureRoute* route)
{
    // Only the library object taken when the route was added and the
    // route's address are used here: 'lorm' may come from its destructor.
    const auto listened = std::find_if(mRoutes.begin(), mRoutes.end(),
                                       [route](const ListenedRoute& entry) { return entry.route == route; });
    CLibraryObject* object = nullptr;
    if (listened != mRoutes.end())
    {
        object = listened->object;
        object->RemoveListener(this);
        mRoutes.erase(listened);
    }
    mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), route), mQueue.end());
    CancelTasks(route);
    // A route that stays (not deleted) gets straight lines where no task
    // will route it any more.
    if (object != nullptr && !object->IsSet(kLibraryObjectDeleted))
        ResetWaitingSegments(route);
}

void CRouteServer::ResetWaitingSegments(CFeatureRoute* route)
{
    // Waiting segments may already show partial links; these are dropped together with the state.
    route->BeginUpdate();
    for (CRouteSegment* segment : route->GetSegments())
    {
        if (segment->GetState() != kRouteSegmentWaiting)
            continue;
        segment->SetLinks({});
        segment->SetState(kRouteSegmentStraight);
    }
    route->EndUpdate();
}

void CRouteServer::CancelTasks(CFeatureRoute* route)
{
    std::vector<CTaskRoute*> kept;
    for (CTaskRoute* task : mTasks)
    {
        // Cancelled tasks are only flagged and unlisted here, not deleted: a worker may still be
        // running them. An update already on its way is stopped by the check in ApplyRouteUpdate.
        if (route == nullptr || task->GetRoute() == route)
            task->Cancel();
        else
            kept.push_back(task);
    }
    mTasks.swap(kept);
}

void CRouteServer::OnTimer()
{
    std::vector<CFeatureRoute*> queue;
    // Taking the whole queue first leaves routes scheduled during this pass for the next one.
    queue.swap(mQueue);
    RemoveDuplicateIDs(queue, true);
    for (CFeatureRoute* route : queue)
    {
        const RouteType type = route->GetType();
        // No task could calculate another type: its segments stay straight.
        if (type != kRouteTypeDirect && type != kRouteTypeVehicle)
            continue;
        std::vector<RouteRequest> requests;
        route->BeginUpdate();
        for (CRouteSegment* segment : route->GetSegments())
        {
            CRouteSegment* next = segment->GetNextSegment();
            // The last segment has no end point, so a route of four segments gives at most three
            // requests.
            if (next == nullptr)
                continue;
            // Every task of a queued route was cancelled when it was queued,
            // so a waiting segment is one that a cancelled task left behind.
            const int32_t state = segment->GetState();
            // Segments already routed keep their links; only the others are calculated.
            if (state != kRouteSegmentStraight && state != kRouteSegmentWaiting)
                continue;
            segment->SetState(kRouteSegmentWaiting);
            RouteRequest request;
            request.index = int32_t(segment->GetIndex());
            // Coordinates are copied into the request on the main thread, so the worker need not
            // read the route.
            request.from = segment->GetRoutePoint()->GetCoordinate();
            request.to = next->GetRoutePoint()->GetCoordinate();
            requests.push_back(request);
        }
        route->EndUpdate();
        if (requests.empty())
            continue;
        CTaskRoute* task = new CTaskRoute(this, type, route, std::move(requests));
        // Listed before it is pushed, so CancelTasks can reach the task from the moment it may
        // run.
        mTasks.push_back(task);
        ++mStartedTasks;
        mPool.PushTask(task);
    }
}

void CRouteServer::ApplyRouteUpdate(CTaskRoute* task, RouteUpdate& update)
{
    // The links of a cancelled task's update die with the update.
    if (task->IsCancelled())
        return;
    CFeatureRoute* route = task->GetRoute();
    const bool listening = IsListening();
    // A 'fmov' caused by these edits would otherwise schedule the route again and cancel the very
    // task being applied. The earlier setting is restored afterwards.
    SetListening(false);
    route->BeginUpdate();
    for (RouteSegmentUpdate& change : update.segments)
    {
        CRouteSegment* segment = route->GetSegment(change.index);
        // An index without a segment is skipped, and its links are freed with the update.
        if (segment == nullptr)
            continue;
        std::vector<CRouteLink*> links;
        // Reserved before any release, so that push_back cannot throw while a link has no owner.
        links.reserve(change.links.size());
        for (std::unique_ptr<CRouteLink>& link : change.links)
            links.push_back(link.release());
        change.links.clear();
        segment->SetLinks(links);
        // A partial report sets the waiting state again, so its links count as provisional and a
        // later pass can replace them.
        segment->SetState(change.state);
    }
    route->EndUpdate();
    SetListening(listening);
    // After its last report the task must leave the list, as nothing else takes a finished task
    // off it.
    if (update.last)
        mTasks.erase(std::remove(mTasks.begin(), mTasks.end(), task), mTasks.end());
}

void CRouteServer::DoMessage(NBroadcastMsg message, void* param)
{
    CFeatureRoute* route = FindRoute(param);
    if (route == nullptr)
        return;
    switch (message)
    {
    case kMsgFeatureMoved:
        ScheduleRoute(route);
        break;
    case kMsgLibraryObjectRemoved:
        RemoveRoute(route);
        break;
    default:
        break;
    }
}

CFeatureRoute* CRouteServer::FindRoute(void* param) const
{
    // Only addresses are compared and the object is not read, so this also works for a message
    // sent during its destruction.
    for (const ListenedRoute& entry : mRoutes)
        if (entry.object == param)
            return entry.route;
    return nullptr;
}
