#include "NThread.h"
#include "NThreadPool.h"
#include "NThreadPoolFIFO.h"
#include "NThreadPoolLIFO.h"
#include "NThreadTaskFunctor.h"
#include "NThreadUtilities.h"
#include "NTimeUtilities.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// A task that records its runs and its deletion.
class ProbeTask : public NThreadTask
{
public:
    ProbeTask(int tag, std::vector<int>* order, std::mutex* lock, std::atomic<int>* deleted,
              std::atomic<bool>* gate = nullptr)
        : mTag(tag), mOrder(order), mLock(lock), mDeleted(deleted), mGate(gate)
    {
    }
    ~ProbeTask() override
    {
        if (mDeleted != nullptr)
            mDeleted->fetch_add(1);
    }

    void Run() override
    {
        while (mGate != nullptr && !mGate->load())
            NThread::Sleep(0.001);
        std::lock_guard<std::mutex> guard(*mLock);
        mOrder->push_back(mTag);
    }

private:
    int mTag;
    std::vector<int>* mOrder;
    std::mutex* mLock;
    std::atomic<int>* mDeleted;
    std::atomic<bool>* mGate;
};

struct Probe
{
    std::vector<int> order;
    std::mutex lock;
    std::atomic<int> deleted{0};
    std::atomic<bool> gate{false};

    ProbeTask* Make(int tag, bool gated = false)
    {
        return new ProbeTask(tag, &order, &lock, &deleted, gated ? &gate : nullptr);
    }
    std::vector<int> Order()
    {
        std::lock_guard<std::mutex> guard(lock);
        return order;
    }
};

double Elapsed(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST(NThreadPoolTest, LimitOfTwoRunsFiveTasksTwoAtATime)
{
    NThreadPool pool;
    pool.SetThreadLimit(2);
    std::atomic<int> running{0}, most{0}, done{0};
    std::atomic<bool> gate{false};
    for (int n = 0; n < 5; n++)
    {
        pool.PushTask(new NThreadTaskFunctor(
            [&]
            {
                int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now))
                {
                }
                while (!gate)
                    NThread::Sleep(0.001);
                running--;
                done++;
            }));
    }
    EXPECT_TRUE(NThread::WaitFor([&] { return pool.GetThreadCount() == 2; }, 10.0, 0.01));
    EXPECT_EQ(pool.GetTaskCount(), 3);
    gate = true;
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
    EXPECT_EQ(done.load(), 5);
    EXPECT_EQ(most.load(), 2);
    EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST(NThreadPoolTest, ACancelledTaskIsDeletedWithoutRunning)
{
    Probe probe;
    NThreadPool pool;
    pool.SetThreadLimit(1);
    pool.PushTask(probe.Make(1, true));
    ProbeTask* cancelled = probe.Make(2);
    pool.PushTask(cancelled);
    cancelled->Cancel();
    probe.gate = true;
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
    EXPECT_EQ(probe.Order(), (std::vector<int>{1}));
    EXPECT_EQ(probe.deleted.load(), 2);
}

TEST(NThreadPoolTest, OrderOfEachPoolWithOneWorker)
{
    struct
    {
        std::unique_ptr<NThreadPool> pool;
        std::vector<float> priorities;
        std::vector<int> expected;
    } cases[3];
    cases[0] = {std::make_unique<NThreadPool>(), {3, 1, 2}, {1, 2, 3}};
    cases[1] = {std::make_unique<NThreadPoolFIFO>(), {3, 1, 2}, {3, 1, 2}};
    cases[2] = {std::make_unique<NThreadPoolLIFO>(), {3, 1, 2}, {2, 1, 3}};
    for (auto& one : cases)
    {
        Probe probe;
        one.pool->SetThreadLimit(1);
        one.pool->Suspend();
        for (float priority : one.priorities)
        {
            ProbeTask* task = probe.Make(int(priority));
            task->SetPriority(priority);
            one.pool->PushTask(task);
        }
        EXPECT_EQ(one.pool->GetTaskCount(), 0);
        one.pool->Resume();
        EXPECT_TRUE(one.pool->WaitForTasks(-1.0));
        EXPECT_EQ(probe.Order(), one.expected);
        EXPECT_EQ(probe.deleted.load(), 3);
    }
}

TEST(NThreadPoolTest, BasePoolKeepsPriorityOrderWhileTasksArrive)
{
    // One worker held by a gated task while the rest arrive; the queue is a
    // heap, so later pushes still come out smallest first.
    Probe probe;
    NThreadPool pool;
    pool.SetThreadLimit(1);
    ProbeTask* first = probe.Make(0, true);
    first->SetPriority(-1);
    pool.PushTask(first);
    EXPECT_TRUE(NThread::WaitFor([&] { return pool.GetThreadCount() == 1; }, 10.0, 0.01));
    const float priorities[] = {5, 9, 1, 7, 3, 8, 2, 6, 4};
    for (float priority : priorities)
    {
        ProbeTask* task = probe.Make(int(priority));
        task->SetPriority(priority);
        pool.PushTask(task);
    }
    probe.gate = true;
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
    EXPECT_EQ(probe.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(NThreadPoolTest, WaitForTasksWithNoTime)
{
    NThreadPool pool;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pool.WaitForTasks(0.0));
    EXPECT_LT(Elapsed(start), 0.04);

    std::atomic<bool> gate{false};
    pool.PushTask(new NThreadTaskFunctor(
        [&]
        {
            while (!gate)
                NThread::Sleep(0.001);
        }));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pool.WaitForTasks(0.0));
    EXPECT_GE(Elapsed(start), 0.045);
    gate = true;
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
}

TEST(NThreadPoolTest, WaitForTasksNeverReportsIdleBeforeATaskRan)
{
    NThreadPool pool;
    for (int n = 0; n < 500; n++)
    {
        std::atomic<bool> ran{false};
        pool.PushTask(new NThreadTaskFunctor([&] { ran = true; }));
        ASSERT_TRUE(pool.WaitForTasks(-1.0));
        ASSERT_TRUE(ran.load()) << n;
    }
}

TEST(NThreadPoolTest, RemoveTasksLeavesTheRunningTask)
{
    Probe probe;
    NThreadPoolFIFO pool;
    pool.SetThreadLimit(1);
    pool.PushTask(probe.Make(1, true));
    EXPECT_TRUE(NThread::WaitFor([&] { return pool.GetThreadCount() == 1; }, 10.0, 0.01));
    pool.PushTask(probe.Make(2));
    pool.PushTask(probe.Make(3));
    pool.RemoveTasks();
    EXPECT_EQ(pool.GetTaskCount(), 0);
    EXPECT_EQ(probe.deleted.load(), 2);
    probe.gate = true;
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
    EXPECT_EQ(probe.Order(), (std::vector<int>{1}));
}

TEST(NThreadPoolTest, DestroyingAPoolRunsNoQueuedTask)
{
    Probe probe;
    {
        NThreadPoolLIFO pool;
        pool.SetThreadLimit(1);
        pool.PushTask(probe.Make(1, true));
        EXPECT_TRUE(NThread::WaitFor([&] { return pool.GetThreadCount() == 1; }, 10.0, 0.01));
        for (int n = 2; n <= 4; n++)
            pool.PushTask(probe.Make(n));
        pool.Suspend();
        pool.PushTask(probe.Make(5));
        // The running task ends only once the destructor discarded the queue.
        NThreadUtilities::PerformFunctor(
            [&]
            {
                NThread::WaitFor([&] { return probe.deleted.load() == 3; }, -1.0, 0.01);
                probe.gate = true;
            },
            0.0, false);
    }
    EXPECT_EQ(probe.Order(), (std::vector<int>{1}));
    EXPECT_EQ(probe.deleted.load(), 5);
}

TEST(NThreadPoolTest, TasksCanCallTheMainThreadWhileItWaits)
{
    NThreadPool pool;
    std::atomic<int> onMain{0};
    for (int n = 0; n < 8; n++)
        pool.PushTask(new NThreadTaskFunctor(
            [&]
            {
                NThread::InvokeMain(
                    [&]
                    {
                        if (NThread::IsMainThread())
                            onMain++;
                    });
            }));
    EXPECT_TRUE(pool.WaitForTasks(-1.0));
    EXPECT_EQ(onMain.load(), 8);
}

TEST(NThreadPoolTest, TaskNameAndTime)
{
    NTime before = NTimeUtilities::GetTime();
    NThreadTaskFunctor task([] {});
    char expected[32];
    snprintf(expected, sizeof(expected), "0x%8lX",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&task)));
    EXPECT_STREQ(task.GetName().GetUTF8(), expected);
    EXPECT_EQ(strncmp(expected, "0x", 2), 0);
    EXPECT_GE(task.GetTime(), before);
    EXPECT_LE(task.GetTime(), NTimeUtilities::GetTime());
    EXPECT_FALSE(task.IsCancelled());
    EXPECT_EQ(task.GetPriority(), 0.0f);
    task.SetName("render");
    EXPECT_STREQ(task.GetName().GetUTF8(), "render");
    NThreadPool pool;
    EXPECT_EQ(pool.GetThreadLimit(), NThreadUtilities::GetCPUCount());
}
