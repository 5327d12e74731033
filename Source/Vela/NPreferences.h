// The application's preferences: a property store whose values live in the
// registry under the current user's "Software\<executable name>", with
// defaults registered in memory at start-up. Every change is broadcast as
// 'pval' with the key ("*" when the defaults were replaced).
#pragma once

#include "NListener.h"
#include "NPropertyStore.h"
#include "NSingleton.h"

inline constexpr NBroadcastMsg kNMsgPreferenceValueChanged = 'pval';

class NPreferences : public NListener, public NPropertyStore, public NSingleton
{
public:
    static NPreferences* Get();

    // The registry key path under HKEY_CURRENT_USER that holds the values.
    static NString GetKeyPath();

    NPreferences();
    ~NPreferences() override;

    // The stored value; else, with includeDefaults, the store's own test.
    bool HasValue(const NString& key, bool includeDefaults = true) const override;

    // Deletes the stored value; no message.
    void RemoveValue(const NString& key) override;

    // The stored value, else the store's value, else the default.
    NVariant GetValue(const NString& key) const override;

    // StoreValue without its status.
    void SetValue(const NString& key, const NVariant& value) override;

    // Writes the value and, once it is stored, broadcasts 'pval' with the
    // key; the status of the write.
    NStatus StoreValue(const NString& key, const NVariant& value);

    NStatus Flush();

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    static NPreferences* sInstance;
};
