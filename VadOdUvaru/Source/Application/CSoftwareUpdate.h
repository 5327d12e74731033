// Checks an RSS appcast feed for a newer version of the program, offers it
// with its release notes, downloads it, verifies it against the feed's
// digest and hands the verified file to the user. The feed and the download
// are fetched over https only; a downloaded file is never run by the
// program itself.
#pragma once

#include "CSoftwareUpdateProgress.h"
#include "NDate.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NString.h"
#include "NTypes.h"

#include <QObject>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <memory>

class CNetworkManager;
class QNetworkReply;
class QWidget;

// Preference keys (the feed address may also come from the main bundle).
inline constexpr const char* kSUFeedURL = "SUFeedURL";
inline constexpr const char* kSUCheckEnabled = "SUCheckEnabled";
inline constexpr const char* kSUCheckInterval = "SUCheckInterval";
inline constexpr const char* kSULastCheck = "SULastCheck";
inline constexpr const char* kSUSkipVersion = "SUSkipVersion";

// Statuses of a refused feed or download beyond the framework's own.
inline constexpr NStatus kSoftwareUpdateErrChecksum = -3;

class CSoftwareUpdate : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        kStateIdle = 0,
        kStateFeed = 1,
        kStateDownload = 2,
        kStateVerify = 3,
        kStateInstall = 4
    };

    CSoftwareUpdate();
    ~CSoftwareUpdate() override;

    // An automatic check is due: a feed address exists, checks are enabled
    // with a non-zero interval, and the last check (none counts as long
    // ago) lies at least the interval before now.
    static bool IsCheckDue();
    static bool IsCheckDue(const NDate& now);

    // -14 without a feed address; 0 and nothing done while busy; else the
    // status of starting the feed request.
    NStatus CheckForUpdates(bool silent);

    // The "SUFeedURL" preference, else the main bundle's "SUFeedURL".
    static NString GetFeedAddress();

    // The address with every "{version}" replaced by the percent-encoded
    // version; nothing else in it is interpreted.
    static NString MakeFeedURL(const NString& address, const NString& version);

    // The newest entry of a feed (its "appCast:Windows" section over the
    // item's own elements), or empty when the text is no feed or has none.
    static NDictionary GetNewestEntry(const NString& xml, NStatus* status = nullptr);

    // The entry's version is newer than the current one; a silent check
    // never offers the skipped version.
    static bool IsEntryNewer(const NDictionary& entry, const NString& currentVersion, bool silent);

    // The text with "APPNAME", "OLDVERSION" and "NEWVERSION" replaced from
    // the entry's private keys.
    static NString ReplaceTextKeys(const NString& text, const NDictionary& entry);

    // "1.5 MB of 10 MB (200 KB/sec) - 45 seconds" and its shorter forms; a
    // total of -1 is unknown, a remaining time of -1 a stalled transfer.
    static NString GetProgressText(int64_t received, int64_t total, uint32_t rate, double remaining);

    // The local file name of a download: "Update" with the URL's extension
    // when it is a plain one.
    static NString GetDownloadName(const NString& url);

    // The Skip button: a silent check no longer offers the entry's version.
    static void SkipVersion(const NDictionary& entry);

    // The Update button: downloads, verifies and hands over the entry's
    // file, or opens its address in the browser when the feed says it is
    // not to be installed from the program. The status of the download.
    NStatus UpdateChosen(const NDictionary& entry, QWidget* parent);

    // Downloads and verifies the entry's file under a progress window; the
    // file is deleted unless it was handed to the user.
    NStatus RunDownload(const NDictionary& entry, QWidget* parent);

    int GetState() const { return mState; }
    bool IsSilent() const { return mSilent; }
    NFile GetDownloadFile() const { return mFile; }

    // The largest download accepted (512 MiB unless set).
    void SetMaximumDownloadSize(int64_t bytes) { mMaximumDownload = bytes; }

    // The user's Cancel.
    void Cancel();

public slots:
    NStatus FeedBegin(const NString& url, bool silent);
    NStatus FeedParse(const NString& xml);
    void FeedComplete();
    void DownloadBegin(const NString& url);
    void DownloadProgress(qint64 received, qint64 total);
    void DownloadReadData();
    void DownloadComplete(NStatus status);
    void DownloadComplete();
    void VerifyBegin();
    void VerifyTask();
    void VerifyComplete();
    void InstallBegin();
    // Hands the verified file to the user: opened with the system's opener.
    // 0, or -14 when the opener did not start.
    virtual NStatus InstallUpdate();
    void InstallComplete(NStatus status);

protected:
    // The windows of the update, replaced by tests.
    virtual void ShowMessage(const NString& majorKey, const NString& minorKey, QWidget* parent);
    virtual NStatus RunUpdateDialog(const NDictionary& entry);
    virtual std::unique_ptr<CSoftwareUpdateProgress> CreateProgress(QWidget* parent);
    virtual void OpenInBrowser(const NString& url);

    // The status of a finished feed check (0 while it is still running).
    virtual void FeedFinished(NStatus status);

private:
    void ShowFeedMessage(NStatus status);
    void EndProgress(NStatus status);
    void ResetDownloadFile();
    void DeleteDownloadFile();
    bool IsRedirectStatus() const;

    int mState = kStateIdle;
    bool mSilent = true;
    CNetworkManager* mManager = nullptr;
    QNetworkReply* mReply = nullptr;
    std::unique_ptr<CSoftwareUpdateProgress> mProgress;
    QWidget* mParent = nullptr;
    NDictionary mItem;
    NFile mFile;
    NDate mLastProgressTime;
    int64_t mLastProgressBytes = 0;
    int64_t mReceived = 0;
    int64_t mMaximumDownload = int64_t(512) * 1024 * 1024;
    int mRedirects = 0;
    bool mCancelRequested = false;
    NStatus mEndStatus = 0;
    std::atomic<bool> mVerifyDone{true};
    std::atomic<bool> mVerifyStop{false};
    NString mDigestMD5;
    NString mDigestSHA256;
};
