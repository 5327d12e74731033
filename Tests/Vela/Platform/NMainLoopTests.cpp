/*
 * Checks the timers and the wake-up descriptor of NMainLoop. The fixture's tests run on a manual
 * clock set to 100.0, so RunFor gives exact firing times; the last test uses the real clock.
 * RecordFiring puts the time of each firing into gFired, which the tests share and must clear
 * first.
 */
#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <vector>

namespace
{
std::vector<double> gFired;

void RecordFiring(uintptr_t) { gFired.push_back(NTimeUtilities::GetUpTime()); }

class NMainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFired.clear();
        NMainLoop::SetManualClock(100.0);
    }
    void TearDown() override { NMainLoop::ClearManualClock(); }
};
} // namespace

TEST_F(NMainLoopTest, PeriodicTimerFiresAtItsElapseUntilRestarted)
{
    uintptr_t id = NMainLoop::SetTimer(0, 250, RecordFiring);
    ASSERT_NE(id, 0u);
    NMainLoop::RunFor(0.8);
    EXPECT_EQ(gFired, (std::vector<double>{100.25, 100.5, 100.75}));
    // Restarted at 100.8 with the same id, so the next firing is at 101.8 and not at the old
    // 101.0.
    NMainLoop::SetTimer(id, 1000, RecordFiring);
    NMainLoop::RunFor(1.0);
    ASSERT_EQ(gFired.size(), 4u);
    EXPECT_DOUBLE_EQ(gFired[3], 101.8);
    EXPECT_TRUE(NMainLoop::KillTimer(id));
    EXPECT_FALSE(NMainLoop::KillTimer(id));
    NMainLoop::RunFor(5.0);
    EXPECT_EQ(gFired.size(), 4u);
    EXPECT_LT(NMainLoop::GetNextTimerTime(), 0.0);
    EXPECT_EQ(NMainLoop::SetTimer(id, 10, RecordFiring), 0u);
}

TEST_F(NMainLoopTest, DescriptorBecomesReadableOnAWakeUp)
{
    struct pollfd fds = {NMainLoop::GetFileDescriptor(), POLLIN, 0};
    // Takes away any wake-up still pending, so the first poll starts from a quiet descriptor.
    NMainLoop::Dispatch();
    EXPECT_EQ(poll(&fds, 1, 0), 0);
    NMainLoop::WakeUp();
    EXPECT_EQ(poll(&fds, 1, 0), 1);
    NMainLoop::Dispatch();
    EXPECT_EQ(poll(&fds, 1, 0), 0);
}

TEST(NMainLoop, TimerfdWakesTheLoop)
{
    gFired.clear();
    uintptr_t id = NMainLoop::SetTimer(0, 10, RecordFiring);
    EXPECT_TRUE(NMainLoop::RunUntil([] { return !gFired.empty(); }, 10.0));
    NMainLoop::KillTimer(id);
}
