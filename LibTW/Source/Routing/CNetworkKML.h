// A second kind of route network with no operations of its own: nothing
// routes over it.
#pragma once

#include "CRouteNetwork.h"

class CNetworkKML : public CRouteNetwork
{
public:
    CNetworkKML() = default;
    ~CNetworkKML() override = default;

    std::vector<int64_t> GetNeighbours(int64_t) override { return {}; }
    double GetLinkCost(int64_t, int64_t) override { return 0.0; }
    double EstimateCost(int64_t) override { return 0.0; }
    RouteLinkList MakeRoute(const std::vector<int64_t>&, int32_t) override { return {}; }
};
