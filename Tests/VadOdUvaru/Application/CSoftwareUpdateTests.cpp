// The update check against a loopback feed served over TLS: choosing the
// newest entry, newer, same and older versions, the download verified
// against the feed's digests, and feeds and downloads that are broken.
// The windows of the update are stand-ins that record what they were asked.
#include "CNetworkManager.h"
#include "CSoftwareUpdate.h"
#include "LoopbackHTTPServer.h"
#include "NBundle.h"
#include "NDataDigest.h"
#include "NFileUtilities.h"
#include "NPreferences.h"
#include "NPropertyList.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A progress sheet without a window. Run blocks in its own event loop until End is called, so the
// download proceeds inside Run as it would under a real sheet.
class RecordingProgress : public CSoftwareUpdateProgress
{
public:
    // The details list is borrowed and must outlive the sheet; TestUpdate passes its own member.
    RecordingProgress(std::vector<NString>* details, const std::function<void()>& onBusy)
        : mDetails(details), mOnBusy(onBusy)
    {
    }
    void SetMessage(const NString&) override {}
    void SetDetail(const NString& detail) override { mDetails->push_back(detail); }
    // The first busy state is the start of the verification.
    void SetProgress(float progress) override
    {
        // A negative value stands for "busy". The callback is posted with a zero timer so that it
        // runs from the event loop; called directly, a Cancel in it would re-enter the update in
        // the middle of SetProgress. Clearing it afterwards makes it run once, and the timer holds
        // its own copy.
        if (progress < 0.0f && mOnBusy)
        {
            QTimer::singleShot(0, mOnBusy);
            mOnBusy = nullptr;
        }
    }
    void SetCancelEnabled(bool) override {}
    NStatus Run() override
    {
        // End may come before Run. The loop would then start after its quit and wait for the
        // guard, so Run returns the stored status at once.
        if (!mEnded)
        {
            QTimer guard;
            guard.setSingleShot(true);
            // Ends a stuck run after 20 seconds with a status that no test expects, so a hang
            // becomes a failed comparison.
            QObject::connect(&guard, &QTimer::timeout, &mLoop, [this] { End(-99); });
            guard.start(20000);
            mLoop.exec();
        }
        return mStatus;
    }
    void End(NStatus status) override
    {
        // Set before quit, because quitting a loop that is not running leaves no trace; only the
        // flag tells a later Run.
        mEnded = true;
        mStatus = status;
        mLoop.quit();
    }
    bool IsEnded() const override { return mEnded; }

private:
    std::vector<NString>* mDetails;
    std::function<void()> mOnBusy;
    QEventLoop mLoop;
    bool mEnded = false;
    NStatus mStatus = 0;
};

// An update whose windows record their use: the dialog answers with Update
// (or Later), the opener and browser are never started.
class TestUpdate : public CSoftwareUpdate
{
public:
    // With false the offer is merely recorded, and a test can start RunDownload itself with the
    // recorded entry.
    bool chooseUpdate = true;
    // Handed to the recording sheet when that is created, so it has to be set before the download
    // starts.
    std::function<void()> onVerify;
    // Uses the base class's progress sheet in place of the recording one; details and onVerify
    // then play no part.
    bool librarySheet = false;
    // Pairs of major and minor string keys, not the translated texts.
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<NDictionary> offered;
    std::vector<NString> browsed;
    std::vector<NString> details;
    std::vector<NStatus> feedStatuses;
    // Starts at a value other than kNoErr, so a download that never ran cannot pass for a
    // successful one.
    NStatus downloadStatus = 1;
    std::string handedOver;
    NString handedOverPath;

    void ShowMessage(const NString& majorKey, const NString& minorKey, QWidget*) override
    {
        messages.emplace_back(majorKey.GetUTF8(), minorKey.GetUTF8());
    }
    // The download runs to its end inside this call, so downloadStatus is final when the dialog
    // returns.
    NStatus RunUpdateDialog(const NDictionary& entry) override
    {
        offered.push_back(entry);
        if (chooseUpdate)
        {
            downloadStatus = UpdateChosen(entry, nullptr);
        }
        return 0;
    }
    std::unique_ptr<CSoftwareUpdateProgress> CreateProgress(QWidget* parent) override
    {
        if (librarySheet)
        {
            return CSoftwareUpdate::CreateProgress(parent);
        }
        return std::make_unique<RecordingProgress>(&details, onVerify);
    }
    void OpenInBrowser(const NString& url) override { browsed.push_back(url); }
    // Notes path and content at the moment of the hand-over. Both stay empty if the update never
    // gets here, which is what the refusal tests look for.
    NStatus InstallUpdate() override
    {
        handedOverPath = GetDownloadFile().GetPath();
        NData data = NFileUtilities::GetFileData(GetDownloadFile());
        handedOver.assign(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
        return 0;
    }
    void FeedFinished(NStatus status) override { feedStatuses.push_back(status); }

    // Runs a check to its end.
    NStatus Check(bool silent)
    {
        // Counted before the check starts, so a feed that finishes within CheckForUpdates itself
        // is noticed too.
        const size_t before = feedStatuses.size();
        NStatus status = CheckForUpdates(silent);
        // Any other status means that the check did not start; there is no end to wait for and the
        // status is returned as it is.
        if (status == 0)
        {
            EXPECT_TRUE(QTest::qWaitFor([&] { return feedStatuses.size() > before; }, 20000));
            // With no feed status at all the wait has timed out, and -99 matches none of the
            // expected values.
            status = feedStatuses.empty() ? -99 : feedStatuses.back();
        }
        return status;
    }
};

std::string MD5Text(const QByteArray& bytes)
{
    NDataDigest digest;
    return digest.GetString(digest.GetMD5(NData(NIndex(bytes.size()), bytes.constData()))).GetUTF8();
}

// Without the Windows section the item has a version but no address or digest. The address is
// escaped, so an ampersand in it keeps the XML well formed; the digest and the extra elements go
// in as they are.
QByteArray Item(const QString& version, const QString& url, const std::string& md5, bool windows = true,
                const QString& extra = QString())
{
    QString item = "<item><title>Tarnwick " + version + "</title><appCast:updateVersion>" + version +
                   "</appCast:updateVersion>";
    if (windows)
    {
        item += "<appCast:Windows><appCast:enclosureURL>" + url.toHtmlEscaped() +
                "</appCast:enclosureURL><appCast:enclosureMD5>" + QString::fromStdString(md5) +
                "</appCast:enclosureMD5><appCast:selfInstall>true</appCast:selfInstall>" + extra +
                "</appCast:Windows>";
    }
    return (item + "</item>").toUtf8();
}

// Declares the appCast prefix once on the root, so the items can use it without declaring it
// themselves.
QByteArray Feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:appCast=\"http://example.org/appcast\"><channel><title>Updates</title>" +
           items + "</channel></rss>";
}

class CSoftwareUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        mServer = std::make_unique<LoopbackHTTPServer>(true);
        // A fatal failure here keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(mServer->IsListening());
        // A bundle of version 3.5 with the program's own strings table.
        NDictionary info;
        info.SetValue("CFBundleName", NString("Tarnwick"));
        // The running version that feed entries are compared with; it returns as
        // private:versionOld in an offer.
        info.SetValue("CFBundleVersion", NString("3.5"));
        std::filesystem::create_directories(mFolder / "App/Contents/Resources/en.lproj");
        NPropertyList().EncodeFile(mFolder.File("App/Contents/Info.plist"), info);
        std::filesystem::copy_file(TW_FIXTURES "/../../Resources/en.lproj/VadOdUvaru.strings",
                                   mFolder / "App/Contents/Resources/en.lproj/VadOdUvaru.strings");
        NBundle::SetMainBundleFolder(mFolder.File("App"));
        // Needs the server to be listening, since its address is part of the URL.
        SetFeedAddress(mServer->GetURL("/appcast.xml"));
        NPreferences* preferences = NPreferences::Get();
        // Starts each test like a fresh install: no earlier check, nothing skipped, and default
        // interval and switch.
        preferences->RemoveValue(kSULastCheck);
        preferences->RemoveValue(kSUSkipVersion);
        preferences->RemoveValue(kSUCheckInterval);
        preferences->RemoveValue(kSUCheckEnabled);
    }
    void TearDown() override
    {
        NPreferences* preferences = NPreferences::Get();
        // Preferences and main bundle are shared by the whole process, so the feed address and the
        // bundle folder must not reach the next test.
        for (const char* key : {kSUFeedURL, kSULastCheck, kSUSkipVersion, kSUCheckInterval, kSUCheckEnabled})
        {
            preferences->RemoveValue(key);
        }
        NBundle::SetMainBundleFolder(NFile());
    }
    static void SetFeedAddress(const QString& address)
    {
        NPreferences::Get()->SetValue(kSUFeedURL, NString(address.toUtf8().constData()));
    }
    // Puts up the file and a feed with one entry that points to it. The digest is a parameter, so
    // it need not fit the file.
    void ServeUpdate(const QString& version, const QByteArray& file, const std::string& md5)
    {
        mServer->Serve("/Tarnwick.deb", file);
        mServer->Serve("/appcast.xml", Feed(Item(version, mServer->GetURL("/Tarnwick.deb"), md5)));
    }

    TempFolder mFolder;
    // Created in SetUp and not as a plain member, because members are constructed before the
    // application object exists.
    std::unique_ptr<LoopbackHTTPServer> mServer;
};
} // namespace

TEST(CSoftwareUpdateFeed, ChoosesTheNewestWindowsEntry)
{
    // 1.10 beats 1.9 because the parts are compared as numbers, not as text. 2.0 is higher still
    // but has no Windows section and is passed over.
    const NDictionary entry = CSoftwareUpdate::GetNewestEntry(
        Feed(Item("1.9", "https://a.org/1.9", "aa") + Item("1.10", "https://a.org/1.10", "bb") +
             Item("2.0", "https://a.org/2.0", "cc", false))
            .constData());
    EXPECT_EQ(entry.GetString("appCast:updateVersion"), NString("1.10"));
    EXPECT_EQ(entry.GetString("appCast:enclosureURL"), NString("https://a.org/1.10"));

    // The Windows section overrides the item's element of the same name.
    const NDictionary overridden = CSoftwareUpdate::GetNewestEntry(
        Feed(
            "<item><appCast:updateVersion>4.0</appCast:updateVersion><appCast:enclosureURL>https://old"
            "</appCast:enclosureURL><appCast:Windows><appCast:enclosureURL>https://new</appCast:enclosureURL>"
            "</appCast:Windows></item>")
            .constData());
    EXPECT_EQ(overridden.GetString("appCast:enclosureURL"), NString("https://new"));

    NStatus status = 0;
    // Both feeds below give an empty entry, and only the status tells them apart: broken XML is
    // malformed, while a well-formed feed without items is no error.
    EXPECT_EQ(CSoftwareUpdate::GetNewestEntry("this is { not XML", &status).GetSize(), 0);
    EXPECT_EQ(status, kNErrMalformed);
    EXPECT_EQ(CSoftwareUpdate::GetNewestEntry("<rss><channel/></rss>", &status).GetSize(), 0);
    EXPECT_EQ(status, kNoErr);
}

TEST(CSoftwareUpdateFeed, FeedAddressIsNoFormat)
{
    // Only {version} is replaced; %n and %s stay literal. The version is percent-encoded, so "3.5
    // beta&1" becomes 3.5%20beta%261 and cannot add a query field of its own.
    EXPECT_EQ(CSoftwareUpdate::MakeFeedURL("https://a.org/feed%n%s.xml?v={version}", "3.5 beta&1"),
              NString("https://a.org/feed%n%s.xml?v=3.5%20beta%261"));
    // Only a plain extension is taken from the address; the base name is fixed. Encoded slashes,
    // quotes or spaces lead to the neutral extension, so the server cannot choose a path.
    EXPECT_EQ(CSoftwareUpdate::GetDownloadName("https://a.org/x/Tarnwick-3.6.deb"), NString("Update.deb"));
    EXPECT_EQ(CSoftwareUpdate::GetDownloadName("https://a.org/x/..%2F..%2Fbashrc"),
              NString("Update.download"));
    EXPECT_EQ(CSoftwareUpdate::GetDownloadName("https://a.org/x/a.b%22%20c"), NString("Update.download"));
}

TEST_F(CSoftwareUpdateTest, ProgressTexts)
{
    // A total of -1 means that the size is unknown; then only the received amount is shown. A rate
    // of 0 reads as stalled.
    struct Case
    {
        int64_t received, total;
        uint32_t rate;
        double remaining;
        const char* text;
    } cases[] = {
        {500000, -1, 0, 0.0, "488.3 KB"},
        {512000, -1, 0, 0.0, "500 KB"},
        {1048576, 10485760, 204800, 45.0, "1 MB of 10 MB (200 KB/sec) - 45 seconds"},
        {1572864, 10485760, 3145728, 1.5, "1.5 MB of 10 MB (3 MB/sec) - 1 second"},
        {1024, 2048, 1024, 55.0, "1 KB of 2 KB (1 KB/sec) - about 1 minute"},
        {1024, 2048, 1024, 125.0, "1 KB of 2 KB (1 KB/sec) - about 3 minutes"},
        {1024, 2048, 0, -1.0, "1 KB of 2 KB - stalled"},
    };
    for (const Case& c : cases)
    {
        // Units are steps of 1024: 500000 / 1024 gives 488.3 KB, and 1572864 bytes are 1.5 MB. A
        // remaining time of 1.5 is shown as 1 second, 55 already as about 1 minute, and 125 is
        // rounded up to 3 minutes.
        EXPECT_EQ(CSoftwareUpdate::GetProgressText(c.received, c.total, c.rate, c.remaining), NString(c.text))
            << c.received;
    }
}

// With an injected clock: due without a feed address never, on a fresh
// install at once, then an interval after the last parsed feed.
TEST_F(CSoftwareUpdateTest, CheckSchedule)
{
    NPreferences* preferences = NPreferences::Get();
    const NDate now;
    EXPECT_TRUE(CSoftwareUpdate::IsCheckDue(now));

    // The feed offers the installed version, so nothing is found, yet the feed was read and the
    // date of the check is stored.
    ServeUpdate("3.5", "same", MD5Text("same"));
    TestUpdate update;
    EXPECT_EQ(update.Check(true), kNErrNotFound);
    const NDate checked = preferences->GetValueDate(kSULastCheck);
    // The date is taken while the check runs, hence a tolerance of 30 seconds and no exact
    // comparison.
    EXPECT_NEAR(checked.GetTimeIntervalSince(now), 0.0, 30.0);

    // after is the number of seconds since the stored check. One second short of the interval is
    // not due, exactly the interval is. An interval of 0 or the switch turned off means never due,
    // however long ago the check was.
    struct Case
    {
        double after;
        double interval;
        bool enabled;
        bool due;
    } cases[] = {
        {86399.0, 86400.0, true, false},  {86400.0, 86400.0, true, true}, {3601.0, 3600.0, true, true},
        {90000.0, 86400.0, false, false}, {90000.0, 0.0, true, false},
    };
    for (const Case& c : cases)
    {
        preferences->SetValue(kSUCheckInterval, c.interval);
        preferences->SetValue(kSUCheckEnabled, c.enabled);
        // Copied afresh for each case, so the offsets do not add up.
        NDate later = checked;
        later.AddTimeInterval(c.after);
        EXPECT_EQ(CSoftwareUpdate::IsCheckDue(later), c.due) << c.after << " " << c.interval;
    }
    // Without a feed address even a check that is not silent is turned down before any request.
    preferences->RemoveValue(kSUFeedURL);
    EXPECT_EQ(update.CheckForUpdates(false), kNErrNotSupported);
}

// Same, older and newer versions; a skipped version only from the menu.
TEST_F(CSoftwareUpdateTest, OffersOnlyNewerVersions)
{
    // 3.5b does not count as newer than 3.5, but 3.5.1 does. The last two cases differ only in
    // silent: a skipped 3.6 stays hidden in a silent check and is offered in a visible one.
    struct Case
    {
        const char* version;
        bool silent;
        bool skipped;
        bool offered;
    } cases[] = {
        {"3.5", false, false, false},  {"3.4.9", false, false, false}, {"3.5b", false, false, false},
        {"3.5.1", false, false, true}, {"3.6", true, false, true},     {"3.6", true, true, false},
        {"3.6", false, true, true},
    };
    for (const Case& c : cases)
    {
        ServeUpdate(c.version, "x", MD5Text("x"));
        if (c.skipped)
        {
            NPreferences::Get()->SetValue(kSUSkipVersion, NString(c.version));
        }
        TestUpdate update;
        // The dialog answers Later, so the cases test the offer alone and download nothing.
        update.chooseUpdate = false;
        EXPECT_EQ(update.Check(c.silent), c.offered ? kNoErr : kNErrNotFound) << c.version;
        ASSERT_EQ(update.offered.size(), c.offered ? 1u : 0u) << c.version;
        if (c.offered)
        {
            EXPECT_EQ(update.offered[0].GetString("private:versionNew"), NString(c.version));
            EXPECT_EQ(update.offered[0].GetString("private:versionOld"), NString("3.5"));
        }
        // Only a visible check says that there is nothing newer.
        const bool toldNewest =
            !update.messages.empty() && update.messages[0].first == "SoftwareUpdateValidMajor";
        EXPECT_EQ(toldNewest, !c.offered && !c.silent) << c.version;
        // Otherwise the skipped version would still apply to the next case with the same number.
        NPreferences::Get()->RemoveValue(kSUSkipVersion);
    }
}

// A newer version is downloaded, verified (digests in either case) and only
// then handed over; the file is the user's afterwards.
TEST_F(CSoftwareUpdateTest, DownloadsVerifiesAndHandsOver)
{
    // Much larger than a single TLS record, so the file has to be put together from several.
    const QByteArray file(300000, 'p');
    std::string md5 = MD5Text(file);
    for (char& c : md5)
    {
        // Changes the digest's letters to capitals; the comparison must not depend on their case.
        c = char(toupper(c));
    }
    // The feed points to the redirect, so the way to the file has one extra step that must show up
    // in the requests.
    mServer->Redirect("/latest.deb", "/Tarnwick.deb");
    mServer->Serve("/Tarnwick.deb", file);
    mServer->Serve("/appcast.xml", Feed(Item("3.6", mServer->GetURL("/latest.deb"), md5)));

    TestUpdate update;
    EXPECT_EQ(update.Check(false), kNoErr);
    EXPECT_EQ(update.downloadStatus, kNoErr);
    EXPECT_EQ(update.handedOver, file.toStdString());
    EXPECT_TRUE(NFile(update.handedOverPath).IsFile());
    // "Update.deb", or a free name beside one that is already there.
    const NString name = NFile(update.handedOverPath).GetName();
    EXPECT_TRUE(name.StartsWith("Update") && name.EndsWith(".deb")) << update.handedOverPath.GetUTF8();
    EXPECT_TRUE(update.messages.empty());
    EXPECT_TRUE(update.browsed.empty());
    EXPECT_EQ(mServer->GetRequests(), (QStringList{"/appcast.xml", "/latest.deb", "/Tarnwick.deb"}));
    // After the hand-over the update no longer removes the file, so the test has to. Left behind,
    // it would also occupy the name for later runs.
    NFile(update.handedOverPath).Delete();

    // The same in the library's progress sheet, which the end closes.
    TestUpdate sheeted;
    // The server still gives the same answers, so only the progress sheet differs from the first
    // run.
    sheeted.librarySheet = true;
    EXPECT_EQ(sheeted.Check(false), kNoErr);
    EXPECT_EQ(sheeted.downloadStatus, kNoErr);
    EXPECT_EQ(sheeted.handedOver, file.toStdString());
    NFile(sheeted.handedOverPath).Delete();
}

// Downloads that must not reach the user: the file is deleted, the user is
// told why and is not sent to fetch the same file by hand.
TEST_F(CSoftwareUpdateTest, RefusesBadDownloads)
{
    const QByteArray file(4096, 'q');
    // Holds the right file with the right digest, so a refusal can only come from the move to
    // plain http.
    LoopbackHTTPServer plain(false);
    plain.Serve("/Tarnwick.deb", file);

    // Announces 4096 bytes but delivers 1000 before the connection closes.
    LoopbackHTTPServer::Answer truncated;
    truncated.body = file.left(1000);
    truncated.announcedLength = file.size();
    // Announces 1 GiB, twice the default limit, and then keeps the connection open. The refusal
    // therefore has to come from the announced length, as the end of the data never arrives.
    LoopbackHTTPServer::Answer huge;
    huge.body = QByteArray(65536, 'h');
    huge.announcedLength = qint64(1) << 30;
    huge.keepOpen = true;
    // Gives no length, so the limit can only be enforced by counting: 196608 bytes are sent
    // against the 131072 allowed in its case.
    LoopbackHTTPServer::Answer endless;
    endless.body = QByteArray(3 * 65536, 'e');
    endless.sendLength = false;
    mServer->Serve("/truncated.deb", truncated);
    mServer->Serve("/huge.deb", huge);
    mServer->Serve("/endless.deb", endless);
    mServer->Serve("/good.deb", file);
    mServer->Redirect("/downgrade.deb", plain.GetURL("/Tarnwick.deb"));
    // Points to itself, so only the redirect limit ends it.
    mServer->Redirect("/loop.deb", "/loop.deb");

    // browsed tells whether the user is sent to the browser instead. That happens for the cut-off
    // transfer and the endless redirect, not where the file itself or its source was refused. An
    // empty message leaves the minor text unchecked, and an empty digest in the feed counts as a
    // mismatch.
    struct Case
    {
        const char* path;
        std::string md5;
        NStatus status;
        const char* message;
        bool browsed;
        int64_t limit = 0; // 0: the default of 512 MiB
    } cases[] = {
        {"/good.deb", MD5Text("other"), kSoftwareUpdateErrChecksum, "SoftwareUpdateErrorChecksum", false},
        {"/good.deb", "", kSoftwareUpdateErrChecksum, "SoftwareUpdateErrorChecksum", false},
        {"/truncated.deb", MD5Text(file), QNetworkReply::RemoteHostClosedError, "", true},
        {"/huge.deb", MD5Text(file), kNErrExhaustedDst, "SoftwareUpdateErrorTooLarge", false},
        {"/endless.deb", MD5Text(file), kNErrExhaustedDst, "SoftwareUpdateErrorTooLarge", false, 2 * 65536},
        {"/downgrade.deb", MD5Text(file), kNErrPermission, "SoftwareUpdateErrorInsecure", false},
        {"/loop.deb", MD5Text(file), kNErrNotHandled, "", true},
    };
    for (const Case& c : cases)
    {
        mServer->Serve("/appcast.xml", Feed(Item("3.6", mServer->GetURL(c.path), c.md5)));
        TestUpdate update;
        if (c.limit != 0)
        {
            update.SetMaximumDownloadSize(c.limit);
        }
        // The check succeeds in all cases because the feed is in order; the failure shows only in
        // downloadStatus.
        EXPECT_EQ(update.Check(false), kNoErr) << c.path;
        EXPECT_EQ(update.downloadStatus, c.status) << c.path;
        EXPECT_TRUE(update.handedOver.empty()) << c.path;
        EXPECT_FALSE(update.GetDownloadFile().IsValid()) << c.path;
        ASSERT_EQ(update.messages.size(), 1u) << c.path;
        EXPECT_EQ(update.messages[0].first, "SoftwareUpdateFailed") << c.path;
        if (*c.message != 0)
        {
            EXPECT_EQ(update.messages[0].second, c.message) << c.path;
        }
        EXPECT_EQ(update.browsed.size(), c.browsed ? 1u : 0u) << c.path;
        // Back to idle, so a failed download does not block the next check.
        EXPECT_EQ(update.GetState(), CSoftwareUpdate::kStateIdle) << c.path;
    }
    // The downgrade is refused before a connection is made, not after the file has arrived.
    EXPECT_TRUE(plain.GetRequests().isEmpty());
    // The first request plus one for each redirect that may be followed.
    EXPECT_EQ(mServer->GetRequests().count("/loop.deb"), kNetworkMaxRedirects + 1);
}

// Feeds that are no feed, or are not fetched safely, never offer anything.
TEST_F(CSoftwareUpdateTest, BrokenAndUnsafeFeeds)
{
    LoopbackHTTPServer plain(false);
    // Version 9.0 would be offered at once if this feed were ever read.
    plain.Serve("/appcast.xml", Feed(Item("9.0", "https://a.org/x.deb", "00")));
    mServer->Serve("/notxml.xml", QByteArray("<html><body>Moved</body"));
    // The server sees percent signs in encoded form, so %n in the stored address is requested as
    // %25n.
    mServer->Serve("/feed%25n%25s.xml", Feed(Item("3.5", "https://a.org/x.deb", "00")));
    mServer->Redirect("/downgrade.xml", plain.GetURL("/appcast.xml"));
    // Only blanks arrive and 1 GiB is announced on a connection that stays open, so the check has
    // to give up by itself; it reports the feed as malformed.
    LoopbackHTTPServer::Answer huge;
    huge.body = QByteArray(65536, ' ');
    huge.announcedLength = qint64(1) << 30;
    huge.keepOpen = true;
    mServer->Serve("/huge.xml", huge);

    // The second case is the one feed that can be read. It carries the installed version, so it
    // ends with nothing found and no error message.
    struct Case
    {
        QString address;
        NStatus status;
        const char* minor;
    } cases[] = {
        {mServer->GetURL("/notxml.xml"), kNErrMalformed, "SoftwareUpdateErrorFeed"},
        {mServer->GetURL("/feed%n%s.xml"), kNErrNotFound, "SoftwareUpdateValidMinor"},
        {mServer->GetURL("/downgrade.xml"), kNErrPermission, "SoftwareUpdateErrorInsecure"},
        {plain.GetURL("/appcast.xml"), kNErrPermission, "SoftwareUpdateErrorInsecure"},
        {mServer->GetURL("/huge.xml"), kNErrMalformed, "SoftwareUpdateErrorFeed"},
        {mServer->GetURL("/absent.xml"), kNErrNotHandled, "SoftwareUpdateErrorNetwork"},
    };
    for (const Case& c : cases)
    {
        SetFeedAddress(c.address);
        // Removes the date stored by an earlier case, so the check below judges this case alone.
        NPreferences::Get()->RemoveValue(kSULastCheck);
        TestUpdate update;
        EXPECT_EQ(update.Check(false), c.status) << c.address.toStdString();
        EXPECT_TRUE(update.offered.empty()) << c.address.toStdString();
        ASSERT_EQ(update.messages.size(), 1u) << c.address.toStdString();
        EXPECT_EQ(update.messages[0].second, c.minor) << c.address.toStdString();
        // Only a feed that was read counts as a check.
        EXPECT_EQ(NPreferences::Get()->HasValue(kSULastCheck), c.status == kNErrNotFound)
            << c.address.toStdString();
    }
    // Neither the direct http address nor the redirect to it led to a request.
    EXPECT_TRUE(plain.GetRequests().isEmpty());
    EXPECT_TRUE(mServer->GetRequests().contains("/feed%25n%25s.xml"));
}

// Cancel while the file arrives and while it is verified: no checksum
// message, the file deleted.
TEST_F(CSoftwareUpdateTest, CancelDuringDownloadAndVerify)
{
    // Sends 1000 of 100000 announced bytes and keeps the connection open, so the download cannot
    // end by itself before the cancel. The digest in the feed does not matter, as verification is
    // never reached.
    LoopbackHTTPServer::Answer slow;
    slow.body = QByteArray(1000, 's');
    slow.announcedLength = 100000;
    slow.keepOpen = true;
    mServer->Serve("/slow.deb", slow);
    mServer->Serve("/appcast.xml", Feed(Item("3.6", mServer->GetURL("/slow.deb"), MD5Text("s"))));
    {
        TestUpdate update;
        // The check only supplies the entry; the test then starts the download itself, so that its
        // return value can be compared.
        update.chooseUpdate = false;
        ASSERT_EQ(update.Check(false), kNoErr);
        ASSERT_EQ(update.offered.size(), 1u);
        // Queued before RunDownload blocks, and run by the event loop inside it.
        QTimer::singleShot(
            0, &update,
            [&update]
            {
                // Waits until some bytes are on disk, so that the cancel really has a partial file
                // to delete.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return NFile(update.GetDownloadFile().GetPath()).GetSize() > 0; }, 10000));
                update.Cancel();
            });
        EXPECT_EQ(update.RunDownload(update.offered[0], nullptr), kNErrCancelled);
        EXPECT_TRUE(update.messages.empty());
        EXPECT_FALSE(update.GetDownloadFile().IsValid());
    }
    {
        // Large enough that hashing it takes a while, so the cancel can arrive while the file is
        // being verified.
        const QByteArray file(8 * 1024 * 1024, 'v');
        ServeUpdate("3.6", file, MD5Text(file));
        TestUpdate update;
        update.chooseUpdate = false;
        ASSERT_EQ(update.Check(false), kNoErr);
        update.onVerify = [&update]
        {
            // Confirms that the busy display really marks the verification and that the cancel
            // does not hit the download.
            EXPECT_EQ(update.GetState(), CSoftwareUpdate::kStateVerify);
            update.Cancel();
        };
        EXPECT_EQ(update.RunDownload(update.offered[0], nullptr), kNErrCancelled);
        // The digest matches this file, so without the cancel it would have been handed over.
        EXPECT_TRUE(update.handedOver.empty());
        EXPECT_FALSE(update.GetDownloadFile().IsValid());
        // The task's own completion, arriving later, changes nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(update.messages.empty());
    }
}
