/*
 * Runs CGPSBabel against small shell scripts that play gpsbabel, and against the real program
 * where it is installed. In the progress test, script and test take turns through marker files:
 * the script touches one when its output is printed, the test touches another to let it go on.
 * RunAndWait is called from a worker because it refuses the main thread. The count of running
 * programs is shared by all objects, so one object's run can hold up another's.
 */
#include "../GPSBabelTestSupport.h"
#include "CGPSBabel.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
// Progress reports in order.
struct ProgressLog
{
    std::vector<float> values;
    // Handed back by the callback; PollProgress returns it to its caller.
    NStatus answer = 0;

    NProgressFunction Function()
    {
        return [this](NProgressState state, float value)
        {
            EXPECT_EQ(state, kNProgressUpdate);
            values.push_back(value);
            return answer;
        };
    }
};

// Runs a function on a thread other than the main one and waits for it.
template <typename F> void OnWorker(F function)
{
    std::thread worker(function);
    // Joining here keeps variables captured by reference alive for the whole run and lets the
    // caller read the results without a lock.
    worker.join();
}
} // namespace

TEST(CGPSBabel, ProgressIsThrottledOnTheInjectedClock)
{
    // Each batch of progress is printed before the script marks it, so a poll
    // after the mark sees the whole batch.
    FakeGPSBabel fake("printf '5/5/100\\r10/10/100\\r'; touch \"$D/p1\"\n" + FakeGPSBabel::Await("g1") +
                      "printf '30/30/100\\r'; touch \"$D/p2\"\n" + FakeGPSBabel::Await("g2") +
                      "printf '40/4'; touch \"$D/p3\"\n" + FakeGPSBabel::Await("g3") +
                      "printf '0/100\\r'; touch \"$D/p4\"\n" + FakeGPSBabel::Await("g4") +
                      "printf '20/20/100\\r'; touch \"$D/p5\"\n" + FakeGPSBabel::Await("g5"));
    // Only the test moves this clock, so time spent waiting for the script does not count towards
    // the window.
    double now = 100.0;
    CGPSBabel babel;
    babel.SetCommand(fake.Path().c_str());
    babel.SetClock([&] { return now; });
    ProgressLog log;
    ASSERT_EQ(babel.Start({"-vs"}), 0);
    ASSERT_TRUE(fake.WaitFor("p1"));

    // The total changes from 0 to 100: an unknown amount, the window restarts.
    EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    EXPECT_EQ(log.values, std::vector<float>({-1.0f}));

    // 30% only 1 s into the window: nothing.
    now += 1.0;
    fake.Touch("g1");
    ASSERT_TRUE(fake.WaitFor("p2"));
    EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    EXPECT_EQ(log.values.size(), 1u);

    // A piece cut in two waits for its end; 2.5 s into the window 40% is reported.
    now += 1.5;
    fake.Touch("g2");
    ASSERT_TRUE(fake.WaitFor("p3"));
    EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    // Only "40/4" has arrived, without its closing carriage return, so -1 is repeated. The clock
    // then stands still at 102.5, yet the next poll reports 40%: the repeat did not start a new
    // window.
    ASSERT_EQ(log.values.size(), 2u) << "nothing new: the last percentage again";
    EXPECT_EQ(log.values[1], -1.0f);
    fake.Touch("g3");
    ASSERT_TRUE(fake.WaitFor("p4"));
    EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    ASSERT_EQ(log.values.size(), 3u);
    EXPECT_FLOAT_EQ(log.values[2], 0.40f);

    // A lower percentage: unknown again, and the callback's answer comes back.
    log.answer = -2;
    fake.Touch("g4");
    ASSERT_TRUE(fake.WaitFor("p5"));
    EXPECT_EQ(babel.PollProgress(log.Function()), -2);
    EXPECT_EQ(log.values.back(), -1.0f);
    fake.Touch("g5");
    ASSERT_TRUE(NThread::WaitFor([&] { return !babel.IsRunning(); }, 20.0));
    EXPECT_EQ(babel.GetExitCode(), 0);
    EXPECT_EQ(babel.GetExitStatus(), 0);
}

TEST(CGPSBabel, ExitCodesAndExclusiveAccess)
{
    // CheckExclusiveAccess changes code 1 only, and only with a matching text; other codes come
    // back as they are. GetExitStatus folds the remaining failures into one: code 3 gives 3 and
    // kGPSBabelFailed. A program killed by signal 9 counts as 128 + 9 = 137.
    struct Case
    {
        const char* script;
        NStatus checked; // CheckExclusiveAccess of the exit code
        NStatus status;  // GetExitStatus
    } cases[] = {
        {"echo 'GPS_Serial_On: another process has device opened for exclusive access' >&2; exit 1",
         kGPSBabelDeviceInUse, kGPSBabelDeviceInUse},
        {"echo 'Exclusive access is denied' >&2; exit 1", kGPSBabelDeviceInUse, kGPSBabelDeviceInUse},
        {"echo 'garmin: no reply' >&2; exit 1", 1, kGPSBabelFailed},
        {"echo 'another process has device opened for exclusive access' >&2; exit 3", 3, kGPSBabelFailed},
        {"kill -9 $$", 137, kGPSBabelFailed},
        {"echo fine; exit 0", 0, 0},
    };
    for (const Case& c : cases)
    {
        FakeGPSBabel fake(c.script);
        CGPSBabel babel;
        babel.SetCommand(fake.Path().c_str());
        ASSERT_EQ(babel.Start({}), 0);
        ASSERT_TRUE(NThread::WaitFor([&] { return !babel.IsRunning(); }, 20.0));
        EXPECT_EQ(babel.CheckExclusiveAccess(babel.GetExitCode()), c.checked) << c.script;
        EXPECT_EQ(babel.GetExitStatus(), c.status) << c.script;
    }

    // A program that cannot be launched is reported by Start itself, leaving nothing to wait for.
    CGPSBabel missing;
    missing.SetCommand("/nonexistent/folder/gpsbabel");
    EXPECT_EQ(missing.Start({"-V"}), kGPSBabelNotStarted);
    EXPECT_FALSE(missing.IsRunning());
}

TEST(CGPSBabel, RunAndWaitKeepsOffTheMainThreadAndStopsAtItsLimit)
{
    // Prints on both outputs and then never ends by itself, so only the limit can bring RunAndWait
    // back.
    FakeGPSBabel fake("echo started; echo warming up >&2; touch \"$D/up\"; while :; do sleep 1; done");
    ScopedGPSBabelPath path(fake.Path());

    // On the main thread nothing runs at all.
    {
        CGPSBabel babel;
        NStatus status = 0;
        EXPECT_TRUE(babel.RunAndWait({}, 5.0, &status).IsEmpty());
        EXPECT_EQ(status, kNErrBusy);
        // The marker proves that the script was not started, not merely that its text was dropped.
        EXPECT_FALSE(fake.Exists("up"));
    }

    // On a worker: back at the limit with what was printed, the program left
    // running; the destructor kills it.
    std::string text;
    NStatus status = 0;
    bool stillRunning = false;
    double seconds = 0.0;
    OnWorker(
        [&]
        {
            CGPSBabel babel;
            double start = NTimeUtilities::GetUpTime();
            text = Text(babel.RunAndWait({}, 0.5, &status));
            stillRunning = babel.IsRunning();
            // Taken while babel is still alive; after the join the same count must be 0.
            EXPECT_EQ(CGPSBabel::GetRunningCount(), 1);
            seconds = NTimeUtilities::GetUpTime() - start;
        });
    EXPECT_EQ(status, kNErrTimeout);
    EXPECT_TRUE(stillRunning);
    EXPECT_NE(text.find("started"), std::string::npos);
    EXPECT_NE(text.find("warming up"), std::string::npos);
    EXPECT_LT(seconds, 4.0);
    EXPECT_EQ(CGPSBabel::GetRunningCount(), 0);
    EXPECT_EQ(CGPSBabel::GetInstanceCount(), 0);
}

TEST(CGPSBabel, RunAndWaitWaitsForOtherRunsWithinItsLimit)
{
    FakeGPSBabel busy("touch \"$D/up\"; while :; do sleep 1; done");
    FakeGPSBabel quick("echo listed; exit 0");
    // Stays alive on the main thread and holds the one run the worker has to wait for.
    CGPSBabel other;
    other.SetCommand(busy.Path().c_str());
    ASSERT_EQ(other.Start({}), 0);
    ASSERT_TRUE(busy.WaitFor("up"));
    EXPECT_EQ(CGPSBabel::GetRunningCount(), 1);

    NStatus status = 0;
    std::string text;
    OnWorker(
        [&]
        {
            CGPSBabel babel;
            babel.SetCommand(quick.Path().c_str());
            text = Text(babel.RunAndWait({}, 0.3, &status));
        });
    // Busy, not timeout: the limit ran out before the quick script could start, so there is no
    // text either.
    EXPECT_EQ(status, kNErrBusy) << "the other run kept going";
    EXPECT_TRUE(text.empty());

    // Without this the second worker would find the same run in its way.
    other.Kill();
    EXPECT_FALSE(other.IsRunning());
    OnWorker(
        [&]
        {
            CGPSBabel babel;
            babel.SetCommand(quick.Path().c_str());
            text = Text(babel.RunAndWait({}, 10.0, &status));
            EXPECT_FALSE(babel.IsRunning());
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, "listed\n");
}

TEST(CGPSBabel, RealProgramConvertsWithVerboseStatus)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    TempFolder folder;
    // Holds a single waypoint, while content 7 asks for routes, tracks and waypoints together.
    folder.Write("in.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                           "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"51.5\" lon=\"-0.1\">"
                           "<name>Home</name></wpt></gpx>\n");
    CGPSBabel babel;
    ProgressLog log;
    ASSERT_EQ(babel.Start(CGPSBabelInterface::GetTransferArguments(7, kTransferToHost, "gpx",
                                                                   (folder / "in.gpx").c_str(), "gpx",
                                                                   (folder / "out.gpx").c_str())),
              0);
    while (babel.IsRunning())
    {
        NThread::Sleep(0.01);
        EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    }
    // Picks up what was printed between the last poll and the end of the program.
    EXPECT_EQ(babel.PollProgress(log.Function()), 0);
    // gpsbabel prints no count for a file format: the amount stays unknown.
    for (float value : log.values)
        EXPECT_EQ(value, -1.0f);
    EXPECT_EQ(babel.GetExitStatus(), 0) << Text(babel.GetErrorText());
    EXPECT_NE(folder.Read("out.gpx").find("Home"), std::string::npos);
}
