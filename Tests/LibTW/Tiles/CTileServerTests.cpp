#include "CTileServer.h"
#include "NMutexLock.h"
#include "NThread.h"
#include "NThreadTaskFunctor.h"
#include "StLock.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
using CTileServerTest = TileTest::Environment;

// Records the order in which tasks ran.
class RunOrder
{
public:
    NThreadTask* Task(int number)
    {
        return new NThreadTaskFunctor(
            [this, number]()
            {
                StLock lock(mLock);
                mOrder.push_back(number);
            });
    }
    std::vector<int> Get()
    {
        StLock lock(mLock);
        return mOrder;
    }

private:
    NMutexLock mLock;
    std::vector<int> mOrder;
};
} // namespace

TEST(CTileServer, TileGeometry)
{
    CTileServer* server = GetTileServer();
    EXPECT_EQ(server->GetTileSize(), 256);
    EXPECT_EQ(server->GetWorldSize(0), NSize(256.0f, 256.0f));
    EXPECT_EQ(server->GetWorldSize(18), NSize(67108864.0f, 67108864.0f));
    EXPECT_EQ(server->GetScale(0), 1);
    EXPECT_EQ(server->GetScale(18), 262144);
    EXPECT_EQ(server->GetTilePixelRect(CTileLocation(3, 5, 4)), NRectangle(768.0f, 1280.0f, 256.0f, 256.0f));
    EXPECT_EQ(server->GetTilePixelRect(CTileLocation(262143, 262143, 18)),
              NRectangle(67108608.0f, 67108608.0f, 256.0f, 256.0f));

    // Zooms from outside are clamped to 0 to 18 before any lookup.
    for (const auto& [zoom, clamped] :
         {std::pair{-1, 0}, std::pair{-1000, 0}, std::pair{19, 18}, std::pair{64, 18}})
    {
        EXPECT_EQ(CTileServer::ClampZoom(zoom), clamped);
        EXPECT_EQ(server->GetWorldSize(zoom), server->GetWorldSize(clamped)) << zoom;
        EXPECT_EQ(&server->GetProjection(zoom), &server->GetProjection(clamped)) << zoom;
    }

    // The north-west corner is pixel (0, 0); the centre of the world the
    // middle of the plane; and back again.
    const NPoint centre = server->CoordinateToPoint(CCoordinate(0.0, 0.0), 1);
    EXPECT_FLOAT_EQ(centre.x, 256.0f);
    EXPECT_FLOAT_EQ(centre.y, 256.0f);
    const CCoordinate london(51.5, -0.12);
    const CCoordinate back = server->PointToCoordinate(server->CoordinateToPoint(london, 12), 12);
    EXPECT_NEAR(back.GetLatitude(), 51.5, 1e-4);
    EXPECT_NEAR(back.GetLongitude(), -0.12, 1e-4);
    const CCoordinateRect area =
        server->PixelRectToCoordinateRect(server->GetTilePixelRect(CTileLocation(0, 0, 0)), 0);
    const NRectangle pixels = server->GetTileRect(area, 0);
    EXPECT_NEAR(pixels.size.width, 256.0f, 0.01f);
}

TEST(CTileServer, NewestTaskRunsFirst)
{
    // The server's pool is a newest-first pool; a pool of that kind with one
    // worker shows the order (the server's own may have started more workers
    // in this process already).
    EXPECT_NE(dynamic_cast<NThreadPoolLIFO*>(GetTileServer()->GetRenderPool()), nullptr);
    NThreadPoolLIFO pool;
    pool.SetThreadLimit(1);
    RunOrder order;
    pool.Suspend();
    for (int number = 1; number <= 3; number++)
        pool.PushTask(order.Task(number));
    pool.Resume();
    pool.WaitForTasks(-1.0);
    EXPECT_EQ(order.Get(), (std::vector<int>{3, 2, 1}));

    // The map asks for the visible tiles from the outside in, so the centre
    // tile is queued last and rendered first; tiles asked for later overtake
    // those still waiting.
    RunOrder tiles;
    pool.Suspend();
    const int ring[] = {8, 7, 6, 5, 4, 3, 2, 1, 0}; // 0 is the centre
    for (int tile : ring)
        pool.PushTask(tiles.Task(tile));
    pool.Resume();
    pool.WaitForTasks(-1.0);
    EXPECT_EQ(tiles.Get(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // QueueRender hands the task to the server's pool, which runs it.
    RunOrder server;
    GetTileServer()->QueueRender(server.Task(1));
    GetTileServer()->GetRenderPool()->WaitForTasks(-1.0);
    EXPECT_EQ(server.Get(), std::vector<int>{1});
}

TEST_F(CTileServerTest, DiskCachePreferences)
{
    CTileServer* server = GetTileServer();
    struct Case
    {
        int value; // -1: absent
        bool expected;
    };
    for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, true}})
    {
        SetPreference(kPrefTileServerDiskCacheCanRead, c.value);
        SetPreference(kPrefTileServerDiskCacheCanWrite, c.value);
        EXPECT_EQ(server->CanReadDiskCache(), c.expected) << c.value;
        EXPECT_EQ(server->CanWriteDiskCache(), c.expected) << c.value;
    }
    SetPreference(kPrefTileServerDiskCacheCanRead, 0);
    EXPECT_FALSE(server->CanReadDiskCache());
    EXPECT_TRUE(server->CanWriteDiskCache());
}

TEST_F(CTileServerTest, StopDropsQueuedTasksAndFinishesRunningOnes)
{
    CTileServer* server = GetTileServer();
    ASSERT_EQ(server->Start("Tarnwick"), kNoErr);
    // One worker: the pool starts its workers lazily, and this test runs in
    // a process of its own (as ctest runs every test).
    NThreadPoolLIFO* pool = server->GetRenderPool();
    pool->SetThreadLimit(1);

    // A running task that hands its result to the main thread while Stop is
    // already waiting for it, and two queued behind it that never run.
    std::atomic<bool> started{false};
    std::atomic<bool> handedOver{false};
    std::atomic<int> dropped{0};
    auto* queued = new CTile(CTileLocation(1, 1, 1), 1);
    server->QueueRender(new NThreadTaskFunctor(
        [&]()
        {
            started = true;
            NThread::Sleep(0.05);
            NThread::InvokeMain([&]() { handedOver = true; });
        }));
    ASSERT_TRUE(NThread::WaitFor([&]() { return started.load(); }, 10.0, 0.001));
    for (int i = 0; i < 2; i++)
    {
        queued->Retain();
        server->QueueRender(new NThreadTaskFunctor(
            [queued, &dropped]()
            {
                dropped++;
                queued->SetImage(TileTest::SolidImage(1, 1, 1));
                queued->Release();
            }));
    }
    server->Stop();
    EXPECT_TRUE(handedOver.load());
    EXPECT_EQ(dropped.load(), 0);
    EXPECT_TRUE(queued->HasAttribute(kTileLoading));
    EXPECT_TRUE(server->IsStopping());
    // The dropped tasks' functors kept references they never gave back; the
    // tile is deleted here with whatever count is left.
    while (queued->GetRetainCount() > 1)
        queued->Release();
    queued->Release();
}
