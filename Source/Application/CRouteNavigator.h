// Turn-by-turn guidance along one route for one location device: once a
// second the device's position is matched to the route, the distances and
// times travelled and remaining are worked out, the instruction to show is
// chosen and spoken when it changes, and a detour back to the route is built
// when the position has left it. Main thread only.
#pragma once

#include "CCoordinate.h"
#include "CFeatureGroup.h"
#include "CMapTracker.h"
#include "CTextSpeaker.h"
#include "NAttributes.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"
#include "NTimer.h"

#include <functional>
#include <memory>
#include <vector>

class CFeatureRoute;
class CFeatureWaypoint;
class CLocationDevice;
class CRouteLink;
class CRouteServer;

inline constexpr NBroadcastMsg kMsgNavigationStarted = 'nsta';
inline constexpr NBroadcastMsg kMsgNavigationStopping = 'nsto';
inline constexpr NBroadcastMsg kMsgNavigationUpdated = 'nupd';
inline constexpr NBroadcastMsg kMsgNavigationMustStop = 'nmst';

// The preference that switches spoken instructions on (a boolean).
inline constexpr const char* kNavigatorSpeechPreference = "NavigateSpeech";

// Status states.
inline constexpr int32_t kNavigationIdle = 0;
inline constexpr int32_t kNavigationCalculating = 1;
inline constexpr int32_t kNavigationInstruction = 2;

// Marks on the navigator's link copies.
inline constexpr NBitfield kNavigationLinkDetour = 1;
inline constexpr NBitfield kNavigationLinkUnrouted = 2;

// Guidance limits, metres.
inline constexpr double kNavigationMatchDistance = 150.0;
inline constexpr double kNavigationWindowDistance = 50.0;
inline constexpr double kNavigationAnnounceDistance = 300.0;
inline constexpr double kNavigationArrivalDistance = 30.0;
inline constexpr int32_t kNavigationWindowLinks = 10;

struct CNavigationStatus
{
    int32_t state = kNavigationIdle;
    int32_t kind = 0;
    NString text;
    double distanceToNext = 0.0;
    double distanceDone = 0.0;
    double distanceLeft = 0.0;
    double timeToNext = 0.0;
    double timeDone = 0.0;
    double timeLeft = 0.0;
};

class CRouteNavigator : public NBroadcaster, public NListener
{
public:
    // Seconds since 2001-01-01 UTC.
    using Clock = std::function<double()>;

    // A speaker with the given voice (the system's voice when empty).
    explicit CRouteNavigator(const CTextSpeaker::VoiceFactory& voice = {});
    CRouteNavigator(const CRouteNavigator&) = delete;
    CRouteNavigator& operator=(const CRouteNavigator&) = delete;
    ~CRouteNavigator() override;

    void Start();
    void Stop();
    bool IsNavigating() const { return mNavigating; }

    void SetDevice(CLocationDevice* device);
    CLocationDevice* GetDevice() const { return mDevice; }
    // While navigating, 'nmst' goes out first.
    void SetRoute(CFeatureRoute* route);
    CFeatureRoute* GetRoute() const { return mRoute; }

    CMapTracker* GetMapTracker() { return &mTracker; }
    CFeatureGroup* GetFeatureGroup() { return &mGroup; }
    void SelectRoutes();
    CNavigationStatus GetStatus() const { return mStatus; }

    // The guidance step the one-second timer runs.
    void Tick();
    void SpeakInstruction();

    // Tests inject the clock, the route server and read the links.
    void SetClock(const Clock& clock) { mClock = clock; }
    void SetRouteServer(CRouteServer* server) { mRouteServer = server; }
    const std::vector<std::unique_ptr<CRouteLink>>& GetLinks() const { return mLinks; }
    int32_t GetCurrentLink() const { return mCurrentLink; }
    CFeatureRoute* GetDetourRoute() const { return mDetourRoute.get(); }

    void DoMessage(NBroadcastMsg message, void* param) override;

    // Planar geometry in degrees with longitudes scaled by the cosine of the
    // position's latitude (so distances compare as on the ground).
    struct Projection
    {
        CCoordinate point;
        double t = 0.0;
    };
    static Projection ProjectOntoSegment(const CCoordinate& p, const CCoordinate& a, const CCoordinate& b,
                                         double scale);
    static CCoordinate GetNearestPointOnLink(const CRouteLink& link, const CCoordinate& p);
    // The part of the link's length before the point nearest to p, 0...1.
    static double GetLinkProgress(const CRouteLink& link, const CCoordinate& p);

private:
    void Reset();
    void Update();
    int32_t MatchPosition(int32_t current, const CCoordinate& p) const;
    int32_t FindNearestLink(int32_t first, int32_t last, bool skipDetour, const CCoordinate& p,
                            CCoordinate* nearest) const;
    int32_t FindNextInstruction(int32_t first) const;
    void CollectLinks(CFeatureRoute* route, NBitfield detour);
    void BuildLinks();
    void OrientLinks();
    void Recalculate();
    void DiscardDetour();
    void UpdateFeatureGroup();
    void ChooseInstruction();
    double Now() const;
    CRouteServer* GetServer() const;

    NTimer mTimer;
    bool mNavigating = false;
    bool mSkipFirstUpdate = false;
    bool mRelinkNeeded = false;
    bool mHasPosition = false;
    CFeatureGroup mGroup;
    CMapTracker mTracker;
    CNavigationStatus mStatus;
    CLocationDevice* mDevice = nullptr;
    CFeatureRoute* mRoute = nullptr;
    std::vector<std::unique_ptr<CRouteLink>> mLinks;
    int32_t mCurrentLink = -1;
    int32_t mNextLink = -1;
    int32_t mLastLink = -1;
    std::unique_ptr<CTextSpeaker> mSpeaker;
    NString mLastSpoken;
    std::unique_ptr<CFeatureWaypoint> mDetourStart;
    std::unique_ptr<CFeatureWaypoint> mDetourEnd;
    std::unique_ptr<CFeatureRoute> mDetourRoute;
    double mStartTime = 0.0;
    CCoordinate mPreviousPosition;
    CCoordinate mCurrentPosition;
    Clock mClock;
    CRouteServer* mRouteServer = nullptr;
};
