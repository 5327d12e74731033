// Routes, devices, a recording voice and a message log for the guidance
// tests.
#pragma once

#include "AppTestSupport.h"
#include "CFeatureRoute.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CRouteLink.h"
#include "CRouteNavigator.h"
#include "CRouteSegment.h"
#include "CRouteServer.h"
#include "Geodesy.h"
#include "ISpeechVoice.h"
#include "NDictionary.h"
#include "NPreferences.h"

#include <memory>
#include <string>
#include <vector>

// Remembers what it was asked to say.
struct RecordingVoice : ISpeechVoice
{
    explicit RecordingVoice(std::vector<std::string>* spoken) : log(spoken) {}
    NStatus Speak(const NString& text) override
    {
        log->push_back(Text(text));
        speaking = true;
        return kNoErr;
    }
    bool IsSpeaking() override { return speaking; }
    void Stop() override { speaking = false; }

    std::vector<std::string>* log;
    bool speaking = false;
};

inline CTextSpeaker::VoiceFactory RecordingVoiceFactory(std::vector<std::string>* spoken)
{
    return [spoken] { return std::unique_ptr<ISpeechVoice>(new RecordingVoice(spoken)); };
}

// The navigator's notifications in order.
struct NavigationLog : NListener
{
    void DoMessage(NBroadcastMsg message, void*) override
    {
        std::string code(4, ' ');
        for (int i = 0; i < 4; ++i)
            code[size_t(i)] = char((message >> (24 - 8 * i)) & 0xFF);
        messages.push_back(code);
    }
    bool Has(const std::string& code) const
    {
        for (const std::string& m : messages)
            if (m == code)
                return true;
        return false;
    }
    std::vector<std::string> messages;
};

struct LinkPlan
{
    const char* road;
    std::vector<CCoordinate> points;
};

inline double PathLength(const std::vector<CCoordinate>& points)
{
    double length = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        length += GetCoordinateDistance(points[i], points[i + 1]);
    return length;
}

// A routed route with one segment per link, driven at 10 m/s.
inline std::unique_ptr<CFeatureRoute> MakeRoute(const std::vector<LinkPlan>& plans)
{
    auto route = std::make_unique<CFeatureRoute>();
    route->SetName("Fixture");
    std::vector<CRouteSegment*> segments;
    for (const LinkPlan& plan : plans)
    {
        auto* segment = new CRouteSegment(plan.points.front());
        auto* link = new CRouteLink;
        link->SetRoadName(plan.road);
        link->SetPoints(plan.points);
        link->SetDistance(PathLength(plan.points));
        link->SetDuration(PathLength(plan.points) / 10.0);
        segment->SetLinks({link});
        segment->SetState(kRouteSegmentRouted);
        segments.push_back(segment);
    }
    segments.push_back(new CRouteSegment(plans.back().points.back()));
    route->InsertSegments(segments, 0);
    return route;
}

// The point at a fraction of the way from a to b.
inline CCoordinate Between(const CCoordinate& a, const CCoordinate& b, double f)
{
    return CCoordinate(a.GetLatitude() + f * (b.GetLatitude() - a.GetLatitude()),
                       a.GetLongitude() + f * (b.GetLongitude() - a.GetLongitude()));
}

// The point metres north of c.
inline CCoordinate North(const CCoordinate& c, double metres)
{
    return CCoordinate(c.GetLatitude() + metres / 111195.0, c.GetLongitude());
}

inline LocationFix PositionFix(const CCoordinate& c)
{
    LocationFix fix;
    fix.flags = kLocationFixPosition;
    fix.position = c;
    return fix;
}

// Three links at 50 N: Main St east (about 1000 m), Oak Ave north (500 m),
// Pine Rd east (400 m).
inline const CCoordinate kA(50.0, 8.0), kB(50.0, 8.014), kC(50.0045, 8.014), kD(50.0045, 8.0196);
inline std::vector<LinkPlan> ThreeLinks()
{
    return {{"Main St", {kA, kB}}, {"Oak Ave", {kB, kC}}, {"Pine Rd", {kC, kD}}};
}

// A navigator with a recording voice on a device of its own, speech on.
struct NavigationFixture
{
    explicit NavigationFixture(const std::vector<LinkPlan>& links)
        : route(MakeRoute(links)), device(nullptr, NDictionary()), navigator(RecordingVoiceFactory(&spoken))
    {
        GetTestApplication();
        UseOwnPreferences();
        NPreferences::Get()->SetValue(kNavigatorSpeechPreference, NVariant(true));
        navigator.SetClock([this] { return now; });
        navigator.SetRouteServer(&server);
        navigator.SetDevice(&device);
        navigator.SetRoute(route.get());
        navigator.AddListener(&log);
    }
    ~NavigationFixture()
    {
        if (navigator.IsNavigating())
            navigator.Stop();
    }

    // One second later the device reports c and the navigator ticks.
    void MoveTo(const CCoordinate& c)
    {
        now += 1.0;
        device.GetBeacon()->SetLocation(PositionFix(c));
        navigator.Tick();
    }

    std::vector<std::string> spoken;
    CRouteServer server;
    std::unique_ptr<CFeatureRoute> route;
    CLocationDevice device;
    CRouteNavigator navigator;
    NavigationLog log;
    double now = 1000.0;
};
