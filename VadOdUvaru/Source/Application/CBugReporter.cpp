/*
 * Keeps a per-version report folder for the crash handler and hands finished reports to an
 * uploader. SetInfo stores the settings and prepares the folder, SetEnabled passes folder, name
 * and version to CCrashHandler, and SendPendingReports works through the files found in that
 * folder. Whether a handler is installed is asked of CCrashHandler and not remembered here, so
 * mEnabled holds just the last request.
 */
#include "CBugReporter.h"

#include "CCrashHandler.h"
#include "NFileUtilities.h"

#include <algorithm>

namespace
{
// The folder, made when missing; empty when it is not a folder afterwards.
NFile EnsureFolder(const NFile& folder)
{
    if (!folder.IsValid())
        return NFile();
    if (!folder.Exists())
        NFile(folder).CreateDirectory();
    return folder.IsDirectory() ? folder : NFile();
}

constexpr const char* kReportsFolder = "Crash Reports";
} // namespace

CBugReporter::~CBugReporter() = default;

void CBugReporter::SetInfo(const CBugReporterSettings& settings)
{
    mSettings = settings;
    Install();
}

void CBugReporter::Install()
{
    const NFile data = NFileUtilities::GetDirectory(kNLocationApplicationData);
    // Each level is made only inside a valid parent, so one failed step leaves the deeper ones
    // empty and mReportFolder unchanged.
    NFile product = EnsureFolder(data.IsValid() ? data.GetSafeChild(mSettings.name) : NFile());
    NFile reports = EnsureFolder(product.IsValid() ? product.GetChild(kReportsFolder) : NFile());
    const NString name = mSettings.name + NString(" ") + mSettings.version;
    NFile folder = EnsureFolder(reports.IsValid() ? reports.GetSafeChild(name) : NFile());
    if (folder.IsValid())
        mReportFolder = folder;
    // A handler already in place was given the earlier folder and names, so it is installed again
    // with the new ones.
    if (CCrashHandler::IsInstalled())
        CCrashHandler::Install(mReportFolder.GetPath(), mSettings.name, mSettings.version);
}

void CBugReporter::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    if (enabled)
        CCrashHandler::Install(mReportFolder.GetPath(), mSettings.name, mSettings.version);
    else if (CCrashHandler::IsInstalled())
        CCrashHandler::Uninstall();
}

bool CBugReporter::IsInstalled() { return CCrashHandler::IsInstalled(); }

bool CBugReporter::CanSendReports() const
{
    return mSendReports && mSettings.reportURL.StartsWith(NString("https://"), kNStringNoCase) &&
           mSettings.reportURL.GetSize() > 8;
}

std::vector<NFile> CBugReporter::GetPendingReports() const
{
    std::vector<NFile> reports;
    if (!mReportFolder.IsValid() || !mReportFolder.IsDirectory())
        return reports;
    for (const NFile& child : mReportFolder.GetChildren())
    {
        if (child.IsFile() && child.GetExtension() == NString(kCCrashReportExtension))
            reports.push_back(child);
    }
    std::sort(reports.begin(), reports.end());
    return reports;
}

size_t CBugReporter::SendPendingReports(const Uploader& upload)
{
    if (!CanSendReports() || !upload)
        return 0;
    size_t sent = 0;
    // The list is a snapshot, so deleting a delivered file does not disturb the loop. A report
    // whose upload fails stays for the next call.
    for (NFile report : GetPendingReports())
    {
        if (upload(report, mSettings.reportURL))
        {
            report.Delete();
            sent++;
        }
    }
    return sent;
}
