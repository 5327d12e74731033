// End to end: two addresses found by search in a grid city built by the
// map-pack builder, the route between them calculated along its roads by the
// route server, and the elevation profile of that route from an elevation
// layer of the same place.
#include "CElevationProfile.h"
#include "CElevationSampler.h"
#include "CRouteProfile.h"
#include "CRouteServer.h"
#include "CSearchServer.h"
#include "CTileServer.h"
#include "Geodesy.h"
#include "LogCapture.h"
#include "NPreferences.h"
#include "RouteServerSupport.h"
#include "Search/SearchTestSupport.h"
#include "Tiles/TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The builder's grid: 5 x 5 crossings 0.001 degree apart from (51.0, -1.0),
// "Row N Street" along the latitudes, "Column N Avenue" along the longitudes.
constexpr double kOriginLatitude = 51.0;
constexpr double kOriginLongitude = -1.0;
constexpr double kSpacing = 0.001;
constexpr int32_t kElevationZoom = 14;

// The elevation rises 1 m for every pixel at zoom 14 eastwards from the
// pixel column of the grid's western edge.
int32_t BaseColumn()
{
    return int32_t(std::floor(
        GetTileServer()
            ->CoordinateToPoint(CCoordinate(kOriginLatitude, kOriginLongitude, 0.0), kElevationZoom)
            .x));
}

double ExpectedAltitude(const CCoordinate& coordinate)
{
    return 100.0 + (GetTileServer()->CoordinateToPoint(coordinate, kElevationZoom).x - float(BaseColumn()));
}

// The elevation tiles over the grid, with a margin.
std::vector<TileRendererTest::StoredTile> ElevationTiles()
{
    const CTileServer* tiles = GetTileServer();
    const NPoint northWest = tiles->CoordinateToPoint(CCoordinate(51.01, -1.01, 0.0), kElevationZoom);
    const NPoint southEast = tiles->CoordinateToPoint(CCoordinate(50.99, -0.99, 0.0), kElevationZoom);
    std::vector<TileRendererTest::StoredTile> stored;
    for (int32_t ty = int32_t(northWest.y) / 256; ty <= int32_t(southEast.y) / 256; ++ty)
        for (int32_t tx = int32_t(northWest.x) / 256; tx <= int32_t(southEast.x) / 256; ++tx)
        {
            std::vector<int16_t> samples(256 * 256);
            for (int32_t y = 0; y < 256; ++y)
                for (int32_t x = 0; x < 256; ++x)
                    samples[size_t(y) * 256 + size_t(x)] = int16_t(100 + tx * 256 + x - BaseColumn());
            stored.push_back(
                {CTileLocation(tx, ty, kElevationZoom), TileRendererTest::MakeGray16PNG(samples, 256, 256)});
        }
    return stored;
}

// True when the coordinate lies on one of the grid's streets.
bool IsOnTheGrid(const CCoordinate& coordinate)
{
    const double row = (coordinate.GetLatitude() - kOriginLatitude) / kSpacing;
    const double column = (coordinate.GetLongitude() - kOriginLongitude) / kSpacing;
    const bool inside = row > -0.01 && row < 4.01 && column > -0.01 && column < 4.01;
    return inside &&
           (std::fabs(row - std::round(row)) < 1e-3 || std::fabs(column - std::round(column)) < 1e-3);
}

std::unique_ptr<CSearchResult> FindAddress(const char* text)
{
    CSearchQuery query;
    query.SetArea(CCoordinateRect(CCoordinate(51.01, -1.01, 0.0), CCoordinate(50.99, -0.99, 0.0)));
    query.SetText(NString(text));
    std::unique_ptr<CSearchResult> result = GetSearchServer()->Search(query);
    EXPECT_TRUE(SearchTest::WaitUntilFinished(*result)) << text;
    return result;
}
} // namespace

TEST(RouteBetweenAddresses, RoutedAlongTheRoadsWithAnElevationProfile)
{
    RoutingWorld world;
    NPreferences::Get()->RemoveValue(kPrefRouteServerDefaultType);
    TempFolder folder;
    std::filesystem::create_directories(folder / "grid");
    ASSERT_TRUE(RunProgram({TW_MAKEMAPPACK, "synthetic", folder / "grid", "40"}).Succeeded());
    const ProgramRun pack =
        RunProgram({TW_MAKEMAPPACK, "pack", folder / "Grid.twmap", "--identifier", "map.test.grid", "--name",
                    "Grid", "--copyright", "Test copyright", "--info-url", "https://example.invalid/grid",
                    "--region", "Grid,grid.region", "--layer",
                    "grid.tnet.1,Transport,Roads," + (folder / "grid/roads.geojson") + ",packed", "--layer",
                    "grid.geoc.1,Geocoding,Addresses," + (folder / "grid/addresses.geojson")});
    ASSERT_TRUE(pack.Succeeded()) << pack.output << pack.error;
    ASSERT_TRUE(SearchTest::InstallPack(folder / "Grid.twmap"));
    TempFolder elevationFolder;
    TileRendererTest::TilePack elevation;
    ASSERT_TRUE(elevation.Build(elevationFolder, {{"grid.elev.1", "Elevation", ElevationTiles()}}));
    ASSERT_TRUE(SearchTest::InstallPack(elevationFolder / "Tiles.twmap"));

    // Two addresses two blocks apart each way.
    std::unique_ptr<CSearchResult> from = FindAddress("6 Row 1 Street");
    std::unique_ptr<CSearchResult> to = FindAddress("11 Column 3 Avenue");
    ASSERT_FALSE(from->GetItems().empty());
    ASSERT_FALSE(to->GetItems().empty());
    const CCoordinate start = from->GetItems().front()->GetCoordinate();
    const CCoordinate end = to->GetItems().front()->GetCoordinate();
    EXPECT_TRUE(IsOnTheGrid(start)) << start.GetLatitude() << ", " << start.GetLongitude();
    EXPECT_TRUE(IsOnTheGrid(end)) << end.GetLatitude() << ", " << end.GetLongitude();

    // Roads lie around the first address: the route follows them.
    EXPECT_EQ(CRouteProfile::ResolveType(start, 16), kRouteTypeVehicle);
    auto route = MakeTestRoute(CRouteProfile::ResolveType(start, 16), {start, end});
    // A second route ends far out at sea: no road there, so it ends routed
    // with the straight line and a log line.
    auto offshore = MakeTestRoute(kRouteTypeVehicle, {start, CCoordinate(40.0, -10.0, 0.0)});
    LogCapture log;
    CRouteServer server;
    server.AddRoute(route.get());
    server.AddRoute(offshore.get());
    ASSERT_TRUE(NMainLoop::RunUntil(
        [&]
        {
            return route->GetSegment(0)->GetState() == kRouteSegmentRouted &&
                   offshore->GetSegment(0)->GetState() == kRouteSegmentRouted;
        },
        30.0));
    server.Stop();
    ASSERT_EQ(offshore->GetSegment(0)->GetLinks().size(), 1u);
    EXPECT_TRUE(offshore->GetSegment(0)->GetLinks()[0]->IsSet(kRouteLinkStraight));
    EXPECT_EQ(log.Find("Unable to find a start/end node").size(), 1u);

    CRouteSegment* segment = route->GetSegment(0);
    const std::vector<CRouteLink*>& links = segment->GetLinks();
    ASSERT_GE(links.size(), 3u);
    // From the first address to the second, every point on a street and
    // every link named after its street.
    EXPECT_NEAR(GetCoordinateDistance(links.front()->GetPoints().front(), start), 0.0, 0.5);
    EXPECT_NEAR(GetCoordinateDistance(links.back()->GetPoints().back(), end), 0.0, 0.5);
    for (const CRouteLink* link : links)
    {
        EXPECT_FALSE(link->IsSet(kRouteLinkStraight));
        const std::string name = link->GetRoadName().GetUTF8();
        EXPECT_TRUE(name.rfind("Row ", 0) == 0 || name.rfind("Column ", 0) == 0) << name;
        for (const CCoordinate& point : link->GetPoints())
            EXPECT_TRUE(IsOnTheGrid(point)) << point.GetLatitude() << ", " << point.GetLongitude();
    }
    // Along the streets, so at least the distance by the blocks between them.
    const double blocks = (std::fabs(end.GetLatitude() - start.GetLatitude()) * 111000.0 +
                           std::fabs(end.GetLongitude() - start.GetLongitude()) * 111000.0 *
                               std::cos(kOriginLatitude * M_PI / 180.0));
    EXPECT_GT(segment->GetDistance(), 0.95 * blocks);
    EXPECT_LT(segment->GetDistance(), 1.6 * blocks);
    EXPECT_GT(segment->GetDuration(), 0.0);

    // The elevation profile of the routed path.
    CElevationSampler sampler;
    std::vector<CCoordinate> path;
    for (const CCoordinate& point : segment->GetPath())
    {
        path.push_back(sampler.SampleAt(point));
        EXPECT_NEAR(path.back().GetAltitude(), ExpectedAltitude(point), 1.5);
    }
    CElevationProfile profile;
    profile.SetCoordinates(path);
    ASSERT_EQ(profile.GetSampleCount(), int32_t(path.size()));
    const double rise = ExpectedAltitude(end) - ExpectedAltitude(start);
    EXPECT_GT(rise, 10.0);
    EXPECT_NEAR(profile.GetMaxAltitude() - profile.GetMinAltitude(), rise, 3.0);
    EXPECT_NEAR(profile.GetAscent() - profile.GetDescent(), rise, 3.0);
    // Eastwards the streets climb; northwards they are flat.
    EXPECT_GT(profile.GetClimbDistance(), 0.0);
    EXPECT_GT(profile.GetFlatDistance(), 0.0);
    EXPECT_NEAR(profile.GetDistanceAt(profile.GetSampleCount() - 1), GetPathDistance(path), 1.0);
}
