// The files and links handed to the program from outside: file-open events,
// command-line arguments and what a second launch forwards. Files are queued
// and imported in one batch 0.75 s after the last arrived, once start-up has
// finished; links are the store link, the program's own view link or a map
// site's link, read strictly. Runs on the main thread.
#pragma once

#include "NFile.h"
#include "NString.h"

#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

class COpenRequestTarget;
class QEvent;

struct MapSiteLocation;

// The longest link read; longer ones are refused with a log line.
inline constexpr int32_t kMaxLinkLength = 4096;

// The delay between the last queued file and its batch's import.
inline constexpr double kImportDelay = 0.75;

class COpenRequests
{
public:
    using TimerID = uintptr_t;
    // Starts a one-shot timer calling the callback after the delay; its id.
    using StartTimer = std::function<TimerID(double delay, const std::function<void()>& callback)>;
    using StopTimer = std::function<void(TimerID id)>;

    // The target is asked for when needed (creating the library window);
    // the store link is the localised "URLShowStore" (empty: looked up).
    explicit COpenRequests(const std::function<COpenRequestTarget*()>& target,
                           const NString& storeLink = NString());
    ~COpenRequests();
    COpenRequests(const COpenRequests&) = delete;
    COpenRequests& operator=(const COpenRequests&) = delete;

    // Replaces the application's timers (tests).
    void SetTimers(const StartTimer& start, const StopTimer& stop);
    // Replaces the system beep (tests).
    void SetBeep(const std::function<void()>& beep);

    void SetStartupFinished(bool finished) { mStartupFinished = finished; }

    // A file-open event is taken (true); any other event is not.
    bool HandleEvent(QEvent* event);

    // An existing file is queued; else a valid URL is opened; else a beep.
    void OpenFileOrURL(const QString& path, const QUrl& url);

    // Program arguments (after the program name): a text with a scheme is a
    // link, anything else a path, relative ones taken from the folder.
    void OpenArguments(const QStringList& arguments, const QString& folder);

    void QueueImport(const NFile& file);
    void ImportQueued();

    // The store link selects the store; other links are read into one place,
    // or give the unreadable-link message.
    void DoOpenURL(const QUrl& url);
    void OpenURLText(const NString& text);

    // The location a link names: the view link strictly (host "view", only
    // lat, lon and zoom, in range) or a map site's http(s) link; false for
    // anything else.
    static bool ReadLink(const NString& text, MapSiteLocation& location);

    const std::vector<NFile>& GetQueuedFiles() const { return mQueued; }

private:
    void StartImportTimer();

    std::function<COpenRequestTarget*()> mTarget;
    NString mStoreLink;
    StartTimer mStartTimer;
    StopTimer mStopTimer;
    std::function<void()> mBeep;
    std::vector<NFile> mQueued;
    TimerID mImportTimer = 0;
    bool mStartupFinished = false;
};
