#include "CGeoServer.h"
#include "CLocationServer.h"
#include "CRouteServer.h"
#include "CSearchServer.h"
#include "CTileCache.h"
#include "CTileServer.h"
#include "Tiles/TileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records every call of the hub in order.
class RecordedServices : public CGeoServices
{
public:
    explicit RecordedServices(std::vector<std::string>& calls) : mCalls(calls) {}

    void RegisterFileTypes() override { mCalls.push_back("types"); }
    void EnableSharedCache() override { mCalls.push_back("shared"); }
    // The product name is recorded with the call, so the expected list also proves that Start
    // passes it on unchanged.
    void StartMaps(const NString& name) override { mCalls.push_back(std::string("map ") + name.GetUTF8()); }
    void RegisterSymbols() override { mCalls.push_back("symbol"); }
    void StartSearch() override { mCalls.push_back("search"); }
    void StartRoutes() override { mCalls.push_back("route"); }
    void StartTiles(const NString& name) override { mCalls.push_back(std::string("tile ") + name.GetUTF8()); }
    void StartLocation() override { mCalls.push_back("location"); }
    void StopLocation() override { mCalls.push_back("-location"); }
    void StopTiles() override { mCalls.push_back("-tile"); }
    void StopRoutes() override { mCalls.push_back("-route"); }
    void StopSearch() override { mCalls.push_back("-search"); }
    void StopSymbols() override { mCalls.push_back("-symbol"); }
    void StopMaps() override { mCalls.push_back("-map"); }

    // Leaves no entry in the list, so a trim that releases nothing leaves the list empty.
    int64_t GetMemoryUsed() override { return memoryUsed; }
    void ReleaseMemory(int64_t bytes) override { mCalls.push_back("release " + std::to_string(bytes)); }

    int64_t memoryUsed = 0;

private:
    // Refers to the test's own vector, which must outlive the hub. The tests declare it first, so
    // it is destroyed last.
    std::vector<std::string>& mCalls;
};
} // namespace

TEST(CGeoServer, StartAndStopOrder)
{
    std::vector<std::string> calls;
    CGeoServer hub(std::make_unique<RecordedServices>(calls));
    EXPECT_FALSE(hub.IsRunning());
    hub.Start("Tarnwick");
    EXPECT_TRUE(hub.IsRunning());
    EXPECT_EQ(calls, (std::vector<std::string>{"types", "shared", "map Tarnwick", "symbol", "search", "route",
                                               "tile Tarnwick", "location"}));
    calls.clear();
    hub.Stop();
    // The start order reversed. Registering file types and enabling the shared cache have no
    // counterpart here.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"-location", "-tile", "-route", "-search", "-symbol", "-map"}));
    // The quit handler and the main function both ask; only the first stops.
    EXPECT_FALSE(hub.IsRunning());
}

// The limit is 300 * 1024 * 1024 = 314572800 bytes: exactly that much releases nothing, one byte
// more does. The amount asked for is 78643200 bytes whatever the excess, a quarter of the limit.
TEST(CGeoServer, MemoryTrimThreshold)
{
    std::vector<std::string> calls;
    auto services = std::make_unique<RecordedServices>(calls);
    // Taken before the move, as the hub owns the services afterwards. The object itself stays
    // where it is, so the pointer is valid as long as the hub lives.
    RecordedServices* recorded = services.get();
    CGeoServer hub(std::move(services));
    // 64-bit sizes: 4 GiB and more is not read as a small number.
    for (const auto& [used, released] :
         {std::pair{int64_t(314572800), false}, std::pair{int64_t(314572801), true},
          std::pair{int64_t(0), false}, std::pair{int64_t(1) << 32, true},
          std::pair{(int64_t(1) << 32) + 1000, true}})
    {
        calls.clear();
        // Cut to 32 bits, the two largest sizes would read as 0 and 1000, both under the limit,
        // and the expected release would not come.
        recorded->memoryUsed = used;
        hub.TrimDatabaseMemory();
        EXPECT_EQ(calls, released ? std::vector<std::string>{"release 78643200"} : std::vector<std::string>{})
            << used;
    }
}

using CGeoServerTest = TileTest::Environment;

TEST_F(CGeoServerTest, RunsTheRealServices)
{
    CGeoServer* hub = GetGeoServer();
    // Each call returns the same hub, so the test must leave it stopped.
    EXPECT_EQ(hub, GetGeoServer());
    EXPECT_FALSE(hub->IsRunning());
    hub->Start("Tarnwick");
    EXPECT_TRUE(hub->IsRunning());
    // The tile server found its disk cache by the product name.
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/Tarnwick/Tiles.sq3"));
    // Has to be checked while the hub runs, because Stop closes the disk cache, as the last line
    // confirms.
    EXPECT_TRUE(GetTileServer()->GetCache()->GetDisk().IsWritable());
    EXPECT_TRUE(GetLocationServer()->IsStarted());
    // Carries no expectation of its own; it runs the trim once against the real services while
    // they are started.
    hub->TrimDatabaseMemory();
    hub->Stop();
    EXPECT_FALSE(hub->IsRunning());
    EXPECT_FALSE(GetLocationServer()->IsStarted());
    EXPECT_FALSE(GetTileServer()->GetCache()->GetDisk().IsOpen());
}
