// Stand-in for the framework's property store, used only while that store is
// not part of this tree: the few operations scene events call, with the same
// names and behaviour (values by key, 'pvch' broadcast on every change).
// Remove this file once NPropertyStore.h is present.
#pragma once

#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NPoint.h"
#include "NString.h"
#include "NVariant.h"

class CSceneEventStore : public NBroadcaster
{
public:
    CSceneEventStore() = default;
    ~CSceneEventStore() override = default;

    virtual bool HasValue(const NString& key, bool includeDefaults = true) const
    {
        (void)includeDefaults;
        return mValues.HasKey(key);
    }

    virtual NVariant GetValue(const NString& key) const { return mValues.GetValue(key); }

    virtual void SetValue(const NString& key, const NVariant& value)
    {
        mValues.SetValue(key, value);
        BroadcastMessage('pvch', const_cast<NString*>(&key));
    }

    int32_t GetValueInt32(const NString& key) const
    {
        NVariant value = GetValue(key);
        int32_t result = 0;
        return value.GetValue(result) ? result : 0;
    }

    NPoint GetValuePoint(const NString& key) const
    {
        NVariant value = GetValue(key);
        NPoint result;
        return value.GetValue(result) ? result : NPoint();
    }

private:
    NDictionary mValues;
};
