// Helpers for the route server tests: a private world (home, data and
// configuration folders, main bundle) that can install the fixture map pack
// into the shared map server, routes made from coordinates, and a recorder of
// the states a route's segments pass through.
#pragma once

#include "CFeatureRoute.h"
#include "CMapServer.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "MapPackSupport.h"
#include "Map/MapPackTestSupport.h"
#include "NListener.h"
#include "NThread.h"
#include "NMainLoop.h"
#include "TempFolder.h"

#include <filesystem>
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
        std::filesystem::copy(fixture.PackPath(), maps + "/Test.twmap", std::filesystem::copy_options::recursive);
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
            snapshot.links.push_back(segment->GetState() == kRouteSegmentStraight ? 0 : segment->GetLinks().size());
        snapshots.push_back(snapshot);
    }

    std::vector<Snapshot> snapshots;

private:
    CFeatureRoute* mRoute;
};
