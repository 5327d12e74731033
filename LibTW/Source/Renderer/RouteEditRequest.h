// The activation argument of the route tool: the route to extend and the end
// at which new points go (after the last point, or before the first).
#pragma once

class CFeatureRoute;

struct RouteEditRequest
{
    CFeatureRoute* route = nullptr;
    bool appendAtEnd = true;
};
