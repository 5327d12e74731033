#include "NNetworkManager.h"

#include "NThreadUtilities.h"
#include "NWinNetwork.h"
#include "NWinSystem.h"

#include <unistd.h>

#include <cstring>

namespace
{
// FALLBACK until the bundle code is on this branch: the main bundle's
// "CFBundleExecutable" is taken as the executable's file name, and its
// "CFBundleVersion" is not known yet. Replace both with the main bundle's
// info values.
NString GetBundleExecutable()
{
    char path[4096];
    ssize_t size = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (size <= 0)
        return NString();
    path[size] = 0;
    const char* name = strrchr(path, '/');
    return NString(name != nullptr ? name + 1 : path);
}

NString GetBundleVersion()
{
    return NString();
}
} // namespace

NNetworkManager* NNetworkManager::Get()
{
    static NNetworkManager* sManager = new NNetworkManager;
    return sManager;
}

NNetworkManager::NNetworkManager()
{
    // Speed and memory are 0 when unknown.
    int64_t cpuCount = NThreadUtilities::GetCPUCount();
    int64_t cpuMHz = int64_t(NWinSystem::GetCPUSpeed() / 1000000);
    int64_t memoryMiB = int64_t(NWinSystem::GetPhysicalMemory() / (1024 * 1024));
    mUserAgent.Format("%@/%@ (%@; %lldx%lldMhz; %lldMb; %@)", GetBundleExecutable(), GetBundleVersion(),
                      NWinSystem::GetOSDescription(), cpuCount, cpuMHz, memoryMiB, NWinSystem::GetArchitecture());
}

bool NNetworkManager::IsConnected() const
{
    return NWinNetwork::IsConnected();
}
