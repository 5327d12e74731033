// The crash-report set-up. Its settings name a per-version report folder,
// "Crash Reports/<name> <version>" in the user's application-data folder of
// the product; while reporting is enabled a crash handler writes a short
// report with a backtrace there. Reports leave the machine only when the
// user has agreed to send them, and only to an https report address.
#pragma once

#include "CBugReporterSettings.h"
#include "NFile.h"
#include "NString.h"

#include <cstddef>
#include <functional>
#include <vector>

class CBugReporter
{
public:
    // Sends one report to the address; true when it was delivered.
    using Uploader = std::function<bool(const NFile& report, const NString& address)>;

    CBugReporter() = default;
    CBugReporter(const CBugReporter&) = delete;
    CBugReporter& operator=(const CBugReporter&) = delete;
    ~CBugReporter();

    // Stores the settings and prepares the report folder (Install); the
    // handler is installed only by SetEnabled(true). While installed, the
    // handler takes the new settings at once.
    void SetInfo(const CBugReporterSettings& settings);
    CBugReporterSettings GetInfo() const { return mSettings; }

    // Installs the crash handler (once, however often enabled) or removes
    // it.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }

    // Whether the handler of this process is installed now.
    static bool IsInstalled();

    // Prepares the report folder of the settings; it keeps its earlier
    // value when a step fails.
    void Install();

    // The report folder, empty until one could be made.
    NFile GetReportFolder() const { return mReportFolder; }

    // The user's consent to send reports; off until given.
    void SetSendReports(bool allowed) { mSendReports = allowed; }
    bool GetSendReports() const { return mSendReports; }

    // Consent given and an https report address.
    bool CanSendReports() const;

    // The reports written by earlier crashes, oldest name first.
    std::vector<NFile> GetPendingReports() const;

    // Hands each pending report to the uploader when CanSendReports, and
    // deletes those it delivered; answers how many were sent.
    size_t SendPendingReports(const Uploader& upload);

private:
    CBugReporterSettings mSettings;
    bool mEnabled = false;
    bool mSendReports = false;
    NFile mReportFolder;
};
