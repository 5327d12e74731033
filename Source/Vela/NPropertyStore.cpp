/*
 * Looks up keys in a dictionary of set values first and in a dictionary of defaults second, and
 * tells listeners of changes through NBroadcaster. The typed getters hold no logic of their own:
 * they pass the result of the virtual GetValue to NSystemUtilities for conversion. Setters store
 * first and broadcast afterwards, so a listener that reads the store sees the new state.
 */
#include "NPropertyStore.h"

#include "NSystemUtilities.h"

bool NPropertyStore::HasValue(const NString& key, bool includeDefaults) const
{
    if (mValues.HasKey(key))
        return true;
    return includeDefaults && mDefaults.HasKey(key);
}

void NPropertyStore::RemoveValue(const NString& key) { mValues.RemoveValue(key); }

// Falls back when the stored variant is invalid, not merely when the key is absent. With a default
// of 5 and a stored 3 this gives 3, and after RemoveValue it gives 5.
NVariant NPropertyStore::GetValue(const NString& key) const
{
    NVariant value = mValues.GetValue(key);
    if (!value.IsValid())
        value = mDefaults.GetValue(key);
    return value;
}

void NPropertyStore::SetValue(const NString& key, const NVariant& value)
{
    mValues.SetValue(key, value);
    // Sent even when the new value equals the old one, as no comparison is made.
    BroadcastChange(key);
}

NDictionary NPropertyStore::GetProperties() const { return mValues; }

void NPropertyStore::SetProperties(const NDictionary& properties)
{
    // Replaces, does not merge: keys missing from the new dictionary fall back to their defaults.
    mValues = properties;
    BroadcastChange(kNPropertyStoreAllKeys);
}

NDictionary NPropertyStore::GetDefaults() const { return mDefaults; }

void NPropertyStore::SetDefaults(const NDictionary& defaults)
{
    mDefaults = defaults;
    BroadcastChange(kNPropertyStoreAllKeys);
}

void NPropertyStore::BroadcastChange(const NString& key)
{
    // The listeners receive their own copy, so a listener that changes the
    // store during the broadcast cannot change the key it is reading.
    NString theKey(key);
    // The message carries a pointer to a local, which dies when this method returns, so a listener
    // must copy the key to keep it.
    BroadcastMessage(kNMsgPropertyValueChanged, &theKey);
}

bool NPropertyStore::GetValueBoolean(const NString& key) const
{
    // A new getter should follow this pattern; reading mValues directly would miss both the
    // defaults and a subclass's override.
    return NSystemUtilities::GetBoolean(GetValue(key), key);
}

int32_t NPropertyStore::GetValueInt32(const NString& key) const
{
    return NSystemUtilities::GetInt32(GetValue(key), key);
}

int64_t NPropertyStore::GetValueInt64(const NString& key) const
{
    return NSystemUtilities::GetInt64(GetValue(key), key);
}

float NPropertyStore::GetValueFloat32(const NString& key) const
{
    return NSystemUtilities::GetFloat32(GetValue(key), key);
}

double NPropertyStore::GetValueFloat64(const NString& key) const
{
    return NSystemUtilities::GetFloat64(GetValue(key), key);
}

NString NPropertyStore::GetValueString(const NString& key) const
{
    return NSystemUtilities::GetString(GetValue(key), key);
}

NData NPropertyStore::GetValueData(const NString& key) const
{
    return NSystemUtilities::GetData(GetValue(key), key);
}

NDate NPropertyStore::GetValueDate(const NString& key) const
{
    return NSystemUtilities::GetDate(GetValue(key), key);
}

NColor NPropertyStore::GetValueColor(const NString& key) const
{
    return NSystemUtilities::GetColor(GetValue(key), key);
}

NPoint NPropertyStore::GetValuePoint(const NString& key) const
{
    return NSystemUtilities::GetPoint(GetValue(key), key);
}

NSize NPropertyStore::GetValueSize(const NString& key) const
{
    return NSystemUtilities::GetSize(GetValue(key), key);
}

NRectangle NPropertyStore::GetValueRectangle(const NString& key) const
{
    return NSystemUtilities::GetRectangle(GetValue(key), key);
}

NVector NPropertyStore::GetValueVector(const NString& key) const
{
    return NSystemUtilities::GetVector(GetValue(key), key);
}

NArray NPropertyStore::GetValueArray(const NString& key) const
{
    // The array is returned by value; to change the stored one, pass the edited array to SetValue,
    // which also notifies.
    return NSystemUtilities::GetArray(GetValue(key), key);
}

NDictionary NPropertyStore::GetValueDictionary(const NString& key) const
{
    return NSystemUtilities::GetDictionary(GetValue(key), key);
}
