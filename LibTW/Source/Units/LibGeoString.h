// The localised text of a key in the geographic library's string table
// ("LibGeo"); the default serves when the table has no entry.
#pragma once

#include "NBundle.h"

inline NString GetLibGeoString(const char* key, const char* defaultText = "")
{
    return GetMainBundleString(NString(key), NString(defaultText), NString("LibGeo"));
}
