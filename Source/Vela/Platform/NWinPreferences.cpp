/*
 * Reads and writes preference values under one registry key of the current user. Each operation
 * opens that key through its own NRegistry object and passes the call on; only SetValue creates
 * the key.
 */
#include "NWinPreferences.h"

#include "NRegistry.h"
#include "NRegistryStore.h"

NString NWinPreferences::GetKeyPath()
{
    static const NString sPath = []
    {
        NString path;
        path.Format("Software\\%@", NRegistryStore::GetExecutableName());
        return path;
    }();
    return sPath;
}

// Reduces every failure to false, so callers cannot tell a missing key from a refused one.
bool NWinPreferences::OpenKey(NRegistry& registry, bool create)
{
    return registry.Open(HKEY_CURRENT_USER, GetKeyPath(), create, false) == kNoErr;
}

bool NWinPreferences::HasValue(const NString& key)
{
    NRegistry registry;
    return OpenKey(registry, false) && registry.HasValue(key);
}

NStatus NWinPreferences::RemoveValue(const NString& key)
{
    NRegistry registry;
    if (!OpenKey(registry, false))
        return kNErrNotFound;
    return registry.RemoveValue(key);
}

NVariant NWinPreferences::GetValue(const NString& key)
{
    NRegistry registry;
    if (!OpenKey(registry, false))
        return NVariant();
    return registry.GetValue(key);
}

NStatus NWinPreferences::SetValue(const NString& key, const NVariant& value)
{
    NRegistry registry;
    // Opens directly and not through OpenKey, to return the actual status of a failure.
    NStatus status = registry.Open(HKEY_CURRENT_USER, GetKeyPath(), true, false);
    if (status != kNoErr)
        return status;
    return registry.SetValue(key, value);
}

NStatus NWinPreferences::Flush()
{
    NRegistry registry;
    // Without a key there is nothing to write out, which counts as success.
    if (!OpenKey(registry, false))
        return kNoErr;
    return registry.Flush();
}
