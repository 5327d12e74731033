#include "CDeviceMonitor.h"
#include "CFeatureWaypoint.h"
#include "CLocationServer.h"
#include "DeviceTestSupport.h"

#include <utility>
#include <vector>

namespace
{
using Phases = std::vector<std::pair<int32_t, float>>;

// Records the progress phases and answers with a given status.
struct ProgressLog
{
    Phases phases;
    NStatus answer = 0;
    DeviceTransferProgress Callback()
    {
        return [this](int32_t phase, float value)
        {
            phases.emplace_back(phase, value);
            return answer;
        };
    }
};

// Counts the objects that went (every broadcaster says so as it goes).
struct DeathCounter : NListener
{
    int deaths = 0;
    void DoMessage(NBroadcastMsg message, void*) override { deaths += message == kNMsgBroadcasterDestroyed; }
};

class CDeviceTransferTest : public DeviceTest
{
protected:
    CDeviceMonitor monitor;
    CLocationServer server{&monitor, false};
};
} // namespace

TEST_F(CDeviceTransferTest, PhasesAndMessagesOfARun)
{
    ScriptedTask::Log log;
    CDeviceTransfer transfer(&server);
    ProgressLog progress;
    transfer.SetProgressCallback(progress.Callback());
    transfer.SetTask(new ScriptedTask(&transfer, &log, -16));
    MessageRecorder recorder(&transfer);
    EXPECT_FALSE(transfer.IsRunning());
    transfer.Start();
    EXPECT_TRUE(transfer.IsRunning());
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgDeviceTransferStarted});
    ASSERT_TRUE(PumpUntil([&] { return log.progressCalls >= 2; }));
    log.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !transfer.IsRunning(); }));
    EXPECT_EQ(transfer.GetResult(), -16);
    EXPECT_EQ(transfer.GetTask(), nullptr);
    EXPECT_EQ(recorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgDeviceTransferStarted, kMsgDeviceTransferStopped}));
    ASSERT_GE(progress.phases.size(), 4u);
    EXPECT_EQ(progress.phases.front(), std::make_pair(kDeviceTransferBegin, -1.0f));
    EXPECT_EQ(progress.phases[1], std::make_pair(kDeviceTransferProgress, 0.5f));
    EXPECT_EQ(progress.phases.back(), std::make_pair(kDeviceTransferEnd, 1.0f));
    ASSERT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

TEST_F(CDeviceTransferTest, ProgressAnswerStopsTheTask)
{
    ScriptedTask::Log log;
    CDeviceTransfer transfer(&server);
    ProgressLog progress;
    progress.answer = -2;
    transfer.SetProgressCallback(progress.Callback());
    transfer.SetTask(new ScriptedTask(&transfer, &log));
    transfer.Start();
    ASSERT_TRUE(PumpUntil([&] { return !transfer.IsRunning(); }));
    EXPECT_EQ(log.progressCalls.load(), 1);
    EXPECT_EQ(transfer.GetResult(), -2);
    ASSERT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

TEST_F(CDeviceTransferTest, CancelBeforeStart)
{
    ScriptedTask::Log log;
    {
        CDeviceTransfer transfer(&server);
        MessageRecorder recorder(&transfer);
        // With no task, and with a task that was never started: no wait.
        transfer.Cancel(-2);
        transfer.SetTask(new ScriptedTask(&transfer, &log));
        transfer.Cancel(-15);
        EXPECT_EQ(transfer.GetResult(), -15);
        EXPECT_EQ(recorder.Messages(),
                  (std::vector<NBroadcastMsg>{kMsgDeviceTransferStopped, kMsgDeviceTransferStopped}));
        EXPECT_FALSE(log.deleted);
    }
    // The transfer kept the task that never went to the pool.
    EXPECT_TRUE(log.deleted);
    EXPECT_FALSE(log.started);
}

TEST_F(CDeviceTransferTest, CancelOfAQueuedTaskDoesNotWait)
{
    ScriptedTask::Log log;
    server.GetPool().SetThreadLimit(1);
    server.GetPool().Suspend();
    CDeviceTransfer transfer(&server);
    ProgressLog progress;
    transfer.SetProgressCallback(progress.Callback());
    transfer.SetTask(new ScriptedTask(&transfer, &log));
    MessageRecorder recorder(&transfer);
    transfer.Start();
    transfer.Cancel(-2);
    EXPECT_EQ(transfer.GetResult(), -2);
    EXPECT_EQ(transfer.GetTask(), nullptr);
    server.GetPool().Resume();
    ASSERT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
    EXPECT_FALSE(log.started);
    EXPECT_EQ(recorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgDeviceTransferStarted, kMsgDeviceTransferStopped}));
    EXPECT_EQ(progress.phases, (Phases{{kDeviceTransferBegin, -1.0f}}));
}

TEST_F(CDeviceTransferTest, CancelWhileRunningWaitsAndSendsNothingMore)
{
    ScriptedTask::Log log;
    CDeviceTransfer transfer(&server);
    ProgressLog progress;
    transfer.SetProgressCallback(progress.Callback());
    transfer.SetTask(new ScriptedTask(&transfer, &log));
    MessageRecorder recorder(&transfer);
    transfer.Start();
    ASSERT_TRUE(PumpUntil([&] { return log.progressCalls >= 2; }));
    // The task keeps calling the main thread while Cancel waits for it.
    transfer.Cancel(-2);
    EXPECT_EQ(log.lastAnswer.load(), -2);
    EXPECT_EQ(transfer.GetResult(), -2);
    EXPECT_EQ(transfer.GetTask(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
    EXPECT_EQ(recorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgDeviceTransferStarted, kMsgDeviceTransferStopped}));
    for (const auto& [phase, value] : progress.phases)
        EXPECT_NE(phase, kDeviceTransferEnd);
    EXPECT_EQ(transfer.OnTaskProgress(0.9f), -2);
}

TEST_F(CDeviceTransferTest, StartWithoutATaskEndsAtOnce)
{
    CDeviceTransfer transfer(&server);
    MessageRecorder recorder(&transfer);
    transfer.Start();
    EXPECT_FALSE(transfer.IsRunning());
    EXPECT_EQ(transfer.GetResult(), kNErrNotSupported);
    EXPECT_EQ(recorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgDeviceTransferStarted, kMsgDeviceTransferStopped}));
}

TEST_F(CDeviceTransferTest, OptionsContentAndDirection)
{
    CDeviceTransfer transfer(&server);
    EXPECT_EQ(transfer.GetOptions(), -1);
    EXPECT_EQ(transfer.GetContent(), 0);
    EXPECT_EQ(transfer.GetDirection(), kDeviceTransferToHost);
    struct Case
    {
        int32_t value, mask, want;
    };
    for (const Case& c : {Case{1, 1, -1}, Case{0, 1, -2}, Case{0x10, 0x30, -34}, Case{3, 3, -33}})
    {
        transfer.SetOptions(c.value, c.mask);
        EXPECT_EQ(transfer.GetOptions(), c.want) << c.value << " " << c.mask;
    }
    transfer.SetContent(kDeviceContentTracks | kDeviceContentWaypoints);
    transfer.SetDirection(kDeviceTransferToDevice);
    EXPECT_EQ(transfer.GetContent(), 6);
    EXPECT_EQ(transfer.GetDirection(), 1);
}

TEST_F(CDeviceTransferTest, ItemsAreDeletedOnlyWhenOwned)
{
    DeathCounter counter;
    auto* kept = new CFeatureWaypoint;
    auto* owned = new CFeatureWaypoint;
    auto* received = new CFeatureWaypoint;
    for (CFeatureWaypoint* item : {kept, owned, received})
        item->AddListener(&counter);
    {
        CDeviceTransfer transfer(&server);
        transfer.SetItems({kept}, false);
        transfer.AddItems({owned}, true);
        EXPECT_EQ(transfer.GetItems(), (std::vector<CLibraryObject*>{kept, owned}));
        // Received objects replace the items; the owned one not among them goes.
        transfer.SetItems({received}, true);
        EXPECT_EQ(counter.deaths, 1);
        EXPECT_EQ(transfer.GetItems(), std::vector<CLibraryObject*>{received});
    }
    EXPECT_EQ(counter.deaths, 2);
    delete kept;
}

TEST_F(CDeviceTransferTest, StopDiscardsQueuedTasksAndServesRunningOnes)
{
    // One worker, busy with a task that needs the main thread twenty times
    // once the transfers are queued behind it.
    server.GetPool().SetThreadLimit(1);
    std::atomic<bool> go{false}, running{false};
    std::atomic<int> mainCalls{0};
    struct Blocker : NThreadTask
    {
        std::atomic<bool>* go;
        std::atomic<bool>* running;
        std::atomic<int>* calls;
        void Run() override
        {
            *running = true;
            while (!*go)
                NThread::Sleep(0.001);
            for (int n = 0; n < 20; n++)
                NThread::InvokeMain([this] { (*calls)++; });
        }
    };
    auto* blocker = new Blocker;
    blocker->go = &go;
    blocker->running = &running;
    blocker->calls = &mainCalls;
    server.QueueTask(blocker);
    ASSERT_TRUE(PumpUntil([&] { return running.load(); }));

    ScriptedTask::Log logs[3];
    std::vector<std::unique_ptr<CDeviceTransfer>> transfers;
    for (ScriptedTask::Log& log : logs)
    {
        transfers.push_back(std::make_unique<CDeviceTransfer>(&server));
        transfers.back()->SetTask(new ScriptedTask(transfers.back().get(), &log));
        transfers.back()->Start();
    }
    server.Start();
    go = true;
    server.Stop();
    EXPECT_EQ(mainCalls.load(), 20);
    for (size_t n = 0; n < transfers.size(); n++)
    {
        EXPECT_FALSE(transfers[n]->IsRunning()) << n;
        EXPECT_EQ(transfers[n]->GetResult(), -2) << n;
        EXPECT_EQ(transfers[n]->GetTask(), nullptr) << n;
        EXPECT_TRUE(logs[n].deleted) << n;
        EXPECT_FALSE(logs[n].started) << n;
    }
}
