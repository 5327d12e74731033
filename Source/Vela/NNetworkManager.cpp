#include "NNetworkManager.h"

#include "NWinNetwork.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
// FALLBACK until the bundle code is on this branch: the main bundle's
// "CFBundleExecutable" is the executable's file name, and its
// "CFBundleVersion" is not known yet.
std::string GetBundleExecutable()
{
    char path[4096];
    ssize_t size = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (size <= 0)
        return std::string();
    path[size] = 0;
    const char* name = strrchr(path, '/');
    return name != nullptr ? name + 1 : path;
}

std::string GetBundleVersion()
{
    return std::string();
}

// FALLBACK until the system information code is on this branch: the system
// description, the processor count and speed, the memory and architecture.
std::string GetSystemDescription(const struct utsname& names)
{
    return std::string(names.sysname) + " " + names.release;
}

long long GetProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? count : 1;
}

long long GetProcessorSpeed()
{
    // The first "cpu MHz" line of /proc/cpuinfo; 0 when unknown.
    FILE* file = fopen("/proc/cpuinfo", "r");
    if (file == nullptr)
        return 0;
    long long speed = 0;
    char line[512];
    while (fgets(line, sizeof(line), file) != nullptr)
    {
        if (strncmp(line, "cpu MHz", 7) != 0)
            continue;
        const char* colon = strchr(line, ':');
        if (colon != nullptr)
            speed = atoll(colon + 1);
        break;
    }
    fclose(file);
    return speed;
}

long long GetMemoryMiB()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return (long long)pages * pageSize / (1024 * 1024);
}
} // namespace

NNetworkManager* NNetworkManager::Get()
{
    static NNetworkManager* sManager = new NNetworkManager;
    return sManager;
}

NNetworkManager::NNetworkManager()
{
    struct utsname names;
    if (uname(&names) != 0)
        memset(&names, 0, sizeof(names));

    // FALLBACK for NString::Format("%@/%@ (%@; %lldx%lldMhz; %lldMb; %@)", ...).
    char text[1024];
    snprintf(text, sizeof(text), "%s/%s (%s; %lldx%lldMhz; %lldMb; %s)", GetBundleExecutable().c_str(),
             GetBundleVersion().c_str(), GetSystemDescription(names).c_str(), GetProcessorCount(),
             GetProcessorSpeed(), GetMemoryMiB(), names.machine);
    mUserAgent = NString(text);
}

bool NNetworkManager::IsConnected() const
{
    return NWinNetwork::IsConnected();
}
