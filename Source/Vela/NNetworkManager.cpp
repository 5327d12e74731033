#include "NNetworkManager.h"

#include "NBundle.h"
#include "NSystemUtilities.h"
#include "NThreadUtilities.h"
#include "NWinNetwork.h"

namespace
{
// The main bundle's program name and version, from its information
// dictionary. A bundle without that file still names the program: by the
// executable's file name.
NString GetBundleExecutable()
{
    NString name = NBundle().GetInfoString("CFBundleExecutable");
    if (name.IsEmpty())
        name = NBundle().GetExecutable().GetName();
    return name;
}

NString GetBundleVersion() { return NBundle().GetInfoString("CFBundleVersion"); }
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
    int64_t cpuMHz = NSystemUtilities::GetCPUSpeed();
    int64_t memoryMiB = NSystemUtilities::GetMemorySize() / (1024 * 1024);
    mUserAgent.Format("%@/%@ (%@; %lldx%lldMhz; %lldMb; %@)", GetBundleExecutable(), GetBundleVersion(),
                      NSystemUtilities::GetOSDescription(), cpuCount, cpuMHz, memoryMiB,
                      NSystemUtilities::GetArchitecture());
}

bool NNetworkManager::IsConnected() const { return NWinNetwork::IsConnected(); }
