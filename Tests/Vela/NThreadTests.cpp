#include "NMainLoop.h"
#include "NThread.h"
#include "NThreadUtilities.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Waits (without serving the main loop) until the queue holds count calls.
void AwaitQueueSize(NIndex count)
{
    while (NMainLoop::GetQueueSize() < count)
        std::this_thread::yield();
}

class LoopThread : public NThread
{
public:
    LoopThread(std::atomic<int>* deleted, bool yield) : mDeleted(deleted), mYield(yield) {}
    ~LoopThread() override { mDeleted->fetch_add(1); }

protected:
    void Run() override
    {
        while (!IsCancelled())
        {
            if (mYield)
                std::this_thread::yield();
        }
    }

private:
    std::atomic<int>* mDeleted;
    bool mYield;
};

class GatedThread : public NThread
{
public:
    std::atomic<bool> release{false};
    std::atomic<bool> sawCancel{false};

protected:
    void Run() override
    {
        while (!IsCancelled())
            std::this_thread::yield();
        sawCancel = true;
        while (!release)
            std::this_thread::yield();
    }
};
} // namespace

TEST(NThread, InvokeMainOnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    EXPECT_EQ(NThread::InvokeMain([&] { ran = true; }), kNoErr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(NMainLoop::GetQueueSize(), 0);
}

TEST(NThread, TwoWorkersAreServedInQueueOrder)
{
    std::vector<int> order;
    std::atomic<int> returned{0};
    std::thread first(
        [&]
        {
            EXPECT_EQ(NThread::InvokeMain([&] { order.push_back(1); }), kNoErr);
            returned++;
        });
    AwaitQueueSize(1);
    std::thread second(
        [&]
        {
            EXPECT_EQ(NThread::InvokeMain([&] { order.push_back(2); }), kNoErr);
            returned++;
        });
    AwaitQueueSize(2);
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return returned == 2; }, 10.0));
    first.join();
    second.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(NThread, MainThreadSleepLoopServesAWorker)
{
    std::atomic<bool> done{false};
    bool ranOnMain = false;
    std::thread worker(
        [&]
        {
            NThread::InvokeMain([&] { ranOnMain = NThread::IsMainThread(); });
            done = true;
        });
    while (!done)
        NThread::Sleep(0.01);
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(NThread, AFunctorThatPumpsDoesNotRunTheQueueAgain)
{
    std::vector<int> order;
    std::atomic<int> returned{0};
    std::thread second;
    std::thread first(
        [&]
        {
            NThread::InvokeMain(
                [&]
                {
                    order.push_back(1);
                    second = std::thread(
                        [&]
                        {
                            NThread::InvokeMain([&] { order.push_back(3); });
                            returned++;
                        });
                    AwaitQueueSize(1);
                    NMainLoop::PumpOnce(0.0);
                    NMainLoop::Dispatch();
                    NThread::Sleep(0.001);
                    order.push_back(2);
                });
            returned++;
        });
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return returned == 2; }, 10.0));
    first.join();
    second.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(NThread, AnEmptyFunctorThrowsAndReleasesItsCaller)
{
    std::atomic<bool> done{false};
    NStatus result = kNoErr;
    std::thread worker(
        [&]
        {
            result = NThread::InvokeMain(NFunctor());
            done = true;
        });
    AwaitQueueSize(1);
    EXPECT_THROW(NMainLoop::Dispatch(), std::bad_function_call);
    worker.join();
    EXPECT_EQ(result, kNErrInternal);

    // The queue still runs afterwards.
    std::atomic<bool> again{false};
    std::thread next([&] { NThread::InvokeMain([&] { again = true; }); });
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return again.load(); }, 10.0));
    next.join();
}

TEST(NThread, InvokeMainFailsFastAfterShutdown)
{
    // A caller already waiting is released, and a later caller does not wait.
    NStatus waiting = kNoErr, later = kNoErr;
    bool ran = false;
    std::thread first([&] { waiting = NThread::InvokeMain([&] { ran = true; }); });
    AwaitQueueSize(1);
    NMainLoop::Shutdown();
    first.join();
    std::thread second([&] { later = NThread::InvokeMain([&] { ran = true; }); });
    second.join();
    NMainLoop::Restart();
    EXPECT_EQ(waiting, kNErrCancelled);
    EXPECT_EQ(later, kNErrCancelled);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(NMainLoop::IsShutDown());
}

TEST(NThread, CancelRightAfterStartDeletesExactlyOnce)
{
    // From a worker (Cancel waits without polling there) and from the main
    // thread. The bodies end the moment they see the stop request, so the
    // end of the body races Cancel's hand-over of the object.
    std::atomic<int> deleted{0};
    std::thread worker(
        [&]
        {
            for (int n = 0; n < 1000; n++)
            {
                LoopThread* thread = new LoopThread(&deleted, n % 2 == 0);
                thread->SetAutoDelete(true);
                thread->Start();
                thread->Cancel(true);
            }
        });
    worker.join();
    EXPECT_EQ(deleted.load(), 1000);
    for (int n = 0; n < 20; n++)
    {
        LoopThread* thread = new LoopThread(&deleted, n % 2 == 0);
        thread->SetAutoDelete(true);
        thread->Start();
        EXPECT_TRUE(thread->IsRunning());
        thread->Cancel(true);
    }
    EXPECT_EQ(deleted.load(), 1020);
}

TEST(NThread, AutoDeleteThreadDeletesItselfWhenItEnds)
{
    std::atomic<int> deleted{0};
    LoopThread* thread = new LoopThread(&deleted, false);
    thread->SetAutoDelete(true);
    thread->Start();
    thread->Cancel(false);
    EXPECT_TRUE(NThread::WaitFor([&] { return deleted.load() == 1; }, 10.0));
}

TEST(NThread, CancelWithoutWaitOnlyRequestsTheStop)
{
    GatedThread thread;
    thread.Start();
    thread.Cancel(false);
    EXPECT_TRUE(thread.IsCancelled());
    EXPECT_TRUE(NThread::WaitFor([&] { return thread.sawCancel.load(); }, 10.0));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.IsCancelled());
    thread.release = true;
    EXPECT_TRUE(NThread::WaitFor([&] { return !thread.IsRunning(); }, 10.0));
    EXPECT_FALSE(thread.IsCancelled());

    // It can be started again.
    thread.release = false;
    thread.sawCancel = false;
    thread.Start();
    thread.release = true;
    thread.Cancel(true);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(NThread, ThreadValuesAreNullOnAFreshThread)
{
    NThreadValue slot = NThread::CreateThreadValue();
    int mine = 0;
    NThread::SetThreadValue(slot, &mine);
    void* seen = &mine;
    std::atomic<bool> done{false};
    EXPECT_EQ(NThread::CreateThread(
                  [&]
                  {
                      seen = NThread::GetThreadValue(slot);
                      done = true;
                  }),
              kNoErr);
    EXPECT_TRUE(NThread::WaitFor([&] { return done.load(); }, 10.0));
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(NThread::GetThreadValue(slot), &mine);
    NThread::FreeThreadValue(slot);
}

TEST(NThread, WaitForTimesOutAfterAStep)
{
    EXPECT_FALSE(NThread::WaitFor([] { return false; }, 0.0, 0.01));
    EXPECT_TRUE(NThread::WaitFor([] { return true; }, 0.0, 0.01));
}

TEST(NThread, CPUCountIsPositive)
{
    EXPECT_GE(NThreadUtilities::GetCPUCount(), 1);
    EXPECT_TRUE(NThread::IsMainThread());
    bool onMain = true;
    std::thread([&] { onMain = NThread::IsMainThread(); }).join();
    EXPECT_FALSE(onMain);
}
