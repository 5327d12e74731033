// A deterministic library frame for map drawing tests and benchmarks:
// waypoints, routes of straight legs with symbols and labels at their points,
// and looping tracks, placed in view coordinates through the caller's
// view-to-ground mapping.
#pragma once

#include "CFeature.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

struct FrameFeatureLayout
{
    float width = 0.0f, height = 0.0f;
    int waypoints = 0;
    float waypointMargin = 0.0f; // waypoints stay this far inside the view
    int routes = 0, routeLegs = 0;
    int tracks = 0, trackSamples = 0;
    float trackMargin = 0.0f; // track centres stay this far inside the view
    float trackRadius = 0.0f;
};

// The same features for the same layout on every run.
inline std::vector<std::unique_ptr<CFeature>>
MakeFrameFeatures(const FrameFeatureLayout& layout, const std::function<CCoordinate(float, float)>& at)
{
    uint32_t seed = 12345;
    auto next = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    std::vector<std::unique_ptr<CFeature>> features;
    char name[64];
    for (int i = 0; i < layout.waypoints; i++)
    {
        auto* waypoint = new CFeatureWaypoint();
        const float margin = layout.waypointMargin;
        waypoint->SetCoordinate(at(margin + next() * (layout.width - 2.0f * margin),
                                   margin + next() * (layout.height - 2.0f * margin)));
        std::snprintf(name, sizeof(name), "Waypoint %d", i);
        waypoint->SetName(NString(name));
        waypoint->SetType(102);
        features.emplace_back(waypoint);
    }
    for (int i = 0; i < layout.routes; i++)
    {
        auto* route = new CFeatureRoute();
        std::vector<CRouteSegment*> segments;
        for (int leg = 0; leg <= layout.routeLegs; leg++)
        {
            auto* segment = new CRouteSegment(at(next() * layout.width, next() * layout.height));
            segment->SetState(kRouteSegmentStraight);
            segment->GetRoutePoint()->SetType(102);
            segment->GetRoutePoint()->SetStyle(2);
            std::snprintf(name, sizeof(name), "Stop %d", leg);
            segment->GetRoutePoint()->SetName(NString(name));
            segments.push_back(segment);
        }
        route->SetSegments(segments);
        features.emplace_back(route);
    }
    for (int i = 0; i < layout.tracks; i++)
    {
        // One segment of all samples at once: adding them one by one
        // measures the track's bounds anew for each.
        std::vector<CTrackSample*> samples;
        const float cx = layout.trackMargin + next() * (layout.width - 2.0f * layout.trackMargin);
        const float cy = layout.trackMargin + next() * (layout.height - 2.0f * layout.trackMargin);
        const float phase = next() * 6.28f;
        for (int n = 0; n < layout.trackSamples; n++)
        {
            const float t = 6.2831853f * float(n) / float(layout.trackSamples);
            auto* sample = new CTrackSample();
            sample->SetCoordinate(at(cx + layout.trackRadius * std::sin(2.0f * t + phase),
                                     cy + layout.trackRadius * std::sin(3.0f * t)));
            samples.push_back(sample);
        }
        auto* segment = new CTrackSegment();
        segment->SetSamples(samples);
        auto* track = new CFeatureTrack();
        track->InsertSegments({segment}, kSegmentIndexEnd);
        features.emplace_back(track);
    }
    return features;
}
