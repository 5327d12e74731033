/*
 * Repairs two stored preferences and starts outside programs for help pages and globe files.
 * Starting a program, finding one and showing a message each pass through a small helper that
 * prefers an installed function and otherwise uses Qt or the log. The installed functions live in
 * function-local statics, so they apply to the whole process until they are replaced.
 */
#include "CDesktopIntegration.h"

#include "CAppConstants.h"
#include "CMapLayer.h"
#include "NBundle.h"
#include "NPreferences.h"
#include "NRegistry.h"
#include "QtConversions.h"
#include "RendererGeometry.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace
{
// The stored size of a binary value that holds only its prefix.
constexpr uint32_t kBarePrefixBytes = 5;

// Returns a reference so that SetLauncher can assign through it. An empty function tests false,
// which is how Launch falls back to QProcess.
CDesktopIntegration::Launcher& GetLauncher()
{
    static CDesktopIntegration::Launcher launcher;
    return launcher;
}

CDesktopIntegration::Finder& GetFinder()
{
    static CDesktopIntegration::Finder finder;
    return finder;
}

CDesktopIntegration::MessageHandler& GetMessageHandler()
{
    static CDesktopIntegration::MessageHandler handler;
    return handler;
}

bool Launch(const QString& program, const QStringList& arguments)
{
    if (GetLauncher())
        return GetLauncher()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

QString Find(const QString& name)
{
    if (GetFinder())
        return GetFinder()(name);
    return QStandardPaths::findExecutable(name);
}

void ShowMessage(const char* major, const char* minor)
{
    // A handler receives the bare keys and must look up the texts itself; without one the message
    // goes only to the log, with both keys looked up first.
    if (GetMessageHandler())
        GetMessageHandler()(major, minor);
    else
        LogFormatted("%@: %@", GetMainBundleString(major, major, "Application"),
                     GetMainBundleString(minor, minor, "Application"));
}
} // namespace

NStatus CDesktopIntegration::RemoveStaleRegistryValues()
{
    NRegistry registry;
    // A key that cannot be opened leaves nothing to repair, so this counts as success and does not
    // disturb the start-up.
    if (registry.Open(HKEY_CURRENT_USER, NPreferences::GetKeyPath(), false, false) != kNoErr)
        return kNoErr;
    bool deleted = DeleteUnreadableValue(registry, kPrefBeaconSpeed);
    // The call stands left of the || on purpose: the other way round, a deletion of the first
    // value would short-circuit and leave the second one unchecked.
    deleted = DeleteUnreadableValue(registry, kPrefUpdateCheckInterval) || deleted;
    if (deleted)
        registry.Flush();
    registry.Close();
    return kNoErr;
}

bool CDesktopIntegration::DeleteUnreadableValue(NRegistry& registry, const NString& name)
{
    // Only an exact match is deleted: a stored size of 9 bytes, for instance, is left alone.
    if (registry.QueryValue(name) != kBarePrefixBytes)
        return false;
    registry.DeleteValue(name);
    LogFormatted("Removed the unreadable preference \"%@\"", name);
    return true;
}

void CDesktopIntegration::OpenHelp()
{
    const NString name = GetMainBundleString("AppWinHelpPath", NString(), "Application");
    const NFile page = name.IsEmpty() ? NFile() : GetResourceFile(name);
    if (name.IsEmpty() || !page.IsFile())
    {
        ShowMessage("MessageHelpMissingMajor", "MessageHelpMissingMinor");
        return;
    }
    // A true result means only that the opener was started, not that it managed to show the page.
    if (!Launch("xdg-open", {ToQString(page.GetPath())}))
        ShowMessage("MessageHelpMissingMajor", "MessageHelpOpenerMinor");
}

QString CDesktopIntegration::FindEarthViewer()
{
    const QString configured = ToQString(NPreferences::Get()->GetValueString(kPrefEarthViewerPath));
    if (!configured.isEmpty())
    {
        const QFileInfo info(configured);
        // A configured path that is missing or not executable is passed over silently, and the
        // search below goes on as if none were set.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    // The order is the preference: with both "google-earth" and "googleearth" installed, the first
    // is returned.
    for (const char* program : {"google-earth-pro", "google-earth", "googleearth"})
    {
        const QString path = Find(program);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

NStatus CDesktopIntegration::OpenInEarthViewer(const NFile& file)
{
    const QString program = FindEarthViewer();
    if (program.isEmpty())
        return kNErrNotFound;
    // The path is one element of the argument list, so spaces in it need no quoting.
    return Launch(program, {ToQString(file.GetPath())}) ? kNoErr : kNErrNotFound;
}

void CDesktopIntegration::SetLauncher(const Launcher& launcher) { GetLauncher() = launcher; }

void CDesktopIntegration::SetFinder(const Finder& finder) { GetFinder() = finder; }

void CDesktopIntegration::SetMessageHandler(const MessageHandler& handler) { GetMessageHandler() = handler; }
