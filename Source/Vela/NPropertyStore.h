// A keyed store of variant values over a second dictionary of defaults, with
// typed getters and a 'pvch' broadcast on every change. The base of the
// preferences and of URL requests.
#pragma once

#include "NArray.h"
#include "NBroadcaster.h"
#include "NColor.h"
#include "NData.h"
#include "NDate.h"
#include "NDictionary.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"
#include "NVariant.h"
#include "NVector.h"

// Sent after a change; the parameter is the NString key, or "*" when the
// whole values or defaults dictionary was replaced.
inline constexpr NBroadcastMsg kNMsgPropertyValueChanged = 'pvch';

// The key broadcast when every value may have changed.
inline constexpr const char* kNPropertyStoreAllKeys = "*";

class NPropertyStore : public NBroadcaster
{
public:
    NPropertyStore() = default;
    NPropertyStore(const NPropertyStore&) = default;
    NPropertyStore& operator=(const NPropertyStore&) = default;
    ~NPropertyStore() override = default;

    // True when values hold the key, or, with includeDefaults, the defaults.
    // Subclasses keep the default argument.
    virtual bool HasValue(const NString& key, bool includeDefaults = true) const;

    // Removes the key from the values (the default, if any, shows again); no
    // message.
    virtual void RemoveValue(const NString& key);

    // The stored value, else the default, else the empty variant.
    virtual NVariant GetValue(const NString& key) const;

    // Stores the value and broadcasts 'pvch' with the key.
    virtual void SetValue(const NString& key, const NVariant& value);

    // A copy of the values, without the defaults.
    virtual NDictionary GetProperties() const;

    // Replaces the values and broadcasts one 'pvch' with "*".
    virtual void SetProperties(const NDictionary& properties);

    // A copy of the defaults; replacing them broadcasts one 'pvch' with "*".
    NDictionary GetDefaults() const;
    void SetDefaults(const NDictionary& defaults);

    // GetValue (so a subclass's storage is used) read as the type: a missing
    // key or a value of another type gives false, 0 or an empty value;
    // numbers are also read from a string that is wholly a number.
    bool GetValueBoolean(const NString& key) const;
    int32_t GetValueInt32(const NString& key) const;
    int64_t GetValueInt64(const NString& key) const;
    float GetValueFloat32(const NString& key) const;
    double GetValueFloat64(const NString& key) const;
    NString GetValueString(const NString& key) const;
    NData GetValueData(const NString& key) const;
    NDate GetValueDate(const NString& key) const;
    NColor GetValueColor(const NString& key) const;
    NPoint GetValuePoint(const NString& key) const;
    NSize GetValueSize(const NString& key) const;
    NRectangle GetValueRectangle(const NString& key) const;
    NVector GetValueVector(const NString& key) const;
    NArray GetValueArray(const NString& key) const;
    NDictionary GetValueDictionary(const NString& key) const;

protected:
    // Broadcasts 'pvch' with the key.
    void BroadcastChange(const NString& key);

private:
    NDictionary mValues;
    NDictionary mDefaults;
};
