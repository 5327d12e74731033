// Keeps the user's routes routed. A route is handed over once; from then on
// every change of its geometry ('fmov') schedules it, and 1 s after the last
// change the segments that lost their links are calculated by route tasks on
// the server's first-in, first-out pool. Results come back on the main
// thread and are written into the route's segments. It also owns the three
// routing preferences.
//
// Everything but the tasks' work runs on the main thread. A segment that a
// cancelled task left waiting is taken again by the next pass, so every
// segment ends routed or straight.
#pragma once

#include "CRouteNetwork.h"
#include "CRouteProfile.h"
#include "NListener.h"
#include "NThreadPoolFIFO.h"
#include "NTimer.h"
#include "RouteUpdate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFeatureRoute;
class CLibraryObject;
class CTaskRoute;

inline constexpr const char* kPrefRouteServerDefaultType = "RouteServerDefaultType";
inline constexpr const char* kPrefRouteServerDefaultTarget = "RouteServerDefaultTarget";
inline constexpr const char* kPrefRouteServerDefaultHazards = "RouteServerDefaultHazards";

inline constexpr RouteTarget kRouteServerDefaultTarget = kRouteTargetTime;
inline constexpr RouteHazards kRouteServerDefaultHazards = kRouteHazardsDefault;

// The delay between the last change of a route and its calculation, seconds.
inline constexpr double kRouteServerDelay = 1.0;

// Makes the road network of one route task; called on the task's worker.
using RouteNetworkFactory = std::function<std::unique_ptr<CRouteNetwork>()>;

class CRouteServer : public NListener
{
public:
    CRouteServer();
    CRouteServer(const CRouteServer&) = delete;
    CRouteServer& operator=(const CRouteServer&) = delete;
    // Stop.
    ~CRouteServer() override;

    // Nothing to start.
    void Start() {}
    // Cancels every task, forgets the queued routes and waits for the pool;
    // the main-thread hand-overs of the tasks keep being served meanwhile.
    void Stop();

    // The preferences: the stored value when there is one, else the default
    // ('auto', 'time', 4). A stored type other than 'auto', 'vehi' and
    // 'dirt' reads as 'auto', a stored target other than 'time' and 'dist'
    // as 'time'; both are logged.
    static RouteType GetDefaultType();
    static RouteTarget GetDefaultTarget();
    static RouteHazards GetDefaultHazards();

    // Listens to the route, then schedules it.
    void AddRoute(CFeatureRoute* route);
    // Cancels the route's tasks, queues it and restarts the 1 s one-shot
    // timer.
    void ScheduleRoute(CFeatureRoute* route);
    // Stops listening, drops every queue entry and cancels its tasks; a
    // route that is not deleted has its waiting segments made straight.
    void RemoveRoute(CFeatureRoute* route);
    // Cancels the listed tasks of the route (null: of every route) and
    // takes them off the list.
    void CancelTasks(CFeatureRoute* route);

    // The timer's work: a task for every queued route with segments to
    // calculate.
    void OnTimer();
    // A task's update, on the main thread.
    void ApplyRouteUpdate(CTaskRoute* task, RouteUpdate& update);

    // 'fmov' schedules the route, 'lorm' removes it.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The road network of a new task; the default makes the network over
    // the installed map layers.
    void SetNetworkFactory(const RouteNetworkFactory& factory);
    std::unique_ptr<CRouteNetwork> CreateNetwork() const;

    // Observation.
    const std::vector<CTaskRoute*>& GetTasks() const { return mTasks; }
    const std::vector<CFeatureRoute*>& GetQueue() const { return mQueue; }
    int64_t GetStartedTaskCount() const { return mStartedTasks; }
    bool IsTimerActive() const { return mTimerID != 0 && mTimer.IsActive(mTimerID); }
    NThreadPoolFIFO& GetPool() { return mPool; }

private:
    // A listened route and, taken while it was whole, its library object
    // (the argument of its messages, also while it is being destroyed).
    struct ListenedRoute
    {
        CFeatureRoute* route;
        CLibraryObject* object;
    };

    CFeatureRoute* FindRoute(void* param) const;
    void ResetWaitingSegments(CFeatureRoute* route);

    NTimer mTimer;
    NTimerID mTimerID = 0;
    std::vector<CTaskRoute*> mTasks;
    std::vector<CFeatureRoute*> mQueue;
    std::vector<ListenedRoute> mRoutes;
    RouteNetworkFactory mNetworkFactory;
    int64_t mStartedTasks = 0;
    // Last, so that it is destroyed first: its workers may still hand
    // updates to the members above.
    NThreadPoolFIFO mPool;
};

CRouteServer* GetRouteServer();
