// The preferences key of the current user, HKEY_CURRENT_USER
// "Software\<executable name>": each operation opens the key for the one
// call. A key that cannot be opened reads as no value.
#pragma once

#include "NString.h"
#include "NVariant.h"

class NRegistry;

class NWinPreferences
{
public:
    // "Software\%@" with the running executable's name without its
    // extension; computed once.
    static NString GetKeyPath();

    // Opens the key read-write (created when asked); whether it is open.
    static bool OpenKey(NRegistry& registry, bool create);

    static bool HasValue(const NString& key);
    static NStatus RemoveValue(const NString& key);
    static NVariant GetValue(const NString& key);
    // The status of the write (the key's opening included).
    static NStatus SetValue(const NString& key, const NVariant& value);
    static NStatus Flush();
};
