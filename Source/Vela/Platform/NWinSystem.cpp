/*
 * Answers system queries from Linux calls and from text files under /proc and /sys, and provides
 * the default log output. The log settings are one shared, locked object, loaded from the
 * environment at the first line and again after a reset. The other functions keep no state and
 * report failure through an empty string, zero, false or a fallback value. Small text helpers read
 * and trim the system files and build NString results from UTF-8.
 */
#include "NWinSystem.h"

#include <cerrno>

NStatus NWinSystem::GetErrorCode(int sysErr)
{
    switch (sysErr)
    {
    case 0:
        return kNoErr;
    case ENOENT:
    case ENOTDIR:
        return kNErrNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kNErrPermission;
    case EEXIST:
        return kNErrDuplicate;
    default:
        return kNErrParam;
    }
}

// Call it directly after the failed call, before anything else can change errno.
NStatus NWinSystem::GetLastErrorCode() { return GetErrorCode(errno); }

// Default debug output -------------------------------------------------------

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
struct LogSettings
{
    std::mutex lock;
    bool loaded = false;
    std::string file;
    bool toStandardError = false;
};

// Allocated once and never freed, so destructors that run at process exit can still log.
LogSettings& GetLogSettings()
{
    static LogSettings* sSettings = new LogSettings;
    return *sSettings;
}

// Continues after partial writes: if 60 of 100 bytes are taken, the next call passes the remaining
// 40. An interrupted write is repeated; any other error drops the rest silently, as a log has
// nowhere to report it.
void WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

// Reads to the end of the stream without asking for a size, which files under /proc report as 0. A
// file that cannot be opened gives an empty string.
std::string ReadTextFile(const char* path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The result points into the caller's text, which must outlive it. Newlines are removed only at
// the end.
std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

NString MakeString(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}
} // namespace

void NWinSystem::LogOutput(const char* line)
{
    LogSettings& settings = GetLogSettings();
    std::string file;
    bool toStandardError;
    {
        std::lock_guard<std::mutex> guard(settings.lock);
        if (!settings.loaded)
        {
            const char* name = getenv("VELA_LOG");
            settings.file = name != nullptr ? name : "";
            const char* flag = getenv("VELA_LOG_STDERR");
            // Unset, empty and "0" mean off; any other text, even "no", means on.
            settings.toStandardError = flag != nullptr && flag[0] != 0 && strcmp(flag, "0") != 0;
            settings.loaded = true;
        }
        // Copied so that the writing below happens without the lock and a slow file does not hold
        // up other threads at it.
        file = settings.file;
        toStandardError = settings.toStandardError;
    }
    size_t size = strlen(line);
    if (toStandardError)
        WriteAll(STDERR_FILENO, line, size);
    if (!file.empty())
    {
        // With O_APPEND each write lands at the current end of the file, so threads or processes
        // sharing the log do not overwrite each other.
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            WriteAll(fd, line, size);
            close(fd);
        }
    }
}

void NWinSystem::ResetLogOutput()
{
    LogSettings& settings = GetLogSettings();
    std::lock_guard<std::mutex> guard(settings.lock);
    // The old values stay until the next LogOutput reloads them.
    settings.loaded = false;
}

int32_t NWinSystem::FormatBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The result is the full length wanted, without the terminator. Formatting "hello" into 4
    // bytes stores "hel" and returns 5, so a result of size or more means the text was cut.
    int result = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return int32_t(result);
}

// System queries -------------------------------------------------------------

int32_t NWinSystem::GetOSVersionCode()
{
    struct utsname name;
    return uname(&name) == 0 ? kNOSVersionNewest : 0;
}

NString NWinSystem::GetOSDescription()
{
    struct utsname name;
    if (uname(&name) != 0)
        return NString();
    return MakeString(std::string("Linux ") + name.release + " " + name.machine);
}

// Takes the first "cpu MHz" line: "cpu MHz : 2893.202" is parsed up to the point as 2893 and gives
// 2893000000. If that line holds no number the answer is 0, and later lines are not tried.
uint64_t NWinSystem::GetCPUSpeedFromInfo(std::string_view cpuInfo)
{
    size_t at = 0;
    while (at < cpuInfo.size())
    {
        size_t end = cpuInfo.find('\n', at);
        if (end == std::string_view::npos)
            end = cpuInfo.size();
        std::string_view line = cpuInfo.substr(at, end - at);
        // After the last line this passes the end of the text, which ends the loop.
        at = end + 1;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || TrimSpace(line.substr(0, colon)) != "cpu MHz")
            continue;
        std::string_view value = TrimSpace(line.substr(colon + 1));
        uint64_t mhz = 0;
        // Whole MHz, read in the C locale whatever the user's locale.
        auto parsed = std::from_chars(value.data(), value.data() + value.size(), mhz);
        if (parsed.ec == std::errc())
            return mhz * 1000000ull;
        return 0;
    }
    return 0;
}

uint64_t NWinSystem::GetCPUSpeed()
{
    uint64_t hz = GetCPUSpeedFromInfo(ReadTextFile("/proc/cpuinfo"));
    if (hz != 0)
        return hz;
    std::string khz = ReadTextFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    std::string_view value = TrimSpace(khz);
    uint64_t frequency = 0;
    auto parsed = std::from_chars(value.data(), value.data() + value.size(), frequency);
    if (parsed.ec != std::errc())
        return 0;
    // The file holds kHz: 3600000 becomes 3600 MHz and then 3600000000 Hz. The division comes
    // first to drop fractions of a MHz, as the other source does.
    return (frequency / 1000ull) * 1000000ull;
}

uint64_t NWinSystem::GetPhysicalMemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot tell, which must not reach the unsigned product.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

bool NWinSystem::IsSuperUser() { return geteuid() == 0; }

NString NWinSystem::GetArchitecture()
{
    struct utsname name;
    if (uname(&name) != 0)
        return NString("x86_64");
    return MakeString(name.machine);
}

// Works on the text alone. "/opt/App/Contents/Linux/app" gives "/opt/App", and "/opt/bin/app"
// gives "/opt/bin". A path without a slash gives an empty string.
NString NWinSystem::GetBundleFolderForExecutable(const NString& executablePath)
{
    std::string path = executablePath.GetUTF8();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return NString();
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    size_t nameStart = folder.rfind('/');
    std::string name = nameStart != std::string::npos ? folder.substr(nameStart + 1) : std::string();
    if (nameStart != std::string::npos && nameStart > 0 && (name == "Windows" || name == "Linux"))
    {
        std::string parent = folder.substr(0, nameStart);
        size_t parentStart = parent.rfind('/');
        // When "Contents" lies directly under the root, the folder above it is "/" and not an
        // empty string.
        if (parentStart != std::string::npos && parent.substr(parentStart + 1) == "Contents")
            folder = parentStart == 0 ? "/" : parent.substr(0, parentStart);
    }
    return MakeString(folder);
}

NString NWinSystem::GetMainBundleFolder()
{
    char buffer[4096];
    // readlink adds no terminator, so the string is built from the returned size.
    ssize_t size = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (size <= 0)
        return NString();
    return GetBundleFolderForExecutable(MakeString(std::string(buffer, size_t(size))));
}

bool NWinSystem::GetCurrentDirectory(char* buffer, size_t size)
{
    return buffer != nullptr && size > 0 && getcwd(buffer, size) != nullptr;
}

NString NWinSystem::GetCurrentDirectory()
{
    char buffer[4096];
    if (!GetCurrentDirectory(buffer, sizeof(buffer)))
        return NString();
    return MakeString(buffer);
}

NString NWinSystem::GetLocaleValue(const NString& key)
{
    if (strcmp(key.GetUTF8(), "IsMetric") != 0)
        return NString();
    // The user's measurement setting, read without touching the process
    // locale (numbers stay in the C locale).
    locale_t user = newlocale(LC_MEASUREMENT_MASK, "", locale_t{});
    // A locale that is named in the environment but not installed fails to load; the C locale then
    // stands in.
    if (user == locale_t{})
        user = newlocale(LC_MEASUREMENT_MASK, "C", locale_t{});
    if (user == locale_t{})
        return NString("0");
    const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, user);
    // The item is a byte holding a number, not a digit character, hence the comparison with 2 and
    // not '2'.
    bool metric = measurement == nullptr || measurement[0] != 2;
    // Freed only after the byte was read, because the pointer refers to the locale's own data.
    freelocale(user);
    return metric ? NString("0") : NString("1");
}
