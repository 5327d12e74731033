// The animation wrappers: start modes, completions and durations.
#include "CParallelAnimation.h"
#include "CPropertyAnimation.h"
#include "CSequentialAnimation.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(CAbstractAnimation, StartModesAndEmptyGroups)
{
    GetTestApplication();
    CParallelAnimation group;
    EXPECT_EQ(group.GetSize(), 0);
    // An empty group has nothing to run, so a successful start still leaves it stopped.
    EXPECT_EQ(group.Start(kCAnimationKeepWhenStopped), kNoErr);
    EXPECT_EQ(group.state(), QAbstractAnimation::Stopped);

    QObject target;
    target.setProperty("value", 0.0);
    auto* animation = new CPropertyAnimation(&target, NString("value"));
    animation->setEndValue(1.0);
    // Long enough that the group is still running when Stop is called.
    animation->SetDuration(10.0);
    // The group takes ownership, so the animation is never deleted here.
    group.addAnimation(animation);
    EXPECT_EQ(group.GetSize(), 1);
    // A mode the wrapper does not accept returns 4 and starts nothing.
    EXPECT_EQ(group.Start(5), 4);
    EXPECT_EQ(group.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(group.Start(kCAnimationKeepWhenStopped), kNoErr);
    EXPECT_EQ(group.state(), QAbstractAnimation::Running);

    std::vector<bool> results;
    group.SetCompletion([&](bool finished) { results.push_back(finished); });
    group.Stop();
    // Stop reports false, and does so before it returns, as no event loop turns in between.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(group.state(), QAbstractAnimation::Stopped);
}

TEST(CAbstractAnimation, DurationsRoundToNearest)
{
    GetTestApplication();
    // Durations are kept in whole milliseconds and negative ones become 0, so -2.0 reads back as
    // 0.0.
    const std::pair<double, int> cases[] = {{0.35, 350}, {0.7, 700}, {0.001, 1}, {0.0, 0}, {-2.0, 0}};
    for (auto [seconds, milliseconds] : cases)
    {
        CPropertyAnimation animation;
        animation.SetDuration(seconds);
        EXPECT_EQ(animation.duration(), milliseconds) << seconds;
        EXPECT_DOUBLE_EQ(animation.GetDuration(), milliseconds * 0.001) << seconds;
    }
}

TEST(CAbstractAnimation, CompletionRunsWhenFinished)
{
    GetTestApplication();
    QObject target;
    target.setProperty("value", 0.0);
    CSequentialAnimation sequence;
    auto* animation = new CPropertyAnimation(&target, NString("value"));
    animation->setEndValue(1.0);
    animation->SetDuration(0.02);
    sequence.addAnimation(animation);

    int groupDone = 0, animationDone = 0;
    // A finished run adds 1 and a stopped one 100, so a total of exactly 1 means one call, with
    // true.
    sequence.SetCompletion([&](bool finished) { groupDone += finished ? 1 : 100; });
    animation->SetCompletion([&](bool finished) { animationDone += finished ? 1 : 100; });
    // Replaces the first completion; if both ran, groupDone would reach 2.
    sequence.SetCompletion([&](bool finished) { groupDone += finished ? 1 : 100; }); // connects once
    EXPECT_EQ(sequence.Start(kCAnimationKeepWhenStopped), kNoErr);
    // Waiting this way turns Qt's event loop, which the animation needs to advance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupDone != 0; }, 5000));
    EXPECT_EQ(groupDone, 1);
    EXPECT_EQ(animationDone, 1);
    EXPECT_DOUBLE_EQ(target.property("value").toDouble(), 1.0);
}
