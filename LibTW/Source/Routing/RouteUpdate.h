// The records a route task hands to the route server: what to calculate, and
// the results of one report.
#pragma once

#include "CCoordinate.h"
#include "CRouteLink.h"

#include <cstdint>
#include <memory>
#include <vector>

// One segment to calculate: from its route point to the next segment's.
struct RouteRequest
{
    int32_t index = 0;
    CCoordinate from;
    CCoordinate to;
};

// The links found for one segment (owned until the server takes them) and
// the segment's new state: 1 routed, 2 still waiting.
struct RouteSegmentUpdate
{
    int32_t index = 0;
    std::vector<std::unique_ptr<CRouteLink>> links;
    int32_t state = 0;
};

// One report of a task. Final is set by the last report of every request;
// last only by the task's last report, after which the task posts nothing.
struct RouteUpdate
{
    bool final = false;
    bool last = false;
    std::vector<RouteSegmentUpdate> segments;
};
