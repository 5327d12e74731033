// Helpers for the route server tests: a private world (home, data and
// configuration folders, main bundle) that can install the fixture map pack
// into the shared map server, routes made from coordinates, and a recorder of
// the states a route's segments pass through.
#pragma once

#include "CFeatureRoute.h"
#include "CMapServer.h"
#include "CRouteNetwork.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "MapPackSupport.h"
#include "Map/MapPackTestSupport.h"
#include "NListener.h"
#include "NThread.h"
#include "NThreadPool.h"
#include "NMainLoop.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

class RoutingWorld
{
public:
    RoutingWorld()
        : mHome("HOME", mRoot / "home"), mData("XDG_DATA_HOME", mRoot / "home/data"),
          mConfig("XDG_CONFIG_HOME", mRoot / "home/config"), mBundle(mRoot.File("app"))
    {
        std::filesystem::create_directories(mRoot / "app/Contents/Resources");
        std::filesystem::create_directories(mRoot / "home/config");
    }
    ~RoutingWorld()
    {
        if (mStarted)
            GetMapServer()->Stop();
    }
    RoutingWorld(const RoutingWorld&) = delete;
    RoutingWorld& operator=(const RoutingWorld&) = delete;

    // Copies the fixture pack into the user's map folder and starts the
    // shared map server over it; false when the pack could not be built.
    bool InstallFixturePack()
    {
        const MapPackFixture& fixture = MapPackFixture::Get();
        if (!fixture.IsBuilt())
            return false;
        const std::string maps = mRoot / "home/Documents/Tarnwick/Maps";
        std::filesystem::create_directories(maps);
        std::filesystem::copy(fixture.PackPath(), maps + "/Test.twmap",
                              std::filesystem::copy_options::recursive);
        GetMapServer()->Start("Tarnwick");
        mStarted = true;
        return GetMapServer()->GetMapPacks().size() == 1;
    }

private:
    TempFolder mRoot;
    ScopedEnv mHome;
    ScopedEnv mData;
    ScopedEnv mConfig;
    MapPackTest::ScopedMainBundle mBundle;
    bool mStarted = false;
};

// Puts the main loop and the framework's up-time clock on a manual clock.
class ScopedManualClock
{
public:
    explicit ScopedManualClock(double now) { NMainLoop::SetManualClock(now); }
    ~ScopedManualClock() { NMainLoop::ClearManualClock(); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
};

// A route of the type through the coordinates (latitude, longitude pairs).
inline std::unique_ptr<CFeatureRoute> MakeTestRoute(uint32_t type, const std::vector<CCoordinate>& points)
{
    auto route = std::make_unique<CFeatureRoute>();
    route->SetType(type);
    std::vector<CRouteSegment*> segments;
    for (const CCoordinate& point : points)
        segments.push_back(new CRouteSegment(point));
    route->SetSegments(segments);
    return route;
}

inline std::vector<int32_t> SegmentStates(const CFeatureRoute& route)
{
    std::vector<int32_t> states;
    for (CRouteSegment* segment : route.GetSegments())
        states.push_back(segment->GetState());
    return states;
}

// What a route looked like after each of its geometry changes: the time on
// the framework's clock and every segment's state and link count.
class RouteWatcher : public NListener
{
public:
    struct Snapshot
    {
        double time = 0.0;
        std::vector<int32_t> states;
        std::vector<size_t> links;
    };

    explicit RouteWatcher(CFeatureRoute* route) : mRoute(route) { route->AddListener(this); }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        (void)param;
        if (message != kMsgFeatureMoved)
            return;
        Snapshot snapshot;
        snapshot.time = NTimeUtilities::GetUpTime();
        snapshot.states = SegmentStates(*mRoute);
        for (CRouteSegment* segment : mRoute->GetSegments())
            snapshot.links.push_back(
                segment->GetState() == kRouteSegmentStraight ? 0 : segment->GetLinks().size());
        snapshots.push_back(snapshot);
    }

    std::vector<Snapshot> snapshots;

private:
    CFeatureRoute* mRoute;
};

// Serves the main loop until the condition holds (at most ten seconds of
// real time) without moving a manual clock on: timers that other parts of
// the process left behind cannot make time jump.
inline bool ServeUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        if (!NMainLoop::PumpOnce(0.0))
            std::this_thread::yield();
    }
    return true;
}

// No task queued or running.
inline bool IsIdle(const NThreadPool& pool) { return pool.GetTaskCount() == 0 && pool.GetThreadCount() == 0; }

// Spins until the condition holds or ten seconds of real time have passed,
// without serving the main loop.
inline bool SpinUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// What the tests set and see of the chain networks a server makes.
struct ChainControl
{
    // Nodes of the chain, start node 0, end node count - 1.
    int64_t count = 10;
    // Without nodes every request finds no start and end node.
    bool noNodes = false;
    // Seconds the manual clock moves on for every node expanded.
    double stepTime = 0.0;
    // The first expansion of this node (in any network) waits until the
    // gate opens.
    int64_t blockAt = -1;
    // The request of this number (0 first, counted over every network)
    // waits at its start until the gate opens.
    int32_t blockAtRequest = -1;
    std::atomic<bool> gateUsed{false};
    std::atomic<int32_t> requests{0};
    std::atomic<bool> blocked{false};
    std::atomic<int32_t> partialRoutes{0};
    std::atomic<int32_t> finalRoutes{0};

    void Open()
    {
        std::lock_guard<std::mutex> hold(mLock);
        mOpen = true;
        mOpened.notify_all();
    }
    void WaitForGate()
    {
        std::unique_lock<std::mutex> hold(mLock);
        blocked = true;
        mOpened.wait(hold, [this] { return mOpen; });
    }

private:
    std::mutex mLock;
    std::condition_variable mOpened;
    bool mOpen = false;
};

// A straight chain of nodes 0.001 degree apart, each link costing 1.
class ChainNetwork : public CRouteNetwork
{
public:
    explicit ChainNetwork(std::shared_ptr<ChainControl> control) : mControl(std::move(control)) {}

    void Begin(const CCoordinate& start, const CCoordinate& end, int64_t& startNode,
               int64_t& endNode) override
    {
        CRouteNetwork::Begin(start, end, startNode, endNode);
        if (mControl->requests++ == mControl->blockAtRequest && !mControl->gateUsed.exchange(true))
            mControl->WaitForGate();
        if (!mControl->noNodes)
        {
            startNode = 0;
            endNode = mControl->count - 1;
        }
    }
    std::vector<int64_t> GetNeighbours(int64_t node) override
    {
        if (mControl->stepTime > 0.0)
            NMainLoop::AdvanceClock(mControl->stepTime);
        if (node == mControl->blockAt && !mControl->gateUsed.exchange(true))
            mControl->WaitForGate();
        if (node + 1 < mControl->count)
            return {node + 1};
        return {};
    }
    double GetLinkCost(int64_t fromNode, int64_t toNode) override
    {
        (void)fromNode;
        (void)toNode;
        return 1.0;
    }
    double EstimateCost(int64_t node) override { return double(mControl->count - 1 - node); }
    RouteLinkList MakeRoute(const std::vector<int64_t>& path, int32_t kind) override
    {
        ++(kind == kRoutePathFinal ? mControl->finalRoutes : mControl->partialRoutes);
        RouteLinkList links;
        for (size_t i = 1; i < path.size(); ++i)
        {
            auto link = std::make_unique<CRouteLink>();
            link->SetPoints({Position(path[i - 1]), Position(path[i])});
            links.push_back(std::move(link));
        }
        return links;
    }

    static CCoordinate Position(int64_t node) { return CCoordinate(51.0, -1.0 + 0.001 * double(node), 0.0); }

private:
    std::shared_ptr<ChainControl> mControl;
};
