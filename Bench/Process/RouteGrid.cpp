// One route over a map pack's transport layer as a whole process, for timing
// beside Routino's router: "RouteGrid BUNDLE LAYER time|dist LAT1 LON1 LAT2
// LON2" opens the layer (Contents/Resources/Layers/LAYER.twdb of the pack
// bundle), routes with the default hazards and prints the route's cost, link
// count and node expansions; exits non-zero when no route is found.
#include "CMapLayer.h"
#include "CNetworkNW.h"
#include "CRouteFinder.h"
#include "CRouteLink.h"
#include "NBundle.h"
#include "NDictionary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 8 || (strcmp(argv[3], "time") != 0 && strcmp(argv[3], "dist") != 0))
    {
        fprintf(stderr, "usage: %s BUNDLE LAYER time|dist LAT1 LON1 LAT2 LON2\n", argv[0]);
        return 2;
    }
    NDictionary description;
    description.SetValue(kMapLayerIdentifierKey, NString("route.tnet.1"));
    description.SetValue(kMapLayerCategoryKey, NString("Transport"));
    description.SetValue(kMapLayerFolderKey, NString("Layers"));
    description.SetValue(kMapLayerFileKey, NString(argv[2]));
    std::unique_ptr<CMapLayer> layer =
        CMapLayer::CreateLayer(nullptr, NBundle(NFile(argv[1])), NString("2.0"), description);
    if (layer == nullptr || !layer->EnsureOpen())
    {
        fprintf(stderr, "cannot open the layer\n");
        return 1;
    }
    CNetworkNW network;
    CMapLayer* roads = layer.get();
    network.SetLayerFinder([roads](const CCoordinateRect&) { return std::vector<CMapLayer*>{roads}; });
    network.SetFixedOptions(strcmp(argv[3], "dist") == 0 ? kRouteTargetDistance : kRouteTargetTime,
                            kRouteHazardsDefault);
    CRouteFinder finder;
    finder.SetNetwork(&network);
    finder.Start(CCoordinate(atof(argv[4]), atof(argv[5]), 0.0),
                 CCoordinate(atof(argv[6]), atof(argv[7]), 0.0));
    while (finder.Step())
    {
    }
    const RouteNodeRecord* end = finder.GetRecord(finder.GetEndNode());
    if (!finder.HasFoundEnd() || end == nullptr)
    {
        fprintf(stderr, "no route\n");
        return 1;
    }
    const RouteLinkList links = finder.GetPath(kRoutePathFinal);
    printf("cost %.6f links %zu expansions %lld\n", end->g, links.size(),
           static_cast<long long>(finder.GetExpansionCount()));
    finder.LogStatistics();
    return 0;
}
