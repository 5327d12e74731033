/*
 * Layers the registry over the in-memory property store: reads try the registry first and fall
 * back to the store, while writes and removals go to the registry alone. The object also listens
 * to its own store, to turn a replacement of all defaults into a preference message.
 */
#include "NPreferences.h"

#include "NWinPreferences.h"

NPreferences* NPreferences::sInstance = nullptr;

NPreferences* NPreferences::Get() { return NSingletonGet(&sInstance); }

NString NPreferences::GetKeyPath() { return NWinPreferences::GetKeyPath(); }

NPreferences::NPreferences()
{
    // Heard so that newly registered defaults reach the listeners as 'pval'.
    AddListener(this);
}

NPreferences::~NPreferences()
{
    // Before the property store's broadcaster goes, which would otherwise
    // tell this half-destroyed listener.
    RemoveListener(this);
}

bool NPreferences::HasValue(const NString& key, bool includeDefaults) const
{
    if (NWinPreferences::HasValue(key))
        return true;
    return includeDefaults && NPropertyStore::HasValue(key, true);
}

// The store's value stays, so a later GetValue may still return a default for this key.
void NPreferences::RemoveValue(const NString& key) { NWinPreferences::RemoveValue(key); }

NVariant NPreferences::GetValue(const NString& key) const
{
    NVariant value = NWinPreferences::GetValue(key);
    if (!value.IsValid())
        value = NPropertyStore::GetValue(key);
    return value;
}

void NPreferences::SetValue(const NString& key, const NVariant& value) { StoreValue(key, value); }

NStatus NPreferences::StoreValue(const NString& key, const NVariant& value)
{
    NStatus status = NWinPreferences::SetValue(key, value);
    // Sent after the write, so a listener that reads the key back finds the new value; a failed
    // write stays silent. The pointer refers to a local copy, so a listener that keeps the key
    // must copy it.
    if (status == kNoErr)
    {
        NString theKey(key);
        BroadcastMessage(kNMsgPreferenceValueChanged, &theKey);
    }
    return status;
}

NStatus NPreferences::Flush() { return NWinPreferences::Flush(); }

void NPreferences::DoMessage(NBroadcastMsg message, void* param)
{
    // A 'pval' that arrives here is dropped, not sent again.
    if (message != kNMsgPropertyValueChanged || param == nullptr)
        return;
    const NString& key = *static_cast<const NString*>(param);
    if (key == kNPropertyStoreAllKeys)
    {
        NString theKey(kNPropertyStoreAllKeys);
        BroadcastMessage(kNMsgPreferenceValueChanged, &theKey);
    }
}
