// The program's entry: the crash reporter, a first log line, the application
// object and its start-up, then the ordered tear-down. The exit status is 0
// after a normal run (also when the arguments went to a program already
// running) and 1 when the start-up failed.
#include "CBugReporter.h"
#include "CDataLog.h"
#include "CGeoServer.h"
#include "CMapWidget.h"
#include "CTWApplication.h"
#include "NBundle.h"
#include "NNetworkManager.h"
#include "NSingleton.h"

#include <clocale>
#include <memory>

int main(int argc, char** argv)
{
    CBugReporter reporter;
    CBugReporterSettings settings;
    settings.name = "Tarnwick";
    settings.version = "3.5";
    settings.reportURL = GetMainBundleString("URLBugReporter", NString(), "Application");
    settings.privacyURL = GetMainBundleString("URLPrivacyPolicy", NString(), "Application");
    reporter.SetInfo(settings);
    reporter.SetEnabled(true);

    CDataLog::Get().LogMessage("Initialising %@", NNetworkManager::Get()->GetUserAgent());

    CMapWidget::PrepareApplication();
    auto application = std::make_unique<CTWApplication>(argc, argv);
    // Numbers in files and links are always written the C way.
    setlocale(LC_NUMERIC, "C");
    const int status = application->Execute();

    if (GetGeoServer()->IsRunning())
        GetGeoServer()->Stop();
    NSingleton::DestroyAll();
    application.reset();
    return status == 0 ? 0 : 1;
}
