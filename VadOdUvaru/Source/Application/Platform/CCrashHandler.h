// The process's crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGABRT or
// SIGILL it writes a short report (product, version, signal, backtrace) into
// the report folder, on an alternate stack and with async-signal-safe calls
// only (everything it needs is prepared when installed), then hands the
// signal on to the handler it replaced.
#pragma once

#include "NString.h"

// Reports are named "Crash <seconds since 1970>-<process id>.crash".
inline constexpr const char* kCCrashReportExtension = "crash";

class CCrashHandler
{
public:
    // Installs the handler once, or takes the new texts when installed;
    // false when the folder is empty or too long or a signal could not be
    // caught.
    static bool Install(const NString& folder, const NString& product, const NString& version);
    // Gives every signal back to the handler it had before.
    static void Uninstall();
    static bool IsInstalled();
};
