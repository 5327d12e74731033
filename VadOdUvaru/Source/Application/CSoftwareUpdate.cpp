/*
 * Looks for a newer version in an app-cast feed, offers it in a dialog and, when chosen,
 * downloads, verifies and opens it. A check runs FeedBegin, FeedComplete and FeedParse; an update
 * runs DownloadBegin, DownloadComplete, VerifyBegin, VerifyComplete and InstallBegin under a
 * progress object whose Run gives RunDownload the outcome. mState names the current step, and the
 * completion methods use it or mReply to ignore late calls. Feed and download share mReply, mItem
 * and mRedirects, so just one can be active. Only the digest calculation runs on another thread.
 */
#include "CSoftwareUpdate.h"

#include "CNetworkManager.h"
#include "CSheetMessage.h"
#include "CSoftwareUpdateDialog.h"
#include "CSoftwareUpdateSheet.h"
#include "NBundle.h"
#include "NDataDigest.h"
#include "NFileUtilities.h"
#include "NMathUtilities.h"
#include "NNetworkManager.h"
#include "NPreferences.h"
#include "NSystemUtilities.h"
#include "NTextUtilities.h"
#include "NThread.h"
#include "NXMLEncoder.h"
#include "QtConversions.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>

#include <cmath>
#include <vector>

namespace
{
constexpr const char* kStringTable = "VadOdUvaru";
constexpr const char* kKeyVersion = "appCast:updateVersion";
constexpr const char* kKeyEnclosureURL = "appCast:enclosureURL";
constexpr const char* kKeyEnclosureMD5 = "appCast:enclosureMD5";
constexpr const char* kKeyEnclosureSHA256 = "appCast:enclosureSHA256";
constexpr const char* kKeySelfInstall = "appCast:selfInstall";
constexpr const char* kKeyWindows = "appCast:Windows";
constexpr const char* kKeyAppName = "private:appName";
constexpr const char* kKeyVersionOld = "private:versionOld";
constexpr const char* kKeyVersionNew = "private:versionNew";

constexpr double kDefaultInterval = 86400.0;
constexpr double kProgressInterval = 0.6;
constexpr int64_t kMegabyte = 1048576;
constexpr int64_t kKilobyte = 1024;
constexpr int64_t kVerifyBufferSize = 10485760;
// A feed is a few kilobytes; anything far larger is no feed.
constexpr int64_t kFeedMaximumSize = 4 * kMegabyte;
constexpr int kTransferTimeout = 60000;

NString Text(const char* key) { return GetMainBundleString(key, NString(), kStringTable); }

NString GetCurrentVersion() { return NBundle().GetInfoString("CFBundleVersion"); }

// The element children of a node as name to text.
NDictionary ReadElements(const NXMLNode* node)
{
    NDictionary values;
    for (const NXMLNode* child : node->GetChildren())
    {
        if (child->IsType(kNXMLNodeElement))
        {
            values.SetValue(child->GetName(), child->GetContents());
        }
    }
    return values;
}

// A host that needs no network connection to be reached.
bool IsLoopbackHost(const QUrl& url)
{
    const QString host = url.host();
    // A host name that is no literal address gives a null QHostAddress, which is not loopback, so
    // other names count as remote.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QNetworkRequest MakeGetRequest(const NString& url)
{
    QNetworkRequest request = CNetworkManager::CreateRequest(url, NString(), NData());
    request.setTransferTimeout(kTransferTimeout);
    return request;
}

// The body's length that the server announced, or -1.
qint64 GetAnnouncedSize(QNetworkReply* reply)
{
    const QVariant length =
        reply == nullptr ? QVariant() : reply->header(QNetworkRequest::ContentLengthHeader);
    // With -1 for an unknown length the size limits are not exceeded here, and the count of
    // received bytes has to enforce them.
    return length.isValid() ? length.toLongLong() : -1;
}

// A failed reply's status: host not found and time-outs as -17.
NStatus GetReplyStatus(QNetworkReply::NetworkError error)
{
    switch (error)
    {
    case QNetworkReply::NoError:
        return kNoErr;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    // Qt reports an expired transfer timeout as a cancelled operation, so it belongs with the
    // time-outs. A cancel by the user does not come through here.
    case QNetworkReply::OperationCanceledError:
        return kNErrTimeout;
    default:
        // Other errors keep Qt's own number, which RunDownload prints in its general message.
        return NStatus(error);
    }
}
} // namespace

CSoftwareUpdate::CSoftwareUpdate() : QObject(nullptr), mManager(GetNetworkManager()) {}

CSoftwareUpdate::~CSoftwareUpdate()
{
    // The verify thread uses this object's members, so it is told to stop and waited for before
    // anything is torn down.
    mVerifyStop = true;
    NThread::WaitFor([this] { return mVerifyDone.load(); }, -1.0);
    if (mReply != nullptr)
    {
        QNetworkReply* reply = mReply;
        // Aborting emits finished at once, so the member is cleared and the signals are cut before
        // the abort, or a completion method would run during destruction.
        mReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    mProgress.reset();
    DeleteDownloadFile();
}

bool CSoftwareUpdate::IsCheckDue() { return IsCheckDue(NDate()); }

bool CSoftwareUpdate::IsCheckDue(const NDate& now)
{
    NPreferences* preferences = NPreferences::Get();
    const bool enabled =
        preferences->HasValue(kSUCheckEnabled) ? preferences->GetValueBoolean(kSUCheckEnabled) : true;
    const double interval = preferences->HasValue(kSUCheckInterval)
                                ? preferences->GetValueFloat64(kSUCheckInterval)
                                : kDefaultInterval;
    // An interval of zero switches the automatic check off, just as the disabled preference or a
    // lack of any feed address does.
    if (GetFeedAddress().IsEmpty() || NMathUtilities::IsZero(interval) || !enabled)
    {
        return false;
    }
    // A program that never checked is due at once.
    if (!preferences->HasValue(kSULastCheck))
    {
        return true;
    }
    NDate due = preferences->GetValueDate(kSULastCheck);
    due.AddTimeInterval(interval);
    // With a last check at noon and the default interval of 86400 seconds, the check is due from
    // noon the next day, that moment included.
    return now.GetTimeIntervalSince(due) >= 0.0;
}

NString CSoftwareUpdate::GetFeedAddress()
{
    // The preference wins over the address built into the bundle.
    NString address = NPreferences::Get()->GetValueString(kSUFeedURL);
    if (address.IsEmpty())
    {
        address = NBundle().GetInfoString(kSUFeedURL);
    }
    return address;
}

NString CSoftwareUpdate::MakeFeedURL(const NString& address, const NString& version)
{
    NString url = address;
    // Encoding keeps the version from altering the address: "1.2 b" is inserted as "1.2%20b".
    const QByteArray encoded = QUrl::toPercentEncoding(ToQString(version));
    url.ReplaceAll("{version}", NString(encoded.constData()));
    return url;
}

NStatus CSoftwareUpdate::CheckForUpdates(bool silent)
{
    const NString address = GetFeedAddress();
    if (address.IsEmpty())
    {
        return kNErrNotSupported;
    }
    // A second request during a check, download, verification or installation starts nothing and
    // still reports success.
    if (mState != kStateIdle)
    {
        return kNoErr;
    }
    NBundle bundle;
    // These private values wait in mItem until FeedParse merges them into the entry found in the
    // feed.
    mItem = NDictionary();
    mItem.SetValue(kKeyAppName, bundle.GetInfoString("CFBundleName"));
    mItem.SetValue(kKeyVersionOld, bundle.GetInfoString("CFBundleVersion"));
    mRedirects = 0;
    NStatus status = FeedBegin(MakeFeedURL(address, bundle.GetInfoString("CFBundleVersion")), silent);
    // An insecure address fails before any request exists, so FeedComplete will not report it and
    // the message is shown here. FeedBegin returned before setting mSilent, which ShowFeedMessage
    // reads, so it is set first.
    if (status == kNErrPermission)
    {
        mSilent = silent;
        ShowFeedMessage(status);
    }
    return status;
}

NStatus CSoftwareUpdate::FeedBegin(const NString& url, bool silent)
{
    const QUrl address(ToQString(url));
    // A silent check gives up quietly when offline. One the user asked for goes on, so that the
    // failure is reported.
    if (silent && !IsLoopbackHost(address) && !NNetworkManager::Get()->IsConnected())
    {
        return kNErrNotFound;
    }
    if (!CNetworkManager::IsSecureURL(address))
    {
        return kNErrPermission;
    }
    mState = kStateFeed;
    mSilent = silent;
    mReply = mManager->get(MakeGetRequest(url));
    connect(mReply, &QNetworkReply::finished, this, &CSoftwareUpdate::FeedComplete);
    // A feed is refused as soon as it is announced or grows too large.
    auto limit = [this](qint64 received, qint64 total)
    {
        if ((received > kFeedMaximumSize || total > kFeedMaximumSize) && mReply != nullptr)
        {
            // The mark is set before the abort because abort emits finished at once, and
            // FeedComplete reads the mark to tell an oversized feed from a network error.
            // FeedComplete also clears mReply, hence the null test above.
            mReply->setProperty("tooLarge", true);
            mReply->abort();
        }
    };
    connect(mReply, &QNetworkReply::downloadProgress, this, limit);
    // The headers arrive before the body, so an announced size over the limit ends the fetch
    // early.
    connect(mReply, &QNetworkReply::metaDataChanged, this,
            [this, limit] { limit(0, GetAnnouncedSize(mReply)); });
    return kNoErr;
}

void CSoftwareUpdate::FeedComplete()
{
    QNetworkReply* reply = mReply;
    if (reply == nullptr)
    {
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool tooLarge = reply->property("tooLarge").toBool();
    reply->disconnect(this);
    reply->deleteLater();
    // State and reply are put away before the outcome is handled, because a redirect starts the
    // next request through the same members and the update dialog may start a download. The local
    // pointer stays usable, as deleteLater waits for the event loop.
    mState = kStateIdle;
    mReply = nullptr;

    NStatus status = kNoErr;
    if (tooLarge)
    {
        status = kNErrMalformed;
    }
    else if (CNetworkManager::IsRedirect(reply))
    {
        const QUrl target(ToQString(CNetworkManager::GetRedirectURL(reply)));
        if (CNetworkManager::IsRedirectAllowed(reply->url(), target, mRedirects))
        {
            mRedirects++;
            status = FeedBegin(ToNString(target.toString(QUrl::FullyEncoded)), mSilent);
            // The next reply will call this method again, so nothing is reported yet. If the new
            // request could not start, its status goes on to the message below.
            if (status == kNoErr)
            {
                return;
            }
        }
        else
        {
            // An https target is refused for the number of redirects or for an unusable address,
            // not for its scheme, so it counts as a network failure. Other targets count as
            // insecure.
            status = target.scheme() == QLatin1String("https") ? kNErrNotHandled : kNErrPermission;
        }
    }
    else if (error == QNetworkReply::HostNotFoundError)
    {
        status = kNErrTimeout;
    }
    else if (error != QNetworkReply::NoError)
    {
        status = GetReplyStatus(error) == kNErrTimeout ? kNErrTimeout : kNErrNotHandled;
    }
    else
    {
        status = FeedParse(ToNString(QString::fromUtf8(reply->readAll())));
    }
    ShowFeedMessage(status);
    FeedFinished(status);
}

void CSoftwareUpdate::FeedFinished(NStatus) {}

void CSoftwareUpdate::ShowFeedMessage(NStatus status)
{
    if (mSilent || status == kNoErr)
    {
        return;
    }
    switch (status)
    {
    case kNErrTimeout:
        ShowMessage("SoftwareUpdateServerMissing", "SoftwareUpdateErrorNetwork", nullptr);
        break;
    // Here the feed was read but held nothing newer, so the message is the "valid" one and not an
    // error.
    case kNErrNotFound:
        ShowMessage("SoftwareUpdateValidMajor", "SoftwareUpdateValidMinor", nullptr);
        break;
    case kNErrMalformed:
        ShowMessage("SoftwareUpdateServerLost", "SoftwareUpdateErrorFeed", nullptr);
        break;
    case kNErrPermission:
        ShowMessage("SoftwareUpdateServerLost", "SoftwareUpdateErrorInsecure", nullptr);
        break;
    default:
        ShowMessage("SoftwareUpdateServerLost", "SoftwareUpdateErrorNetwork", nullptr);
        break;
    }
}

// The status tells only whether the XML could be decoded. A decoded feed with no channel or no
// item for this platform gives kNoErr and an empty entry.
NDictionary CSoftwareUpdate::GetNewestEntry(const NString& xml, NStatus* status)
{
    NXMLEncoder encoder;
    std::unique_ptr<NXMLNode> root(encoder.Decode(xml));
    if (status != nullptr)
    {
        *status = root == nullptr ? kNErrMalformed : kNoErr;
    }
    const NXMLNode* channel = root == nullptr ? nullptr : root->GetChildAtPath("rss/channel");
    if (channel == nullptr)
    {
        return NDictionary();
    }
    std::vector<NDictionary> entries;
    for (const NXMLNode* child : channel->GetChildren())
    {
        if (!child->IsElement("item"))
        {
            continue;
        }
        const NXMLNode* section = nullptr;
        for (const NXMLNode* node : child->GetChildren())
        {
            if (node->IsElement(kKeyWindows))
            {
                section = node;
                break;
            }
        }
        if (section == nullptr)
        {
            continue;
        }
        NDictionary entry = ReadElements(child);
        // The platform section is merged in after the item's general elements.
        entry.SetValues(ReadElements(section));
        entries.push_back(entry);
    }
    if (entries.empty())
    {
        return NDictionary();
    }
    size_t newest = 0;
    for (size_t i = 1; i < entries.size(); ++i)
    {
        // With >= the later of two equal versions wins: for 1.2, 1.3 and 1.3 the index moves from
        // 0 to 1 to 2.
        if (NSystemUtilities::CompareVersions(entries[i].GetString(kKeyVersion),
                                              entries[newest].GetString(kKeyVersion)) >= 0)
        {
            newest = i;
        }
    }
    return entries[newest];
}

bool CSoftwareUpdate::IsEntryNewer(const NDictionary& entry, const NString& currentVersion, bool silent)
{
    const NString version = entry.GetString(kKeyVersion);
    if (version.IsEmpty())
    {
        return false;
    }
    // A skipped version is hidden from silent checks only; a user who asks for updates is offered
    // it again.
    if (silent && version == NPreferences::Get()->GetValueString(kSUSkipVersion))
    {
        return false;
    }
    // Only a result of 1 means newer, so an equal or older version in the feed is not offered.
    return NSystemUtilities::CompareVersions(version, currentVersion) == 1;
}

NStatus CSoftwareUpdate::FeedParse(const NString& xml)
{
    // Taken before the dialog opens, so the time the user spends in it does not move the next
    // check.
    const NDate now;
    NStatus parsed = kNoErr;
    NDictionary entry = GetNewestEntry(xml, &parsed);
    if (parsed != kNoErr)
    {
        return kNErrMalformed;
    }
    if (entry.GetSize() == 0)
    {
        // Returning here or above leaves the last-check date alone, so a feed that is broken or
        // has no usable entry does not count as a completed check.
        return kNErrNotFound;
    }
    NDictionary privateKeys = mItem;
    // Merged after the feed's own values, so that the program's name and old version come from the
    // bundle.
    entry.SetValues(privateKeys);
    entry.SetValue(kKeyVersionNew, entry.GetString(kKeyVersion));

    NStatus status = kNErrNotFound;
    if (IsEntryNewer(entry, GetCurrentVersion(), mSilent))
    {
        status = RunUpdateDialog(entry);
    }
    // Recorded whether or not something newer was found, and whatever the user chose in the
    // dialog.
    NPreferences::Get()->SetValue(kSULastCheck, now);
    return status;
}

NString CSoftwareUpdate::ReplaceTextKeys(const NString& text, const NDictionary& entry)
{
    NString result = text;
    // With the name Foo and the new version 2.0, "APPNAME NEWVERSION" becomes "Foo 2.0".
    result.ReplaceAll("APPNAME", entry.GetString(kKeyAppName));
    result.ReplaceAll("OLDVERSION", entry.GetString(kKeyVersionOld));
    result.ReplaceAll("NEWVERSION", entry.GetString(kKeyVersionNew));
    return result;
}

// Joins size, rate and time left, leaving out the parts that are unknown. For 1572864 of 3145728
// bytes at 524288 bytes a second with 3.0 seconds left, the values put into the texts are 1.5 and
// 3 megabytes, 512 kilobytes a second and 3 seconds.
NString CSoftwareUpdate::GetProgressText(int64_t received, int64_t total, uint32_t rate, double remaining)
{
    // One value of a megabyte or more puts both in megabytes, so the two numbers stay comparable.
    const bool megabytes = received >= kMegabyte || total >= kMegabyte;
    const double unit = double(megabytes ? kMegabyte : kKilobyte);
    const NString sizeFormat = Text(megabytes ? "TransferProgressMB" : "TransferProgressKB");

    NString size;
    size.Format(sizeFormat, double(received) / unit);
    // A total of -1 means the server announced no length, and the received size stands alone.
    if (total != -1)
    {
        NString totalText, both;
        totalText.Format(sizeFormat, double(total) / unit);
        both.Format(Text("TransferProgressXofY"), size, totalText);
        size = both;
    }
    // Drops an empty decimal, so 3.0 is shown as 3.
    size.ReplaceAll(".0", "");

    NString result = size;
    if (rate != 0)
    {
        NString rateText, joined;
        if (rate <= uint32_t(kMegabyte))
        {
            rateText.Format(Text("TransferRateKBSec"), int32_t(rate / uint32_t(kKilobyte)));
        }
        else
        {
            rateText.Format(Text("TransferRateMBsec"), int32_t(rate / uint32_t(kMegabyte)));
        }
        joined.Format("%@ (%@)", result, rateText);
        result = joined;
    }
    // Zero means that there is no estimate, and -1 that no data is arriving.
    if (!NMathUtilities::IsZero(remaining))
    {
        NString timeText, joined;
        if (NMathUtilities::IsZero(remaining + 1.0))
        {
            timeText.Format(Text("TransferTimeStalled"), int32_t(1));
        }
        else if (remaining >= 90.0)
        {
            // Minutes are rounded up: 90 seconds gives 1.5 and shows 2, and 121 seconds shows 3.
            // From 50 up to 90 seconds the text is a fixed one minute.
            timeText.Format(Text("TransferTimeMinutes"), int32_t(std::ceil(remaining / 60.0)));
        }
        else if (remaining >= 50.0)
        {
            timeText.Format(Text("TransferTimeMinute"), int32_t(1));
        }
        else if (remaining >= 2.0)
        {
            timeText.Format(Text("TransferTimeSeconds"), int32_t(remaining));
        }
        else
        {
            timeText.Format(Text("TransferTimeSecond"), int32_t(remaining));
        }
        joined.Format("%@ - %@", result, timeText);
        result = joined;
    }
    return result;
}

// Only the extension of the address reaches the local file name, and only when it is 1 to 10 ASCII
// letters or digits. "setup.tar.gz" gives "Update.gz"; a name with no dot gives "Update.download".
NString CSoftwareUpdate::GetDownloadName(const NString& url)
{
    const QString name = QUrl(ToQString(url)).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    bool plain = !extension.isEmpty() && extension.size() <= 10;
    for (QChar c : extension)
    {
        plain = plain && c.isLetterOrNumber() && c.unicode() < 128;
    }
    return plain ? ToNString(QStringLiteral("Update.") + extension) : NString("Update.download");
}

void CSoftwareUpdate::SkipVersion(const NDictionary& entry)
{
    NPreferences::Get()->SetValue(kSUSkipVersion, entry.GetString(kKeyVersion));
}

NStatus CSoftwareUpdate::UpdateChosen(const NDictionary& entry, QWidget* parent)
{
    const NString address = entry.GetString(kKeyEnclosureURL);
    NStatus status = kNoErr;
    // Without an explicit "true" in the entry, the download is left to the browser and the status
    // stays kNoErr.
    bool browse = !entry.GetString(kKeySelfInstall).IsEqual("true", kNStringNoCase);
    if (!browse)
    {
        status = RunDownload(entry, parent);
        // A file that failed its checks is not fetched again by hand.
        browse = status != kNoErr && status != kNErrCancelled && status != kSoftwareUpdateErrChecksum &&
                 status != kNErrPermission && status != kNErrExhaustedDst;
    }
    // The browser gets the address under the same https rule as the built-in download.
    if (browse && CNetworkManager::IsSecureURL(QUrl(ToQString(address))))
    {
        OpenInBrowser(address);
    }
    return status;
}

NStatus CSoftwareUpdate::RunDownload(const NDictionary& entry, QWidget* parent)
{
    mItem = entry;
    mParent = parent;
    mRedirects = 0;
    mCancelRequested = false;
    // The progress must exist before DownloadBegin, which can end it at once, for example when the
    // address is not https.
    mProgress = CreateProgress(parent);
    mProgress->SetCancelHandler([this] { Cancel(); });
    DownloadBegin(entry.GetString(kKeyEnclosureURL));
    const NStatus status = mProgress->Run();
    mProgress.reset();
    // Removes what a failed or cancelled download left. After a successful installation mFile is
    // already empty and the file stays.
    DeleteDownloadFile();

    switch (status)
    {
    case kNoErr:
    case kNErrCancelled:
        break;
    case kNErrTimeout:
        ShowMessage("SoftwareUpdateServerLost", "SoftwareUpdateErrorNetwork", parent);
        break;
    case kNErrMalformed:
        ShowMessage("SoftwareUpdateFailed", "SoftwareUpdateErrorProcessing", parent);
        break;
    case kSoftwareUpdateErrChecksum:
        ShowMessage("SoftwareUpdateFailed", "SoftwareUpdateErrorChecksum", parent);
        break;
    case kNErrExhaustedDst:
        ShowMessage("SoftwareUpdateFailed", "SoftwareUpdateErrorTooLarge", parent);
        break;
    case kNErrPermission:
        ShowMessage("SoftwareUpdateFailed", "SoftwareUpdateErrorInsecure", parent);
        break;
    default:
    {
        NString text;
        // ShowMessage finds no string under this finished text and therefore shows it as it is.
        text.Format(Text("SoftwareUpdateErrorTypeN"), int32_t(status));
        ShowMessage("SoftwareUpdateFailed", text, parent);
        break;
    }
    }
    mParent = nullptr;
    return status;
}

// Works only while downloading or verifying; in the install step it does nothing. The flag is set
// before the completion method is called, because that method reads it and reports kNErrCancelled
// in place of the status.
void CSoftwareUpdate::Cancel()
{
    if (mState == kStateDownload)
    {
        mCancelRequested = true;
        DownloadComplete(kNoErr);
    }
    else if (mState == kStateVerify)
    {
        mCancelRequested = true;
        VerifyComplete();
    }
}

void CSoftwareUpdate::EndProgress(NStatus status)
{
    mEndStatus = status;
    // The progress is ended once, so a later status reaches mEndStatus but not the progress.
    if (mProgress != nullptr && !mProgress->IsEnded())
    {
        mProgress->End(status);
    }
}

void CSoftwareUpdate::DownloadBegin(const NString& url)
{
    // Redirects come through here as well, so each hop must be https and not just the first
    // address.
    if (!CNetworkManager::IsSecureURL(QUrl(ToQString(url))))
    {
        EndProgress(kNErrPermission);
        return;
    }
    NString message;
    message.Format(Text("SoftwareUpdateProgressDownload"), mItem.GetString(kKeyAppName),
                   mItem.GetString(kKeyVersionNew));
    if (!mFile.IsValid())
    {
        mFile = NFileUtilities::GetTemporaryFile(GetDownloadName(url));
    }
    else
    {
        // After a redirect the same temporary file is used again and must be emptied, since data
        // is appended to it.
        ResetDownloadFile();
    }
    if (!mFile.IsValid())
    {
        EndProgress(kNErrMalformed);
        return;
    }
    if (mProgress != nullptr)
    {
        mProgress->SetMessage(message);
        mProgress->SetDetail(NString());
        mProgress->SetProgress(0.0f);
    }
    mState = kStateDownload;
    mLastProgressTime = NDate();
    mLastProgressBytes = 0;
    mReceived = 0;
    mReply = mManager->get(MakeGetRequest(url));
    connect(mReply, &QNetworkReply::metaDataChanged, this,
            [this]
            {
                // A redirect's body is thrown away, so its announced size does not matter.
                if (GetAnnouncedSize(mReply) > mMaximumDownload && !IsRedirectStatus())
                {
                    DownloadComplete(kNErrExhaustedDst);
                }
            });
    connect(mReply, &QNetworkReply::downloadProgress, this, &CSoftwareUpdate::DownloadProgress);
    connect(mReply, &QNetworkReply::readyRead, this, &CSoftwareUpdate::DownloadReadData);
    connect(mReply, &QNetworkReply::finished, this, qOverload<>(&CSoftwareUpdate::DownloadComplete));
}

bool CSoftwareUpdate::IsRedirectStatus() const
{
    const int code =
        mReply == nullptr ? 0 : mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 300 && code < 400;
}

void CSoftwareUpdate::DownloadProgress(qint64 received, qint64 total)
{
    if (mState != kStateDownload)
    {
        return;
    }
    if ((total > mMaximumDownload || received > mMaximumDownload) && !IsRedirectStatus())
    {
        DownloadComplete(kNErrExhaustedDst);
        return;
    }
    const NDate now;
    const double elapsed = now.GetTimeIntervalSince(mLastProgressTime);
    // Besides limiting the updates, this keeps elapsed at 0.6 or more, so the division below
    // cannot be by zero.
    if (elapsed < kProgressInterval)
    {
        return;
    }
    if (total != 0 && mProgress != nullptr)
    {
        // The rate covers just the bytes since the last update: 614400 bytes in 0.6 seconds give
        // 1024000 a second.
        const uint32_t rate = uint32_t(double(received - mLastProgressBytes) / elapsed);
        double remaining = 0.0;
        if (total > 0 && received != total)
        {
            // No bytes since the last update means stalled, passed on as -1.
            remaining = rate == 0 ? -1.0 : double(total - received) / rate;
        }
        mProgress->SetDetail(GetProgressText(received, total, rate, remaining));
        mProgress->SetProgress(total > 0 ? float(double(received) / double(total)) : -1.0f);
    }
    mLastProgressTime = now;
    mLastProgressBytes = received;
}

void CSoftwareUpdate::DownloadReadData()
{
    if (mState != kStateDownload || mReply == nullptr)
    {
        return;
    }
    if (IsRedirectStatus())
    {
        // Read and dropped, so that the text of a redirect page does not end up in the downloaded
        // file.
        mReply->readAll();
        return;
    }
    if (!mFile.IsOpen())
    {
        NStatus status = mFile.Open(kNFilePermissionAppend, true);
        if (status != kNoErr)
        {
            DownloadComplete(kNErrMalformed);
            return;
        }
    }
    const QByteArray bytes = mReply->readAll();
    mReceived += bytes.size();
    // Counts the bytes really received, so the limit also holds when the server announced no
    // length or a wrong one. The test comes before the write.
    if (mReceived > mMaximumDownload)
    {
        DownloadComplete(kNErrExhaustedDst);
        return;
    }
    int64_t written = 0;
    NStatus status = mFile.Write(bytes.size(), bytes.constData(), written);
    // A short write, as on a full disk, counts as a failure even when the status is good.
    if (status != kNoErr || written != bytes.size())
    {
        DownloadComplete(kNErrMalformed);
    }
}

void CSoftwareUpdate::DownloadComplete() { DownloadComplete(kNoErr); }

void CSoftwareUpdate::DownloadComplete(NStatus status)
{
    // Several signals and Cancel can all lead here; the first call clears mReply, and the rest
    // return.
    if (mState != kStateDownload || mReply == nullptr)
    {
        return;
    }
    const bool cancelled = mCancelRequested;
    if (!cancelled && status == kNoErr)
    {
        // Data may still be unread when finished arrives, so the rest is written before the file
        // is closed.
        DownloadReadData();
        // The last read may itself have failed and completed the download, in which case the reply
        // is already put away.
        if (mState != kStateDownload)
        {
            return;
        }
    }
    QNetworkReply* reply = mReply;
    const QNetworkReply::NetworkError error = reply->error();
    // The signals are cut before the abort below, which would otherwise emit finished into this
    // method again.
    reply->disconnect(this);
    reply->deleteLater();
    mState = kStateIdle;
    mReply = nullptr;
    // Closed before verification, because the verify thread opens the file by its path.
    mFile.Close();

    if (cancelled || status != kNoErr)
    {
        reply->abort();
        EndProgress(cancelled ? kNErrCancelled : status);
    }
    else if (CNetworkManager::IsRedirect(reply))
    {
        const QUrl target(ToQString(CNetworkManager::GetRedirectURL(reply)));
        if (CNetworkManager::IsRedirectAllowed(reply->url(), target, mRedirects))
        {
            mRedirects++;
            DownloadBegin(ToNString(target.toString(QUrl::FullyEncoded)));
        }
        else
        {
            EndProgress(target.scheme() == QLatin1String("https") ? kNErrNotHandled : kNErrPermission);
        }
    }
    else if (error != QNetworkReply::NoError)
    {
        EndProgress(GetReplyStatus(error));
    }
    else
    {
        VerifyBegin();
    }
}

void CSoftwareUpdate::VerifyBegin()
{
    NString message;
    message.Format(Text("SoftwareUpdateProgressVerify"), mFile.GetName());
    if (mProgress != nullptr)
    {
        mProgress->SetMessage(message);
        mProgress->SetDetail(NString());
        mProgress->SetProgress(-1.0f);
    }
    mState = kStateVerify;
    // The flags and digests are reset before the thread starts, since it reads the one and writes
    // the other.
    mVerifyStop = false;
    mVerifyDone = false;
    mDigestMD5 = NString();
    mDigestSHA256 = NString();
    if (NThread::CreateThread([this] { VerifyTask(); }) != kNoErr)
    {
        // No thread will set the flag now, and the destructor would wait for it.
        mVerifyDone = true;
        mState = kStateIdle;
        EndProgress(kNErrInternal);
    }
}

void CSoftwareUpdate::VerifyTask()
{
    // Runs on the worker thread with its own file object. If the file cannot be opened or the
    // buffer cannot be allocated, both digests stay empty and cannot match an expected value.
    NFile file(mFile.GetPath());
    std::vector<uint8_t> buffer;
    NStatus status = file.Open(kNFilePermissionRead, false);
    if (status == kNoErr)
    {
        try
        {
            buffer.resize(size_t(kVerifyBufferSize));
        }
        catch (const std::bad_alloc&)
        {
            status = kNErrMemory;
        }
    }
    if (status == kNoErr)
    {
        NMD5Context md5{};
        NSHA256Context sha256{};
        MD5Init(&md5);
        SHA256Init(&sha256);
        // The stop flag is looked at between blocks, so a cancel waits for one block of up to 10
        // megabytes at most.
        while (!mVerifyStop)
        {
            int64_t done = 0;
            const NStatus read = file.Read(kVerifyBufferSize, buffer.data(), done);
            // The bytes are hashed before the status is looked at, so a last block that comes with
            // an end status still counts.
            if (done > 0)
            {
                MD5Update(&md5, buffer.data(), size_t(done));
                SHA256Update(&sha256, buffer.data(), size_t(done));
            }
            if (read != kNoErr || done == 0)
            {
                break;
            }
        }
        uint8_t md5Digest[kMD5DigestSize];
        uint8_t sha256Digest[kSHA256DigestSize];
        MD5Final(md5Digest, &md5);
        SHA256Final(sha256Digest, &sha256);
        mDigestMD5 = NTextUtilities::GetHexDump(NIndex(sizeof(md5Digest)), md5Digest, 0, true);
        mDigestSHA256 = NTextUtilities::GetHexDump(NIndex(sizeof(sha256Digest)), sha256Digest, 0, true);
    }
    file.Close();
    // Queued, so that VerifyComplete runs on this object's own thread. It is posted before the
    // done flag is set, while the destructor still has to wait and the object surely exists.
    QMetaObject::invokeMethod(this, qOverload<>(&CSoftwareUpdate::VerifyComplete), Qt::QueuedConnection);
    // This is the task's last use of a member, because the destructor may go on as soon as it sees
    // the flag.
    mVerifyDone = true;
    NThread::NotifyWaiters();
}

void CSoftwareUpdate::VerifyComplete()
{
    // The task's own completion after a cancel, or after the end, is stale.
    if (mState != kStateVerify)
    {
        return;
    }
    const NString expectedMD5 = mItem.GetString(kKeyEnclosureMD5);
    const NString expectedSHA256 = mItem.GetString(kKeyEnclosureSHA256);
    const bool cancelled = mCancelRequested;
    mState = kStateIdle;
    mVerifyStop = true;
    // The task may still be reading the file or writing the digests, most likely after a cancel,
    // so both are left alone until it is done.
    NThread::WaitFor([this] { return mVerifyDone.load(); }, -1.0);

    if (cancelled)
    {
        EndProgress(kNErrCancelled);
        return;
    }
    // An entry with no digest at all fails. When both are given both must match, so a correct MD5
    // does not make up for a wrong SHA-256.
    bool matches = !expectedMD5.IsEmpty() || !expectedSHA256.IsEmpty();
    if (!expectedMD5.IsEmpty())
    {
        matches = matches && mDigestMD5.IsEqual(expectedMD5, kNStringNoCase);
    }
    if (!expectedSHA256.IsEmpty())
    {
        matches = matches && mDigestSHA256.IsEqual(expectedSHA256, kNStringNoCase);
    }
    if (matches)
    {
        InstallBegin();
    }
    else
    {
        EndProgress(kSoftwareUpdateErrChecksum);
    }
}

void CSoftwareUpdate::InstallBegin()
{
    NString message;
    message.Format(Text("SoftwareUpdateProgressInstall"), mItem.GetString(kKeyAppName),
                   mItem.GetString(kKeyVersionNew));
    if (mProgress != nullptr)
    {
        mProgress->SetMessage(message);
        mProgress->SetProgress(-1.0f);
        // From here the file is handed to another program, and Cancel has no step to undo.
        mProgress->SetCancelEnabled(false);
    }
    mState = kStateInstall;
    InstallComplete(InstallUpdate());
}

NStatus CSoftwareUpdate::InstallUpdate()
{
    const QStringList arguments{ToQString(mFile.GetPath())};
    // Success means only that the opener was started, not that the update was installed. The path
    // is passed as a separate argument with no shell between, so spaces in it do no harm.
    return QProcess::startDetached(QStringLiteral("xdg-open"), arguments) ? kNoErr : kNErrNotSupported;
}

void CSoftwareUpdate::InstallComplete(NStatus status)
{
    mState = kStateIdle;
    // On failure mFile stays set, and RunDownload deletes the file.
    if (status == kNoErr)
    {
        // The file now belongs to the user.
        mFile = NFile();
    }
    EndProgress(status);
}

void CSoftwareUpdate::ResetDownloadFile()
{
    mFile.Close();
    mFile.SetSize(0);
}

void CSoftwareUpdate::DeleteDownloadFile()
{
    if (mFile.IsValid())
    {
        mFile.Close();
        if (mFile.Exists())
        {
            mFile.Delete();
        }
        // Emptying the variable makes a second call do nothing and lets the next download pick a
        // new temporary file.
        mFile = NFile();
    }
}

void CSoftwareUpdate::ShowMessage(const NString& majorKey, const NString& minorKey, QWidget* parent)
{
    // A minor text that is no key is shown as it is.
    NString minor = Text(minorKey.GetUTF8());
    if (minor.IsEmpty())
    {
        minor = minorKey;
    }
    CSheetMessage sheet(parent);
    sheet.SetMajorText(Text(majorKey.GetUTF8()));
    sheet.SetMinorText(minor);
    // With no parent there is no window to attach a sheet to, and the message runs as an ordinary
    // dialog.
    if (parent != nullptr)
    {
        sheet.BeginSheet();
    }
    sheet.exec();
}

NStatus CSoftwareUpdate::RunUpdateDialog(const NDictionary& entry)
{
    // The dialog deletes itself when it closes.
    QPointer<CSoftwareUpdateDialog> dialog = new CSoftwareUpdateDialog(this, entry);
    dialog->exec();
    // If the dialog has already deleted itself the pointer is null and this does nothing;
    // otherwise it is freed here.
    delete dialog.data();
    // The outcome of an update started from the dialog is reported by RunDownload, so kNoErr here
    // keeps ShowFeedMessage from adding a second message.
    return kNoErr;
}

std::unique_ptr<CSoftwareUpdateProgress> CSoftwareUpdate::CreateProgress(QWidget* parent)
{
    return std::make_unique<CSoftwareUpdateSheet>(parent);
}

void CSoftwareUpdate::OpenInBrowser(const NString& url) { QDesktopServices::openUrl(QUrl(ToQString(url))); }
