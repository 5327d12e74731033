/*
 * Checks timers and delayed functors against a clock that moves only as the tests drive it. The
 * fixture sets the manual clock before each test and clears it afterwards; NMainLoop::RunFor then
 * carries time forward and runs the callbacks that fall due, so firing times can be compared with
 * exact expected values. Callbacks write into locals of the test body captured by reference. Where
 * worker threads take part, the shared values are atomic and the test waits with RunUntil or
 * WaitFor instead of relying on the clock alone.
 */
#include "NMainLoop.h"
#include "NThread.h"
#include "NThreadUtilities.h"
#include "NTimeUtilities.h"
#include "NTimer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Expected times are relative to this start, so a firing at 2.0 means an uptime of 1002.0.
constexpr double kStart = 1000.0;

// Timers on the manual clock: the loop jumps from firing to firing.
class NTimerTest : public ::testing::Test
{
protected:
    void SetUp() override { NMainLoop::SetManualClock(kStart); }
    void TearDown() override { NMainLoop::ClearManualClock(); }

    static double Now() { return NTimeUtilities::GetUpTime() - kStart; }
};

// The size check leaves this helper before the loop could index past the shorter vector. It ends
// only the helper, not the calling test.
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t n = 0; n < actual.size(); n++)
        EXPECT_NEAR(actual[n], expected[n], 1e-6) << "firing " << n;
}
} // namespace

TEST_F(NTimerTest, ElapseIsClamped)
{
    // Seconds become whole milliseconds, cut and not rounded: 0.0109 gives 10. Anything shorter is
    // raised to 10, and both a negative time and one too long for 31 bits (3000000 s is 3000000000
    // ms) give 0x7FFFFFFF.
    struct
    {
        double seconds;
        uint32_t elapse;
    } cases[] = {{0.0, 10},   {0.004, 10},        {0.0109, 10},
                 {1.5, 1500}, {-1.0, 0x7FFFFFFF}, {3000000.0, 0x7FFFFFFF}};
    for (const auto& one : cases)
        EXPECT_EQ(NTimer::GetElapse(one.seconds), one.elapse) << one.seconds;
}

TEST_F(NTimerTest, OneShotFiresOnceAndStaysActive)
{
    NTimer timer;
    std::vector<double> times;
    // An interval of 0 means a single firing. The delay of 0 is raised to the 10 ms minimum, hence
    // the firing at 0.010.
    NTimerID id = timer.AddTimer(
        [&](NTimerState state)
        {
            EXPECT_EQ(state, kNTimerFired);
            times.push_back(Now());
        },
        0.0, 0.0);
    ASSERT_NE(id, 0u);
    NMainLoop::RunFor(100.0);
    ExpectTimes(times, {0.010});
    // A one-shot that has fired still counts as active until it is removed.
    EXPECT_TRUE(timer.IsActive(id));
    EXPECT_TRUE(timer.IsActive());
    timer.RemoveTimer(id);
    EXPECT_FALSE(timer.IsActive(id));
    EXPECT_FALSE(timer.IsActive());
}

TEST_F(NTimerTest, RepeatingTimerFiresAtDelayThenEveryInterval)
{
    NTimer timer;
    std::vector<double> times;
    timer.AddTimer([&](NTimerState) { times.push_back(Now()); }, 2.0, 0.5);
    // Ends between two firings, 3.5 and 4.0, so rounding cannot decide how many are seen.
    NMainLoop::RunFor(3.6);
    ExpectTimes(times, {2.0, 2.5, 3.0, 3.5});

    std::vector<double> shortTimes;
    NTimer other;
    // The clock already stands at 3.6 here, so these times are taken from a new base. The 4 ms are
    // raised to 10 ms for both delay and interval, which puts three firings into 35 ms.
    double base = Now();
    other.AddTimer([&](NTimerState) { shortTimes.push_back(Now() - base); }, 0.004, 0.004);
    NMainLoop::RunFor(0.035);
    ExpectTimes(shortTimes, {0.010, 0.020, 0.030});
}

TEST_F(NTimerTest, ResetInsideTheCallbackGivesTheNewDelay)
{
    NTimer timer;
    std::vector<double> times;
    // Declared before the call because the callback captures it by reference. It holds the real id
    // by the time the callback runs inside RunFor.
    NTimerID id = 0;
    id = timer.AddTimer(
        [&](NTimerState)
        {
            times.push_back(Now());
            // Only the first firing resets: 1.0 plus the new delay of 5.0 gives 6.0, and from
            // there the interval of 1.0 applies again.
            if (times.size() == 1)
                timer.ResetTimer(5.0, id);
        },
        1.0, 1.0);
    NMainLoop::RunFor(8.5);
    ExpectTimes(times, {1.0, 6.0, 7.0, 8.0});
}

TEST_F(NTimerTest, RemoveInsideTheCallbackStopsIt)
{
    NTimer timer;
    int calls = 0;
    NTimerID id = 0;
    id = timer.AddTimer(
        [&](NTimerState)
        {
            calls++;
            timer.RemoveTimer(id);
        },
        0.5, 0.5);
    NMainLoop::RunFor(5.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer.IsActive());
}

TEST_F(NTimerTest, RemoveAllStopsOnlyThisTimersTimers)
{
    NTimer first, second;
    int firstCalls = 0, secondCalls = 0;
    first.AddTimer([&](NTimerState) { firstCalls++; }, 1.0, 1.0);
    first.AddTimer([&](NTimerState) { firstCalls++; }, 1.0, 1.0);
    second.AddTimer([&](NTimerState) { secondCalls++; }, 1.0, 1.0);
    // An id of 0 removes all timers of this NTimer, while those of another NTimer keep running.
    first.RemoveTimer(0);
    NMainLoop::RunFor(3.5);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 3);
    // An id that was never handed out must be ignored.
    first.RemoveTimer(12345);
}

TEST_F(NTimerTest, DestroyingTheTimerStopsItsCallbacks)
{
    int calls = 0;
    auto timer = std::make_unique<NTimer>();
    timer->AddTimer([&](NTimerState) { calls++; }, 1.0, 1.0);
    NMainLoop::RunFor(2.5);
    timer.reset();
    NMainLoop::RunFor(5.0);
    EXPECT_EQ(calls, 2);

    // Destroyed inside its own callback: the dispatch keeps its own copy of
    // the callback, so nothing freed is touched.
    NTimer* self = new NTimer;
    int selfCalls = 0;
    // At this interval the second of running time would hold several firings. A second one would
    // delete the object again, so the deletion has to stop the repeats.
    self->AddTimer(
        [&](NTimerState)
        {
            selfCalls++;
            delete self;
        },
        0.1, 0.1);
    NMainLoop::RunFor(1.0);
    EXPECT_EQ(selfCalls, 1);
}

TEST_F(NTimerTest, PerformFunctorOnTheMainThread)
{
    bool ran = false;
    // Without a delay, and already on the main thread, the functor runs before the call returns;
    // the loop need not turn.
    NThreadUtilities::PerformFunctor([&] { ran = true; }, 0.0, true);
    EXPECT_TRUE(ran);

    double at = -1.0;
    NThreadUtilities::PerformFunctor([&] { at = Now(); }, 1.5, true);
    EXPECT_LT(at, 0.0);
    double start = Now();
    NMainLoop::RunFor(3.0);
    EXPECT_NEAR(at - start, 1.5, 1e-6);
    // A negative time means no timer is pending, so the delayed call left none behind.
    EXPECT_LT(NMainLoop::GetNextTimerTime(), 0.0);
}

TEST_F(NTimerTest, PerformFunctorFromAWorkerReturnsAtOnce)
{
    std::atomic<bool> returned{false};
    std::atomic<bool> ranOnMain{false};
    std::thread worker(
        [&]
        {
            NThreadUtilities::PerformFunctor([&] { ranOnMain = NThread::IsMainThread(); }, 0.0, true);
            returned = true;
        });
    // Joined before the main loop runs. If PerformFunctor waited for the main thread, this would
    // never return.
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ranOnMain);
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return ranOnMain.load(); }, 10.0));
}

TEST_F(NTimerTest, PerformFunctorOffTheMainThreadStartsAThread)
{
    std::atomic<int> ran{0};
    std::atomic<bool> onMain{true};
    NThreadUtilities::PerformFunctor(
        [&]
        {
            // Stored before the count goes up, so a waiter that sees the new count also sees this
            // flag.
            onMain = NThread::IsMainThread();
            ran++;
        },
        0.0, false);
    EXPECT_TRUE(NThread::WaitFor([&] { return ran.load() == 1; }, 10.0, 0.01));
    EXPECT_FALSE(onMain);

    // With a delay: the timer fires on the main thread, the functor runs on
    // a new thread.
    NThreadUtilities::PerformFunctor(
        [&]
        {
            onMain = NThread::IsMainThread();
            ran++;
        },
        0.5, false);
    // The manual clock only brings the timer to fire. The thread it starts runs in real time and
    // has to be waited for separately.
    NMainLoop::RunFor(1.0);
    EXPECT_TRUE(NThread::WaitFor([&] { return ran.load() == 2; }, 10.0, 0.01));
    EXPECT_FALSE(onMain);
}

TEST_F(NTimerTest, WorkersAddTimersWhileCallbacksUseTheSameTimer)
{
    // A worker adding and removing timers waits for the main thread, whose
    // callbacks of the same NTimer take its lock: this must not deadlock.
    NTimer timer;
    std::atomic<int> fired{0};
    timer.AddTimer(
        [&](NTimerState)
        {
            timer.IsActive(0);
            fired++;
        },
        0.01, 0.01);
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            for (int n = 0; n < 50; n++)
            {
                NTimerID id = timer.AddTimer([](NTimerState) {}, 1.0, 0.0);
                EXPECT_NE(id, 0u);
                timer.ResetTimer(2.0, id);
                timer.RemoveTimer(id);
            }
            done = true;
        });
    // The loop must keep turning while the worker runs, since its timer calls wait for this
    // thread. Joining first would block both.
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return done.load(); }, 30.0));
    worker.join();
    EXPECT_GT(fired.load(), 0);
    // The worker removed only its own ids, so the repeating timer is still there.
    EXPECT_TRUE(timer.IsActive());
}
