// Main-thread invoke round trips and pool throughput, each beside a plain
// standard-library equivalent.
#include "NMainLoop.h"
#include "NThread.h"
#include "NThreadPool.h"
#include "NThreadPoolFIFO.h"
#include "NThreadTaskFunctor.h"
#include "NThreadUtilities.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kRoundTrips = 1000;
constexpr int kTasks = 100000;

// A worker makes kRoundTrips InvokeMain calls while the main thread serves
// its loop.
void BM_InvokeMainRoundTrip(benchmark::State& state)
{
    // A plain int is enough because only the invoked functions change it, one at a time, and it is
    // read after the worker has been joined.
    int counter = 0;
    for (auto _ : state)
    {
        // Atomic because the worker sets it while the main thread polls it in the RunUntil
        // condition.
        std::atomic<bool> done{false};
        std::thread worker(
            [&]
            {
                for (int n = 0; n < kRoundTrips; n++)
                    NThread::InvokeMain([&] { counter++; });
                // Set after the last InvokeMain has returned. Set any earlier, it could end the
                // main thread's loop while a call still needed it.
                done = true;
            });
        NMainLoop::RunUntil([&] { return done.load(); });
        worker.join();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
// Wall time is measured because a round trip is spent partly in another thread and partly waiting,
// which the main thread's CPU time would not show.
BENCHMARK(BM_InvokeMainRoundTrip)->UseRealTime();

// The same round trip over a mutex and a condition variable.
void BM_ConditionRoundTrip(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable condition;
    int counter = 0;
    for (auto _ : state)
    {
        // Both flags are guarded by the lock. The worker raises pending to ask for one increment,
        // and the main thread clears it to answer.
        bool pending = false, finished = false;
        std::thread worker(
            [&]
            {
                for (int n = 0; n < kRoundTrips; n++)
                {
                    std::unique_lock<std::mutex> guard(lock);
                    pending = true;
                    condition.notify_all();
                    // Waiting releases the lock so that the main thread can serve the request. The
                    // worker goes on only once pending is false, so requests never overlap.
                    condition.wait(guard, [&] { return !pending; });
                }
                std::lock_guard<std::mutex> guard(lock);
                finished = true;
                condition.notify_all();
            });
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            // The condition is tested before sleeping, so a request made before the main thread
            // got here is not missed.
            condition.wait(guard, [&] { return pending || finished; });
            // The loop ends only when nothing is pending, which leaves finished as the reason for
            // waking.
            if (pending)
            {
                counter++;
                pending = false;
                condition.notify_all();
            }
            else
                break;
        }
        guard.unlock();
        worker.join();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_ConditionRoundTrip)->UseRealTime();

// The pool is made once, outside the timed loop, so starting it is not counted. An iteration
// covers pushing kTasks tasks and the wait after them. The tasks hold a reference to ran, which is
// destroyed before the pool, so none may still be outstanding when the function returns. Relaxed
// order is enough for ran, since no other data depends on it.
template <typename Pool> void RunPool(benchmark::State& state)
{
    Pool pool;
    std::atomic<int> ran{0};
    for (auto _ : state)
    {
        for (int n = 0; n < kTasks; n++)
            pool.PushTask(new NThreadTaskFunctor([&ran] { ran.fetch_add(1, std::memory_order_relaxed); }));
        pool.WaitForTasks(-1.0);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_PoolEmptyTasks(benchmark::State& state) { RunPool<NThreadPool>(state); }
BENCHMARK(BM_PoolEmptyTasks)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PoolFIFOEmptyTasks(benchmark::State& state) { RunPool<NThreadPoolFIFO>(state); }
BENCHMARK(BM_PoolFIFOEmptyTasks)->UseRealTime()->Unit(benchmark::kMillisecond);

// A plain work queue: one std::thread per processor over a deque of
// std::function, a mutex and two condition variables.
void BM_StdThreadQueueEmptyTasks(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable work, idle;
    std::deque<std::function<void()>> queue;
    // Counts tasks taken from the queue but not yet finished, under the lock. An empty queue alone
    // does not mean idle, as the last tasks may still be running.
    int running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
    for (int n = 0; n < NThreadUtilities::GetCPUCount(); n++)
        threads.emplace_back(
            [&]
            {
                std::unique_lock<std::mutex> guard(lock);
                for (;;)
                {
                    work.wait(guard, [&] { return stopping || !queue.empty(); });
                    // An empty queue at this point means stopping is set. Testing the queue rather
                    // than the flag lets the workers finish whatever is queued before they leave.
                    if (queue.empty())
                        return;
                    std::function<void()> task = std::move(queue.front());
                    queue.pop_front();
                    running++;
                    // The task runs unlocked so that other workers and the pushing thread can use
                    // the queue meanwhile. The lock is held again before running changes.
                    guard.unlock();
                    task();
                    guard.lock();
                    running--;
                    if (running == 0 && queue.empty())
                        idle.notify_all();
                }
            });
    std::atomic<int> ran{0};
    for (auto _ : state)
    {
        for (int n = 0; n < kTasks; n++)
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.emplace_back([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            work.notify_one();
        }
        std::unique_lock<std::mutex> guard(lock);
        idle.wait(guard, [&] { return running == 0 && queue.empty(); });
    }
    {
        // The flag changes under the lock so that a worker between testing its condition and
        // falling asleep cannot miss the wake-up. Every worker has to wake and be joined before
        // the locals it refers to go away.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    work.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_StdThreadQueueEmptyTasks)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
