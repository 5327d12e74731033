/*
 * Sends files, links and command-line arguments into an open-request queue and records what comes
 * out at a fake target. Files wait for a timer and leave as a batch, while links, and arguments
 * that cannot be opened, act at once. The fixture replaces the timers with a map that a test fires
 * by hand, so no test waits for real time. The last test puts a real local socket in front, as a
 * second launch would.
 */
#include "CInstanceForwarder.h"
#include "CMapLayer.h"
#include "COpenRequestTarget.h"
#include "COpenRequests.h"
#include "NFileUtilities.h"
#include "Platform/NRegistryStore.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileOpenEvent>
#include <QStringList>

#include <atomic>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace
{
class FakeTarget : public COpenRequestTarget
{
public:
    void ImportFiles(const std::vector<NFile>& files) override { batches.push_back(files); }
    void SelectPanel(const NString& key) override { calls.push_back("select " + std::string(key.GetUTF8())); }
    void AddLinkedPlace(const MapSiteLocation& location) override
    {
        places.push_back(location);
        calls.push_back("place");
    }
    void ShowStatusMessage(const NString& key) override
    {
        calls.push_back("status " + std::string(key.GetUTF8()));
    }

    // Imports are recorded here and not in calls, so a comparison of calls says nothing about
    // them; tests look at both.
    std::vector<std::vector<NFile>> batches;
    std::vector<MapSiteLocation> places;
    std::vector<std::string> calls;
};

class COpenRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Puts the registry in the temporary folder. TearDown points it elsewhere while that
        // folder still exists, as members are destroyed only after TearDown.
        NRegistryStore::Get().SetFile(mFolder.File("config/Registry.sq3"));
        CMapLayer::SetLogObserver([this](const NString& line) { mLog.push_back(line); });
        mRequests.SetTimers(
            [this](double delay, const std::function<void()>& callback)
            {
                // Ids start at 1, so 0 is not handed out for a timer. Nothing fires by itself: the
                // callback stays here until FirePending runs it or the requests stop it.
                mTimers[++mNextID] = {delay, callback};
                return mNextID;
            },
            [this](COpenRequests::TimerID id) { mTimers.erase(id); });
        mRequests.SetBeep([this] { mTarget.calls.push_back("beep"); });
    }
    void TearDown() override
    {
        // The observer captures the fixture, so it has to go before the fixture does.
        CMapLayer::SetLogObserver(nullptr);
        NRegistryStore::Get().SetFile(NFile());
    }

    // Fires the one pending timer, which must be 0.75 s long.
    void FirePending()
    {
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_EQ(mTimers.size(), 1u);
        auto timer = mTimers.begin()->second;
        EXPECT_DOUBLE_EQ(timer.first, 0.75);
        // The callback is copied out and the map emptied before it runs. Clearing afterwards would
        // also wipe a timer that the callback itself starts.
        mTimers.clear();
        timer.second();
    }

    QString MakeFile(const std::string& name)
    {
        NFile file = mFolder.File(name);
        file.CreateFile();
        return QString::fromStdString(std::string(file.GetPath().GetUTF8()));
    }

    TempFolder mFolder;
    FakeTarget mTarget;
    std::map<COpenRequests::TimerID, std::pair<double, std::function<void()>>> mTimers;
    COpenRequests::TimerID mNextID = 0;
    std::vector<NString> mLog;
    // Last, so it goes before the timers it stops.
    COpenRequests mRequests{[this] { return &mTarget; }, NString("twik://store")};
};
} // namespace

TEST_F(COpenRequestsTest, FilesArrivingTogetherAreImportedInOneBatchAfterTheLast)
{
    mRequests.SetStartupFinished(true);
    for (const char* name : {"a.gpx", "b.kml", "c.gpx"})
    {
        QFileOpenEvent event(MakeFile(name));
        EXPECT_TRUE(mRequests.HandleEvent(&event));
        // A count of 2 would mean that the earlier timer was not stopped when the next file came.
        EXPECT_EQ(mTimers.size(), 1u) << "each file restarts the one timer";
    }
    EXPECT_TRUE(mTarget.batches.empty());
    FirePending();
    ASSERT_EQ(mTarget.batches.size(), 1u);
    ASSERT_EQ(mTarget.batches[0].size(), 3u);
    EXPECT_EQ(mTarget.batches[0][2].GetName(), "c.gpx");
    EXPECT_TRUE(mRequests.GetQueuedFiles().empty());

    QEvent other(QEvent::User);
    EXPECT_FALSE(mRequests.HandleEvent(&other));
}

TEST_F(COpenRequestsTest, FilesOpenedDuringStartUpWaitForItsEnd)
{
    mRequests.OpenArguments({MakeFile("a.gpx")}, QString());
    // The timer fires, but start-up has not been reported finished, so the file goes back to
    // waiting in the queue.
    FirePending();
    EXPECT_TRUE(mTarget.batches.empty());
    EXPECT_EQ(mRequests.GetQueuedFiles().size(), 1u);

    mRequests.SetStartupFinished(true);
    // FirePending requires one pending timer, so this also shows that the end of start-up starts a
    // new one for the waiting file.
    FirePending();
    ASSERT_EQ(mTarget.batches.size(), 1u);
    EXPECT_EQ(mTarget.batches[0].size(), 1u);
    EXPECT_TRUE(mTimers.empty());
}

TEST_F(COpenRequestsTest, ArgumentsAndLinksReachTheirActions)
{
    // The file is made for the sake of its parent: one row below needs a folder that exists, and
    // opening a folder gives a beep.
    mFolder.File("sub/x").CreateFile();
    const QString folder = QString::fromStdString(std::string(mFolder.File("sub").GetPath().GetUTF8()));
    // Each row is one launch and the exact calls it must cause. The refused links each break one
    // rule: latitude 95 lies beyond 90, lat is given twice, name is not a known key, 1e999
    // overflows a double, and the ftp row repeats an accepted web link with another scheme.
    const struct
    {
        QStringList arguments;
        std::vector<std::string> calls;
    } cases[] = {
        {{"twik://store"}, {"select store.home"}},
        {{"twik://store?x=1"}, {"status MessageLinkUnreadable"}},
        {{"twik://view?&lat=35.5&lon=-105.25&zoom=9"}, {"place"}},
        {{"http://maps.google.de/maps?q=x&ll=48.1,11.5&z=12"}, {"place"}},
        {{"twik://view?&lat=95&lon=0&zoom=9"}, {"status MessageLinkUnreadable"}},
        {{"twik://view?&lat=1&lon=2&zoom=3&lat=4"}, {"status MessageLinkUnreadable"}},
        {{"twik://view?&lat=1&lon=2&zoom=3&name=x"}, {"status MessageLinkUnreadable"}},
        {{"twik://view?&lat=1e999&lon=2&zoom=3"}, {"status MessageLinkUnreadable"}},
        {{"twik://other?&lat=1&lon=2&zoom=3"}, {"status MessageLinkUnreadable"}},
        {{"javascript:alert(1)"}, {"status MessageLinkUnreadable"}},
        {{"ftp://maps.google.de/maps?q=x&ll=48.1,11.5&z=12"}, {"status MessageLinkUnreadable"}},
        {{folder}, {"beep"}},
        {{"missing.gpx"}, {"beep"}},
    };
    for (const auto& row : cases)
    {
        mTarget.calls.clear();
        mRequests.OpenArguments(row.arguments, folder);
        EXPECT_EQ(mTarget.calls, row.calls) << row.arguments.join(' ').toStdString();
    }
    ASSERT_EQ(mTarget.places.size(), 2u);
    EXPECT_DOUBLE_EQ(mTarget.places[0].coordinate.GetLatitude(), 35.5);
    EXPECT_DOUBLE_EQ(mTarget.places[0].coordinate.GetLongitude(), -105.25);

    mTarget.calls.clear();
    // Given both a path and a link, the link wins: the folder alone would have added a beep.
    mRequests.OpenFileOrURL(folder, QUrl("twik://view?&lat=1&lon=2&zoom=3"));
    EXPECT_EQ(mTarget.calls, std::vector<std::string>{"place"});
    EXPECT_TRUE(mTimers.empty());
}

TEST_F(COpenRequestsTest, AHugeLinkIsRefusedWithALogLineAndAMessage)
{
    // The padding alone is 1,048,576 characters. An unknown key brings the same status message in
    // a short link, so the log line is what this test checks beyond that.
    const QString link = "twik://view?&lat=1&lon=2&zoom=3&pad=" + QString(1024 * 1024, 'x');
    mRequests.OpenArguments({link}, QString());
    EXPECT_EQ(mTarget.calls, std::vector<std::string>{"status MessageLinkUnreadable"});
    EXPECT_TRUE(mTarget.places.empty());
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_TRUE(mLog[0].Contains("refused"));
}

TEST_F(COpenRequestsTest, WhatASecondLaunchForwardsBecomesOpenRequests)
{
    // The listener is served by the event loop, which needs an application object.
    GetTestApplication();
    const QString socket = QString::fromUtf8(mFolder.File("fw.sock").GetPath().GetUTF8());
    CInstanceForwarder running(socket);
    ASSERT_TRUE(running.Listen());
    running.SetReceiver([this](const QStringList& arguments, const QString& folder)
                        { mRequests.OpenArguments(arguments, folder); });
    MakeFile("walk.gpx");
    const QString folder = QString::fromUtf8(mFolder.File().GetPath().GetUTF8());

    std::atomic<bool> done = false, sent = false;
    // Send gets a thread of its own because this one must keep processing events for the listener
    // to answer.
    std::thread launch(
        [&]
        {
            sent = CInstanceForwarder(socket).Send({"walk.gpx", "twik://view?&lat=1&lon=2&zoom=3"}, folder);
            done = true;
        });
    QDeadlineTimer deadline(20000);
    // Ends when the sender has finished and the link has arrived, or after 20 s. Waiting for the
    // sender alone could stop before the receiver has run.
    while ((!done || mTarget.places.empty()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    launch.join();

    EXPECT_TRUE(sent);
    // Start-up is not marked finished, so the file stays in the queue to be looked at. Its
    // relative name was resolved against the folder sent along with it.
    ASSERT_EQ(mRequests.GetQueuedFiles().size(), 1u);
    EXPECT_EQ(mRequests.GetQueuedFiles()[0].GetName(), "walk.gpx");
    EXPECT_EQ(mTarget.places.size(), 1u);
}
