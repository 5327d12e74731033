// System services of the platform layer: the mapping of system error numbers
// onto NStatus, the default debug-log output, printf-style formatting into a
// buffer, and the system queries (version, processor, memory, folders, the
// locale's measurement system).
#pragma once

#include "NString.h"
#include "NTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The newest system version code; Linux answers it so that feature checks
// for the newest system pass.
inline constexpr int32_t kNOSVersionNewest = 0x20070000;

class NWinSystem
{
public:
    // The status for a system error number (errno): missing files and paths
    // give kNErrNotFound, denied access kNErrPermission, an existing item
    // kNErrDuplicate, and every other error kNErrParam.
    static NStatus GetErrorCode(int sysErr);

    // GetErrorCode of the calling thread's last error.
    static NStatus GetLastErrorCode();

    // With flag 0x10: the text decomposed into base characters and combining
    // marks, keeping only the characters below 128 (accented letters lose
    // their accents, other non-ASCII characters disappear). Otherwise the
    // text unchanged.
    static NString FoldAccents(const NString& text, uint32_t flags);

    // The default output of the debug log. It writes the line to the file
    // named by the environment variable "VELA_LOG" (appending; the file is
    // opened and closed for every line) and, when "VELA_LOG_STDERR" is set
    // to a value other than "0", to standard error. The variables are read
    // on the first call and kept.
    static void LogOutput(const char* line);

    // Reads the log variables again at the next LogOutput (for tests).
    static void ResetLogOutput();

    // printf-style formatting into a buffer of the given size; the result of
    // vsnprintf.
    static int32_t FormatBuffer(char* buffer, size_t size, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    // The system version code: kNOSVersionNewest, or 0 when the system
    // cannot be asked.
    static int32_t GetOSVersionCode();

    // "Linux <release> <machine>" from uname; empty when unknown.
    static NString GetOSDescription();

    // The processor speed in Hz (whole MHz times 1,000,000): "cpu MHz" of
    // /proc/cpuinfo, else the cpufreq maximum; 0 when neither is known.
    static uint64_t GetCPUSpeed();

    // The "cpu MHz" value of a /proc/cpuinfo text in Hz, 0 when it has none.
    static uint64_t GetCPUSpeedFromInfo(std::string_view cpuInfo);

    // Bytes of physical memory, 0 when unknown.
    static uint64_t GetPhysicalMemory();

    // The machine name from uname ("x86_64").
    static NString GetArchitecture();
    static bool IsSuperUser();

    // The folder of the running executable (where the file itself lies,
    // whatever links it was started through), or, when that folder is named
    // "Linux" or "Windows" and its parent "Contents", the folder above
    // "Contents".
    static NString GetMainBundleFolder();

    // GetMainBundleFolder for a given executable path.
    static NString GetBundleFolderForExecutable(const NString& executablePath);

    // The current directory; the buffer form returns false when it does not
    // fit (or cannot be read).
    static bool GetCurrentDirectory(char* buffer, size_t size);
    static NString GetCurrentDirectory();

    // A value of the user's locale. "IsMetric" gives "0" when the locale's
    // measurement system is metric and "1" otherwise; other keys give an
    // empty string.
    static NString GetLocaleValue(const NString& key);
};
