#include "CRouteProfile.h"
#include "CRouteServer.h"
#include "CTileServer.h"
#include "LogCapture.h"
#include "MapPackSupport.h"
#include "NPreferences.h"
#include "RouteServerSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<CMapLayer*> Layers(const MapTestRegion& region)
{
    std::vector<CMapLayer*> layers;
    for (const auto& layer : region.GetLayers())
        layers.push_back(layer.get());
    return layers;
}

std::string Code(RouteType type)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((type >> shift) & 0xFF);
    return text;
}
} // namespace

TEST(CRouteProfile, RoutableClasses)
{
    for (const auto& [transportClass, routable] :
         {std::pair{-1, false}, std::pair{0, true}, std::pair{5, true}, std::pair{9, true},
          std::pair{10, false}, std::pair{13, false}, std::pair{14, true}, std::pair{15, false}})
        EXPECT_EQ(CRouteProfile::IsRoutableClass(transportClass), routable) << transportClass;
}

// The fixture city's roads: classes 0 to 9 and 14 make a place routable,
// the bigger classes (10 to 13, 15) and places without roads do not.
TEST(CRouteProfile, DetectsRoadsAroundAPlace)
{
    ASSERT_TRUE(MapPackFixture::Get().IsBuilt());
    MapTestRegion region;
    const std::vector<CMapLayer*> layers = Layers(region);
    struct Case
    {
        const char* place;
        double latitude;
        double longitude;
        int32_t zoom;
        RouteType expected;
    };
    for (const Case& c : {
             Case{"Horseferry Road, class 0", 51.4923, -0.1287, 18, kRouteTypeVehicle},
             Case{"Broadway, class 14 alone", 51.5043, -0.1177, 18, kRouteTypeVehicle},
             Case{"Victoria Street at Artillery Row, classes 10 and 11", 51.4923, -0.1257, 18,
                  kRouteTypeDirect},
             Case{"railway, class 15", 51.4940, -0.1117, 18, kRouteTypeDirect},
             Case{"between the roads", 51.4990, -0.1087, 18, kRouteTypeDirect},
             // 50 pixels at zoom 12 reach the roads from the same place.
             Case{"between the roads, zoomed out", 51.4990, -0.1087, 12, kRouteTypeVehicle},
             Case{"open sea", 10.0, 0.5, 18, kRouteTypeDirect},
         })
    {
        const CCoordinateRect area =
            CRouteProfile::GetSearchArea(CCoordinate(c.latitude, c.longitude, 0.0), c.zoom);
        EXPECT_EQ(Code(CRouteProfile::DetectTypeInLayers(layers, area)), Code(c.expected)) << c.place;
    }
    // Only transport layers are asked; none at all answers 'dirt'.
    const CCoordinateRect horseferry = CRouteProfile::GetSearchArea(CCoordinate(51.4923, -0.1287, 0.0), 18);
    std::vector<CMapLayer*> others;
    for (CMapLayer* layer : layers)
        if (layer->GetKind() != kLayerKindTransport)
            others.push_back(layer);
    ASSERT_FALSE(others.empty());
    EXPECT_EQ(CRouteProfile::DetectTypeInLayers(others, horseferry), kRouteTypeDirect);
    EXPECT_EQ(CRouteProfile::DetectTypeInLayers({}, horseferry), kRouteTypeDirect);
}

// The square is 100 x 100 pixels at the zoom, centred on the place (world
// pixels are single precision: 4 px apart at zoom 18 in these latitudes).
TEST(CRouteProfile, SearchAreaIsOneHundredPixels)
{
    const CCoordinate place(51.5, -0.12, 0.0);
    for (const auto& [zoom, tolerance] : {std::pair{10, 0.5f}, std::pair{18, 4.0f}})
    {
        const CCoordinateRect area = CRouteProfile::GetSearchArea(place, zoom);
        const NPoint topLeft = GetTileServer()->CoordinateToPoint(area.GetTopLeft(), zoom);
        const NPoint bottomRight = GetTileServer()->CoordinateToPoint(area.GetBottomRight(), zoom);
        const NPoint centre = GetTileServer()->CoordinateToPoint(place, zoom);
        EXPECT_NEAR(bottomRight.x - topLeft.x, 100.0f, tolerance) << zoom;
        EXPECT_NEAR(bottomRight.y - topLeft.y, 100.0f, tolerance) << zoom;
        EXPECT_NEAR(topLeft.x, centre.x - 50.0f, tolerance) << zoom;
        EXPECT_NEAR(topLeft.y, centre.y - 50.0f, tolerance) << zoom;
    }
}

// The preference decides first; only 'auto' looks at the installed maps.
TEST(CRouteProfile, ResolvesThePreferredType)
{
    RoutingWorld world;
    ASSERT_TRUE(world.InstallFixturePack());
    const CCoordinate road(51.4923, -0.1287, 0.0);
    const CCoordinate sea(10.0, 0.5, 0.0);
    NPreferences* preferences = NPreferences::Get();

    preferences->RemoveValue(kPrefRouteServerDefaultType);
    EXPECT_EQ(CRouteProfile::ResolveType(road, 18), kRouteTypeVehicle);
    EXPECT_EQ(CRouteProfile::ResolveType(sea, 18), kRouteTypeDirect);
    EXPECT_EQ(CRouteProfile::DetectType(road, 18), kRouteTypeVehicle);

    // 'dirt' is returned on a road, 'vehi' in the sea: the map is not asked.
    preferences->SetValue(kPrefRouteServerDefaultType, int32_t(kRouteTypeDirect));
    EXPECT_EQ(CRouteProfile::ResolveType(road, 18), kRouteTypeDirect);
    preferences->SetValue(kPrefRouteServerDefaultType, int32_t(kRouteTypeVehicle));
    EXPECT_EQ(CRouteProfile::ResolveType(sea, 18), kRouteTypeVehicle);

    // A stored value that is no route type is read as 'auto', and logged.
    LogCapture log;
    preferences->SetValue(kPrefRouteServerDefaultType, int32_t('junk'));
    EXPECT_EQ(CRouteProfile::ResolveType(road, 18), kRouteTypeVehicle);
    EXPECT_EQ(log.Find("Unknown route type").size(), 1u);
    preferences->RemoveValue(kPrefRouteServerDefaultType);
}
