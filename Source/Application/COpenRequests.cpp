/*
 * Sorts what arrives from outside into files and links. Files collect in mQueued until a restarted
 * timer fires and hands them to the target as one batch. Links all end in OpenURLText, which
 * checks the length, compares with the store link and lets ReadLink decide whether a place can be
 * added. The timer and beep are replaceable functions, and the target is fetched through a
 * function at the moment of use.
 */
#include "COpenRequests.h"

#include "CAppConstants.h"
#include "CEncoderURL.h"
#include "CMapLayer.h"
#include "COpenRequestTarget.h"
#include "MapSiteLocation.h"
#include "NBundle.h"
#include "NTimer.h"
#include "QtConversions.h"

#include <QApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace
{
bool IsNumber(const QString& text, double& value, bool whole)
{
    bool ok = false;
    value = whole ? double(text.toInt(&ok)) : text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool IsInRange(const MapSiteLocation& location)
{
    const double latitude = location.coordinate.GetLatitude();
    const double longitude = location.coordinate.GetLongitude();
    return std::isfinite(latitude) && std::isfinite(longitude) && std::isfinite(location.zoom) &&
           std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

// The view link with nothing but lat, lon and zoom, each once and in range.
bool IsStrictViewLink(const QUrl& url)
{
    if (url.host() != "view" || !(url.path().isEmpty() || url.path() == "/") || !url.userInfo().isEmpty() ||
        url.port() != -1 || url.hasFragment())
        return false;
    double lat = 0.0, lon = 0.0, zoom = 0.0;
    int found = 0;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
    {
        // A pair with neither name nor value is passed over instead of counting as a foreign
        // parameter.
        if (name.isEmpty() && value.isEmpty())
            continue;
        // Each name has its own bit, so a repeated name shows as a bit already set. For
        // "lat=10&lon=20&zoom=5" found goes 1, 3, 7, and 7 means all three were present.
        const int bit = name == "lat" ? 1 : name == "lon" ? 2 : name == "zoom" ? 4 : 0;
        if (bit == 0 || (found & bit) != 0)
            return false;
        found |= bit;
        double* target = bit == 1 ? &lat : bit == 2 ? &lon : &zoom;
        if (!IsNumber(value, *target, bit == 4))
            return false;
    }
    return found == 7 && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0 && zoom >= 0.0 && zoom <= 30.0;
}
} // namespace

COpenRequests::COpenRequests(const std::function<COpenRequestTarget*()>& target, const NString& storeLink)
    : mTarget(target),
      mStoreLink(storeLink.IsEmpty() ? GetMainBundleString("URLShowStore", NString(), "Application")
                                     : storeLink)
{
    // Both functions share one timer, which lives until the last of them is replaced or destroyed.
    auto timer = std::make_shared<NTimer>();
    mStartTimer = [timer](double delay, const std::function<void()>& callback)
    { return timer->AddTimer([callback](NTimerState) { callback(); }, delay); };
    mStopTimer = [timer](TimerID id) { timer->RemoveTimer(id); };
    mBeep = [] { QApplication::beep(); };
}

COpenRequests::~COpenRequests()
{
    // The callback holds this object's pointer, so a pending timer must not outlive it.
    if (mImportTimer != 0)
        mStopTimer(mImportTimer);
}

void COpenRequests::SetTimers(const StartTimer& start, const StopTimer& stop)
{
    // Set these before a file is queued: a timer id is only meaningful to the pair of functions
    // that made it.
    mStartTimer = start;
    mStopTimer = stop;
}

void COpenRequests::SetBeep(const std::function<void()>& beep) { mBeep = beep; }

bool COpenRequests::HandleEvent(QEvent* event)
{
    if (event == nullptr || event->type() != QEvent::FileOpen)
        return false;
    auto* open = static_cast<QFileOpenEvent*>(event);
    OpenFileOrURL(open->file(), open->url());
    return true;
}

void COpenRequests::OpenFileOrURL(const QString& path, const QUrl& url)
{
    const NFile file(ToNString(path));
    // An existing file wins over the URL. A local-file URL is never opened as a link, so with no
    // such file it ends in the beep.
    if (!path.isEmpty() && file.IsFile())
        QueueImport(file);
    else if (url.isValid() && !url.isEmpty() && !url.isLocalFile())
        DoOpenURL(url);
    else
    {
        if (!path.isEmpty())
            LogFormatted("Cannot open \"%@\": no such file", ToNString(path));
        mBeep();
    }
}

void COpenRequests::OpenArguments(const QStringList& arguments, const QString& folder)
{
    for (const QString& argument : arguments)
    {
        // An over-long link goes straight to the length check in OpenURLText, without being parsed
        // here.
        if (argument.size() > kMaxLinkLength && argument.contains(':'))
        {
            OpenURLText(ToNString(argument));
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        // A one-letter scheme is taken as a drive letter, so "C:/a.gpx" is a path and not a link.
        if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile())
            OpenFileOrURL(QString(), url);
        else
        {
            const QString path =
                url.isLocalFile() ? url.toLocalFile() : QDir(folder).absoluteFilePath(argument);
            OpenFileOrURL(path, QUrl());
        }
    }
}

void COpenRequests::QueueImport(const NFile& file)
{
    mQueued.push_back(file);
    StartImportTimer();
}

void COpenRequests::StartImportTimer()
{
    // Each new file restarts the delay: files at 0, 0.5 and 1 s are imported together at 1.75 s.
    if (mImportTimer != 0)
        mStopTimer(mImportTimer);
    mImportTimer = mStartTimer(kImportDelay, [this] { ImportQueued(); });
}

void COpenRequests::ImportQueued()
{
    // Until start-up has finished the files stay queued and the timer is set again.
    if (!mStartupFinished)
    {
        StartImportTimer();
        return;
    }
    std::vector<NFile> files;
    // Emptying the queue before the call lets files that arrive during the import form a new
    // batch.
    files.swap(mQueued);
    if (files.empty())
        return;
    if (COpenRequestTarget* target = mTarget())
        target->ImportFiles(files);
}

void COpenRequests::DoOpenURL(const QUrl& url) { OpenURLText(ToNString(url.toString())); }

void COpenRequests::OpenURLText(const NString& text)
{
    if (text.GetSize() > kMaxLinkLength)
    {
        LogFormatted("A link of %ld characters was refused", int64_t(text.GetSize()));
        if (COpenRequestTarget* target = mTarget())
            target->ShowStatusMessage("MessageLinkUnreadable");
        return;
    }
    COpenRequestTarget* target = mTarget();
    if (target == nullptr)
        return;
    if (!mStoreLink.IsEmpty() && text == mStoreLink)
    {
        target->SelectPanel(kSourceStoreHome);
        return;
    }
    MapSiteLocation location;
    if (ReadLink(text, location))
        target->AddLinkedPlace(location);
    else
        target->ShowStatusMessage("MessageLinkUnreadable");
}

bool COpenRequests::ReadLink(const NString& text, MapSiteLocation& location)
{
    location.Clear();
    // Checked here too, since this static method can be called without OpenURLText.
    if (text.GetSize() > kMaxLinkLength)
        return false;
    const QUrl url(ToQString(text), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "twik")
    {
        if (!IsStrictViewLink(url))
            return false;
    }
    else if (scheme != "http" && scheme != "https")
        return false;
    // Map-site links get their range check only here. A decoded but out-of-range location stays
    // filled in, so use it only when the result is true.
    return CEncoderURL::DecodeLocation(text, location) && IsInRange(location);
}
