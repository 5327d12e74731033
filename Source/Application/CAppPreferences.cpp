/*
 * Registers the application's preference defaults and reads preferences back with their types
 * checked. GetDefaultKeys gives the order and GetDefaultValues the values; RegisterDefaults joins
 * the two into the store's defaults. The typed getters go through ReadAs to GetCheckedValue, which
 * compares a stored value with the default of the same key. RegisterDefaults therefore has to run
 * before the getters, since without a default there is no type to check against.
 */
#include "CAppPreferences.h"

#include "CAppConstants.h"
#include "CMapLayer.h"
#include "CMapWidget.h"
#include "NNumber.h"
#include "NPreferences.h"

#include <QLocale>

namespace
{
// Four-character codes are stored as 32-bit integers.
NVariant CodeValue(uint32_t code) { return NVariant(int32_t(code)); }

// The checked preference as the type, else the fallback.
template <typename T> T ReadAs(const NString& key, const T& fallback)
{
    const NVariant value = CAppPreferences::GetCheckedValue(*NPreferences::Get(), key);
    // The pointer is null when the value is of another type or there is none, as can happen for a
    // key without a default; the getter's own fallback then serves.
    const T* typed = value.GetValue<T>();
    return typed != nullptr ? *typed : fallback;
}
} // namespace

const std::vector<NString>& CAppPreferences::GetDefaultKeys()
{
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid.
    static const std::vector<NString> keys = {
        kPrefMapRenderer,           kPrefWebMap,
        kPrefNavigateSpeech,        kPrefConvertText,
        kPrefConvertTextStyle,      kPrefMapThemeRouteDash,
        kPrefMapThemeRouteWidth,    kPrefMapThemeRouteColor,
        kPrefMapThemeTrackWidth,    kPrefMapThemeTrackColor,
        kPrefMeasurementUnits,      kPrefCoordinateFormat,
        kPrefRouteDefaultType,      kPrefRouteDefaultTarget,
        kPrefRouteDefaultHazards,   kPrefTileDiskCacheCanRead,
        kPrefTileDiskCacheCanWrite, kPrefBeaconSpeed,
        kPrefUpdateCheckEnabled,    kPrefUpdateCheckInterval,
    };
    return keys;
}

// Has an entry for each key of GetDefaultKeys. The type given to a value here is the type that its
// getter must ask for.
NDictionary CAppPreferences::GetDefaultValues(uint32_t bestRenderer, bool metric)
{
    NDictionary values;
    values.SetValue(kPrefMapRenderer, CodeValue(bestRenderer));
    values.SetValue(kPrefWebMap, CodeValue(kWebMapGoogle));
    values.SetValue(kPrefNavigateSpeech, NVariant(true));
    values.SetValue(kPrefConvertText, NVariant(true));
    values.SetValue(kPrefConvertTextStyle, CodeValue(kTextStyleCapitals));
    values.SetValue(kPrefMapThemeRouteDash, CodeValue(kDashSolid));
    values.SetValue(kPrefMapThemeRouteWidth, CodeValue(kWidthMean));
    values.SetValue(kPrefMapThemeRouteColor, NVariant(kColorRouteDefault));
    values.SetValue(kPrefMapThemeTrackWidth, CodeValue(kWidthVeryThin));
    values.SetValue(kPrefMapThemeTrackColor, NVariant(kColorTrackDefault));
    values.SetValue(kPrefMeasurementUnits, CodeValue(metric ? kUnitsMetric : kUnitsImperial));
    values.SetValue(kPrefCoordinateFormat, CodeValue(kCoordinateDegrees));
    values.SetValue(kPrefRouteDefaultType, CodeValue(kRouteTypeAuto));
    values.SetValue(kPrefRouteDefaultTarget, CodeValue(kRouteTargetTime));
    values.SetValue(kPrefRouteDefaultHazards, NVariant(kRouteHazardsUnpaved));
    values.SetValue(kPrefTileDiskCacheCanRead, NVariant(true));
    values.SetValue(kPrefTileDiskCacheCanWrite, NVariant(true));
    values.SetValue(kPrefBeaconSpeed, NVariant(kBeaconSpeedDefault));
    values.SetValue(kPrefUpdateCheckEnabled, NVariant(true));
    values.SetValue(kPrefUpdateCheckInterval, NVariant(kUpdateIntervalDay));
    return values;
}

void CAppPreferences::RegisterDefaults()
{
    RegisterDefaults(NPreferences::Get(), CMapWidget::GetBestRenderer(), IsMetricLocale());
}

void CAppPreferences::RegisterDefaults(NPropertyStore* store, uint32_t bestRenderer, bool metric)
{
    if (store == nullptr)
        store = NPreferences::Get();
    // Starts from the defaults already there, because SetDefaults is handed the whole dictionary
    // and defaults registered elsewhere have to be in it.
    NDictionary defaults = store->GetDefaults();
    const NDictionary values = GetDefaultValues(bestRenderer, metric);
    for (const NString& key : GetDefaultKeys())
        defaults.SetValue(key, values.GetValue(key));
    store->SetDefaults(defaults);
}

bool CAppPreferences::IsMetricLocale()
{
    // Qt tells US and UK imperial units apart; both give false here and so lead to kUnitsImperial.
    return QLocale::system().measurementSystem() == QLocale::MetricSystem;
}

NVariant CAppPreferences::GetCheckedValue(const NPropertyStore& store, const NString& key)
{
    const NVariant fallback = store.GetDefaults().GetValue(key);
    const NVariant value = store.GetValue(key);
    // Settles the plain cases: nothing stored gives the default, no default gives the stored value
    // unchecked, and equal types need no conversion. With neither, the result is an invalid value.
    if (!fallback.IsValid() || !value.IsValid() || value.GetType() == fallback.GetType())
        return value.IsValid() ? value : fallback;
    // The registry keeps whole numbers as integers, so a stored 3600.0 reads
    // back as 3600: numbers are converted to the default's number type.
    if (value.IsNumber() && fallback.IsNumber() && !value.IsType<bool>() && !fallback.IsType<bool>())
    {
        const NNumber number(value);
        if (fallback.IsType<float>())
            return NVariant(float(number.GetFloat64()));
        if (fallback.IsType<double>())
            return NVariant(number.GetFloat64());
        // Serves the int32_t defaults, the letter codes among them. A stored 3000000000 is above
        // INT32_MAX, so it is not cut down to fit but falls through to the log line and the
        // default.
        if (number.IsInteger() && number.GetInt64() >= INT32_MIN && number.GetInt64() <= INT32_MAX)
            return NVariant(int32_t(number.GetInt64()));
    }
    LogFormatted("Preference \"%@\" has a value of the wrong type; its default is used", key);
    return fallback;
}

bool CAppPreferences::GetBoolean(const NString& key) { return ReadAs<bool>(key, false); }

// Undoes the cast in CodeValue: the 32 bits are the same either way. Without a usable value the
// code is 0.
uint32_t CAppPreferences::GetCode(const NString& key) { return uint32_t(GetInt32(key)); }

int32_t CAppPreferences::GetInt32(const NString& key) { return ReadAs<int32_t>(key, 0); }

float CAppPreferences::GetFloat32(const NString& key) { return ReadAs<float>(key, 0.0f); }

double CAppPreferences::GetFloat64(const NString& key) { return ReadAs<double>(key, 0.0); }

NColor CAppPreferences::GetColor(const NString& key) { return ReadAs<NColor>(key, NColor()); }
