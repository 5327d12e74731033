// The program's ties to the desktop: the start-up repair of two preference
// values that older versions stored without their payload, the help pages
// opened with the system's opener, and the start of a globe viewer on a KML
// file. Programs are always started with an argument vector.
#pragma once

#include "NFile.h"
#include "NString.h"
#include "NTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class NRegistry;

class CDesktopIntegration
{
public:
    // Starts a program detached with its arguments; whether it started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    // The full path of a program on the search path, or empty.
    using Finder = std::function<QString(const QString& name)>;
    // Shows a message of the string table (major and minor keys).
    using MessageHandler = std::function<void(const NString& major, const NString& minor)>;

    // Deletes "LocationServerBeaconSpeed" and "SUCheckInterval" when their
    // stored data is exactly 5 bytes (a bare prefix without a value), so the
    // defaults apply again; flushes when one went. Always 0.
    static NStatus RemoveStaleRegistryValues();
    static bool DeleteUnreadableValue(NRegistry& registry, const NString& name);

    // Opens the help page named by "AppWinHelpPath" with "xdg-open"; a
    // missing page or opener gives a message.
    static void OpenHelp();

    // The globe viewer: the "EarthViewerPath" preference when it names an
    // executable file, else the first of the known program names found on the
    // search path; empty when none.
    static QString FindEarthViewer();

    // Starts the viewer with the file's path as its one argument: 0, or -13
    // when no viewer was found or it did not start.
    static NStatus OpenInEarthViewer(const NFile& file);

    // Replace the system's pieces (tests); an empty function restores it.
    static void SetLauncher(const Launcher& launcher);
    static void SetFinder(const Finder& finder);
    static void SetMessageHandler(const MessageHandler& handler);
};
