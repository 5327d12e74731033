// The application's registered preference defaults and type-checked reads of
// the preferences: a stored value of another type than its default is read
// as the default, with a line in the data log.
#pragma once

#include "NColor.h"
#include "NDictionary.h"
#include "NPropertyStore.h"
#include "NString.h"
#include "NVariant.h"

#include <cstdint>
#include <vector>

class CAppPreferences
{
public:
    // The keys with a registered default, in their registration order.
    static const std::vector<NString>& GetDefaultKeys();

    // The defaults for a machine whose best renderer is given and a user
    // whose locale measures in metric units (or not).
    static NDictionary GetDefaultValues(uint32_t bestRenderer, bool metric);

    // Adds the defaults, one key at a time in order, to the store's defaults
    // (the preferences when null). Without arguments the best renderer is
    // asked of the map widget and the unit system of the system locale, so
    // the unit default follows the locale until a value is stored.
    static void RegisterDefaults();
    static void RegisterDefaults(NPropertyStore* store, uint32_t bestRenderer, bool metric);

    // Whether the system locale measures in metric units.
    static bool IsMetricLocale();

    // The stored value when it has the default's type, else the default (a
    // log line names the key when a stored value was of another type). Keys
    // without a default give the stored value.
    static NVariant GetCheckedValue(const NPropertyStore& store, const NString& key);

    // GetCheckedValue of the preferences, read as the type.
    static bool GetBoolean(const NString& key);
    static uint32_t GetCode(const NString& key);
    static int32_t GetInt32(const NString& key);
    static float GetFloat32(const NString& key);
    static double GetFloat64(const NString& key);
    static NColor GetColor(const NString& key);
};
