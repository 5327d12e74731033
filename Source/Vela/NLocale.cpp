#include "NLocale.h"

#include "NWinSystem.h"

NLocale::NLocale(const NString& identifier) : mIdentifier(identifier)
{
    GetSystemBroadcaster().AddListener(this);
}

bool NLocale::IsMetric() const { return NWinSystem::GetLocaleValue("IsMetric") == NString("0"); }

NBroadcaster& NLocale::GetSystemBroadcaster()
{
    // Kept until the process ends, so locales destroyed at exit can still
    // leave it.
    static NBroadcaster* sBroadcaster = new NBroadcaster;
    return *sBroadcaster;
}

void NLocale::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kNMsgLocaleModified)
        BroadcastMessage(kNMsgLocaleModified, param);
}
